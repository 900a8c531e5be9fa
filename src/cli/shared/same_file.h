#pragma once
// Whether writing one path would replace another file: the command never writes an output over one of
// its own inputs.

#include <filesystem>

namespace Cli {

// The path resolved (links followed, "." and ".." removed) as far as it exists: two spellings of one
// file give the same identity.
std::filesystem::path IdentityOf(const std::filesystem::path& path);

// Orders two paths as the platform's file systems tell names apart: as they are on POSIX, ignoring
// case on Windows (CompareStringOrdinal, the comparison its file systems make), so that "Walk.glb" and
// "walk.glb" are one name there. Negative, zero or positive, as a comparison.
int CompareNames(const std::filesystem::path& a, const std::filesystem::path& b);

// For a map keyed by IdentityOf: two keys are one file name when CompareNames finds them equal.
struct NameOrder {
    bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
        return CompareNames(a, b) < 0;
    }
};

// The same path once resolved (links followed, "." and ".." removed, also for an output that does not
// exist yet) and compared by CompareNames, or another name of the same existing file (a hard link, or
// a spelling the resolution does not see through).
bool WouldReplace(const std::filesystem::path& output, const std::filesystem::path& file);

// One file checked as WouldReplace checks it against many outputs (every file of a batch against the
// skeleton), its identity resolved once.
class ProtectedFile {
public:
    explicit ProtectedFile(std::filesystem::path file);

    bool WouldBeReplacedBy(const std::filesystem::path& output) const;
    // The same, for an output whose IdentityOf the caller already has.
    bool WouldBeReplacedBy(const std::filesystem::path& output, const std::filesystem::path& outputIdentity) const;

private:
    std::filesystem::path file_;
    std::filesystem::path identity_;
};

}  // namespace Cli
