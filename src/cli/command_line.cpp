#include "cli/command_line.h"

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/preview/preview_command_line.h"
#include "cli/shared/argument_path.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/help_formatter.h"
#include "cli/shared/human_text.h"
#include "cli/shared/rename_option.h"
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

// The usage lines, as the README gives them.
constexpr const char* kOptimizeUsage = "clipwright [options] --skeleton SKELETON ANIMATION...";
constexpr const char* kInspectUsage = "clipwright inspect [--json] [-r] [--rename MAP] FILE...";
constexpr const char* kCompareUsage = "clipwright compare [options] ORIGINAL OPTIMISED";

constexpr const char* kOptimizeFooter =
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

constexpr const char* kInspectFooter =
    "Examples:\n"
    "  clipwright inspect clips/walk.glb\n"
    "  clipwright inspect --json -r clips\n"
    "\n"
    "Exit codes:\n"
    "  0  every file was summarised\n"
    "  1  a file could not be loaded, or the report was lost\n"
    "  2  the command line was not understood\n";

constexpr const char* kCompareFooter =
    "Examples:\n"
    "  clipwright compare originals/walk.glb clips/walk.glb\n"
    "  clipwright compare --html walk.html -l 1 originals/walk.glb clips/walk.glb\n"
    "  clipwright compare -a -s rig/skeleton.glb originals/walk.glb clips/walk.glb\n"
    "\n"
    "Exit codes:\n"
    "  0  compared\n"
    "  1  a file could not be loaded or holds no animation, the page could not be\n"
    "     written, or the report was lost\n"
    "  2  the command line was not understood; no file was touched\n";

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
    std::string animation;
    bool eachAnimation = false;

    std::vector<std::string> inspectFiles;
    bool inspectRecursive = false;
    bool inspectJson = false;
    std::string inspectRename;

    std::string original;
    std::string optimised;
    bool compareJson = false;
    bool compareAdditive = false;
    std::string compareSkeleton;
    std::string compareHtml;
    long long compareLevel = 4;
    bool compareCheck = false;
    std::string compareRename;

    PreviewArguments previewArguments;

    // The face target names: the `names` command and --rename.
    std::string renameMap;
    bool namesJson = false;

    CLI::App app{"Shrinks glTF animation clips for a game's animation framework. Each ANIMATION (glTF or GLB, "
                 "plain, gzip or zlib) is matched to SKELETON by joint name, its keyframes are reduced, and it is "
                 "written as a gzip-compressed GLB that replaces the input file, unless -o is given.",
                 "clipwright"};
    CLI::App* inspect = nullptr;
    CLI::App* compare = nullptr;
    CLI::App* preview = nullptr;
    CLI::App* names = nullptr;

    CommandLineApp() {
        // Arguments such as "/animations/walk.glb" are files on every platform, never "/option" switches.
        app.allow_windows_style_options(false);
        app.set_help_flag("-h,--help", "Shows this help");
        app.set_version_flag("--version", "clipwright " CLIPWRIGHT_VERSION, "Shows the version");
        app.add_option("-s,--skeleton", skeleton, "The skeleton file the clips are made for (glTF or GLB, plain, "
                                                  "gzip or zlib)")
            ->type_name("SKELETON");
        app.add_option("-l,--level", level,
                       "Keyframe reduction: 0 none, 1 lossless for translations, 2 1e-7, 3 1e-6, 4 and above "
                       "1e-5 metres; clamped to 0..255 (default 4)")
            ->type_name("LEVEL")
            ->default_val(4);
        app.add_flag("-a,--additive", makeAdditive, "Make the clips additive against the skeleton's rest pose");
        app.add_option("-o,--output", output,
                       "With one ANIMATION, the file to write; with several or a folder, the directory to write "
                       "them into under their own names (a folder's clips under their paths below it)")
            ->type_name("PATH");
        app.add_flag("-n,--dry-run", dryRun, "Do everything but write, and report what would change");
        app.add_option("-j,--jobs", jobs, "Files processed in parallel, 1 to 1024 (default: the number of cores)")
            ->type_name("N")
            ->check(CLI::Range(1u, kMostJobs).description(""));  // the help names the range itself
        app.add_flag("-r,--recursive", recursive, "A folder ANIMATION also stands for the clips in its subfolders");
        app.add_flag("--json", json, "One JSON object per file on stdout");
        CLI::Option* animationOption =
            app.add_option("--animation", animation,
                           "Convert this animation of each file instead of the first: an index from 0, or a name")
                ->type_name("NAME|INDEX");
        app.add_flag("--each-animation", eachAnimation,
                     "Convert every animation of each file, each into -o DIR as STEM.ANIMATION.glb")
            ->excludes(animationOption);
        app.add_option("ANIMATION", animations,
                       "The clips to optimise. A folder stands for the .glb and .gltf files in it (also .gz or "
                       ".zlib); on Windows * and ? are expanded");
        SetHelpPage(app, {.usage = {kOptimizeUsage, kInspectUsage, kCompareUsage, kPreviewUsage},
                          .details = {},
                          .requiredOptions = {"--skeleton"},
                          .footer = kOptimizeFooter});

        inspect = app.add_subcommand("inspect", "Summarises glTF clips: joints, channels, keys, morph targets");
        inspect->add_flag("--json", inspectJson, "One JSON object per file on stdout");
        inspect->add_flag("-r,--recursive", inspectRecursive,
                          "A folder FILE also stands for the clips in its subfolders");
        AddRenameOption(*inspect, inspectRename, "Read the files' target names as face targets through MAP");
        inspect->add_option("FILE", inspectFiles,
                            "The files to summarise. A folder stands for the .glb and .gltf files in it (also .gz or "
                            ".zlib); on Windows * and ? are expanded")
            ->required();
        SetHelpPage(*inspect,
                    {.usage = {kInspectUsage}, .details = {}, .requiredOptions = {}, .footer = kInspectFooter});

        compare = app.add_subcommand("compare", "Reports what optimising cost: the largest error per channel kind");
        compare->add_flag("--json", compareJson, "The comparison as one JSON object on stdout");
        CLI::Option* compareSkeletonOption =
            compare->add_option("-s,--skeleton", compareSkeleton,
                                "With --additive, the skeleton the clip was made additive against")
                ->type_name("SKELETON");
        compare->add_flag("-a,--additive", compareAdditive,
                          "OPTIMISED holds additive deltas: compose them onto SKELETON's rest pose (translation rest + "
                          "delta, rotation rest * delta, as the optimiser builds them) before comparing. Without it, "
                          "an additive output compared with its original gives nonsense. Needs --skeleton")
            ->needs(compareSkeletonOption);
        compareSkeletonOption->needs("--additive");
        compare->add_option("--html", compareHtml,
                            "Also write the comparison as a self-contained HTML page with plots (opens offline)")
            ->type_name("FILE");
        compare->add_option("-l,--level", compareLevel,
                            "The level OPTIMISED was made at (a file does not record it), whose promise each curve is "
                            "held to: tolerance 0 at 0 and 1, 1e-7 at 2, 1e-6 at 3, 1e-5 at 4 and above (default 4)")
            ->type_name("LEVEL")
            ->default_val(4);
        compare->add_flag("--check", compareCheck,
                          "Exit 1 when a curve is over what the level promises, and name the curves (for scripts)");
        AddRenameOption(*compare, compareRename,
                        "Read ORIGINAL's target names as face targets through MAP, as the optimising run read them "
                        "(OPTIMISED already bears the face names)");
        compare->add_option("ORIGINAL", original, "The clip before optimisation")->required();
        compare->add_option("OPTIMISED", optimised, "The clip after optimisation")->required();
        SetHelpPage(*compare,
                    {.usage = {kCompareUsage}, .details = {}, .requiredOptions = {}, .footer = kCompareFooter});

        preview = AddPreviewCommand(app, previewArguments);

        AddRenameOption(app, renameMap, "Read the clips' target names as face targets through MAP");
        names = app.add_subcommand("names", "Prints the 104 face target names clips may animate, in slot order");
        names->add_flag("--json", namesJson, "The names as one JSON array");
        SetHelpPage(*names, {.usage = {"clipwright names [--json]"}, .details = {}, .requiredOptions = {},
                             .footer = "Exit codes:\n  0  the names were printed\n  1  the report was lost\n"});
    }

    // The command the arguments were meant for.
    CommandName Command() const {
        if (inspect->parsed() > 0) {
            return CommandName::Inspect;
        }
        if (compare->parsed() > 0) {
            return CommandName::Compare;
        }
        if (preview->parsed() > 0) {
            return CommandName::Preview;
        }
        if (names->parsed() > 0) {
            return CommandName::Names;
        }
        return CommandName::Optimize;
    }

    const CLI::App& Of(CommandName name) const {
        switch (name) {
            case CommandName::Inspect: return *inspect;
            case CommandName::Compare: return *compare;
            case CommandName::Preview: return *preview;
            case CommandName::Names: return *names;
            case CommandName::Optimize: break;
        }
        return app;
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
        if (!compareRename.empty()) {
            request.renameMap = ToPath(compareRename);
        }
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
        if (app.get_option("--animation")->count() > 0) {
            request.animation = animation;
        }
        request.eachAnimation = eachAnimation;
        if (!renameMap.empty()) {
            request.renameMap = ToPath(renameMap);
        }
        return request;
    }
};

