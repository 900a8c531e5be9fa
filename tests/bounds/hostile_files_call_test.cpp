// Whole calls on hostile files, as the animation and as the skeleton: each call returns false at once,
// the heap stays within the content limit's bound, and a real clip beside it keeps its bytes.

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipwright.h"
#include "compressed_file/file_reader.h"
#include "heap_meter/heap_meter.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/gltf_fixture.h"
#include "support/temp_files.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The content of a file of at most 1 MB never passes the content floor; growing it holds the old and
// the new buffer at once, beside the stored bytes and the other file of the call.
constexpr std::size_t kPeakLimit = 2 * CompressedFile::kContentFloorBytes + 4 * kMiB;

// A small valid file of the other role, so that only the hostile file can fail the call.
fixture::GltfBuilder Rig() {
    fixture::GltfBuilder builder;
    builder.AddNode({.name = "hips", .translation = std::array<float, 3>{0, 1, 0}});
    builder.AddChannel(builder.AddAnimation("walk"), 0, "translation", {0, 1}, {0, 1, 0, 0, 2, 0});
    return builder;
}

TEST(HostileFilesCall, EveryHostileFileFailsTheCallWithinTheBound) {
    const fixture::TempDir dir;
    const std::filesystem::path bomb = dir.File("bomb.glb.gz");
    // 1 GiB of zeros in about 1 MB: 64 gzip members of 16 MiB.
    const std::vector<std::byte> member = fixture::GzipBytes(std::vector<std::byte>(16 * kMiB, std::byte{0}));
    fixture::WriteFileBytes(bomb, fixture::Repeated(member, 64));
    // Twice the content floor of blanks after the document, in well under 1 MB.
    const std::string blanks = R"({"asset":{"version":"2.0"}})" + std::string(64 * kMiB, ' ');
    const std::filesystem::path padded = dir.File("blanks.gltf.gz");
    fixture::WriteFileBytes(padded, fixture::GzipBytes(fixture::AsBytes(blanks), 1));
    const std::filesystem::path fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::filesystem::path> hostile = {bomb, padded, fifo, "/dev/zero", dir.Path()};

    const std::filesystem::path skeleton = Rig().WriteFile(dir.File("skeleton.glb"), fixture::Container::Glb);
    const std::filesystem::path clip = Rig().WriteFile(dir.File("clip.glb"), fixture::Container::Glb);
    const std::vector<std::byte> clipBytes = fixture::ReadFileBytes(clip);
    for (const std::filesystem::path& file : hostile) {
        {
            const heap_meter::PeakHeapMeter meter;
            EXPECT_FALSE(OptimizeAnimation(file.c_str(), skeleton.c_str(), 4, false)) << file << " as the animation";
            EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kPeakLimit) << file << " as the animation";
        }
        {
            const heap_meter::PeakHeapMeter meter;
            EXPECT_FALSE(OptimizeAnimation(clip.c_str(), file.c_str(), 4, false)) << file << " as the skeleton";
            EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kPeakLimit) << file << " as the skeleton";
            EXPECT_EQ(fixture::ReadFileBytes(clip), clipBytes) << file << " as the skeleton";
        }
    }
    EXPECT_TRUE(OptimizeAnimation(clip.c_str(), skeleton.c_str(), 4, false)) << "the rig itself is sound";
}

}  // namespace
