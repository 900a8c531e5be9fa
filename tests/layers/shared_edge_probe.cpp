// Built with the include paths of what the commands share: it links no command, so a command's header
// must not resolve.
#include "cli/compare/clip_comparison.h"