const char* CommandWord(CommandName name) {
    switch (name) {
        case CommandName::Inspect: return "inspect";
        case CommandName::Compare: return "compare";
        case CommandName::Preview: return "preview";
        case CommandName::Names: return "names";
        case CommandName::Optimize: break;
    }
    return "";
}

std::optional<CommandName> CommandNamed(std::string_view word) {
    for (const CommandName name : {CommandName::Inspect, CommandName::Compare, CommandName::Preview, CommandName::Names}) {
        if (word == CommandWord(name)) {
            return name;
        }
    }
    return std::nullopt;
}

// The first line of `message` alone: the help would bury it.
int UsageError(std::string_view message, CommandName command, std::ostream& err) {
    const std::string_view line = message.substr(0, message.find('\n'));
    const std::string word = CommandWord(command);
    err << "clipwright: " << HumanText(line) << "\nsee clipwright " << (word.empty() ? "" : word + " ") << "--help\n";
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

std::optional<ParsedCommandLine> EmptyPathOptionError(const CommandLineApp& command,
                                                      std::initializer_list<const char*> names, std::ostream& err) {
    if (const char* name = EmptyPathOption(command.Of(command.Command()), names)) {
        return ParsedCommandLine{std::nullopt,
                                 UsageError(std::string(name) + " must not be empty", command.Command(), err)};
    }
    return std::nullopt;
}

// `clipwright help [COMMAND]`, as the first argument only: later, "help" is a file name.
ParsedCommandLine HelpCommand(const CommandLineApp& command, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
    if (argc == 2) {
        out << command.app.help();
        return {std::nullopt, kExitSuccess};
    }
    const std::optional<CommandName> name = CommandNamed(argv[2]);
    if (argc > 3 || !name) {
        return {std::nullopt, UsageError("help takes one command name: inspect, compare, preview or names",
                                         CommandName::Optimize, err)};
    }
    out << command.Of(*name).help();
    return {std::nullopt, kExitSuccess};
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLineApp command;
    if (argc <= 1) {
        out << command.app.help();
        return {std::nullopt, kExitSuccess};
    }
    if (std::string_view(argv[1]) == "help") {
        return HelpCommand(command, argc, argv, out, err);
    }
    try {
        command.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << command.Of(command.Command()).help();
        return {std::nullopt, kExitSuccess};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return {std::nullopt, kExitSuccess};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, UsageError(error.what(), command.Command(), err)};
    }

    if (command.Command() != CommandName::Optimize) {
        if (command.AnyOptimizeArgument()) {
            return {std::nullopt, UsageError("options and files before a command name belong to the optimising run; "
                                             "give them after it or leave them out",
                                             command.Command(), err)};
        }
        if (command.inspect->parsed() > 0) {
            if (auto error = EmptyPathOptionError(command, {"--rename"}, err)) {
                return *error;
            }
            InspectRequest request{ToPaths(command.inspectFiles), command.inspectRecursive, command.inspectJson, {}};
            if (!command.inspectRename.empty()) {
                request.renameMap = ToPath(command.inspectRename);
            }
            return {std::move(request), kExitSuccess};
        }
        if (command.names->parsed() > 0) {
            return {NamesRequest{command.namesJson}, kExitSuccess};
        }
        if (command.preview->parsed() > 0) {
            if (auto error = EmptyPathOptionError(command, {"--output", "--rename"}, err)) {
                return *error;
            }
            return {PreviewRequestFrom(command.previewArguments), kExitSuccess};
        }
        if (auto error = EmptyPathOptionError(command, {"--html", "--skeleton", "--rename"}, err)) {
            return *error;
        }
        return {command.CompareRequestFromArguments(), kExitSuccess};
    }
    if (auto error = EmptyPathOptionError(command, {"--output", "--rename"}, err)) {
        return *error;
    }
    if (command.skeleton.empty()) {
        return {std::nullopt, UsageError("--skeleton is required", CommandName::Optimize, err)};
    }
    if (command.animations.empty()) {
        return {std::nullopt, UsageError("at least one ANIMATION is required", CommandName::Optimize, err)};
    }
    if (command.eachAnimation && command.output.empty()) {
        return {std::nullopt, UsageError("--each-animation needs -o DIR, the directory its files are written into",
                                         CommandName::Optimize, err)};
    }
    return {command.OptimizeRequestFromArguments(), kExitSuccess};
}

int ReportUsageError(const std::string& message, std::ostream& err, CommandName name) {
    return UsageError(message, name, err);
}

}  // namespace cli
