/*
 * Recognises data URIs and decodes base64 ones into a media type and bytes; any other form, or
 * data that fails to decode, gives an empty result.
 */
#include "cli/preview/preview_data_uri.h"

#include <utility>

#include "gltf/base64.h"

namespace Cli {

bool IsDataUri(std::string_view uri) { return uri.substr(0, kDataUriScheme.size()) == kDataUriScheme; }

std::optional<DataUri> DecodeDataUri(std::string_view uri) {
    constexpr std::string_view kBase64Marker = ";base64";
    const std::size_t comma = uri.find(',');
    if (!IsDataUri(uri) || comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view header = uri.substr(kDataUriScheme.size(), comma - kDataUriScheme.size());
    if (!header.ends_with(kBase64Marker)) {
        return std::nullopt;
    }
    std::optional<std::vector<std::byte>> bytes = Gltf::DecodeBase64(uri.substr(comma + 1));
    if (!bytes) {
        return std::nullopt;
    }
    // For the header "image/png;charset=x;base64" the parameters are "image/png;charset=x", and
    // the cut at the first semicolon leaves "image/png".
    const std::string_view parameters = header.substr(0, header.size() - kBase64Marker.size());
    return DataUri{std::string(parameters.substr(0, parameters.find(';'))), std::move(*bytes)};
}

}  // namespace Cli
