#pragma once
// The command's exit codes.

namespace Cli {

inline constexpr int kExitSuccess = 0;
// At least one file failed (the others were still processed), the optimising run's skeleton could not be
// loaded (no file was touched), or the report could not be written.
inline constexpr int kExitFileFailed = 1;
// The command line could not be understood; nothing was processed.
inline constexpr int kExitUsage = 2;

}  // namespace Cli
