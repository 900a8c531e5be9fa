/*
 * Builds a command's help text from its CLI11 description and a HelpPage. make_help collects the
 * arguments, options and subcommands as name and description pairs, and Section lays out each
 * group in two columns, with Wrapped breaking the descriptions. SetHelpPage installs the
 * formatter, so the text is made when CLI11 asks for help.
 */
#include "cli/shared/help_formatter.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace Cli {
namespace {

// Lines stay within a usual terminal's width, which would otherwise break them anywhere.
constexpr std::size_t kWidth = 79;
// The widest left column; a longer name starts its description on the next line.
constexpr std::size_t kMostNameColumn = 30;

// `text` wrapped at spaces into lines of at most `width` characters (a longer word stands alone), every
// line after the first indented by `indent`; a newline in `text` starts a new line.
std::string Wrapped(std::string_view text, std::size_t width, std::size_t indent) {
    std::string result;
    std::size_t lineLength = 0;
    bool lineStart = true;
    std::size_t position = 0;
    // The `<=` allows a last pass at the very end of the text, where the word is empty and
    // `position` then moves past the end. Empty text takes that one pass and gives an empty
    // result.
    while (position <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", position), text.size());
        const std::string_view word = text.substr(position, end - position);
        // Two spaces in a row give an empty word, which is skipped, so runs of spaces shrink to
        // one.
        if (!word.empty()) {
            // The 1 is the space before the word. With a width of 10, "alpha beta go" keeps "alpha
            // beta" together (5 + 1 + 4 = 10) and moves "go" to the next line (10 + 1 + 2 = 13).
            if (!lineStart && lineLength + 1 + word.size() > width) {
                result += '\n' + std::string(indent, ' ');
                lineLength = 0;
                lineStart = true;
            }
            if (!lineStart) {
                result += ' ';
                ++lineLength;
            }
            result += word;
            lineLength += word.size();
            lineStart = false;
        }
        if (end < text.size() && text[end] == '\n') {
            result += '\n' + std::string(indent, ' ');
            lineLength = 0;
            lineStart = true;
        }
        position = end + 1;
    }
    return result;
}

// "-s, --skeleton SKELETON (required)", "ANIMATION...", "-a, --additive".
std::string OptionName(const CLI::Option& option, const HelpPage& page) {
    if (option.get_positional()) {
        return option.get_name() + (option.get_expected_max() > 1 ? "..." : "");
    }
    std::string name;
    for (const std::string& letter : option.get_snames()) {
        name += (name.empty() ? "-" : ", -") + letter;
    }
    for (const std::string& word : option.get_lnames()) {
        name += (name.empty() ? "--" : ", --") + word;
    }
    // A flag takes no value and has type size 0, so no value name follows it.
    if (option.get_type_size() != 0) {
        name += ' ' + option.get_type_name();
    }
    // Entries of `requiredOptions` are compared with what get_name() returns, not with the joined
    // list of names built above.
    const bool markedRequired = std::find(page.requiredOptions.begin(), page.requiredOptions.end(),
                                          option.get_name()) != page.requiredOptions.end();
    if (option.get_required() || markedRequired) {
        name += " (required)";
    }
    return name;
}

struct Entry {
    std::string name;
    std::string description;
};

// A group without entries gives no text at all, so its title is not printed either.
std::string Section(const std::string& title, const std::vector<Entry>& entries) {
    if (entries.empty()) {
        return {};
    }
    std::size_t column = 0;
    for (const Entry& entry : entries) {
        // The 4 is the two spaces before a name and at least two after it. Names of up to 26
        // characters set the column, and longer ones are left out so that one of them cannot push
        // every description to the right.
        if (entry.name.size() + 4 <= kMostNameColumn) {
            column = std::max(column, entry.name.size() + 4);
        }
    }
    std::string text = "\n" + title + ":\n";
    for (const Entry& entry : entries) {
        std::string line = "  " + entry.name;
        // With names of 2 and 20 characters the column is 24: the short line is padded from 4 to
        // 24 and the long one from 22 to 24. A name of 27 or more does not fit, and its
        // description starts on a new line at the column.
        if (line.size() + 2 > column) {
            line += '\n' + std::string(column, ' ');
        } else {
            line += std::string(column - line.size(), ' ');
        }
        // The indent equals the column, so wrapped lines stay under the start of the description.
        text += line + Wrapped(entry.description, kWidth - column, column) + "\n";
    }
    return text;
}

}  // namespace

HelpFormatter::HelpFormatter(HelpPage page) : page_(std::move(page)) {}

// The name and the mode CLI11 passes are not used; the usage lines come from the page.
std::string HelpFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    std::string text = Wrapped(app->get_description(), kWidth, 0) + "\n";
    if (!page_.details.empty()) {
        text += "\n" + Wrapped(page_.details, kWidth, 0) + "\n";
    }
    text += "\nUsage:\n";
    for (const std::string& line : page_.usage) {
        text += "  " + line + "\n";
    }
    std::vector<Entry> arguments;
    std::vector<Entry> options;
    for (const CLI::Option* option : app->get_options()) {
        (option->get_positional() ? arguments : options)
            .push_back({OptionName(*option, page_), option->get_description()});
    }
    std::vector<Entry> commands;
    // The empty filter selects all subcommands defined, where the call without an argument gives
    // only those parsed.
    for (const CLI::App* command : app->get_subcommands({})) {
        commands.push_back({command->get_name(), command->get_description()});
    }
    text += Section("Arguments", arguments) + Section("Options", options) + Section("Commands", commands);
    if (!page_.footer.empty()) {
        text += "\n" + page_.footer;
    }
    return text;
}

void SetHelpPage(CLI::App& command, HelpPage page) {
    command.formatter(std::make_shared<HelpFormatter>(std::move(page)));
}

}  // namespace Cli
