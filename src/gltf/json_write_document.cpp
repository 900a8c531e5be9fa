/*
 * Turns an Asset into the text of one glTF 2.0 JSON document, written straight into the caller's
 * buffer with no document tree in between. Write opens the root object and goes through the
 * collections, whose member writers end in a few small guarded calls to the rapidjson writer.
 * These share one error state: the first failure silences every later call, so callers need not
 * check each step. On an error the buffer holds text that breaks off before the root object is
 * closed and must not be used. Running out of memory is no WriteError but leaves as
 * std::bad_alloc, thrown by the allocator.
 */
#include "gltf/json_write_document.h"

#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include <rapidjson/writer.h>

#include "gltf/json_write_enum_names.h"

namespace Gltf {
namespace {

// Strings that are not valid UTF-8 are refused rather than written.
using JsonWriter = rapidjson::Writer<JsonTextBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonWriteAllocator,
                                     rapidjson::kWriteValidateEncodingFlag>;

// Keeps a reference to the buffer and a view of the target names, so both must outlive it. Use one
// object per document: the rapidjson writer takes a single root value, and a recorded error is
// never cleared.
class DocumentJsonWriter {
public:
    DocumentJsonWriter(JsonTextBuffer& out, std::span<const std::string> meshTargetNames)
        : writer_(out), meshTargetNames_(meshTargetNames) {}

    WriteError Write(const Asset& asset, const std::string& generator, std::optional<std::size_t> embeddedBufferLength) {
        StartObject();
        WriteAssetInfo(generator);
        WriteCollection("accessors", asset.accessors.size(),
                        [&](std::size_t i) { WriteAccessorMembers(asset.accessors[i]); });
        WriteCollection("animations", asset.animations.size(),
                        [&](std::size_t i) { WriteAnimationMembers(asset.animations[i]); });
        // Presence decides, not the value: a length of 0 still writes one buffer with
        // "byteLength":0, while an empty optional leaves "buffers" out. The buffer gets no "uri",
        // as glTF expects of one held in a GLB's binary chunk.
        if (embeddedBufferLength) {
            WriteCollection("buffers", 1, [&](std::size_t) { IndexMember("byteLength", *embeddedBufferLength); });
        }
        WriteCollection("bufferViews", asset.bufferViews.size(),
                        [&](std::size_t i) { WriteBufferViewMembers(asset.bufferViews[i]); });
        WriteCollection("meshes", asset.meshes.size(), [&](std::size_t i) { WriteMeshMembers(asset.meshes[i]); });
        WriteCollection("nodes", asset.nodes.size(), [&](std::size_t i) { WriteNodeMembers(asset.nodes[i]); });
        EndObject();
        return error_;
    }

private:
    // Every writing member below does nothing once an error is recorded: the rapidjson writer may
    // then be in the middle of a value and must not be driven further.
    bool Failed() const { return error_ != WriteError::None; }

    // Keeps the first error. The guard matters because EnumNameMember and ComponentTypeMember call
    // this without asking whether an earlier step has already failed.
    void Fail(WriteError error) {
        if (!Failed()) {
            error_ = error;
        }
    }

    void StartObject() {
        if (!Failed()) {
            writer_.StartObject();
        }
    }

    void EndObject() {
        if (!Failed()) {
            writer_.EndObject();
        }
    }

    void StartArray() {
        if (!Failed()) {
            writer_.StartArray();
        }
    }

    void EndArray() {
        if (!Failed()) {
            writer_.EndArray();
        }
    }

    // rapidjson measures strings in 32 bits.
    static bool FitsStringLength(std::string_view text) {
        return text.size() <= std::numeric_limits<rapidjson::SizeType>::max();
    }

