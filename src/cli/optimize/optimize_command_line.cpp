/*
 * Turns the program's own options into an OptimizeRequest. AddTo binds the options to this
 * object's fields, and CLI11 writes the values there while it parses. Parsed then checks what
 * CLI11 was not told to check and returns either an error text or an action that calls
 * RunOptimize. The object therefore has to stay in place from AddTo until Parsed has run.
 */
#include "cli/optimize/optimize_command_line.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/optimize/optimize_command.h"
#include "cli/shared/argument_path.h"
#include "cli/shared/rename_option.h"
#include "entry/pipeline.h"

namespace Cli {

// The exit codes are written out as numbers, so a change of the constants that RunOptimize returns
// has to be repeated in this text.
const char* const kOptimizeFooter =
    "Examples:\n"
    "  clipwright --skeleton rig/skeleton.glb clips/walk.glb\n"
    "  clipwright -a -l 1 -o optimised --skeleton rig/skeleton.glb clips\n"
    "  clipwright --dry-run --skeleton rig/skeleton.glb clips/*.glb\n"
    "\n"
    "Exit codes:\n"
    "  0  every file was written (with --dry-run: could be)\n"
    "  1  a file failed, the skeleton could not be read, or the report was lost\n"
    "  2  the command line was not understood; no file was touched\n"
    "\n"
    "A command's own help: clipwright help COMMAND, or clipwright COMMAND --help.\n";

namespace {

// Files at a time: each job holds a whole clip in memory, and past the core count more only contend.
constexpr unsigned kMostJobs = 1024;

// hardware_concurrency may return 0 when the count is unknown; the lower bound of 1 keeps the
// default a usable number of jobs.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// Holds the raw option values between parsing and the request. Paths stay plain strings here and
// are converted in Request, where an empty string stands for an option that was not given.
class OptimizeCommandLine final : public Subcommand {
public:
    // The options go straight onto `app`, which is also what is returned. Each one is bound to a
    // field by reference, so moving or destroying this object before the parse would leave CLI11
    // writing to a dead field.
    CLI::App& AddTo(CLI::App& app) override {
        // Kept for Request, which asks the parsed app whether --animation was given.
        app_ = &app;
        app.add_option("-s,--skeleton", skeleton_, "The skeleton file the clips are made for (glTF or GLB, plain, "
                                                   "gzip or zlib)")
            ->type_name("SKELETON");
        // The value is read as a wide signed integer and has no range check, so a level such as -1
        // or 300 is not refused here but goes on to ClampLevel.
        app.add_option("-l,--level", level_,
                       "Keyframe reduction: 0 none, 1 lossless for translations, 2 1e-7, 3 1e-6, 4 and above "
                       "1e-5 metres; clamped to 0..255 (default 4)")
            ->type_name("LEVEL")
            ->default_val(4);
        app.add_flag("-a,--additive", makeAdditive_, "Make the clips additive against the skeleton's rest pose");
        app.add_option("-o,--output", output_,
                       "With one ANIMATION, the file to write; with several or a folder, the directory to write "
                       "them into under their own names (a folder's clips under their paths below it)")
            ->type_name("PATH");
        app.add_flag("-n,--dry-run", dryRun_, "Do everything but write, and report what would change");
        // The range is checked during the parse, so 0 or 1025 is refused there and the request
        // keeps its promise of at least one job.
        app.add_option("-j,--jobs", jobs_, "Files processed in parallel, 1 to 1024 (default: the number of cores)")
            ->type_name("N")
            ->check(CLI::Range(1u, kMostJobs).description(""));  // the help names the range itself
        app.add_flag("-r,--recursive", recursive_, "A folder ANIMATION also stands for the clips in its subfolders");
        app.add_flag("--json", json_, "One JSON object per file on stdout");
        // The option is kept in a variable because --each-animation names it below as the one it
        // cannot be combined with.
        CLI::Option* animationOption =
            app.add_option("--animation", animation_,
                           "Convert this animation of each file instead of the first: an index from 0, or a name")
                ->type_name("NAME|INDEX");
        // excludes makes CLI11 reject a command line that has both options, so a request never
        // carries a chosen animation together with eachAnimation.
        app.add_flag("--each-animation", eachAnimation_,
                     "Convert every animation of each file, each into -o DIR as STEM.ANIMATION.glb")
            ->excludes(animationOption);
        app.add_option("ANIMATION", animations_,
                       "The clips to optimise. A folder stands for the .glb and .gltf files in it (also .gz or "
                       ".zlib); on Windows * and ? are expanded");
        AddRenameOption(app, renameMap_, "Read the clips' target names as face targets through MAP");
        return app;
    }

    std::vector<const char*> PathOptions() const override { return {"--output", "--rename"}; }

    // The checks run in order and the first that fails gives the message: with neither a skeleton
    // nor a clip, only the skeleton is named. They look at the values and not at whether the
    // option appeared, so an empty value counts as missing.
    ParsedCommand Parsed() const override {
        if (skeleton_.empty()) {
            return {{}, "--skeleton is required"};
        }
        if (animations_.empty()) {
            return {{}, "at least one ANIMATION is required"};
        }
        // Each input may yield several files here, so the directory cannot be left to a default.
        if (eachAnimation_ && output_.empty()) {
            return {{}, "--each-animation needs -o DIR, the directory its files are written into"};
        }
        // The request is built now and captured by value, so the action reads nothing from this
        // object when it is run later.
        return {[request = Request()](std::ostream& out, std::ostream& err) { return RunOptimize(request, out, err); },
                {}};
    }

private:
    // Relies on the checks in Parsed, which have already ruled out an empty skeleton and an empty
    // list of clips.
    OptimizeRequest Request() const {
        OptimizeRequest request;
        request.skeleton = PathFromArgument(skeleton_);
        request.animations = PathsFromArguments(animations_);
        request.level = Entry::ClampLevel(level_);
        request.makeAdditive = makeAdditive_;
        // Without -o the optional stays unset, so the planning can tell "no output given" from a
        // path.
        if (!output_.empty()) {
            request.output = PathFromArgument(output_);
        }
        request.dryRun = dryRun_;
        request.recursive = recursive_;
        request.jobs = jobs_;
        request.json = json_;
        // The count tells a given option from an absent one even if its value is empty; a test for
        // an empty string, as used for the output, would silently fall back to the first
        // animation.
        if (app_->get_option("--animation")->count() > 0) {
            request.animation = animation_;
        }
        request.eachAnimation = eachAnimation_;
        if (!renameMap_.empty()) {
            request.renameMap = PathFromArgument(renameMap_);
        }
        return request;
    }

    const CLI::App* app_ = nullptr;
    std::string skeleton_;
    std::vector<std::string> animations_;
    // Wider than the level itself, so that a number outside its range survives until ClampLevel.
    // The initial 4 repeats the option's default_val, and the two have to agree.
    long long level_ = 4;
    bool makeAdditive_ = false;
    std::string output_;
    bool dryRun_ = false;
    bool recursive_ = false;
    // Set when the object is made, so it stands whenever -j is absent. The help describes this
    // default in words, not as a number.
    unsigned jobs_ = DefaultJobs();
    bool json_ = false;
    std::string animation_;
    bool eachAnimation_ = false;
    std::string renameMap_;
};

}  // namespace

std::unique_ptr<Subcommand> MakeOptimizeCommandLine() { return std::make_unique<OptimizeCommandLine>(); }

}  // namespace Cli
