#include "cli/command_line.h"

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/argument_path.h"
#include "cli/exit_codes.h"
#include "cli/human_text.h"
#include "cli/preview_command_line.h"
#include "clipwright_version.h"

namespace cli {
namespace {

// Files at a time: each job holds a whole clip in memory, and past the core count more only contend.
constexpr unsigned kMostJobs = 1024;

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

std::filesystem::path ToPath(const std::string& text) { return PathFromArgument(text); }

std::vector<std::filesystem::path> ToPaths(const std::vector<std::string>& texts) {
    std::vector<std::filesystem::path> paths;
    paths.reserve(texts.size());
    for (const std::string& text : texts) {
        paths.push_back(ToPath(text));
    }
    return paths;
}

// The four commands and the variables their options fill. CLI11 keeps pointers to the variables,
// so the whole set lives in one place that never moves.
struct CommandLineApp {
    std::string skeleton;
    std::vector<std::string> animations;
    long long level = 4;
    bool makeAdditive = false;
    std::string output;
    bool dryRun = false;
    bool recursive = false;
    unsigned jobs = DefaultJobs();
    bool json = false;

    std::vector<std::string> inspectFiles;
    bool inspectRecursive = false;
    bool inspectJson = false;

    std::string original;
    std::string optimised;
    bool compareJson = false;
    bool compareAdditive = false;
    std::string compareSkeleton;
    std::string compareHtml;
    long long compareLevel = 4;
    bool compareCheck = false;

    PreviewArguments previewArguments;

    CLI::App app{"Shrinks glTF animation clips: the pipeline of OptimizeAnimation on every ANIMATION, against one "
                 "skeleton loaded once.\n"
                 "  clipwright [OPTIONS] --skeleton SKELETON ANIMATION...\n"
                 "  clipwright inspect [--json] [-r] FILE...\n"
                 "  clipwright preview [--additive] [-o OUT] MODEL CLIP\n"
                 "  clipwright compare [--json] [--check] [--level N] [--additive --skeleton SKELETON] [--html FILE] ORIGINAL "
                 "OPTIMISED",
                 "clipwright"};
    CLI::App* inspect = nullptr;
    CLI::App* compare = nullptr;
    CLI::App* preview = nullptr;

    CommandLineApp() {
        // Arguments such as "/animations/walk.glb" are files on every platform, never "/option" switches.
        app.allow_windows_style_options(false);
        app.set_version_flag("--version", "clipwright " CLIPWRIGHT_VERSION);
        app.add_option("-s,--skeleton", skeleton, "The skeleton file (glTF or GLB, plain, gzip or zlib)")
            ->type_name("PATH");
        app.add_option("-l,--level", level,
                       "Keyframe reduction: 0 none, 1 lossless for translations, 2 1e-7, 3 1e-6, 4 and above "
                       "1e-5 metres; clamped to 0..255")
            ->type_name("N")
            ->default_val(4);
        app.add_flag("-a,--additive", makeAdditive, "Make the clips additive against the skeleton's rest pose");
        app.add_option("-o,--output", output,
                       "With one ANIMATION, the file to write; with several or a folder, the directory to write "
                       "them into under their own names (a folder's clips under their paths below it). Without it "
                       "each ANIMATION is replaced in place")
            ->type_name("PATH");
        app.add_flag("-n,--dry-run", dryRun, "Do everything but write, and report what would change");
        app.add_option("-j,--jobs", jobs, "Files processed in parallel (default: the number of cores)")
            ->type_name("N")
            ->check(CLI::Range(1u, kMostJobs));
        app.add_flag("-r,--recursive", recursive, "A folder ANIMATION also stands for the clips in its subfolders");
        app.add_flag("--json", json, "One JSON object per file on stdout");
        app.add_option("ANIMATION", animations,
                       "The animation files, each replaced by its optimised clip. A folder stands for the .glb and "
                       ".gltf files in it (also .gz or .zlib), which --output keeps below it; on Windows * and ? "
                       "are expanded")
            ->type_name("FILE");

        inspect = app.add_subcommand("inspect", "Summarises glTF clips: joints, channels, keys, morph targets");
        inspect->add_flag("--json", inspectJson, "One JSON object per file on stdout");
        inspect->add_flag("-r,--recursive", inspectRecursive,
                          "A folder FILE also stands for the clips in its subfolders");
        inspect->add_option("FILE", inspectFiles,
                            "The files to summarise. A folder stands for the .glb and .gltf files in it (also .gz or "
                            ".zlib); on Windows * and ? are expanded")
            ->type_name("FILE")
            ->required();

        compare = app.add_subcommand("compare", "Reports what an optimisation cost: the largest error per channel kind");
        compare->add_flag("--json", compareJson, "The comparison as one JSON object on stdout");
        CLI::Option* compareSkeletonOption =
            compare->add_option("-s,--skeleton", compareSkeleton,
                                "With --additive, the skeleton the clip was made additive against")
                ->type_name("SKELETON");
        compare->add_flag("-a,--additive", compareAdditive,
                          "OPTIMISED holds additive deltas: compose them onto SKELETON's rest pose (translation rest + "
                          "delta, rotation rest * delta, as the library builds them) before comparing. Without it, an "
                          "additive output compared with its original gives nonsense")
            ->needs(compareSkeletonOption);
        compareSkeletonOption->needs("--additive");
        compare->add_option("--html", compareHtml,
                            "Also write the comparison as a self-contained HTML page with plots (opens offline)")
            ->type_name("FILE");
        compare->add_option("-l,--level", compareLevel,
                            "The level OPTIMISED was made at (a file does not record it), whose promise each curve is "
                            "held to: tolerance 0 at 0 and 1, 1e-7 at 2, 1e-6 at 3, 1e-5 at 4 and above")
            ->type_name("N")
            ->default_val(4);
        compare->add_flag("--check", compareCheck,
                          "Exit 1 when a curve is over what the level promises, and name the curves (for scripts)");
        compare->add_option("ORIGINAL", original, "The clip before optimisation")->type_name("FILE")->required();
        compare->add_option("OPTIMISED", optimised, "The clip after optimisation")->type_name("FILE")->required();

        preview = AddPreviewCommand(app, previewArguments);
    }