    // The length is checked before the cast, which would otherwise cut a longer key down to its
    // low 32 bits and write only part of it. The writer returns false on invalid UTF-8, by which
    // time the opening quote is already in the buffer; this is why nothing may follow an error.
    void Key(std::string_view key) {
        if (Failed()) {
            return;
        }
        if (!FitsStringLength(key)) {
            Fail(WriteError::TooLarge);
        } else if (!writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()))) {
            Fail(WriteError::InvalidUtf8);
        }
    }

    void String(std::string_view text) {
        if (Failed()) {
            return;
        }
        if (!FitsStringLength(text)) {
            Fail(WriteError::TooLarge);
        } else if (!writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()))) {
            Fail(WriteError::InvalidUtf8);
        }
    }

    void Index(std::size_t value) {
        if (!Failed()) {
            writer_.Uint64(value);
        }
    }

    void Number(double value) {
        if (Failed()) {
            return;
        }
        // JSON has no spelling for NaN or infinity. Testing here gives them an error of their own,
        // and leaves Double with finite values only, so its result needs no check.
        if (!std::isfinite(value)) {
            Fail(WriteError::NonFiniteNumber);
        } else {
            writer_.Double(value);
        }
    }

    void IndexMember(std::string_view key, std::size_t value) {
        Key(key);
        Index(value);
    }

    // An index of 0 is written, since it refers to the first element; only an empty optional means
    // there is no reference.
    void OptionalIndexMember(std::string_view key, const std::optional<std::size_t>& value) {
        if (value) {
            IndexMember(key, *value);
        }
    }

    // For members whose glTF default is 0, so that leaving them out reads back as the same value.
    void NonZeroIndexMember(std::string_view key, std::size_t value) {
        if (value != 0) {
            IndexMember(key, value);
        }
    }

    void NameMember(const std::string& name) {
        if (!name.empty()) {
            Key("name");
            String(name);
        }
    }

    // jsonName is the enumeration value's spelling, null for a value outside the enumeration.
    void EnumNameMember(std::string_view key, const char* jsonName) {
        if (jsonName == nullptr) {
            Fail(WriteError::UnknownEnumValue);
            return;
        }
        Key(key);
        String(jsonName);
    }

    void ComponentTypeMember(ComponentType type) {
        // A size of 0 marks a value outside the enumeration. Any other is written as the
        // enumerator's own number, so those numbers must stay the glTF component type codes.
        if (ComponentByteSize(type) == 0) {
            Fail(WriteError::UnknownEnumValue);
            return;
        }
        IndexMember("componentType", static_cast<std::size_t>(type));
    }

    void NumberArrayMember(std::string_view key, std::span<const double> values) {
        Key(key);
        StartArray();
        for (double value : values) {
            Number(value);
        }
        EndArray();
    }

    // Floats are written as the double of the same value.
    void FloatArrayMember(std::string_view key, std::span<const float> values) {
        Key(key);
        StartArray();
        for (float value : values) {
            // Widening is exact, so the text shows the float's true value: 0.1f becomes
            // 0.10000000149011612, which reads back as the same float.
            Number(static_cast<double>(value));
        }
        EndArray();
    }

    // Writes the collection under key unless it is empty; writeMembers(i) writes the members of
    // object i.
    template <typename WriteMembers>
    void WriteCollection(std::string_view key, std::size_t count, const WriteMembers& writeMembers) {
        // glTF does not allow empty top-level arrays, so the key must be left out too.
        if (count == 0) {
            return;
        }
        Key(key);
        StartArray();
        // Stops at the first failed object; going on would be harmless, as the calls do nothing by
        // then, but would walk the rest of the collection in vain.
        for (std::size_t i = 0; i < count && !Failed(); ++i) {
            StartObject();
            writeMembers(i);
            EndObject();
        }
        EndArray();
    }

    void WriteAssetInfo(const std::string& generator) {
        Key("asset");
        StartObject();
        Key("generator");
        String(generator);
        Key("version");
        String("2.0");
        EndObject();
    }

    void WriteAccessorMembers(const Accessor& accessor) {
        OptionalIndexMember("bufferView", accessor.bufferViewIndex);
        NonZeroIndexMember("byteOffset", accessor.byteOffset);
        ComponentTypeMember(accessor.componentType);
        IndexMember("count", accessor.count);
        EnumNameMember("type", AccessorTypeJsonName(accessor.type));
        if (accessor.max) {
            NumberArrayMember("max", *accessor.max);
        }
        if (accessor.min) {
            NumberArrayMember("min", *accessor.min);
        }
    }

    // Both arrays are written even when empty, unlike those of WriteCollection. A channel without
    // a node gets a target that holds only its path.
    void WriteAnimationMembers(const Animation& animation) {
        Key("channels");
        StartArray();
        for (const AnimationChannel& channel : animation.channels) {
            StartObject();
            IndexMember("sampler", channel.samplerIndex);
            Key("target");
            StartObject();
            OptionalIndexMember("node", channel.nodeIndex);
            EnumNameMember("path", AnimationPathJsonName(channel.path));
            EndObject();
            EndObject();
        }
        EndArray();
        Key("samplers");
        StartArray();
        for (const AnimationSampler& sampler : animation.samplers) {
            StartObject();
            IndexMember("input", sampler.inputAccessor);
            IndexMember("output", sampler.outputAccessor);
            EndObject();
        }
        EndArray();
        NameMember(animation.name);
    }

    void WriteBufferViewMembers(const BufferView& view) {
        IndexMember("buffer", view.bufferIndex);
        NonZeroIndexMember("byteOffset", view.byteOffset);
        IndexMember("byteLength", view.byteLength);
    }

    void WriteMeshMembers(const Mesh& mesh) {
        Key("primitives");
        StartArray();
        for (const Primitive& primitive : mesh.primitives) {
            WritePrimitive(primitive);
        }
        EndArray();
        NameMember(mesh.name);
        TargetNamesExtrasMember();
    }

    // The morph target names, written as every mesh's extras.
    void TargetNamesExtrasMember() {
        if (meshTargetNames_.empty()) {
            return;
        }
        Key("extras");
        StartObject();
        Key("targetNames");
        StartArray();
        // An empty name is written as "" rather than skipped as in NameMember, so every name keeps
        // its position in the list.
        for (const std::string& name : meshTargetNames_) {
            String(name);
        }
        EndArray();
        EndObject();
    }

    void WritePrimitive(const Primitive& primitive) {
        StartObject();
        Key("attributes");
        StartObject();
        for (const auto& [attributeName, accessorIndex] : primitive.attributes) {
            // Attribute names come from the asset, so they can fail Key's length and UTF-8 checks,
            // unlike the literal keys elsewhere.
            IndexMember(attributeName, accessorIndex);
        }
        EndObject();
        EndObject();
    }

    void WriteNodeMembers(const Node& node) {
        NameMember(node.name);
        OptionalIndexMember("mesh", node.meshIndex);
        // A value equal to the glTF default is left out. Negative zero compares equal and is
        // dropped too, while NaN compares unequal to everything and so reaches Number, which
        // reports it.
        if (node.translation != std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
            FloatArrayMember("translation", node.translation);
        }
        // The identity quaternion, with w last. The comparison is by component, so (0, 0, 0, -1)
        // is written although it is the same rotation.
        if (node.rotation != std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}) {
            FloatArrayMember("rotation", node.rotation);
        }
    }

    JsonWriter writer_;
    std::span<const std::string> meshTargetNames_;
    WriteError error_ = WriteError::None;
};

}  // namespace

WriteError WriteDocumentJson(const Asset& asset, const std::string& generator,
                             std::optional<std::size_t> embeddedBufferLength,
                             std::span<const std::string> meshTargetNames, JsonTextBuffer& out) {
    DocumentJsonWriter writer(out, meshTargetNames);
    return writer.Write(asset, generator, embeddedBufferLength);
}

}  // namespace Gltf
