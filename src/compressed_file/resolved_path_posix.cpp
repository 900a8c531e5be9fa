#ifndef _WIN32

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "compressed_file/link_target.h"
#include "compressed_file/resolved_path.h"

namespace CompressedFile {

std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (resolved) {
        return std::filesystem::path(resolved.get());
    }
    // A relative name under a deep working directory is legal where its absolute form is not.
    if (errno == ENAMETOOLONG) {
        return ResolveLinkTarget(path);
    }
    return std::nullopt;
}

}  // namespace CompressedFile

#endif
