#pragma once
// What the command line asks for: one of the five commands with its settings, or an exit code after
// help, the version or a usage error has been printed.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "animation/clip_processing.h"

namespace cli {

struct OptimizeRequest {
    std::filesystem::path skeleton;
    std::vector<std::filesystem::path> animations;  // at least one, as given (see ExpandInputs)
    bool recursive = false;  // a folder argument also stands for its subfolders' clips
    Animation::OptimizationLevel level = 4;
    bool makeAdditive = false;
    std::optional<std::filesystem::path> output;
    bool dryRun = false;
    unsigned jobs = 1;  // at least 1
    bool json = false;
    // Which animation of each file is converted: as --animation gives it (see ParseAnimationChoice),
    // the first when absent; or, with eachAnimation, every one of them into its own output.
    std::optional<std::string> animation;
    bool eachAnimation = false;
    std::optional<std::filesystem::path> renameMap;  // --rename: how the clips' target names are read
};

struct InspectRequest {
    std::vector<std::filesystem::path> files;  // at least one, as given (see ExpandInputs)
    bool recursive = false;
    bool json = false;
    std::optional<std::filesystem::path> renameMap;  // --rename: how the files' target names are read
};

struct CompareRequest {
    std::filesystem::path original;
    std::filesystem::path optimised;
    bool json = false;
    // Set when the optimised file holds additive deltas: the skeleton whose rest pose they compose onto.
    std::optional<std::filesystem::path> additiveSkeleton;
    std::optional<std::filesystem::path> html;  // where to write the page
    // The level the optimised clip was made at (a file does not record it), whose promise is checked.
    Animation::OptimizationLevel level = 4;
    bool check = false;  // fail (exit 1) when a curve is over what the level promises
    // --rename: how the original's target names are read (the optimised clip already bears face names).
    std::optional<std::filesystem::path> renameMap;
};

struct PreviewRequest {
    std::filesystem::path model;
    std::filesystem::path clip;
    bool additive = false;
    std::optional<std::filesystem::path> output;  // absent: beside the clip (DefaultPreviewPath)
    std::optional<std::filesystem::path> renameMap;  // --rename: how the clip's target names are read
};

struct NamesRequest {
    bool json = false;
};

using Request = std::variant<OptimizeRequest, InspectRequest, CompareRequest, PreviewRequest, NamesRequest>;

struct ParsedCommandLine {
    std::optional<Request> request;  // empty: nothing to run, exit with exitCode
    int exitCode = 0;
};

// Help (asked for with --help, as `help [COMMAND]` or by no arguments at all) and the version go to `out`
// (exit 0); a usage error goes to `err` as one line and where to find the help (exit 2).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

enum class CommandName { Optimize, Inspect, Compare, Preview, Names };

// Prints "clipwright: <message>" and "see clipwright [COMMAND] --help" for `command` to `err`; returns the
// usage exit code.
int ReportUsageError(const std::string& message, std::ostream& err, CommandName command = CommandName::Optimize);

}  // namespace cli
