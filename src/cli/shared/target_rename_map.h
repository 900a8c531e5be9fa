#pragma once
// The --rename file: how a clip's own target names are read as face targets. One rename a line,
// "SOURCE TARGET [WEIGHT]", separated by blanks; "#" starts a comment; blank lines are skipped. A
// source may feed several targets, each with its weight (1 by default); a target takes one source.

#include <filesystem>
#include <string>
#include <string_view>

#include "serialization/import/target_renames.h"

namespace Cli {

struct RenameMap {
    Serialization::TargetRenames renames;
    std::string error;  // why the map cannot be used, naming the line; empty when it can
};

// The renames of the map's text. Errors: a line that is not two or three words, a TARGET that is no
// face target (with the nearest one when near), a weight that is not a finite number at or above 0, a
// rename given twice, and a target two sources feed (naming both).
RenameMap ParseRenameMap(std::string_view text);

// The same, from a file; an unreadable file or one over 1 MiB is an error as well. Errors start with
// "--rename FILE: ".
RenameMap ReadRenameMap(const std::filesystem::path& path);

}  // namespace Cli
