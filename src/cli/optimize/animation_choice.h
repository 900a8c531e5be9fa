#pragma once
// The animation --animation names: by index or by name.

#include <string>

#include "entry/pipeline.h"

namespace Cli {

// An argument of digits alone is a 0-based index (one too large for any file stays past every file's
// animations); anything else is a name, matched exactly.
Entry::AnimationChoice ParseAnimationChoice(const std::string& argument);

}  // namespace Cli
