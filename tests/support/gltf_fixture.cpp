/*
 * Assembles a glTF document as a rapidjson tree beside one growing byte vector, and turns the two
 * into text or a GLB on request. Data flows from AppendBinary to a buffer view, then to an
 * accessor, and from there into meshes or animation samplers; each step returns the index the next
 * one refers to, so the parts must be added in that order. Output works on a copy of the tree, so
 * a builder can be emitted in several forms and extended in between. Indices and layouts are
 * mostly written unchecked, which lets tests describe invalid files too.
 */
#include "support/gltf_fixture.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace fixture {
namespace {

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinChunk = 0x004E4942;

// SCALAR and any unlisted name count as one component. The result is never 0, so AddFloatAccessor
// can divide by it.
std::size_t ComponentsOf(std::string_view type) {
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT2") return 4;
    if (type == "MAT3") return 9;
    if (type == "MAT4") return 16;
    return 1;
}

template <std::size_t N>
rapidjson::Value NumberArray(const std::array<float, N>& values, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const float value : values) {
        // Widening to double is exact, so the JSON shows the float's real value: 0.1f is written
        // as 0.10000000149011612.
        array.PushBack(static_cast<double>(value), allocator);
    }
    return array;
}

rapidjson::Value NumberArray(const std::vector<double>& values, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const double value : values) {
        array.PushBack(value, allocator);
    }
    return array;
}

// Passing the allocator makes rapidjson copy the text, so the caller's string may go away before
// the document does.
rapidjson::Value String(std::string_view text, rapidjson::Document::AllocatorType& allocator) {
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// Shifting makes the order lowest byte first on any host: kGlbMagic comes out as 67 6C 54 46, the
// letters of "glTF".
void AppendU32(std::vector<std::byte>& bytes, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
    }
}

}  // namespace

GltfBuilder::GltfBuilder() {
    // A new Document is null, and AddMember works only on an object.
    json_.SetObject();
    rapidjson::Value asset(rapidjson::kObjectType);
    asset.AddMember("version", "2.0", json_.GetAllocator());
    json_.AddMember("asset", asset, json_.GetAllocator());
}

rapidjson::Document& GltfBuilder::Json() { return json_; }

// Values placed in the tree through Json() must allocate from here, so that their memory lives as
// long as the document.
rapidjson::Document::AllocatorType& GltfBuilder::Allocator() { return json_.GetAllocator(); }

// Gets a top-level array, creating it on first use. StringRef keeps the pointer and copies
// nothing, so `name` must outlive the document; the callers here pass literals. Adding another
// top-level member may move the members in memory, so fetch the reference only after any nested
// Add call, as the callers do.
rapidjson::Value& GltfBuilder::ArrayMember(const char* name) {
    if (!json_.HasMember(name)) {
        json_.AddMember(rapidjson::StringRef(name), rapidjson::Value(rapidjson::kArrayType), json_.GetAllocator());
    }
    return json_[name];
}

std::size_t GltfBuilder::AppendBinary(std::span<const std::byte> bytes) {
    // Pads before the new block, not after it: with 5 bytes present, three zeros are added and the
    // block starts at 8. The buffer therefore ends exactly at the last block's final byte.
    binary_.resize((binary_.size() + 3) / 4 * 4, std::byte{0});
    const std::size_t offset = binary_.size();
    binary_.insert(binary_.end(), bytes.begin(), bytes.end());
    return offset;
}

std::size_t GltfBuilder::AddBufferView(std::span<const std::byte> bytes, std::optional<std::size_t> stride) {
    auto& allocator = json_.GetAllocator();
    const std::size_t offset = AppendBinary(bytes);
    rapidjson::Value view(rapidjson::kObjectType);
    view.AddMember("buffer", 0, allocator);
    // glTF's default for byteOffset is 0, so the first view can leave it out.
    if (offset != 0) {
        view.AddMember("byteOffset", static_cast<std::uint64_t>(offset), allocator);
    }
    view.AddMember("byteLength", static_cast<std::uint64_t>(bytes.size()), allocator);
    if (stride) {
        view.AddMember("byteStride", static_cast<std::uint64_t>(*stride), allocator);
    }
    rapidjson::Value& views = ArrayMember("bufferViews");
    // PushBack moves the value and leaves `view` null, so nothing may be read from it afterwards.
    // The new element is the last one, hence the returned Size() - 1.
    views.PushBack(view, allocator);
    return views.Size() - 1;
}

