#include "cli/optimize/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "cli/optimize/job_memory_bound.h"
#include "cli/optimize/memory_allowance.h"
#include "cli/optimize/pending_commits.h"
#include "cli/shared/clip_key_count.h"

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

void RunBatch(const Animation::SkeletonData& skeleton, std::span<const FileJob> jobs,
              const Entry::ClipOptions& settings, unsigned threads, std::uint64_t memoryAllowanceBytes,
              const OutcomeSink& sink, const StartSink& started, const StartSink& staged) {
    MemoryAllowance allowance(memoryAllowanceBytes);
    const std::size_t workers = std::min<std::size_t>(std::max(1u, threads), jobs.size());
    // Several workers' outputs are made durable together. One worker replaces each file on its own, as
    // a single file is: its report then follows each file, and no other work would go on during a
    // group's sync.
    Entry::ClipOptions options = settings;
    options.stage = settings.write && workers > 1;
    PendingCommits commits(sink, kCommitGroupFiles, kCommitGroupBytes);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t index = next.fetch_add(1); index < jobs.size(); index = next.fetch_add(1)) {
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
        }
    };
    if (workers <= 1) {
        work();
    } else {
        std::vector<std::jthread> pool;
        pool.reserve(workers);
        for (std::size_t worker = 0; worker < workers; ++worker) {
            pool.emplace_back(work);
        }
    }
    commits.CommitRest();
}

}  // namespace Cli
