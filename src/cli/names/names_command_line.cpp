/*
 * Describes the names subcommand to the parser and builds the command that runs it. AddTo binds
 * --json to a member, so Parsed has to be called after parsing to see the flag.
 */
#include "cli/names/names_command_line.h"

#include <CLI/CLI.hpp>

#include "cli/names/names_command.h"
#include "cli/shared/help_formatter.h"

namespace Cli {
namespace {

class NamesCommandLine final : public Subcommand {
public:
    CLI::App& AddTo(CLI::App& app) override {
        CLI::App* names = app.add_subcommand("names", "Prints the 104 face target names clips may animate, in slot order");
        names->add_flag("--json", json_, "The names as one JSON array");
        SetHelpPage(*names, {.usage = {"clipwright names [--json]"}, .details = {}, .requiredOptions = {},
                             .footer = "Exit codes:\n  0  the names were printed\n  1  the report was lost\n"});
        return *names;
    }

    // Empty because the command's one option is a flag and takes no path.
    std::vector<const char*> PathOptions() const override { return {}; }

    ParsedCommand Parsed() const override {
        // The capture builds its own request from json_, so the command does not refer back to
        // this object.
        return {[request = NamesRequest{json_}](std::ostream& out, std::ostream&) { return RunNames(request, out); },
                {}};
    }

private:
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Subcommand> MakeNamesCommandLine() { return std::make_unique<NamesCommandLine>(); }

}  // namespace Cli
