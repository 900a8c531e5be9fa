/*
 * Prints the entries of Animation::kFaceMorphTargets in array order, as one JSON array or as plain
 * lines.
 */
#include "cli/names/names_command.h"

#include <ostream>
#include <string_view>

#include "animation/morph_target_names.h"
#include "cli/shared/exit_codes.h"
#include "cli/shared/json_text.h"

namespace Cli {

int RunNames(const NamesRequest& request, std::ostream& out) {
    if (request.json) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.StartArray();
        for (const std::string_view name : Animation::kFaceMorphTargets) {
            WriteText(writer, name);
        }
        writer.EndArray();
        out << buffer.GetString() << "\n";
    } else {
        for (const std::string_view name : Animation::kFaceMorphTargets) {
            out << name << "\n";
        }
    }
    // Flushed before returning, so a failed write already shows in the stream's state when the
    // caller looks; the exit code is success either way.
    out.flush();
    return kExitSuccess;
}

}  // namespace Cli
