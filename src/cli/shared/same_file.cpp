#include "cli/shared/same_file.h"

#include <system_error>

namespace Cli {

std::filesystem::path IdentityOf(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

bool WouldReplace(const std::filesystem::path& output, const std::filesystem::path& file) {
    if (CompareNames(IdentityOf(output), IdentityOf(file)) == 0) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(output, file, error) && !error;
}

}  // namespace Cli
