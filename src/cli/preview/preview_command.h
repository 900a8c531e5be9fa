#pragma once
// clipwright preview: a model with a clip added as its first animation, as a GLB any viewer plays.

#include <iosfwd>

#include "cli/preview/preview_request.h"

namespace Cli {

// Returns the exit code: success, or a file failure when the clip, the model or the output could not
// be read, built or written (nothing is written then). The report goes to `out`, failures to `err`.
int RunPreview(const PreviewRequest& request, std::ostream& out, std::ostream& err);

}  // namespace Cli
