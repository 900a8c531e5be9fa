/*
 * Turns an optimising request into a list of jobs, or into a refusal that carries a message.
 * PlanBatch expands the skeleton and then the animation arguments, decides whether --output means
 * a directory, and builds the jobs, which AddAnimationJobs splits by animation when asked. Only
 * the finished list is checked for outputs that would hit the skeleton or one another, since the
 * split changes the output names.
 */
#include "cli/optimize/batch_plan.h"

#include <map>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/optimize/animation_choice.h"
#include "cli/optimize/animation_file_names.h"

#include "cli/shared/human_text.h"
#include "cli/shared/input_expansion.h"
#include "cli/shared/same_file.h"
#include "serialization/import/gltf_import.h"

namespace Cli {
namespace {

// The error_code overload returns false where the other would throw, so a path that cannot be
// queried counts as no directory.
bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Starts from a fresh plan, so jobs gathered before the refusal are dropped and `jobs` is empty
// whenever usageError is set.
BatchPlan Refuse(std::string message) {
    BatchPlan plan;
    plan.usageError = std::move(message);
    return plan;
}

// The names of the file's animations, in file order; empty when it cannot be read or holds none.
std::vector<std::string> AnimationNamesOf(const std::filesystem::path& file) {
    std::vector<std::string> names;
    const std::unique_ptr<Serialization::LoadedGLTF> loaded = Serialization::GLTFImport::LoadGLTF(file);
    if (loaded) {
        for (const Gltf::Animation& animation : loaded->asset.animations) {
            names.push_back(animation.name);
        }
    }
    return names;
}

// One job per animation of the file, each written into the directory as STEM.ANIMATION.glb beside
// where the file itself would go.
void AddAnimationJobs(const FileJob& file, std::vector<FileJob>& jobs) {
    const std::vector<std::string> names = AnimationFileNames(AnimationNamesOf(file.input));
    if (names.empty()) {
        // The job goes in unchanged, so its output name gains no animation part.
        jobs.push_back(file);
        return;
    }
    const std::string stem = ClipStem(file.input);
    for (std::size_t index = 0; index < names.size(); ++index) {
        // Only the last part of file.output is replaced, which keeps any subfolder:
        // "out/sub/walk.glb" with animation "run" becomes "out/sub/walk.run.glb". The index takes
        // the place of any choice the job already had.
        FileJob job{file.input, file.output.parent_path() / AnimationOutputName(stem, names[index]), {index, {}}};
        jobs.push_back(std::move(job));
    }
}

}  // namespace

BatchPlan PlanBatch(const OptimizeRequest& request) {
    BatchPlan plan;
    SingleInput skeleton = ExpandSingleInput(request.skeleton, "--skeleton");
    if (!skeleton.usageError.empty()) {
        return Refuse(std::move(skeleton.usageError));
    }
    // The skeleton's path is an input to this expansion, so the skeleton has to be expanded first
    // and its path moved into the plan only afterwards.
    ExpandedInputs inputs = ExpandInputs(request.animations, {request.recursive, skeleton.path});
    if (!inputs.usageError.empty()) {
        return Refuse(std::move(inputs.usageError));
    }
    plan.skeleton = std::move(skeleton.path);
    // What remains is a single file given by name with an --output that is no existing directory;
    // --output is then the name of the result itself. A folder counts even when it holds just one
    // clip.
    const bool intoDirectory = request.output && (request.eachAnimation || inputs.files.size() > 1 ||
                                                  inputs.folderGiven || IsDirectory(*request.output));
    if (intoDirectory) {
        // A path that does not exist yet is accepted as the directory; only an existing
        // non-directory is refused.
        if (Exists(*request.output) && !IsDirectory(*request.output)) {
            return Refuse(std::string(request.eachAnimation
                                          ? "--output must be a directory with --each-animation: "
                                          : "--output must be a directory when several ANIMATION files or a "
                                            "folder are given: ") +
                          HumanPathText(*request.output));
        }
        plan.outputDirectory = *request.output;
    }
    for (InputFile& input : inputs.files) {
        // A path such as "clips/" ends in a separator and has no file name.
        if (!input.path.has_filename()) {
            return Refuse("ANIMATION must name a file: " + HumanPathText(input.path));
        }
        // The output starts as the input, so without --output the file is replaced in place.
        FileJob job{input.path, input.path, {}};
        if (request.animation) {
            job.animation = ParseAnimationChoice(*request.animation);
        }
        if (intoDirectory) {
            job.output = *request.output / input.outputName;
        } else if (request.output) {
            job.output = *request.output;
        }
        if (request.eachAnimation) {
            AddAnimationJobs(job, plan.jobs);
        } else {
            plan.jobs.push_back(std::move(job));
        }
    }
    // Each output's identity is worked out once here and used again for the check between jobs
    // below.
    const ProtectedFile skeletonFile(plan.skeleton);
    std::vector<std::filesystem::path> outputIdentities;
    outputIdentities.reserve(plan.jobs.size());
    for (const FileJob& job : plan.jobs) {
        outputIdentities.push_back(IdentityOf(job.output));
        if (skeletonFile.WouldBeReplacedBy(job.output, outputIdentities.back())) {
            return Refuse(HumanPathText(job.input) + " would be written over the skeleton file " +
                          HumanPathText(job.output));
        }
    }

    // Maps each output to the first job that claims it, with NameOrder deciding which identities
    // count as the same. The keys are moved out of outputIdentities, so that list must not be read
    // after this loop.
    std::map<std::filesystem::path, std::size_t, NameOrder> writers;
    for (std::size_t index = 0; index < plan.jobs.size(); ++index) {
        const auto [entry, added] = writers.try_emplace(std::move(outputIdentities[index]), index);
        // try_emplace keeps the earlier entry, so if jobs 0 and 3 share an output, entry->second
        // is 0 and the message names both inputs.
        if (!added) {
            return Refuse(HumanPathText(plan.jobs[entry->second].input) + " and " +
                          HumanPathText(plan.jobs[index].input) + " would both be written to " +
                          HumanPathText(plan.jobs[index].output));
        }
    }
    return plan;
}

}  // namespace Cli
