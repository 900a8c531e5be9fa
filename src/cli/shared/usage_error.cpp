/*
 * Writes a two-line usage report to the given stream and returns the usage exit code.
 */
#include "cli/shared/usage_error.h"

#include <ostream>
#include <string>

#include "cli/shared/exit_codes.h"
#include "cli/shared/human_text.h"

namespace Cli {

int ReportUsageError(std::string_view message, std::ostream& err, std::string_view command) {
    // Without a newline, find gives npos and the whole message is kept.
    const std::string_view line = message.substr(0, message.find('\n'));
    const std::string word(command);
    err << "clipwright: " << HumanText(line) << "\nsee clipwright " << (word.empty() ? "" : word + " ") << "--help\n";
    return kExitUsage;
}

}  // namespace Cli
