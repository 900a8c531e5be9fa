#pragma once
// `clipwright names`: the face target names clips may animate, where a modder can read them.

#include <iosfwd>

#include "cli/names/names_request.h"

namespace Cli {

// The 104 names in slot order, one a line, or as one JSON array with --json; exit 0.
int RunNames(const NamesRequest& request, std::ostream& out);

}  // namespace Cli
