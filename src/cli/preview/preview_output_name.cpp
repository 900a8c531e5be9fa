/*
 * Derives the preview's clip name and default output path from the clip's file name.
 */
#include "cli/preview/preview_output_name.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>
#include <string_view>

#include "cli/shared/text_format.h"

namespace Cli {
namespace {

// The text must be longer than the suffix, so a file named just ".glb" keeps its name instead of
// becoming empty.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Removes the first of `suffixes` the name ends with.
void StripOne(std::string& name, std::span<const std::string_view> suffixes) {
    for (const std::string_view suffix : suffixes) {
        if (EndsWithIgnoringCase(name, suffix)) {
            name.resize(name.size() - suffix.size());
            return;
        }
    }
}

}  // namespace

// Compression is stripped first because it is the outer suffix: "walk.glb.gz" becomes "walk.glb",
// then "walk".
std::string PreviewClipName(const std::filesystem::path& clip) {
    constexpr std::array<std::string_view, 2> kCompression{".gz", ".zlib"};
    constexpr std::array<std::string_view, 2> kContainer{".glb", ".gltf"};
    std::string name = PathText(clip.filename());
    StripOne(name, kCompression);
    StripOne(name, kContainer);
    return name;
}

std::filesystem::path DefaultPreviewPath(const std::filesystem::path& clip) {
    const std::string name = PreviewClipName(clip) + ".preview.glb";
    // Going through u8string makes the path read the name's bytes as UTF-8 rather than in the
    // platform's narrow encoding. "walk.glb.gz" gives "walk.preview.glb" beside the clip.
    return clip.parent_path() / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace Cli