// Writes the spec as given, without comparing count, offset or type with the buffer view, so the
// caller answers for their agreement. spec.type must not be null.
std::size_t GltfBuilder::AddAccessor(const AccessorSpec& spec) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value accessor(rapidjson::kObjectType);
    if (spec.bufferView) {
        accessor.AddMember("bufferView", static_cast<std::uint64_t>(*spec.bufferView), allocator);
    }
    if (spec.byteOffset != 0) {
        accessor.AddMember("byteOffset", static_cast<std::uint64_t>(spec.byteOffset), allocator);
    }
    accessor.AddMember("componentType", spec.componentType, allocator);
    if (spec.normalized) {
        accessor.AddMember("normalized", true, allocator);
    }
    accessor.AddMember("count", static_cast<std::uint64_t>(spec.count), allocator);
    accessor.AddMember("type", String(spec.type, allocator), allocator);
    if (spec.min) {
        accessor.AddMember("min", NumberArray(*spec.min, allocator), allocator);
    }
    if (spec.max) {
        accessor.AddMember("max", NumberArray(*spec.max, allocator), allocator);
    }
    rapidjson::Value& accessors = ArrayMember("accessors");
    accessors.PushBack(accessor, allocator);
    return accessors.Size() - 1;
}

// The accessor must already exist, because it is looked up by index. Call this once per accessor:
// AddMember does not look for an existing "sparse" and would add a second. No byteOffset is
// written, so indices and values start at the beginning of their views.
void GltfBuilder::AddSparse(std::size_t accessor, const SparseSpec& spec) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value indices(rapidjson::kObjectType);
    indices.AddMember("bufferView", static_cast<std::uint64_t>(spec.indexView), allocator);
    indices.AddMember("componentType", spec.indexComponentType, allocator);
    rapidjson::Value values(rapidjson::kObjectType);
    values.AddMember("bufferView", static_cast<std::uint64_t>(spec.valueView), allocator);
    rapidjson::Value sparse(rapidjson::kObjectType);
    sparse.AddMember("count", static_cast<std::uint64_t>(spec.count), allocator);
    sparse.AddMember("indices", indices, allocator);
    sparse.AddMember("values", values, allocator);
    json_["accessors"][static_cast<rapidjson::SizeType>(accessor)].AddMember("sparse", sparse, allocator);
}

std::size_t GltfBuilder::AddFloatAccessor(const std::vector<float>& values, const char* type, bool writeBounds) {
    const std::size_t components = ComponentsOf(type);
    const std::size_t count = values.size() / components;
    // Seven floats as VEC3 give count 2 and a remainder of 1: the test is marked failed, and the
    // seventh float is dropped so that the accessor stays consistent with its view.
    EXPECT_EQ(values.size() % components, 0u) << "values do not fill whole " << type << " elements";
    const std::vector<float> whole(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count * components));

    AccessorSpec spec;
    spec.bufferView = AddBufferView(ToBytes(whole));
    spec.type = type;
    spec.count = count;
    // Without elements the bounds would stay infinite, and JSON has no way to write infinity.
    if (writeBounds && count > 0) {
        std::vector<double> min(components, std::numeric_limits<double>::infinity());
        std::vector<double> max(components, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // i % components selects the component: the VEC3 values 1, 5, 2, 4, 0, 9 give min 1,
            // 0, 2 and max 4, 5, 9. A NaN is passed over, since std::min and std::max keep their
            // first argument when the comparison is false.
            min[i % components] = std::min(min[i % components], static_cast<double>(whole[i]));
            max[i % components] = std::max(max[i % components], static_cast<double>(whole[i]));
        }
        spec.min = std::move(min);
        spec.max = std::move(max);
    }
    return AddAccessor(spec);
}

