#pragma once
// How the new file is created beside the target on POSIX systems, and how it gets its name at the end.
// Names are made relative to the target's directory, so a target whose path is near PATH_MAX still
// gets a new file beside it.

#include <filesystem>
#include <optional>

#include "compressed_file/file_operations.h"

namespace CompressedFile {

// An unnamed file in the target's directory (O_TMPFILE), which nothing can outlive until it is
// persisted; where the file system refuses unnamed files, a named one as CreateNamedFileBeside makes.
// An existing target's owner and group are given to the new file where the process may, then its
// permission bits.
[[nodiscard]] std::optional<NewFile> CreateNewFileBeside(const std::filesystem::path& target);

// A new file under a unique hidden name beside the target, persistent from the start, with the same
// owner, group and permission bits as CreateNewFileBeside gives.
[[nodiscard]] std::optional<NewFile> CreateNamedFileBeside(const std::filesystem::path& target);

// Links an unnamed file to a unique hidden name beside the target; a named file already has one.
[[nodiscard]] bool PersistNewFile(NewFile& file, const std::filesystem::path& target);

// Removes the name of a new file that did not replace its target.
bool RemoveNewFile(const std::filesystem::path& file);

}  // namespace CompressedFile
