/*
 * Writes text, paths, numbers and errors as JSON values, with null for what has no value to show.
 */
#include "cli/json_text.h"

#include <cmath>

#include "cli/text_format.h"

namespace cli {

void WriteText(JsonWriter& writer, const std::string& text) {
    // The explicit length keeps text that follows an embedded zero byte.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

std::string JsonQuoted(std::string_view text) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

void WritePath(JsonWriter& writer, const std::filesystem::path& path) { WriteText(writer, PathText(path)); }

// JSON has no spelling for NaN or infinity, so those become null.
void WriteNumber(JsonWriter& writer, double value) {
    if (std::isfinite(value)) {
        writer.Double(value);
    } else {
        writer.Null();
    }
}

// Writes a key as well as its value, so the writer must be inside an open object.
void WriteError(JsonWriter& writer, const std::string& error) {
    writer.Key("error");
    if (error.empty()) {
        writer.Null();
    } else {
        WriteText(writer, error);
    }
}

}  // namespace cli
