/*
 * Compares a fresh lookup of the target with the identity recorded earlier; an empty lookup counts
 * as changed before it could be dereferenced.
 */
#include "compressed_file/replace_check.h"

namespace CompressedFile {

WriteError CheckUnchanged(const std::filesystem::path& target, const FileIdentity& read) {
    const std::optional<FileIdentity> current = IdentityOf(target);
    return current && *current == read ? WriteError::None : WriteError::FileChanged;
}

}  // namespace CompressedFile
