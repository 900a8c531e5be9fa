/*
 * Registers the option; parsing writes into the caller's `map`, which must live until then.
 */
#include "cli/shared/rename_option.h"

namespace Cli {

void AddRenameOption(CLI::App& command, std::string& map, const std::string& what) {
    command.add_option("--rename", map, what + ": one SOURCE TARGET [WEIGHT] a line (see clipwright names)")
        ->type_name("MAP");
}

}  // namespace Cli
