#pragma once
// Names for the new file that is written beside a file before it replaces it.

#include <filesystem>

namespace CompressedFile {

// A hidden name in the directory of `target` that differs from call to call; creating the file must
// still be exclusive, since another process may pick the same name.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target);

// How many names a writer tries before it gives up on a directory where every one is taken. Names
// differ in 64 bits mixed from the clock and a counter, so even one clash is rare: the bound only ends
// the loop.
inline constexpr int kTemporaryNameAttempts = 64;

}  // namespace CompressedFile
