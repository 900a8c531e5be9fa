#include "cli/shared/standard_streams.h"

#include <cstdio>
#include <iostream>

namespace Cli {

// std::cout writes through the C stream (it is synchronised with stdio), whose error flag keeps a
// failure of any earlier write or flush.
bool StandardOutputWritten() {
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    return flushed && !std::cout.fail() && std::ferror(stdout) == 0;
}

}  // namespace Cli
