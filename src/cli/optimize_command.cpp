/*
 * Carries out an optimising request and returns its exit code. Planning and the memory limit come
 * first and can end the run as usage errors; then the output directories are made and the skeleton
 * is loaded. From there results go through the BatchReport, whether RunBatch supplies them or an
 * unreadable skeleton fails all jobs alike, and the exit code follows from its totals.
 */
#include "cli/optimize_command.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <system_error>
#include <vector>

#include "cli/batch_memory_limit.h"
#include "cli/batch_plan.h"
#include "cli/batch_report.h"
#include "cli/batch_runner.h"
#include "cli/exit_codes.h"
#include "cli/human_text.h"
#include "cli/terminal.h"
#include "cli/text_format.h"
#include "entry/pipeline.h"

namespace cli {

int RunOptimize(const OptimizeRequest& request, std::ostream& out, std::ostream& err) {
    // The clock starts before planning, so the reported time is that of the whole command.
    const auto start = std::chrono::steady_clock::now();
    const BatchPlan plan = PlanBatch(request);
    if (!plan.usageError.empty()) {
        return ReportUsageError(plan.usageError, err);
    }
    const BatchMemoryLimit memory = ChooseBatchMemoryLimit();
    if (!memory.error.empty()) {
        return ReportUsageError(memory.error, err);
    }
    if (plan.outputDirectory && !request.dryRun) {
        // The directory and, for the clips of a folder's subfolders, the subfolders they keep below it.
        std::vector<std::filesystem::path> directories{*plan.outputDirectory};
        // Jobs in the same folder add it again, which is harmless: create_directories accepts a
        // directory that is already there.
        for (const FileJob& job : plan.jobs) {
            directories.push_back(job.output.parent_path());
        }
        for (const std::filesystem::path& directory : directories) {
            std::error_code error;
            std::filesystem::create_directories(directory, error);
            if (error) {
                err << "clipwright: the output directory " << HumanPathText(directory)
                    << " could not be created: " << error.message() << "\n";
                return kExitFileFailed;
            }
        }
    }

    const Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(plan.skeleton);

    ReportStyle style;
    style.json = request.json;
    style.dryRun = request.dryRun;
    // Progress needs more than one job and a terminal on stderr, so it stays out of redirected
    // error output.
    style.progress = plan.jobs.size() > 1 && IsTerminal(stderr);
    BatchReport report(plan.jobs, style, out, err);

    // An unreadable skeleton does not return early: one outcome, holding only the error text, is
    // added for each job, so the report still accounts for every file.
    if (!skeleton.skeleton) {
        FileOutcome outcome;
        outcome.error = DescribeSkeletonFailure(skeleton, PathText(plan.skeleton));
        for (std::size_t index = 0; index < plan.jobs.size(); ++index) {
            report.Add(index, outcome);
        }
    } else {
        Entry::ClipOptions settings;
        settings.level = request.level;
        settings.makeAdditive = request.makeAdditive;
        // A dry run goes through the same batch with writing turned off.
        settings.write = !request.dryRun;
        // The callback refers to the report on this stack frame, so the totals are read only after
        // RunBatch has returned.
        RunBatch(*skeleton.skeleton, plan.jobs, settings, request.jobs, memory.bytes,
                 [&report](std::size_t index, const FileOutcome& outcome) { report.Add(index, outcome); });
    }

    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const BatchTotals totals = report.Finish(elapsed.count());
    return totals.failed == 0 ? kExitSuccess : kExitFileFailed;
}

}  // namespace cli
