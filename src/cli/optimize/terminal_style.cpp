#include "cli/optimize/terminal_style.h"

#include <cstdlib>

#include "cli/shared/terminal.h"

namespace Cli {

TerminalStyle StyleOf(std::FILE* stream) {
    TerminalStyle style;
    if (!IsTerminal(stream)) {
        return style;
    }
    style.terminal = true;
    style.sequences = TakesControlSequences(stream);
    // As no-color.org asks: any value but an empty one turns colours off.
    const char* noColor = std::getenv("NO_COLOR");
    style.colour = style.sequences && (noColor == nullptr || noColor[0] == '\0');
    if (const std::size_t columns = TerminalColumns(stream); columns > 0) {
        style.columns = columns;
    }
    return style;
}

}  // namespace Cli
