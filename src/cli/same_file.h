#pragma once
// Whether writing one path would replace another file: the command never writes an output over one of
// its own inputs.

#include <filesystem>

namespace cli {

// The path resolved (links followed, "." and ".." removed) as far as it exists: two spellings of one
// file give the same identity.
std::filesystem::path IdentityOf(const std::filesystem::path& path);

// The same path once resolved (links followed, "." and ".." removed, also for an output that does not
// exist yet), or another name of the same existing file (a hard link, or a spelling the resolution does
// not see through).
bool WouldReplace(const std::filesystem::path& output, const std::filesystem::path& file);

}  // namespace cli
