#pragma once
// Wildcards in file arguments. A POSIX shell expands them before the command starts; cmd.exe and
// PowerShell pass them on as typed, so on Windows the command expands them itself.

#include <filesystem>
#include <optional>
#include <vector>

namespace Cli {

// Empty optional when `argument` is taken as it is: always on POSIX; on Windows when it holds no `*`
// or `?` or names an existing file. Otherwise the paths it matches (none, one or many): `*` stands for
// any run of characters and `?` for one, within one component, in any component, ignoring case as
// the file system does; hidden entries are not matched (see ListFolder). Each matched component is
// sorted by CompareNames, so the whole list is in name order. A component before the last, or one
// followed by a separator, matches folders only.
std::optional<std::vector<std::filesystem::path>> MatchPattern(const std::filesystem::path& argument);

}  // namespace Cli
