#pragma once
// clipwright inspect: a readable summary of any glTF clip the loader accepts.

#include <iosfwd>

#include "cli/inspect/inspect_request.h"

namespace Cli {

// Returns the exit code: success, or a file failure when any file could not be loaded (the others
// are still summarised).
int RunInspect(const InspectRequest& request, std::ostream& out, std::ostream& err);

}  // namespace Cli
