#pragma once
// The preview command's part of the command line: its options, its help and the request they make.

#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_line.h"

namespace cli {

// The variables the preview command's options fill; CLI11 keeps pointers to them.
struct PreviewArguments {
    std::string model;
    std::string clip;
    std::string output;
    std::string rename;
    bool additive = false;
};

// The preview command's usage line, as the README gives it.
inline constexpr const char* kPreviewUsage = "clipwright preview [--additive] [--rename MAP] [-o OUT] MODEL CLIP";

CLI::App* AddPreviewCommand(CLI::App& app, PreviewArguments& arguments);

PreviewRequest PreviewRequestFrom(const PreviewArguments& arguments);

}  // namespace cli
