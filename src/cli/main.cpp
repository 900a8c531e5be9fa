// The clipwright command: parses the command line and runs one of its four commands.

#include <exception>
#include <iostream>
#include <variant>

#include "cli/command_line.h"
#include "cli/compare_command.h"
#include "cli/exit_codes.h"
#include "cli/human_text.h"
#include "cli/inspect_command.h"
#include "cli/optimize_command.h"
#include "cli/preview_command.h"
#include "cli/standard_streams.h"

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
    cli::PrepareStandardStreams();
    int exitCode = cli::kExitFileFailed;
    // Nothing may end the process with an uncaught exception; a file's own failures never get here.
    try {
        const cli::ParsedCommandLine parsed = cli::ParseCommandLine(argc, argv, std::cout, std::cerr);
        exitCode = parsed.request ? Run(*parsed.request) : parsed.exitCode;
    } catch (const std::exception& error) {
        // A file system error's text carries the path as it is.
        std::cerr << "clipwright: " << cli::HumanText(error.what()) << "\n";
    }
    // A script reading the report must not take a report that was lost for one that said nothing.
    if (!cli::StandardOutputWritten()) {
        std::cerr << "clipwright: the report could not be written to standard output\n";
        return exitCode == cli::kExitSuccess ? cli::kExitFileFailed : exitCode;
    }
    return exitCode;
}
