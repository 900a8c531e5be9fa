#pragma once
// Runs the pipeline over many files on one pool of worker threads, shared with each file's compression.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "animation/containers.h"
#include "cli/optimize/batch_plan.h"
#include "cli/optimize/file_outcome.h"
#include "entry/pipeline.h"

namespace Cli {

// Called from the worker threads, once per file, as soon as that file is finished: written in its
// target's place, or failed.
using OutcomeSink = std::function<void(std::size_t jobIndex, const FileOutcome& outcome)>;
// Called from the worker threads, once per file, as its work begins.
using StartSink = std::function<void(std::size_t jobIndex)>;

// The threads a batch of `jobs` (-j) works on at once, the calling thread included: never more than the
// cores, so that the files and their compression never run more threads than there are cores.
unsigned BatchThreads(unsigned jobs);

// The jobs run as the items of one ThreadPool of BatchThreads(threads) threads with the caller, which
// also compresses each output (ParallelGzipMember): the threads are shared out equally among the files
// that can be at work at once. Each worker takes the next unclaimed job until none is left; jobs share nothing but the skeleton and
// the morph-target name table, which are only read, so the name table must be registered before this
// call. `settings` gives level, additive flag and whether to write; each job's output replaces its
// `output`. Before it loads its file a job waits until the file's JobMemoryBound fits in
// `memoryAllowanceBytes` beside the jobs at work (see MemoryAllowance), so the job count sets how many
// files may be in progress and the allowance how much memory they may take together. Returns once
// every job has been reported. `started`, when set, hears of each job once its memory is granted.
// With several workers that write, each output is staged beside its target and committed with others
// (PendingCommits): `staged`, when set, hears of each job whose output waits for its group's commit,
// whose outcome follows once it is committed. A single job, or a single worker, replaces each file on
// its own.
void RunBatch(const Animation::SkeletonData& skeleton, std::span<const FileJob> jobs,
              const Entry::ClipOptions& settings, unsigned threads, std::uint64_t memoryAllowanceBytes,
              const OutcomeSink& sink, const StartSink& started = {}, const StartSink& staged = {});

}  // namespace Cli
