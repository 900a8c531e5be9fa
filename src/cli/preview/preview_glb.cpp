/*
 * Turns the edited model JSON and its binary chunk into the bytes of one GLB; the buffer's length
 * goes into the JSON before it is written, so the text carries the final size.
 */
#include "cli/preview/preview_glb.h"

#include <string_view>

#include <rapidjson/writer.h>

#include "gltf/glb_container.h"
#include "gltf/json_write_allocator.h"

namespace Cli {

std::optional<std::vector<std::byte>> AssemblePreviewGlb(ModelFile& model, std::vector<std::byte> binary) {
    Gltf::JsonValue& buffer = model.Json()["buffers"][0];
    const auto byteLength = buffer.FindMember("byteLength");
    if (byteLength != buffer.MemberEnd()) {
        byteLength->value.SetUint64(binary.size());
    } else {
        buffer.AddMember("byteLength", Gltf::JsonValue(static_cast<std::uint64_t>(binary.size())), model.Allocator());
    }
    Gltf::JsonTextBuffer text;
    rapidjson::Writer<Gltf::JsonTextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, Gltf::JsonWriteAllocator> writer(
        text);
    model.Json().Accept(writer);
    const std::string_view json(text.GetString(), text.GetSize());
    // The total is worked out before `binary` is touched, so a model too large for the container
    // returns without assembling anything. `json` only views `text`, which must outlive the
    // assembly.
    const std::optional<std::uint32_t> total = Gltf::GlbTotalLength(json.size(), binary.size());
    if (!total) {
        return std::nullopt;
    }
    Gltf::AssembleGlbAroundBinary(json, binary, *total);
    return binary;
}

}  // namespace Cli
