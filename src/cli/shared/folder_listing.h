#pragma once
// The entries of one folder, as the command reads folder arguments and matches wildcard patterns.

#include <filesystem>
#include <optional>
#include <vector>

namespace Cli {

struct FolderEntry {
    enum class Kind {
        File,          // a regular file, or a link to one
        Folder,
        LinkedFolder,  // a link (or junction) to a folder: never descended into, so no link can loop
        Other,
    };
    std::filesystem::path name;
    Kind kind = Kind::Other;
};

// The entries of `folder` (the current folder when empty) sorted by CompareNames, without "." and
// "..", names that begin with a dot, and, on Windows, entries marked hidden or system: the entries a
// directory listing shows by default. Empty when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder);

// Sorts entries by CompareNames, names it finds equal by their code units.
void SortEntries(std::vector<FolderEntry>& entries);

}  // namespace Cli
