#include "cli/batch_plan.h"

#include <map>
#include <system_error>

#include "cli/human_text.h"
#include "cli/same_file.h"

namespace cli {
namespace {

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

BatchPlan Refuse(std::string message) {
    BatchPlan plan;
    plan.usageError = std::move(message);
    return plan;
}

}  // namespace

BatchPlan PlanBatch(const OptimizeRequest& request) {
    BatchPlan plan;
    const bool intoDirectory =
        request.output && (request.animations.size() > 1 || IsDirectory(*request.output));
    if (intoDirectory) {
        if (Exists(*request.output) && !IsDirectory(*request.output)) {
            return Refuse("--output must be a directory when several ANIMATION files are given: " +
                          HumanPathText(*request.output));
        }
        plan.outputDirectory = *request.output;
    }
    for (const std::filesystem::path& input : request.animations) {
        if (!input.has_filename()) {
            return Refuse("ANIMATION must name a file: " + HumanPathText(input));
        }
        FileJob job{input, input};
        if (intoDirectory) {
            job.output = *request.output / input.filename();
        } else if (request.output) {
            job.output = *request.output;
        }
        if (WouldReplace(job.output, request.skeleton)) {
            return Refuse(HumanPathText(job.input) + " would be written over the skeleton file " +
                          HumanPathText(job.output));
        }
        plan.jobs.push_back(std::move(job));
    }

    std::map<std::filesystem::path, std::size_t, NameOrder> writers;
    for (std::size_t index = 0; index < plan.jobs.size(); ++index) {
        const auto [entry, added] = writers.try_emplace(IdentityOf(plan.jobs[index].output), index);
        if (!added) {
            return Refuse(HumanPathText(plan.jobs[entry->second].input) + " and " +
                          HumanPathText(plan.jobs[index].input) + " would both be written to " +
                          HumanPathText(plan.jobs[index].output));
        }
    }
    return plan;
}

}  // namespace cli
