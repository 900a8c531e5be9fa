#pragma once
// The path of a file once every symbolic link on the way to it is resolved: the name a file that was
// read keeps for the rest of the run, so that a link re-pointed meanwhile cannot redirect its replace.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace CompressedFile {

// Absolute, with every link (on Windows every link and junction) resolved; empty when `path` names
// nothing or cannot be resolved. On POSIX, where the absolute path would be longer than the system
// allows, `path` with only the chain of links at its end followed.
[[nodiscard]] std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path);

#ifdef _WIN32
// The same of a file opened as a HANDLE: the path of the very file open.
[[nodiscard]] std::optional<std::filesystem::path> ResolvedPathOfOpenFile(std::intptr_t file);
#endif

}  // namespace CompressedFile