// Members without a value are left out, so a reader's defaults apply. A matrix is written even
// beside translation, rotation or scale, a mix glTF forbids, so a valid node sets one form or the
// other.
std::size_t GltfBuilder::AddNode(const NodeSpec& spec) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value node(rapidjson::kObjectType);
    if (!spec.name.empty()) {
        node.AddMember("name", String(spec.name, allocator), allocator);
    }
    if (spec.mesh) {
        node.AddMember("mesh", static_cast<std::uint64_t>(*spec.mesh), allocator);
    }
    if (spec.translation) {
        node.AddMember("translation", NumberArray(*spec.translation, allocator), allocator);
    }
    if (spec.rotation) {
        node.AddMember("rotation", NumberArray(*spec.rotation, allocator), allocator);
    }
    if (spec.scale) {
        node.AddMember("scale", NumberArray(*spec.scale, allocator), allocator);
    }
    if (spec.matrix) {
        node.AddMember("matrix", NumberArray(*spec.matrix, allocator), allocator);
    }
    if (spec.originalName) {
        rapidjson::Value extras(rapidjson::kObjectType);
        extras.AddMember("original_name", String(*spec.originalName, allocator), allocator);
        node.AddMember("extras", extras, allocator);
    }
    rapidjson::Value& nodes = ArrayMember("nodes");
    nodes.PushBack(node, allocator);
    return nodes.Size() - 1;
}

std::size_t GltfBuilder::AddMesh(const std::string& name, const std::vector<std::string>& targetNames) {
    // Three vertices without indices or a mode make one triangle, as glTF's default mode is
    // triangles.
    const std::size_t positions = AddFloatAccessor({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    // All targets share this one accessor of zero displacements, so many targets add JSON but no
    // binary data. The 0 for an empty list is never used, as the targets are built only when there
    // are names.
    const std::size_t displacement = targetNames.empty() ? 0 : AddFloatAccessor({0, 0, 0, 0, 0, 0, 0, 0, 0}, "VEC3");
    auto& allocator = json_.GetAllocator();

    rapidjson::Value attributes(rapidjson::kObjectType);
    attributes.AddMember("POSITION", static_cast<std::uint64_t>(positions), allocator);
    rapidjson::Value primitive(rapidjson::kObjectType);
    primitive.AddMember("attributes", attributes, allocator);
    rapidjson::Value mesh(rapidjson::kObjectType);
    if (!targetNames.empty()) {
        rapidjson::Value targets(rapidjson::kArrayType);
        rapidjson::Value names(rapidjson::kArrayType);
        // Targets and names grow together, so targetNames[i] names targets[i].
        for (const std::string& target : targetNames) {
            rapidjson::Value moved(rapidjson::kObjectType);
            moved.AddMember("POSITION", static_cast<std::uint64_t>(displacement), allocator);
            targets.PushBack(moved, allocator);
            names.PushBack(String(target, allocator), allocator);
        }
        primitive.AddMember("targets", targets, allocator);
        rapidjson::Value extras(rapidjson::kObjectType);
        extras.AddMember("targetNames", names, allocator);
        mesh.AddMember("extras", extras, allocator);
    }
    rapidjson::Value primitives(rapidjson::kArrayType);
    primitives.PushBack(primitive, allocator);
    mesh.AddMember("primitives", primitives, allocator);
    if (!name.empty()) {
        mesh.AddMember("name", String(name, allocator), allocator);
    }
    rapidjson::Value& meshes = ArrayMember("meshes");
    meshes.PushBack(mesh, allocator);
    return meshes.Size() - 1;
}

std::size_t GltfBuilder::AddAnimation(const std::string& name) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value animation(rapidjson::kObjectType);
    // Both arrays exist from the start, because AddSampler and AddChannelOn look them up without
    // creating them.
    animation.AddMember("channels", rapidjson::Value(rapidjson::kArrayType), allocator);
    animation.AddMember("samplers", rapidjson::Value(rapidjson::kArrayType), allocator);
    if (!name.empty()) {
        animation.AddMember("name", String(name, allocator), allocator);
    }
    rapidjson::Value& animations = ArrayMember("animations");
    animations.PushBack(animation, allocator);
    return animations.Size() - 1;
}

// `values` is not compared with `times`; only whole elements are checked. For "weights" the output
// is SCALAR, so 2 key times on a mesh with 3 targets take 6 values. The accessors come first, then
// the sampler that names them, then the channel that names the sampler.
std::size_t GltfBuilder::AddChannel(std::size_t animation, std::optional<std::size_t> node, const char* path,
                                    const std::vector<float>& times, const std::vector<float>& values,
                                    const char* interpolation) {
    const std::string_view pathName(path);
    const char* outputType = "SCALAR";
    if (pathName == "translation" || pathName == "scale") {
        outputType = "VEC3";
    } else if (pathName == "rotation") {
        outputType = "VEC4";
    }
    const std::size_t input = AddFloatAccessor(times, "SCALAR");
    // glTF asks for min and max on the key times but not on the output, so they are left out here.
    const std::size_t output = AddFloatAccessor(values, outputType, false);
    return AddChannelOn(animation, AddSampler(animation, input, output, interpolation), node, path);
}

// The animation must exist, while `input` and `output` are written unchecked and may point at
// nothing. A reader takes a missing interpolation as LINEAR.
std::size_t GltfBuilder::AddSampler(std::size_t animation, std::size_t input, std::size_t output,
                                    const char* interpolation) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value sampler(rapidjson::kObjectType);
    sampler.AddMember("input", static_cast<std::uint64_t>(input), allocator);
    sampler.AddMember("output", static_cast<std::uint64_t>(output), allocator);
    if (interpolation != nullptr) {
        sampler.AddMember("interpolation", String(interpolation, allocator), allocator);
    }
    rapidjson::Value& samplers = json_["animations"][static_cast<rapidjson::SizeType>(animation)]["samplers"];
    samplers.PushBack(sampler, allocator);
    return samplers.Size() - 1;
}

