#pragma once
// The JSON writer the reports share, with the few value forms they need.

#include <filesystem>
#include <string>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Cli {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Every name and text from the user's files is written escaped as JsonQuoted (name_escape.h) escapes it.
void WriteText(JsonWriter& writer, std::string_view text);
void WritePath(JsonWriter& writer, const std::filesystem::path& path);
// JSON has no NaN or infinity: those are written as null.
void WriteNumber(JsonWriter& writer, double value);
// The error member: null when there is none.
void WriteError(JsonWriter& writer, const std::string& error);

}  // namespace Cli
