#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/shared/exit_codes.h"
#include "cli/shared/help_formatter.h"
#include "cli/shared/subcommand.h"
#include "cli/shared/usage_error.h"
#include "cli/subcommands.h"
#include "clipwright_version.h"
#include "entry/pipeline.h"

namespace Cli {
namespace {

// The program and its commands. CLI11 keeps pointers to the variables the commands' options fill, so the
// whole set lives in one place that never moves.
struct CommandLineApp {
    std::vector<std::unique_ptr<Subcommand>> commands = MakeSubcommands();
    CLI::App app{"Shrinks glTF animation clips for a game's animation framework. Each ANIMATION (glTF or GLB, "
                 "plain, gzip or zlib) is matched to SKELETON by joint name, its keyframes are reduced, and it is "
                 "written as a gzip-compressed GLB that replaces the input file, unless -o is given.",
                 "clipwright"};
    std::vector<CLI::App*> apps;  // each command's, as `commands` orders them: the first is `app` itself

    CommandLineApp() {
        // Arguments such as "/animations/walk.glb" are files on every platform, never "/option" switches.
        app.allow_windows_style_options(false);
        app.set_help_flag("-h,--help", "Shows this help");
        app.set_version_flag("--version", "clipwright " CLIPWRIGHT_VERSION, "Shows the version");
        SetHelpPage(app, ProgramHelpPage());
        for (const std::unique_ptr<Subcommand>& command : commands) {
            apps.push_back(&command->AddTo(app));
        }
    }

    // The command the arguments were meant for: the named one that was parsed, or the optimising run.
    std::size_t Chosen() const {
        for (std::size_t index = 1; index < apps.size(); ++index) {
            if (apps[index]->parsed() > 0) {
                return index;
            }
        }
        return 0;
    }

    // The word that names a command on the command line; empty for the optimising run.
    std::string Word(std::size_t index) const { return index == 0 ? std::string() : apps[index]->get_name(); }

    std::optional<std::size_t> Named(std::string_view word) const {
        for (std::size_t index = 1; index < apps.size(); ++index) {
            if (word == Word(index)) {
                return index;
            }
        }
        return std::nullopt;
    }

    // The named commands' words, as a sentence lists them: "a, b or c".
    std::string Words() const {
        std::string words;
        for (std::size_t index = 1; index < apps.size(); ++index) {
            words += (index == 1 ? "" : index + 1 == apps.size() ? " or " : ", ") + Word(index);
        }
        return words;
    }

    bool AnyOptimizeArgument() const {
        const std::vector<const CLI::Option*> options = app.get_options();
        return std::any_of(options.begin(), options.end(), [](const CLI::Option* option) { return option->count() > 0; });
    }
};

// The first of the named path options of `command` that was given an empty value, or null.
const char* EmptyPathOption(const CLI::App& command, const std::vector<const char*>& names) {
    for (const char* name : names) {
        const CLI::Option* option = command.get_option(name);
        const std::vector<std::string>& values = option->results();
        if (option->count() > 0 && std::any_of(values.begin(), values.end(), [](const std::string& value) {
                return value.empty();
            })) {
            return name;
        }
    }
    return nullptr;
}

// `clipwright help [COMMAND]`, as the first argument only: later, "help" is a file name.
ParsedCommandLine HelpCommand(const CommandLineApp& command, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
    if (argc == 2) {
        out << command.app.help();
        return {{}, kExitSuccess};
    }
    const std::optional<std::size_t> named = command.Named(argv[2]);
    if (argc > 3 || !named) {
        return {{}, ReportUsageError("help takes one command name: " + command.Words(), err)};
    }
    out << command.apps[*named]->help();
    return {{}, kExitSuccess};
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLineApp command;
    if (argc <= 1) {
        out << command.app.help();
        return {{}, kExitSuccess};
    }
    if (std::string_view(argv[1]) == "help") {
        return HelpCommand(command, argc, argv, out, err);
    }
    try {
        command.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << command.apps[command.Chosen()]->help();
        return {{}, kExitSuccess};
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return {{}, kExitSuccess};
    } catch (const CLI::ParseError& error) {
        return {{}, ReportUsageError(error.what(), err, command.Word(command.Chosen()))};
    }

    const std::size_t chosen = command.Chosen();
    const std::string word = command.Word(chosen);
    if (chosen != 0 && command.AnyOptimizeArgument()) {
        return {{}, ReportUsageError("options and files before a command name belong to the optimising run; "
                                     "give them after it or leave them out",
                                     err, word)};
    }
    if (const char* name = EmptyPathOption(*command.apps[chosen], command.commands[chosen]->PathOptions())) {
        return {{}, ReportUsageError(std::string(name) + " must not be empty", err, word)};
    }
    ParsedCommand parsed = command.commands[chosen]->Parsed();
    if (!parsed.run) {
        return {{}, ReportUsageError(parsed.usageError, err, word)};
    }
    return {std::move(parsed.run), kExitSuccess};
}

}  // namespace Cli
