/*
 * Creates the command objects, which the returned vector owns, and describes the program's own
 * help page.
 */
#include "cli/subcommands.h"

#include "cli/compare/compare_command_line.h"
#include "cli/inspect/inspect_command_line.h"
#include "cli/names/names_command_line.h"
#include "cli/optimize/optimize_command_line.h"
#include "cli/preview/preview_command_line.h"

namespace Cli {

std::vector<std::unique_ptr<Subcommand>> MakeSubcommands() {
    std::vector<std::unique_ptr<Subcommand>> commands;
    // The optimising run must stay first. CLI11 keeps pointers into these objects, so the vector
    // has to outlive the parsing.
    commands.push_back(MakeOptimizeCommandLine());
    commands.push_back(MakeInspectCommandLine());
    commands.push_back(MakeCompareCommandLine());
    commands.push_back(MakePreviewCommandLine());
    commands.push_back(MakeNamesCommandLine());
    return commands;
}

HelpPage ProgramHelpPage() {
    // The names command is registered above but has no usage line here.
    return {.usage = {kOptimizeUsage, kInspectUsage, kCompareUsage, kPreviewUsage},
            .details = {},
            .requiredOptions = {"--skeleton"},
            .footer = kOptimizeFooter};
}

}  // namespace Cli
