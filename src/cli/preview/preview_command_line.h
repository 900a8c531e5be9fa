#pragma once
// The preview command's part of the command line: its options, its help and the request they make.

#include <memory>

#include "cli/shared/subcommand.h"

namespace Cli {

// The preview command's usage line, as the README gives it.
inline constexpr const char* kPreviewUsage = "clipwright preview [--additive] [--rename MAP] [-o OUT] MODEL CLIP";

std::unique_ptr<Subcommand> MakePreviewCommandLine();

}  // namespace Cli
