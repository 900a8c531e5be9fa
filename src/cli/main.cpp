// The clipwright command: parses the command line and runs one of its five commands.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/human_text.h"
#include "cli/shared/standard_streams.h"
#include "cli/shared/wide_text.h"

namespace {

// `arguments` in UTF-8, the program's name first.
int Main(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    const int argc = static_cast<int>(argv.size());
    int exitCode = Cli::kExitFileFailed;
    // Nothing may end the process with an uncaught exception; a file's own failures never get here.
    try {
        const Cli::ParsedCommandLine parsed = Cli::ParseCommandLine(argc, argv.data(), std::cout, std::cerr);
        exitCode = parsed.run ? parsed.run(std::cout, std::cerr) : parsed.exitCode;
    } catch (const std::exception& error) {
        // A file system error's text carries the path as it is.
        std::cerr << "clipwright: " << Cli::HumanText(error.what()) << "\n";
    }
    // A script reading the report must not take a report that was lost for one that said nothing.
    if (!Cli::StandardOutputWritten()) {
        std::cerr << "clipwright: the report could not be written to standard output\n";
        return exitCode == Cli::kExitSuccess ? Cli::kExitFileFailed : exitCode;
    }
    return exitCode;
}

}  // namespace

#ifdef _WIN32
// The command line as UTF-16 (the build links with -municode): main's would be in the ANSI code page,
// where names in other scripts arrive as question marks.
int wmain(int argc, wchar_t** argv) {
    Cli::PrepareStandardStreams();
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int index = 0; index < argc; ++index) {
        arguments.push_back(Cli::Utf8FromWide(argv[index]));
    }
    return Main(arguments);
}
#else
int main(int argc, char** argv) {
    Cli::PrepareStandardStreams();
    return Main(std::vector<std::string>(argv, argv + argc));
}
#endif
