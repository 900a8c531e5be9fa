#pragma once
// The layout of the command's help: its usage lines as the README gives them, the arguments and options
// with the names a user types (never a parser's type names), the commands, and a footer of examples and
// exit codes, wrapped to a usual terminal's width.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace Cli {

struct HelpPage {
    std::vector<std::string> usage;            // the synopsis lines, each a whole command line
    std::string details;                       // a command's own page: more on what it does, wrapped
    std::vector<std::string> requiredOptions;  // options marked required that the parser cannot require
    std::string footer;                        // laid out as it is printed
};

class HelpFormatter : public CLI::FormatterBase {
public:
    explicit HelpFormatter(HelpPage page);

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;

private:
    HelpPage page_;
};

// Sets the help of `command` to `page`.
void SetHelpPage(CLI::App& command, HelpPage page);

}  // namespace Cli
