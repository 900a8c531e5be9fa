#pragma once
// Decides whether a file may be replaced before any new file is written beside it.

#include <filesystem>

#include "compressed_file/file_identity.h"
#include "compressed_file/gzip_file_writer.h"

namespace CompressedFile {

// None for a writable regular file or a name that does not exist yet (it is created); CannotOpen for
// a read-only file, a directory or any other kind of file, and a path that cannot be examined. On
// Linux also CannotOpen where the rename could not take the target's place or no name could be
// removed: an append-only or immutable target or directory, in which a new file could be created and
// then never removed again.
WriteError CheckReplaceable(const std::filesystem::path& target);

// None while `target` itself (not a link followed from it) is the file `read` describes, with the size
// and modification time it had then; FileChanged otherwise, also when it no longer exists. Takes no
// turn: it runs inside the replace's own.
WriteError CheckUnchanged(const std::filesystem::path& target, const FileIdentity& read);

}  // namespace CompressedFile