// The animation must exist; the sampler index is stored as given, so a test can name one that is
// not there.
std::size_t GltfBuilder::AddChannelOn(std::size_t animation, std::size_t sampler, std::optional<std::size_t> node,
                                      const char* path) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value target(rapidjson::kObjectType);
    if (node) {
        target.AddMember("node", static_cast<std::uint64_t>(*node), allocator);
    }
    target.AddMember("path", String(path, allocator), allocator);
    rapidjson::Value channel(rapidjson::kObjectType);
    channel.AddMember("sampler", static_cast<std::uint64_t>(sampler), allocator);
    channel.AddMember("target", target, allocator);
    rapidjson::Value& channels = json_["animations"][static_cast<rapidjson::SizeType>(animation)]["channels"];
    channels.PushBack(channel, allocator);
    return channels.Size() - 1;
}

// Adding a copy needs an existing channel 0, and with `nodes` that channel must already have a
// target node, because the member is overwritten and not created. `nodes` must not hold 0, which
// would divide by zero. If the animation already has enough channels, nothing changes.
void GltfBuilder::RepeatFirstChannel(std::size_t animation, std::size_t channels, std::optional<std::size_t> nodes) {
    auto& allocator = json_.GetAllocator();
    rapidjson::Value& list = json_["animations"][static_cast<rapidjson::SizeType>(animation)]["channels"];
    // Counting starts at the present size, so existing channels keep their targets. Growing from 1
    // channel to 5 with 3 nodes gives the new ones nodes 1, 2, 0, 1.
    for (std::size_t c = list.Size(); c < channels; ++c) {
        // A deep copy is needed: pushing list[0] itself would move it out and leave the first
        // channel null.
        rapidjson::Value copy(list[0], allocator);
        if (nodes) {
            copy["target"]["node"] = static_cast<std::uint64_t>(c % *nodes);
        }
        list.PushBack(copy, allocator);
    }
}

// The span points into the growing vector, so the next call that adds data can leave it dangling.
std::span<const std::byte> GltfBuilder::BinaryData() const { return binary_; }

