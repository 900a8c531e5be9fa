/*
 * Turns a request into a list of input and output paths, or into a usage error. The skeleton is
 * expanded first because expanding the animations needs its path; then the output mode is chosen,
 * each file gets its job, and finally the outputs are compared with each other. Every refusal
 * returns a fresh plan from Refuse, so jobs gathered up to that point are dropped.
 */
#include "cli/batch_plan.h"

#include <map>
#include <system_error>

#include "cli/human_text.h"
#include "cli/input_expansion.h"
#include "cli/same_file.h"

namespace cli {
namespace {

// The error_code overload does not throw on a file system error; a path that cannot be queried
// counts as no directory.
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
    SingleInput skeleton = ExpandSingleInput(request.skeleton, "--skeleton");
    if (!skeleton.usageError.empty()) {
        return Refuse(std::move(skeleton.usageError));
    }
    ExpandedInputs inputs = ExpandInputs(request.animations, {request.recursive, skeleton.path});
    if (!inputs.usageError.empty()) {
        return Refuse(std::move(inputs.usageError));
    }
    plan.skeleton = std::move(skeleton.path);
    // A single file also goes into a directory when --output already names one; otherwise --output
    // is taken as the name of the result file itself.
    const bool intoDirectory =
        request.output && (inputs.files.size() > 1 || inputs.folderGiven || IsDirectory(*request.output));
    if (intoDirectory) {
        if (Exists(*request.output) && !IsDirectory(*request.output)) {
            return Refuse("--output must be a directory when several ANIMATION files or a folder are given: " +
                          HumanPathText(*request.output));
        }
        plan.outputDirectory = *request.output;
    }
    for (InputFile& input : inputs.files) {
        if (!input.path.has_filename()) {
            return Refuse("ANIMATION must name a file: " + HumanPathText(input.path));
        }
        // Starts as an in-place job; the output is changed below only when --output was given.
        FileJob job{input.path, input.path};
        if (intoDirectory) {
            job.output = *request.output / input.outputName;
        } else if (request.output) {
            job.output = *request.output;
        }
        if (WouldReplace(job.output, plan.skeleton)) {
            return Refuse(HumanPathText(job.input) + " would be written over the skeleton file " +
                          HumanPathText(job.output));
        }
        plan.jobs.push_back(std::move(job));
    }

    // Keyed by the identity of the output rather than its spelling, so two spellings that
    // IdentityOf maps to one path collide here. The value is the index of the first job writing
    // there, which lets the message name both inputs.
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
