#pragma once
// The files that the command's file arguments stand for: a wildcard pattern (expanded by the command
// on Windows, see MatchPattern) stands for what it matches, a folder for the clips in it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Cli {

struct InputFile {
    std::filesystem::path path;
    // Where it goes under an output folder: its path below the folder argument it was found in
    // ("sub/walk.glb"), or its file name when an argument named it.
    std::filesystem::path outputName;
};

struct ExpansionRules {
    bool recursive = false;  // a folder also stands for the clips in its subfolders, at any depth
    // A file never taken from a folder (the skeleton of an optimising run). An argument that names it
    // is still taken.
    std::optional<std::filesystem::path> leftOut;
};

struct ExpandedInputs {
    std::vector<InputFile> files;  // in command-line order; a pattern's and a folder's own in name order
    bool folderGiven = false;      // an argument (or a pattern's match) was a folder
    std::string usageError;        // not empty: nothing to run, and `files` is empty
};

// A folder stands for the files directly in it whose names end in .glb or .gltf, optionally followed
// by .gz or .zlib (ignoring case), in name order; with `recursive` a subfolder's clips come at the
// subfolder's place in that order. Hidden entries are left out and linked folders are not descended
// into (see ListFolder). A pattern that matches nothing, a folder without a clip, or a folder that
// cannot be read is a usage error naming it.
ExpandedInputs ExpandInputs(const std::vector<std::filesystem::path>& arguments, const ExpansionRules& rules);

struct SingleInput {
    std::filesystem::path path;
    std::string usageError;
};

// For an argument that names one file (`what`, such as "ORIGINAL" or "--skeleton"): a pattern must
// match exactly one path. A folder is taken as it is.
SingleInput ExpandSingleInput(const std::filesystem::path& argument, const std::string& what);

}  // namespace Cli
