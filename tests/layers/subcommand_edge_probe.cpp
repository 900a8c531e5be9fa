// Built with the inspect command's include paths: it links only what the commands share, so another
// command's header must not resolve.
#include "cli/optimize/batch_plan.h"