    std::string HelpOf(CommandName name) const {
        switch (name) {
            case CommandName::Inspect: return inspect->help();
            case CommandName::Compare: return compare->help();
            case CommandName::Preview: return preview->help();
            case CommandName::Optimize: break;
        }
        return app.help();
    }

    // The help of the command the arguments were meant for.
    std::string HelpFor() const {
        if (inspect->parsed() > 0) {
            return inspect->help();
        }
        if (compare->parsed() > 0) {
            return compare->help();
        }
        if (preview->parsed() > 0) {
            return preview->help();
        }
        return app.help();
    }

    bool AnyOptimizeArgument() const {
        const std::vector<const CLI::Option*> options = app.get_options();
        return std::any_of(options.begin(), options.end(), [](const CLI::Option* option) { return option->count() > 0; });
    }

    Request CompareRequestFromArguments() const {
        CompareRequest request;
        request.original = ToPath(original);
        request.optimised = ToPath(optimised);
        request.json = compareJson;
        if (compareAdditive) {
            request.additiveSkeleton = ToPath(compareSkeleton);
        }
        if (!compareHtml.empty()) {
            request.html = ToPath(compareHtml);
        }
        request.level = static_cast<Animation::OptimizationLevel>(std::clamp<long long>(compareLevel, 0, 255));
        request.check = compareCheck;
        return request;
    }

    Request OptimizeRequestFromArguments() const {
        OptimizeRequest request;
        request.skeleton = ToPath(skeleton);
        request.animations = ToPaths(animations);
        request.level = static_cast<Animation::OptimizationLevel>(std::clamp<long long>(level, 0, 255));
        request.makeAdditive = makeAdditive;
        if (!output.empty()) {
            request.output = ToPath(output);
        }
        request.dryRun = dryRun;
        request.recursive = recursive;
        request.jobs = jobs;
        request.json = json;
        return request;
    }
};

int UsageError(const std::string& message, const std::string& help, std::ostream& err) {
    err << "clipwright: " << HumanText(message) << "\n\n" << help;
    return kExitUsage;
}

// The first of the named path options of `command` that was given an empty value, or null. An empty
// value would read as the option left out: an empty --output would replace every input in place.
const char* EmptyPathOption(const CLI::App& command, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const CLI::Option* option = command.get_option(name);
        const std::vector<std::string>& values = option->results();
        if (option->count() > 0 && std::any_of(values.begin(), values.end(), [](const std::string& value) {
                return value.empty();
            })) {
            return name;
        }
    }
    return nullptr;
}

std::optional<ParsedCommandLine> EmptyPathOptionError(const CLI::App& command,
                                                      std::initializer_list<const char*> names, std::ostream& err) {
    if (const char* name = EmptyPathOption(command, names)) {
        return ParsedCommandLine{std::nullopt,
                                 UsageError(std::string(name) + " must not be empty", command.help(), err)};
    }
    return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLineApp command;
    try {
        command.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << command.HelpFor();
        return {std::nullopt, kExitSuccess};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return {std::nullopt, kExitSuccess};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, UsageError(error.what(), command.HelpFor(), err)};
    }

    if (command.inspect->parsed() > 0 || command.compare->parsed() > 0 || command.preview->parsed() > 0) {
        if (command.AnyOptimizeArgument()) {
            return {std::nullopt, UsageError("options and files before a command name belong to the optimising run; "
                                             "give them after it or leave them out",
                                             command.HelpFor(), err)};
        }
        if (command.inspect->parsed() > 0) {
            return {InspectRequest{ToPaths(command.inspectFiles), command.inspectRecursive, command.inspectJson},
                    kExitSuccess};
        }
        if (command.preview->parsed() > 0) {
            if (auto error = EmptyPathOptionError(*command.preview, {"--output"}, err)) {
                return *error;
            }
            return {PreviewRequestFrom(command.previewArguments), kExitSuccess};
        }
        if (auto error = EmptyPathOptionError(*command.compare, {"--html", "--skeleton"}, err)) {
            return *error;
        }
        return {command.CompareRequestFromArguments(), kExitSuccess};
    }
    if (auto error = EmptyPathOptionError(command.app, {"--output"}, err)) {
        return *error;
    }
    if (command.skeleton.empty()) {
        return {std::nullopt, UsageError("--skeleton is required", command.app.help(), err)};
    }
    if (command.animations.empty()) {
        return {std::nullopt, UsageError("at least one ANIMATION is required", command.app.help(), err)};
    }
    return {command.OptimizeRequestFromArguments(), kExitSuccess};
}

int ReportUsageError(const std::string& message, std::ostream& err, CommandName name) {
    CommandLineApp command;
    return UsageError(message, command.HelpOf(name), err);
}

}  // namespace cli
