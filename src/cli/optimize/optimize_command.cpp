/*
 * Runs one optimising batch from a request to an exit code. What can stop the whole run comes
 * first, in this order: the plan, the rename map, the memory limit, the skeleton, then the output
 * directories. After that the report is built and RunBatch feeds it through callbacks as jobs
 * start, are staged and end. A job's failure does not return from here; it shows in the report's
 * totals, which decide the exit code.
 */
#include "cli/optimize/optimize_command.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <system_error>
#include <vector>

#include "cli/optimize/batch_memory_limit.h"
#include "cli/optimize/batch_plan.h"
#include "cli/optimize/batch_report.h"
#include "cli/optimize/batch_runner.h"
#include "cli/optimize/terminal_style.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/human_text.h"
#include "cli/shared/target_rename_map.h"
#include "cli/shared/text_format.h"
#include "cli/shared/usage_error.h"
#include "entry/pipeline.h"

namespace Cli {

int RunOptimize(const OptimizeRequest& request, std::ostream& out, std::ostream& err) {
    // Taken before planning, so the time the report ends with also covers the plan, the rename map
    // and the skeleton's loading.
    const auto start = std::chrono::steady_clock::now();
    const BatchPlan plan = PlanBatch(request);
    if (!plan.usageError.empty()) {
        return ReportUsageError(plan.usageError, err);
    }
    // A map that cannot be used is a usage error, found before any file is touched.
    RenameMap renames;
    if (request.renameMap) {
        renames = ReadRenameMap(*request.renameMap);
        if (!renames.error.empty()) {
            return ReportUsageError(renames.error, err);
        }
    }
    const BatchMemoryLimit memory = ChooseBatchMemoryLimit();
    if (!memory.error.empty()) {
        return ReportUsageError(memory.error, err);
    }
    // Without the skeleton no file can be converted: said once, before any file or folder is touched.
    const Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(plan.skeleton);
    if (!skeleton.skeleton) {
        err << "clipwright: " << DescribeSkeletonFailure(skeleton, HumanPathText(plan.skeleton)) << "\n";
        return kExitFileFailed;
    }
    // A dry run skips this block, so it leaves no new folders behind.
    if (plan.outputDirectory && !request.dryRun) {
        // The directory and, for the clips of a folder's subfolders, the subfolders they keep below it.
        std::vector<std::filesystem::path> directories{*plan.outputDirectory};
        // Several jobs often share a folder. The repeats do no harm, as create_directories reports
        // no error for a directory that already exists.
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

    ReportStyle style;
    style.json = request.json;
    style.dryRun = request.dryRun;
    style.out = StyleOf(stdout);
    style.progressTerminal = StyleOf(stderr);
    // The progress line is drawn on stderr, so a redirected stdout does not turn it off; a run of
    // one file goes without it.
    style.progress = plan.jobs.size() > 1 && style.progressTerminal.terminal;
    BatchReport report(plan.jobs, style, out, err);

    Entry::ClipOptions settings;
    settings.level = request.level;
    settings.makeAdditive = request.makeAdditive;
    settings.write = !request.dryRun;
    // Only a pointer is stored: `renames` has to stay alive and unchanged until RunBatch returns.
    // Null means no map was given, which differs from a map without entries.
    settings.targetRenames = request.renameMap ? &renames.renames : nullptr;
    // The callbacks hold the report by reference, so it is declared before the batch and finished
    // after it.
    RunBatch(*skeleton.skeleton, plan.jobs, settings, request.jobs, memory.bytes,
             [&report](std::size_t index, const FileOutcome& outcome) { report.Add(index, outcome); },
             [&report](std::size_t index) { report.Start(index); },
             [&report](std::size_t index) { report.Staged(index); });

    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const BatchTotals totals = report.Finish(elapsed.count());
    return totals.failed == 0 ? kExitSuccess : kExitFileFailed;
}

}  // namespace Cli
