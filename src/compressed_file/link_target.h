#pragma once
// Finds the file a path names once symbolic links are followed, so that it, not a link, is replaced.

#include <filesystem>
#include <optional>

namespace CompressedFile {

// `path` itself when it is not a symbolic link (also when it does not exist); otherwise the end of its
// chain of links, which may not exist yet. Empty for a chain that loops or a link that cannot be read.
[[nodiscard]] std::optional<std::filesystem::path> ResolveLinkTarget(const std::filesystem::path& path);

}  // namespace CompressedFile
