#include "compressed_file/link_target.h"

#include <system_error>

namespace CompressedFile {
namespace {

// The limit POSIX systems put on a chain of links (their ELOOP bound).
constexpr int kMaxLinkHops = 40;

}  // namespace

std::optional<std::filesystem::path> ResolveLinkTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        // A relative link is relative to the directory that holds it.
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return std::nullopt;
}

}  // namespace CompressedFile
