#pragma once
// A base64 data URI, as a glTF file embeds a buffer or an image in its JSON.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cli {

inline constexpr std::string_view kDataUriScheme = "data:";

bool IsDataUri(std::string_view uri);

struct DataUri {
    std::string mediaType;  // as written before ";base64", possibly empty
    std::vector<std::byte> bytes;
};

// "data:[<mediatype>][;parameters];base64,<data>". Empty when the URI is not base64 data or its data
// does not decode.
std::optional<DataUri> DecodeDataUri(std::string_view uri);

}  // namespace Cli
