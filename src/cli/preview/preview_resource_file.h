#pragma once
// The external files a model's buffers and images name, read only where they are safe to read:
// relative URIs, percent-decoded, that stay inside the model's folder and name regular files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

struct ResourcePath {
    std::optional<std::filesystem::path> path;  // empty when refused
    std::string error;                          // why it was refused
};

// Refused: a scheme or drive (any ':'), a query or fragment, a backslash, an absolute path, a
// malformed percent escape, a decoded NUL, backslash or ':', a ".." segment, a file that does not
// exist, and one whose real path (links followed) lies outside `modelDirectory`.
ResourcePath ResolveResourceUri(std::string_view uri, const std::filesystem::path& modelDirectory);

// Appends the file's first `length` bytes (the file must hold that many) or, without a length, the
// whole file to `out`, reading at most `mostBytes`. Only regular files are read. Returns why it could
// not, or an empty text.
std::string AppendResourceBytes(const std::filesystem::path& path, std::optional<std::size_t> length,
                                std::size_t mostBytes, std::vector<std::byte>& out);

}  // namespace Cli
