/*
 * Writes text, paths, numbers and errors into a report through the shared JSON writer.
 */
#include "cli/shared/json_text.h"

#include <cmath>

#include "cli/shared/name_escape.h"
#include "cli/shared/text_format.h"

namespace Cli {

void WriteText(JsonWriter& writer, std::string_view text) {
    const std::string quoted = JsonQuoted(text);
    // The text already has its quotes and escapes; String would escape it a second time.
    writer.RawValue(quoted.data(), quoted.size(), rapidjson::kStringType);
}

void WritePath(JsonWriter& writer, const std::filesystem::path& path) { WriteText(writer, PathText(path)); }

void WriteNumber(JsonWriter& writer, double value) {
    // By default, RapidJSON's Double writes no value for these, leaving a key without one.
    if (std::isfinite(value)) {
        writer.Double(value);
    } else {
        writer.Null();
    }
}

void WriteError(JsonWriter& writer, const std::string& error) {
    writer.Key("error");
    if (error.empty()) {
        writer.Null();
    } else {
        WriteText(writer, error);
    }
}

}  // namespace Cli
