// The clipwright command: parses the command line and runs one of its four commands.

#include <exception>
#include <iostream>
#include <variant>

#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/exit_codes.h"
#include "cli/inspect_command.h"
#include "cli/optimize_command.h"
#include "cli/preview_command.h"

namespace {

int Run(const cli::Request& request) {
    if (const auto* optimize = std::get_if<cli::OptimizeRequest>(&request)) {
        return cli::RunOptimize(*optimize, std::cout, std::cerr);
    }
    if (const auto* inspect = std::get_if<cli::InspectRequest>(&request)) {
        return cli::RunInspect(*inspect, std::cout, std::cerr);
    }
    if (const auto* preview = std::get_if<cli::PreviewRequest>(&request)) {
        return cli::RunPreview(*preview, std::cout, std::cerr);
    }
    return cli::RunCompare(std::get<cli::CompareRequest>(request), std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing may end the process with an uncaught exception; a file's own failures never get here.
    try {
        const cli::ParsedCommandLine parsed = cli::ParseCommandLine(argc, argv, std::cout, std::cerr);
        if (!parsed.request) {
            return parsed.exitCode;
        }
        return Run(*parsed.request);
    } catch (const std::exception& error) {
        std::cerr << "clipwright: " << error.what() << "\n";
        return cli::kExitFileFailed;
    }
}
