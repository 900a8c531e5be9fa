/*
 * Turns two raw facts about a refused parse into words a person can use: a byte offset becomes a
 * line and column, and a collection's name becomes that of one of its objects.
 */
#include "gltf/parse_fault.h"

#include <algorithm>
#include <utility>

namespace Gltf {

TextPosition PositionOf(std::span<const std::byte> text, std::size_t offset) {
    TextPosition position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == std::byte{'\n'}) {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

std::string_view SingularName(std::string_view collection) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"accessors", "accessor"}, {"animations", "animation"}, {"buffers", "buffer"},
        {"bufferViews", "bufferView"}, {"cameras", "camera"}, {"channels", "channel"},
        {"images", "image"},       {"materials", "material"},   {"meshes", "mesh"},
        {"nodes", "node"},         {"primitives", "primitive"}, {"samplers", "sampler"},
        {"scenes", "scene"},       {"skins", "skin"},           {"textures", "texture"},
    };
    for (const auto& [plural, singular] : kNames) {
        if (plural == collection) {
            return singular;
        }
    }
    // The result then views the caller's own characters and lives no longer than they do.
    return collection;
}

}  // namespace Gltf
