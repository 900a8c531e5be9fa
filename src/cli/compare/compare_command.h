#pragma once
// clipwright compare: what an optimisation cost, between an original clip and its optimised form.

#include <iosfwd>

#include "cli/compare/compare_request.h"

namespace Cli {

// The first animation of each file is compared. Returns the exit code: success once the comparison
// ran, whatever the errors found; a file failure when either file cannot be read or has no animation.
int RunCompare(const CompareRequest& request, std::ostream& out, std::ostream& err);

}  // namespace Cli
