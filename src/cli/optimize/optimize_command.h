#pragma once
// The optimising run: the library's pipeline on every animation file against one skeleton.

#include <iosfwd>

#include "cli/optimize/optimize_request.h"

namespace Cli {

// Returns the exit code: success, a failed file (the others are still processed), or a usage error.
int RunOptimize(const OptimizeRequest& request, std::ostream& out, std::ostream& err);

}  // namespace Cli
