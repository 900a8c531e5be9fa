/*
 * Times the steps of the clip pipeline one by one, the whole library call, a minimal
 * read-deflate-write floor and two deflate encoders. A benchmark takes its files from Prepare,
 * builds the stage's inputs ahead of the loop, hands only the stage itself to MeasureStage and
 * closes with ReportFigures. ImportedClip, ReducedClip and OutputGlb build on one another, so a
 * later stage starts from what the earlier ones produce. Setup failures throw and are caught by
 * the wrapper from RegisterForShape. Where a benchmark takes its LiveHeapBytes reference decides
 * which inputs already belong to the baseline.
 */
#include "stage_benchmarks.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/clip_processing.h"
#include "clip_copies.h"
#include "cli/shared/parallel_gzip.h"
#include "cli/shared/thread_pool.h"
#include "clipwright.h"
#include "compressed_file/gzip_file_writer.h"
#include "deflate_codecs.h"
#include "entry/pipeline.h"
#include "benchmark_registration.h"
#include "prepared_inputs.h"
#include "serialization/export/gltf_export.h"
#include "serialization/import/gltf_import.h"
#include "stage_measurement.h"

namespace bench {
namespace {

// The level the pipeline is benchmarked at: the largest tolerance, where every level above 3 lands.
constexpr Animation::OptimizationLevel kReductionLevel = 4;

// Fills in what depends on the shape alone. clipBytes is the uncompressed GLB size even when a
// benchmark reads the gzip file; bytesIn and bytesOut are left to the caller.
StageFigures FiguresFor(const PreparedInputs& inputs) {
    StageFigures figures;
    figures.keys = inputs.shape.InputKeys();
    figures.clipBytes = inputs.clipBytes;
    return figures;
}

// Turns the loader's null result into an exception, so setup code can use the pointer without
// checking it.
std::unique_ptr<Serialization::LoadedGLTF> LoadOrThrow(const std::filesystem::path& path) {
    std::unique_ptr<Serialization::LoadedGLTF> loaded = Serialization::GLTFImport::LoadGLTF(path);
    if (!loaded) {
        throw std::runtime_error("cannot load " + path.string());
    }
    return loaded;
}

std::unique_ptr<Animation::SkeletonData> SkeletonOf(const PreparedInputs& inputs) {
    Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(inputs.skeletonPath);
    if (!skeleton.skeleton) {
        throw std::runtime_error("cannot build the skeleton");
    }
    // The pointer is a member of a local object, which a plain return would try to copy, so the
    // move has to be explicit.
    return std::move(skeleton.skeleton);
}

// Converts only the first animation of the gzip file. The parsed file is released on return, so
// benchmarks that start from this clip do not carry it on the heap.
std::unique_ptr<Animation::ClipData> ImportedClip(const PreparedInputs& inputs,
                                                         const Animation::SkeletonData& skeleton) {
    const std::unique_ptr<Serialization::LoadedGLTF> loaded = LoadOrThrow(inputs.gzipClipPath);
    return Serialization::GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations.front(), *skeleton.skeleton);
}

// Any result other than Reduced counts as a failed setup, because the export and write benchmarks
// would otherwise measure a clip that was not reduced.
std::unique_ptr<Animation::ClipData> ReducedClip(const PreparedInputs& inputs,
                                                        const Animation::SkeletonData& skeleton) {
    std::unique_ptr<Animation::ClipData> clip = ImportedClip(inputs, skeleton);
    if (Animation::ReduceKeyframes(*clip, *skeleton.skeleton, kReductionLevel) != Animation::ReductionResult::Reduced) {
        throw std::runtime_error("the reduction refused the clip");
    }
    return clip;
}

// Runs import, reduction and export once to get the bytes that the write and deflate benchmarks
// take as input. The intermediate clip is freed on return and only the GLB remains.
std::vector<std::byte> OutputGlb(const PreparedInputs& inputs, const Animation::SkeletonData& skeleton) {
    std::unique_ptr<Animation::ClipData> clip = ReducedClip(inputs, skeleton);
    Serialization::ExportResult exported = Serialization::GLTFExport::CreateOptimizedAsset(*clip, *skeleton.skeleton);
    if (exported.error != Serialization::ExportError::None) {
        throw std::runtime_error("the export failed");
    }
    return std::move(exported.bytes);
}

std::size_t FileBytes(const std::filesystem::path& path) {
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

// A pool of every core with the calling thread, and its ParallelFor as the command passes it on.
struct CorePool {
    // hardware_concurrency may return 0 when the count is unknown, and the maximum keeps workers -
    // 1 from wrapping around. This member must stay declared before the pool, which is initialised
    // from it.
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is the remaining worker: 8 hardware threads give a pool of 7, and a
    // single one gives a pool of 0.
    Cli::ThreadPool pool{workers - 1};
    // The lambda keeps a pointer to this object, so a CorePool has to stay where it was built for
    // as long as parallelFor is in use.
    Cli::ParallelForFunction parallelFor = [this](std::size_t count, const std::function<void(std::size_t)>& item) {
        pool.ParallelFor(count, item);
    };
};

// Sizes the buffer from the file's length first and then fills it with plain read calls. file_size
// throws by itself when the path is missing.
std::vector<std::byte> ReadWhole(const std::filesystem::path& path) {
    std::vector<std::byte> bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    const int file = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (file >= 0 && done < bytes.size()) {
        // One call may return less than was asked for, so each pass continues at the offset
        // reached so far.
        const ssize_t count = ::read(file, bytes.data() + done, bytes.size() - done);
        // Zero means the file ended early and a negative count is an error. Both leave done short
        // of the size, so the check after the close throws.
        if (count <= 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    if (file >= 0) {
        ::close(file);
    }
    if (done != bytes.size()) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

// Writes and flushes with the system's calls, as gzip and sync do, with no rename or folder flush.
bool WriteAndSync(const std::filesystem::path& path, std::span<const std::byte> bytes) {
    // O_TRUNC empties an earlier iteration's file, so a shorter result cannot keep old bytes at
    // its end.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may accept only part of the range, so the loop advances by the accepted count
        // until nothing is left.
        const ssize_t count = ::write(file, bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            ::close(file);
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    // The result is stored before closing because fsync needs the open descriptor.
    const bool synced = ::fsync(file) == 0;
    // close stands first in the condition so that it runs even when the flush failed; the other
    // order would skip it and leak the descriptor.
    return ::close(file) == 0 && synced;
}

// Read, inflate (for the gzip file) and parse.
void BenchLoad(benchmark::State& state, const ClipShape& shape, bool gzip) {
    // Prepare has already written both files, so producing them is not part of the measurement.
    // The flag only selects which one is loaded.
    const PreparedInputs& inputs = Prepare(shape);
    const std::filesystem::path& path = gzip ? inputs.gzipClipPath : inputs.plainClipPath;
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = FileBytes(path);
    for (auto _ : state) {
        std::unique_ptr<Serialization::LoadedGLTF> loaded;
        // The reference is taken anew in each iteration. The previous result was declared inside
        // the loop body and is gone by then, so it does not raise the baseline.
        MeasureStage(state, figures, LiveHeapBytes(), [&] { loaded = Serialization::GLTFImport::LoadGLTF(path); });
        if (!loaded) {
            state.SkipWithError("load failed");
            return;
        }
        figures.bytesOut = loaded->asset.sourceBytes.size();
    }
    ReportFigures(state, figures);
}

// Joint and morph tracks from the parsed clip; the parsed file is held, as in the pipeline.
void BenchImport(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    // Taken after the skeleton is built but before the clip file is loaded: the skeleton belongs
    // to the baseline, while the parsed file counts as memory held during the stage.
    const std::size_t reference = LiveHeapBytes();
    const std::unique_ptr<Serialization::LoadedGLTF> loaded = LoadOrThrow(inputs.gzipClipPath);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = loaded->asset.sourceBytes.size();
    for (auto _ : state) {
        std::unique_ptr<Animation::ClipData> clip;
        MeasureStage(state, figures, reference, [&] {
            clip = Serialization::GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations.front(),
                                                                 *skeleton->skeleton);
        });
        // Measures the resulting keys rather than a file, so this number can be compared with the
        // reduction's bytesIn.
        figures.bytesOut = ClipKeyBytes(*clip);
    }
    ReportFigures(state, figures);
}

void BenchSkeleton(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::size_t reference = LiveHeapBytes();
    const std::unique_ptr<Serialization::LoadedGLTF> loaded = LoadOrThrow(inputs.skeletonPath);
    StageFigures figures = FiguresFor(inputs);
    // Replaces the shape's key count, since the unit of work here is a joint: a shape of 60 joints
    // and 300 keys reports 60.
    figures.keys = shape.joints;
    figures.bytesIn = FileBytes(inputs.skeletonPath);
    for (auto _ : state) {
        std::unique_ptr<Animation::SkeletonData> skeleton;
        MeasureStage(state, figures, reference, [&] { skeleton = Serialization::GLTFImport::CreateSkeleton(*loaded); });
        // Only the rest pose is counted, as one Transform per entry; other data in the skeleton is
        // left out.
        figures.bytesOut = skeleton->restPose.size() * sizeof(Keyframe::Transform);
    }
    ReportFigures(state, figures);
}

// The reduction at the benchmark's level, on a fresh copy of the imported clip each time.
void BenchReduce(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    const std::unique_ptr<Animation::ClipData> imported = ImportedClip(inputs, *skeleton);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = ClipKeyBytes(*imported);
    for (auto _ : state) {
        // Taken before the copy, so the clip being reduced counts towards the stage, while the
        // imported original, alive since the setup, does not.
        const std::size_t reference = LiveHeapBytes();
        // The reduction changes its clip in place. Without a new copy, every iteration after the
        // first would work on keys that had already been reduced.
        const std::unique_ptr<Animation::ClipData> clip = CopyClip(*imported);
        MeasureStage(state, figures, reference,
                     [&] { Animation::ReduceKeyframes(*clip, *skeleton->skeleton, kReductionLevel); });
        figures.bytesOut = ClipKeyBytes(*clip);
    }
    ReportFigures(state, figures);
}

// The same reduction with the joint tracks over every core.
void BenchReduceParallel(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    const std::unique_ptr<Animation::ClipData> imported = ImportedClip(inputs, *skeleton);
    // Built once outside the loop, so starting the threads is not part of any iteration. It also
    // precedes the heap references, which puts the pool's own allocations in the baseline.
    CorePool cores;
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = ClipKeyBytes(*imported);
    for (auto _ : state) {
        const std::size_t reference = LiveHeapBytes();
        const std::unique_ptr<Animation::ClipData> clip = CopyClip(*imported);
        MeasureStage(state, figures, reference, [&] {
            // C++ cannot skip a positional argument, so the fourth one is written out to reach the
            // parallel-for function behind it.
            Animation::ReduceKeyframes(*clip, *skeleton->skeleton, kReductionLevel,
                                       -std::numeric_limits<float>::infinity(), cores.parallelFor);
        });
        figures.bytesOut = ClipKeyBytes(*clip);
    }
    ReportFigures(state, figures);
}

// Assembly and GLB serialisation alone, on a clip reduced beforehand.
void BenchExport(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    // Reduced once here, so the loop measures the export without the import or the reduction.
    const std::unique_ptr<Animation::ClipData> reduced = ReducedClip(inputs, *skeleton);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = ClipKeyBytes(*reduced);
    for (auto _ : state) {
        // As in the reduction, the copy made next lies above this reference and the clip it is
        // copied from lies below it.
        const std::size_t reference = LiveHeapBytes();
        const std::unique_ptr<Animation::ClipData> clip = CopyClip(*reduced);
        // Declared outside the lambda so that the bytes outlive the measured call and their size
        // can be read afterwards.
        std::vector<std::byte> glb;
        MeasureStage(state, figures, reference, [&] {
            glb = Serialization::GLTFExport::CreateOptimizedAsset(*clip, *skeleton->skeleton).bytes;
        });
        figures.bytesOut = glb.size();
    }
    ReportFigures(state, figures);
}

// The guarded gzip replacement of a file: deflate, file writes, flush to disk and rename.
void BenchWrite(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    // Precedes the GLB, so the input buffer that stays alive during the write counts on top of the
    // compression's own memory.
    const std::size_t reference = LiveHeapBytes();
    const std::vector<std::byte> glb = OutputGlb(inputs, *skeleton);
    // The file is not removed between iterations, so from the second one on the target already
    // exists when it is replaced.
    const std::filesystem::path target = ScratchPath(shape.Label() + "_write.glb.gz");
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = glb.size();
    for (auto _ : state) {
        CompressedFile::WriteError error = CompressedFile::WriteError::None;
        MeasureStage(state, figures, reference, [&] { error = CompressedFile::ReplaceWithGzip(target, glb); });
        if (error != CompressedFile::WriteError::None) {
            state.SkipWithError("write failed");
            return;
        }
        figures.bytesOut = FileBytes(target);
    }
    ReportFigures(state, figures);
}

// The deflate alone, into memory: the floor every write pays.
void BenchDeflate(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    // Placed as in BenchWrite, so the heap figures of the two share a baseline and both include
    // the GLB.
    const std::size_t reference = LiveHeapBytes();
    const std::vector<std::byte> glb = OutputGlb(inputs, *skeleton);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = glb.size();
    for (auto _ : state) {
        // Starts empty in each iteration, so no capacity from an earlier result is reused.
        std::vector<std::byte> compressed;
        MeasureStage(state, figures, reference, [&] { compressed = CompressedFile::GzipCompress(glb); });
        figures.bytesOut = compressed.size();
    }
    ReportFigures(state, figures);
}

// The command's compression of a lone file: chunks over every core.
void BenchDeflateParallel(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    // Created before the reference below, which keeps the pool's memory out of the stage's
    // figures.
    CorePool cores;
    const std::size_t reference = LiveHeapBytes();
    const std::vector<std::byte> glb = OutputGlb(inputs, *skeleton);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = glb.size();
    for (auto _ : state) {
        CompressedFile::DeflatedMember member;
        MeasureStage(state, figures, reference,
                     [&] { member = Cli::ParallelGzipMember(glb, cores.parallelFor, cores.workers); });
        // The size is read only after the outcome is known to be Done, so a failed run stops the
        // benchmark instead of reporting a length.
        if (member.outcome != CompressedFile::DeflateOutcome::Done) {
            state.SkipWithError("the parallel deflate failed");
            return;
        }
        figures.bytesOut = member.size;
    }
    ReportFigures(state, figures);
}

// The single-threaded floor of the clip stored plain: read whole, deflated, written and flushed.
void BenchFloor(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::filesystem::path target = ScratchPath(shape.Label() + "_floor.glb.gz");
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = FileBytes(inputs.plainClipPath);
    for (auto _ : state) {
        bool written = false;
        // All three steps sit inside the lambda, and the buffer read from disk is freed there too.
        MeasureStage(state, figures, LiveHeapBytes(), [&] {
            const std::vector<std::byte> stored = ReadWhole(inputs.plainClipPath);
            // The compressed vector is a temporary that lives until the whole expression ends, so
            // the span WriteAndSync receives stays valid during the write.
            written = WriteAndSync(target, CompressedFile::GzipCompress(stored));
        });
        if (!written) {
            state.SkipWithError("the floor's write failed");
            return;
        }
        figures.bytesOut = FileBytes(target);
    }
    ReportFigures(state, figures);
}

// One encoder alone on the output GLB: its time, and the member's length as the bytes out.
template <std::size_t (*Encoder)(std::span<const std::byte>)>
void BenchDeflateEncoder(benchmark::State& state, const ClipShape& shape) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::unique_ptr<Animation::SkeletonData> skeleton = SkeletonOf(inputs);
    const std::size_t reference = LiveHeapBytes();
    const std::vector<std::byte> glb = OutputGlb(inputs, *skeleton);
    StageFigures figures = FiguresFor(inputs);
    figures.bytesIn = glb.size();
    for (auto _ : state) {
        // The encoder returns only a length, so there is no buffer to keep. Being a template
        // argument, it gives each encoder its own function with the two-parameter signature
        // RegisterForShape calls.
        MeasureStage(state, figures, reference, [&] { figures.bytesOut = Encoder(glb); });
    }
    ReportFigures(state, figures);
}

// The library's export on a fresh copy of the stored clip each time.
void BenchEndToEnd(benchmark::State& state, const ClipShape& shape, bool gzip) {
    const PreparedInputs& inputs = Prepare(shape);
    const std::filesystem::path& source = gzip ? inputs.gzipClipPath : inputs.plainClipPath;
    const std::filesystem::path work = ScratchPath(shape.Label() + (gzip ? "_work.glb.gz" : "_work.glb"));
    // These strings own the characters behind the c_str pointers passed below, so they have to
    // outlive the loop.
    const std::string workName = work.string();
    const std::string skeletonName = inputs.skeletonPath.string();
    StageFigures figures = FiguresFor(inputs);
    // The stored size, so for the gzip variant this is the compressed length and not clipBytes.
    figures.bytesIn = FileBytes(source);
    for (auto _ : state) {
        // The call replaces the file at this path, so without a fresh copy the second iteration
        // would optimise the first one's output. The copy is made outside the measured lambda.
        std::filesystem::copy_file(source, work, std::filesystem::copy_options::overwrite_existing);
        bool written = false;
        MeasureStage(state, figures, LiveHeapBytes(), [&] {
            written = OptimizeAnimation(workName.c_str(), skeletonName.c_str(), kReductionLevel, false);
        });
        if (!written) {
            state.SkipWithError("OptimizeAnimation failed");
            return;
        }
        figures.bytesOut = FileBytes(work);
    }
    ReportFigures(state, figures);
}

}  // namespace

void RegisterStageBenchmarks(const std::vector<ClipShape>& shapes) {
    for (const ClipShape& shape : shapes) {
        // RegisterForShape calls its function with a state and a shape only, so the small lambdas
        // here supply the gzip flag.
        RegisterForShape(kLoadPlain, shape, [](benchmark::State& s, const ClipShape& c) { BenchLoad(s, c, false); });
        RegisterForShape(kLoadGzip, shape, [](benchmark::State& s, const ClipShape& c) { BenchLoad(s, c, true); });
        RegisterForShape(kImport, shape, BenchImport);
        RegisterForShape(kSkeleton, shape, BenchSkeleton);
        RegisterForShape(kReduce, shape, BenchReduce);
        RegisterForShape(kReduceParallel, shape, BenchReduceParallel);
        RegisterForShape(kExport, shape, BenchExport);
        RegisterForShape(kWrite, shape, BenchWrite);
        RegisterForShape(kDeflate, shape, BenchDeflate);
        RegisterForShape(kDeflateParallel, shape, BenchDeflateParallel);
        RegisterForShape(kEndToEndGzip, shape, [](benchmark::State& s, const ClipShape& c) { BenchEndToEnd(s, c, true); });
        RegisterForShape(kEndToEndPlain, shape, [](benchmark::State& s, const ClipShape& c) { BenchEndToEnd(s, c, false); });
        RegisterForShape(kFloor, shape, BenchFloor);
    }
    // The two encoders are compared on the last shape only, and back() needs a non-empty list.
    // Three shapes give 3 * 13 + 2 = 41 benchmarks.
    if (!shapes.empty()) {
        RegisterForShape(kDeflateLibdeflate, shapes.back(), BenchDeflateEncoder<LibdeflateGzipSize>);
        RegisterForShape(kDeflateZlib, shapes.back(), BenchDeflateEncoder<ZlibGzipSize>);
    }
}

}  // namespace bench
