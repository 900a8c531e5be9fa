/*
 * Decides whether writing to an output path would overwrite a given file: resolved identities are
 * compared first, and the file system is asked only when they differ. WouldReplace builds a
 * ProtectedFile for a single check.
 */
#include "cli/shared/same_file.h"

#include <system_error>
#include <utility>

namespace Cli {

std::filesystem::path IdentityOf(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    // When resolution fails, the path is only tidied as text, so links in it stay unresolved.
    return error ? path.lexically_normal() : canonical;
}

bool WouldReplace(const std::filesystem::path& output, const std::filesystem::path& file) {
    return ProtectedFile(file).WouldBeReplacedBy(output);
}

// Reads file_, not the moved-from parameter, so file_ must stay declared before identity_.
ProtectedFile::ProtectedFile(std::filesystem::path file) : file_(std::move(file)), identity_(IdentityOf(file_)) {}

bool ProtectedFile::WouldBeReplacedBy(const std::filesystem::path& output) const {
    return WouldBeReplacedBy(output, IdentityOf(output));
}

bool ProtectedFile::WouldBeReplacedBy(const std::filesystem::path& output,
                                      const std::filesystem::path& outputIdentity) const {
    if (CompareNames(outputIdentity, identity_) == 0) {
        return true;
    }
    // An error from equivalent counts as "not the same file" instead of throwing.
    std::error_code error;
    return std::filesystem::equivalent(output, file_, error) && !error;
}

}  // namespace Cli
