#pragma once
// Decides whether a file may be replaced before any new file is written beside it.

#include <filesystem>

#include "compressed_file/gzip_file_writer.h"

namespace compressed_file {

// None for a writable regular file or a name that does not exist yet (it is created); CannotOpen for
// a read-only file, a directory or any other kind of file, and a path that cannot be examined.
WriteError CheckReplaceable(const std::filesystem::path& target);

}  // namespace compressed_file
