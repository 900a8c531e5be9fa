/*
 * Turns file arguments into the list of files to run on. ExpandInputs puts each argument through
 * MatchPattern, then hands folders to AddFolder and takes other paths as they are. AddFolder walks
 * a folder with a stack of its own, using the sorted entries of ListFolder, and appends to the
 * list shared by all arguments. The first usage error ends the expansion and empties that list.
 * ExpandSingleInput uses the same matching but accepts only one path.
 */
#include "cli/shared/input_expansion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <system_error>

#include "cli/shared/folder_listing.h"
#include "cli/shared/human_text.h"
#include "cli/shared/input_pattern.h"
#include "cli/shared/same_file.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The size test keeps std::equal, which walks both texts from the end, within `text`. Being
    // strict, it also refuses a name that is nothing but the suffix, such as ".glb".
    return text.size() > suffix.size() && std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The names the loader reads: glTF JSON or GLB, plain or compressed.
bool IsClipName(const std::filesystem::path& name) {
    // The compressed forms are spelled out in full, so "walk.glb.gz" is taken and "walk.gz" is
    // not.
    constexpr std::array<std::string_view, 6> kSuffixes{".glb", ".gltf", ".glb.gz", ".gltf.gz", ".glb.zlib",
                                                        ".gltf.zlib"};
    const std::string text = PathText(name);
    return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                       [&text](std::string_view suffix) { return EndsWithIgnoringCase(text, suffix); });
}

bool IsDirectory(const std::filesystem::path& path) {
    // With an error code a missing path gives false instead of throwing, and the argument is then
    // kept as a file.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A folder being listed, depth first: its entries and the next one to look at.
struct OpenFolder {
    std::filesystem::path path;
    std::filesystem::path outputName;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
};

// Adds the clips of `folder` to `files`; the usage error, or empty.
std::string AddFolder(const std::filesystem::path& folder, const ExpansionRules& rules, std::vector<InputFile>& files) {
    // `files` may already hold clips of earlier arguments, so only its growth shows whether this
    // folder had one.
    const std::size_t before = files.size();
    const std::optional<ProtectedFile> leftOut =
        rules.leftOut ? std::optional<ProtectedFile>(*rules.leftOut) : std::nullopt;
    std::vector<OpenFolder> open;
    std::optional<std::vector<FolderEntry>> top = ListFolder(folder);
    if (!top) {
        return "the folder " + HumanPathText(folder) + " could not be read";
    }
    open.push_back({folder, {}, std::move(*top)});
    while (!open.empty()) {
        OpenFolder& current = open.back();
        if (current.next == current.entries.size()) {
            open.pop_back();
            continue;
        }
        // `next` moves on before a subfolder is opened, so the walk resumes after it once it is
        // popped. With the entries a.glb, sub and z.glb, the order is a.glb, sub/walk.glb, z.glb.
        const FolderEntry& entry = current.entries[current.next++];
        std::filesystem::path path = current.path / entry.name;
        std::filesystem::path outputName = current.outputName / entry.name;
        if (entry.kind == FolderEntry::Kind::File && IsClipName(entry.name)) {
            // A file left out is not counted, so a folder holding no other clip is reported as
            // having none.
            if (!leftOut || !leftOut->WouldBeReplacedBy(path)) {
                files.push_back({std::move(path), std::move(outputName)});
            }
        } else if (entry.kind == FolderEntry::Kind::Folder && rules.recursive) {
            // An unreadable subfolder fails the whole argument rather than being passed over in
            // silence.
            std::optional<std::vector<FolderEntry>> entries = ListFolder(path);
            if (!entries) {
                return "the folder " + HumanPathText(path) + " could not be read";
            }
            // The push may move the stack's elements, so `current` and `entry` must not be used
            // after it; both paths were built from them beforehand.
            open.push_back({std::move(path), std::move(outputName), std::move(*entries)});
        }
    }
    // An empty result is an error for the folder as a whole; a single subfolder without clips is
    // not.
    if (files.size() == before) {
        return "no .glb or .gltf file in the folder " + HumanPathText(folder) +
               (rules.recursive ? " or its subfolders" : "");
    }
    return {};
}

}  // namespace

ExpandedInputs ExpandInputs(const std::vector<std::filesystem::path>& arguments, const ExpansionRules& rules) {
    ExpandedInputs expanded;
    // Clips already gathered are dropped, so a usage error never comes with files to run on.
    const auto refuse = [&expanded](std::string message) {
        expanded.files.clear();
        expanded.usageError = std::move(message);
        return expanded;
    };
    for (const std::filesystem::path& argument : arguments) {
        // No value means the argument is to be taken literally, while an empty list means a
        // pattern that matched nothing; only the second is an error.
        const std::optional<std::vector<std::filesystem::path>> matches = MatchPattern(argument);
        if (matches && matches->empty()) {
            return refuse("no file matches " + HumanPathText(argument));
        }
        // Both cases yield one temporary vector, which the range-for keeps alive until the loop
        // ends.
        for (const std::filesystem::path& path : matches ? *matches : std::vector<std::filesystem::path>{argument}) {
            if (IsDirectory(path)) {
                expanded.folderGiven = true;
                if (std::string error = AddFolder(path, rules, expanded.files); !error.empty()) {
                    return refuse(std::move(error));
                }
            } else {
                // Duplicates are kept: a file named by two arguments is listed twice.
                expanded.files.push_back({path, path.filename()});
            }
        }
    }
    return expanded;
}

SingleInput ExpandSingleInput(const std::filesystem::path& argument, const std::string& what) {
    const std::optional<std::vector<std::filesystem::path>> matches = MatchPattern(argument);
    if (!matches) {
        return {argument, {}};
    }
    if (matches->empty()) {
        return {{}, "no file matches " + HumanPathText(argument)};
    }
    // Only the first two matches are named, which the size test guarantees are there. Three
    // matches read as "matches 3: a.glb, b.glb, ...".
    if (matches->size() > 1) {
        return {{}, what + " names one file, and " + HumanPathText(argument) + " matches " +
                        std::to_string(matches->size()) + ": " + HumanPathText(matches->at(0)) + ", " +
                        HumanPathText(matches->at(1)) + (matches->size() > 2 ? ", ..." : "")};
    }
    return {matches->front(), {}};
}

}  // namespace Cli
