/*
 * Orders paths by their elements, with letter case significant.
 */
#ifndef _WIN32

#include "cli/shared/same_file.h"

namespace Cli {

int CompareNames(const std::filesystem::path& a, const std::filesystem::path& b) { return a.compare(b); }

}  // namespace Cli

#endif