// Adds the generated buffer to a copy only. The stored tree never gets a "buffers" member here, so
// data added later is counted in the next output.
std::string GltfBuilder::Serialise(BufferStorage buffer, bool inGlb) const {
    rapidjson::Document copy;
    copy.CopyFrom(json_, copy.GetAllocator());
    if (!copy.HasMember("buffers") && copy.HasMember("bufferViews")) {
        auto& allocator = copy.GetAllocator();
        rapidjson::Value generated(rapidjson::kObjectType);
        generated.AddMember("byteLength", static_cast<std::uint64_t>(binary_.size()), allocator);
        // External is tested first, so it gives the buffer a uri inside a GLB too. Otherwise a GLB
        // buffer gets no uri, which is how glTF marks buffer 0 as the binary chunk.
        if (buffer == BufferStorage::External) {
            generated.AddMember("uri", rapidjson::StringRef(kExternalBufferUri), allocator);
        } else if (!inGlb) {
            generated.AddMember("uri", String(DataUri(binary_), allocator), allocator);
        }
        rapidjson::Value buffers(rapidjson::kArrayType);
        buffers.PushBack(generated, allocator);
        copy.AddMember("buffers", buffers, allocator);
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    // The writer stops and returns false on NaN or infinity, which can enter through a NodeSpec or
    // Json().
    EXPECT_TRUE(copy.Accept(writer)) << "fixture JSON holds a value JSON cannot represent";
    return {text.GetString(), text.GetSize()};
}

std::string GltfBuilder::JsonText(BufferStorage buffer) const { return Serialise(buffer, false); }

std::vector<std::byte> GltfBuilder::Glb() const { return Bytes(Container::Glb); }

std::vector<std::byte> GltfBuilder::Bytes(Container container, Storage storage, BufferStorage buffer) const {
    std::vector<std::byte> plain;
    if (container == Container::Json) {
        plain = AsBytes(JsonText(buffer));
    } else {
        // Only bufferViews and the storage decide on the chunk, so it is also attached when the
        // caller supplied "buffers" through Json(). With External the bytes are left out.
        const bool withBinary = buffer == BufferStorage::DataUri && json_.HasMember("bufferViews");
        const std::string json = Serialise(buffer, true);
        plain = withBinary ? AssembleGlb(json, std::span<const std::byte>(binary_)) : AssembleGlb(json);
    }
    // Compression wraps the finished container, so the lengths inside a GLB describe the
    // uncompressed bytes.
    return Compress(plain, storage);
}

std::filesystem::path GltfBuilder::WriteFile(const std::filesystem::path& file, Container container, Storage storage,
                                             BufferStorage buffer) const {
    WriteFileBytes(file, Bytes(container, storage, buffer));
    return file;
}

std::vector<std::byte> AssembleGlb(std::string_view json, std::optional<std::span<const std::byte>> binary) {
    // Chunk lengths are rounded up to multiples of 4, as GLB requires: 27 characters of JSON take
    // 28 bytes, and a 5-byte binary takes 8.
    const std::size_t jsonLength = (json.size() + 3) / 4 * 4;
    const std::size_t binaryLength = binary ? (binary->size() + 3) / 4 * 4 : 0;
    // 12 bytes of file header and 8 per chunk header: the sizes above give 12 + 8 + 28 + 8 + 8 =
    // 64. An empty span still gets a chunk of length 0, while nullopt gets none.
    const std::size_t total = 12 + 8 + jsonLength + (binary ? 8 + binaryLength : 0);
    std::vector<std::byte> glb;
    glb.reserve(total);
    AppendU32(glb, kGlbMagic);
    AppendU32(glb, 2);
    // This length covers the whole file with its header; a chunk's length counts its padding but
    // not its own 8-byte header.
    AppendU32(glb, static_cast<std::uint32_t>(total));
    AppendU32(glb, static_cast<std::uint32_t>(jsonLength));
    AppendU32(glb, kJsonChunk);
    const std::vector<std::byte> text = AsBytes(json);
    glb.insert(glb.end(), text.begin(), text.end());
    // Grows to the end of the padded chunk. Spaces keep the text valid JSON, where zero bytes
    // would not.
    glb.resize(12 + 8 + jsonLength, std::byte{' '});
    if (binary) {
        AppendU32(glb, static_cast<std::uint32_t>(binaryLength));
        AppendU32(glb, kBinChunk);
        glb.insert(glb.end(), binary->begin(), binary->end());
        glb.resize(total, std::byte{0});
    }
    return glb;
}

std::string DataUri(std::span<const std::byte> bytes) { return "data:application/octet-stream;base64," + Base64(bytes); }

}  // namespace fixture
