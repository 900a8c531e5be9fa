#include "cli/optimize/batch_runner.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "cli/optimize/job_memory_bound.h"
#include "cli/optimize/memory_allowance.h"
#include "cli/optimize/pending_commits.h"
#include "cli/shared/clip_key_count.h"
#include "cli/shared/parallel_gzip.h"
#include "cli/shared/thread_pool.h"

namespace Cli {
namespace {

// With `options.stage` the output is left in `staged` for its group's commit.
FileOutcome RunOne(const Animation::SkeletonData& skeleton, const FileJob& job, Entry::ClipOptions options,
                   std::optional<CompressedFile::StagedReplacement>& staged) {
    const auto start = std::chrono::steady_clock::now();
    FileOutcome outcome;
    try {
        options.output = job.output;
        options.animation = job.animation;
        options.readAnimationFile = [&outcome](Serialization::LoadedGLTF& file, std::size_t animation) {
            outcome.keysBefore = CountFileKeys(file, animation).value_or(ClipKeyCount{});
        };
        options.builtOutput = [&outcome](std::span<const std::byte> glb) {
            outcome.keysAfter = CountGlbKeys(glb).value_or(ClipKeyCount{});
        };
        Entry::ClipResult result = Entry::OptimizeClip(skeleton, job.input, options);
        staged = std::move(result.staged);
        outcome.ok = result.failure == Entry::Failure::None;
        outcome.statistics = result.statistics;
        if (!outcome.ok) {
            outcome.error = DescribeFailure(result);
        }
    } catch (const std::bad_alloc&) {
        // One file too large for memory must not end the batch. A failed file is never committed.
        staged.reset();
        outcome.ok = false;
        outcome.error = "out of memory";
    } catch (const std::exception& error) {
        staged.reset();
        outcome.ok = false;
        outcome.error = error.what();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    outcome.milliseconds = elapsed.count();
    return outcome;
}

}  // namespace

unsigned BatchThreads(unsigned jobs) {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max(1u, cores == 0 ? jobs : std::min(jobs, cores));
}

void RunBatch(const Animation::SkeletonData& skeleton, std::span<const FileJob> jobs,
              const Entry::ClipOptions& settings, unsigned threads, std::uint64_t memoryAllowanceBytes,
              const OutcomeSink& sink, const StartSink& started, const StartSink& staged) {
    if (jobs.empty()) {
        return;
    }
    MemoryAllowance allowance(memoryAllowanceBytes);
    const unsigned batchThreads = BatchThreads(threads);
    const std::size_t workers = std::min<std::size_t>(batchThreads, jobs.size());
    // The calling thread is the batch's first worker.
    ThreadPool pool(batchThreads - 1);
    const ParallelForFunction parallelFor = [&pool](std::size_t count, const std::function<void(std::size_t)>& item) {
        pool.ParallelFor(count, item);
    };
    // Each file that can be at work at once gets an equal share of the threads for its compression: a
    // lone file all of them, a batch of at least as many files as threads one each, so that it is
    // compressed whole. The share follows the command line and the cores only, so the bytes written
    // do not depend on which files happen to overlap.
    const unsigned compressionWorkers = batchThreads / static_cast<unsigned>(workers);
    Entry::ClipOptions options = settings;
    options.compress = [&parallelFor, compressionWorkers](std::span<const std::byte> content) {
        return ParallelGzipMember(content, parallelFor, compressionWorkers);
    };
    // The joint tracks are reduced on whatever threads are free; each is reduced on its own, so the
    // output is the same on any number of threads.
    options.parallelFor = parallelFor;
    // Several workers' outputs are made durable together. One worker replaces each file on its own, as
    // a single file is: its report then follows each file, and no other work would go on during a
    // group's sync.
    options.stage = settings.write && workers > 1;
    PendingCommits commits(sink, kCommitGroupFiles, kCommitGroupBytes);
    // A job waiting for memory holds its thread; the jobs at work never wait on it, since the caller of
    // each nested ParallelFor runs that call's items itself when no other thread is free.
    pool.ParallelFor(jobs.size(), [&](std::size_t index) {
        FileOutcome outcome;
        std::optional<CompressedFile::StagedReplacement> output;
        {
            const MemoryAllowance::Reservation reservation = allowance.Reserve(JobMemoryBound(jobs[index].input));
            if (started) {
                started(index);
            }
            outcome = RunOne(skeleton, jobs[index], options, output);
        }
        if (output && staged) {
            staged(index);
        }
        commits.Add(index, std::move(outcome), std::move(output));
    });
    commits.CommitRest();
}

}  // namespace Cli
