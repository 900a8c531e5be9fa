/*
 * Appends the preview's keys to the binary chunk and describes them in the model's JSON as glTF
 * accessors, samplers and channels. AddPreviewAnimation first ensures that the root arrays exist,
 * then builds one AnimationWriter, whose constructor opens a single buffer view at the aligned end
 * of the chunk. Each channel goes through AddChannel, which calls the writer twice, for times and
 * for values, and links the two accessor indices in a sampler. Nodes that still hold a matrix are
 * converted once the channels are written, and the finished animation is moved to the front of the
 * list.
 */
#include "cli/preview/preview_animation_json.h"

#include <array>
#include <cstring>
#include <set>

#include "cli/preview/preview_embedded_resources.h"
#include "cli/shared/clip_channels.h"
#include "gltf/matrix_decomposition.h"
#include "gltf/parse_members.h"

namespace Cli {
namespace {

using Gltf::JsonValue;
using Gltf::Parsing::FindMember;

constexpr unsigned kFloatComponents = 5126;

const char* AccessorType(const PreviewChannel& channel) {
    switch (channel.path) {
        case Gltf::AnimationPath::Translation:
        case Gltf::AnimationPath::Scale: return "VEC3";
        case Gltf::AnimationPath::Rotation: return "VEC4";
        case Gltf::AnimationPath::Weights: return "SCALAR";
    }
    return "SCALAR";
}

// Adds the root's array members that are absent, before any reference into the root is taken: adding
// a member may move the others.
void AddArrayMembers(JsonValue& root, Gltf::JsonPool& allocator) {
    for (const char* key : {"accessors", "bufferViews", "animations"}) {
        if (FindMember(root, key) == nullptr) {
            // The key is referenced, not copied, which works because the names are string literals
            // that outlive the document.
            root.AddMember(rapidjson::StringRef(key), JsonValue(rapidjson::kArrayType), allocator);
        }
    }
}

JsonValue FloatArray(std::span<const float> values, Gltf::JsonPool& allocator) {
    JsonValue array(rapidjson::kArrayType);
    for (const float value : values) {
        array.PushBack(JsonValue(static_cast<double>(value)), allocator);
    }
    return array;
}

// Keeps one buffer view open at the end of the chunk. It holds a reference to the accessor array
// and a pointer to its view's JSON, so while it is in use no member may be added to the root, and
// nothing else may be pushed to "bufferViews" or appended to the binary.
class AnimationWriter {
public:
    // The root has its "accessors" and "bufferViews" arrays.
    AnimationWriter(ModelFile& model, std::vector<std::byte>& binary)
        : allocator_(model.Allocator()), binary_(binary), accessors_(model.Json()["accessors"]) {
        JsonValue& views = model.Json()["bufferViews"];
        view_ = views.Size();
        AlignToFour(binary_);
        viewOffset_ = binary_.size();
        JsonValue view(rapidjson::kObjectType);
        view.AddMember("buffer", JsonValue(0u), allocator_);
        view.AddMember("byteOffset", JsonValue(static_cast<std::uint64_t>(viewOffset_)), allocator_);
        view.AddMember("byteLength", JsonValue(0u), allocator_);
        views.PushBack(view, allocator_);
        viewJson_ = &views[views.Size() - 1];
    }

    // The accessor index of the list: a key-time list gets its bounds.
    std::size_t Add(std::span<const float> values, std::size_t count, const char* type, bool isTime) {
        // Offsets count from the view's start, not the chunk's. Two key times take 8 bytes at
        // offset 0; the six floats of their translations then start at 8 and take 24, leaving a
        // view byteLength of 32.
        const std::size_t offset = binary_.size() - viewOffset_;
        const std::size_t bytes = values.size() * sizeof(float);
        binary_.resize(binary_.size() + bytes);
        std::memcpy(binary_.data() + viewOffset_ + offset, values.data(), bytes);

        JsonValue accessor(rapidjson::kObjectType);
        accessor.AddMember("bufferView", JsonValue(static_cast<std::uint64_t>(view_)), allocator_);
        // glTF reads a missing byteOffset as 0, so the first list omits it.
        if (offset != 0) {
            accessor.AddMember("byteOffset", JsonValue(static_cast<std::uint64_t>(offset)), allocator_);
        }
        accessor.AddMember("componentType", JsonValue(kFloatComponents), allocator_);
        accessor.AddMember("count", JsonValue(static_cast<std::uint64_t>(count)), allocator_);
        accessor.AddMember("type", JsonValue(rapidjson::StringRef(type)), allocator_);
        if (isTime) {
            // The bounds are right only for a sorted list, and the list must not be empty:
            // first(1) and last(1) on an empty span are undefined.
            accessor.AddMember("min", FloatArray(values.first(1), allocator_), allocator_);
            accessor.AddMember("max", FloatArray(values.last(1), allocator_), allocator_);
        }
        accessors_.PushBack(accessor, allocator_);
        (*viewJson_)["byteLength"].SetUint64(binary_.size() - viewOffset_);
        return accessors_.Size() - 1;
    }

private:
    Gltf::JsonPool& allocator_;
    std::vector<std::byte>& binary_;
    JsonValue& accessors_;
    std::size_t view_ = 0;
    std::size_t viewOffset_ = 0;
    JsonValue* viewJson_ = nullptr;
};

// A sampler over the channel's keys and the channel naming it.
void AddChannel(AnimationWriter& writer, const PreviewChannel& channel, JsonValue& samplers, JsonValue& targets,
                Gltf::JsonPool& allocator) {
    const std::size_t input = writer.Add(channel.times, channel.times.size(), "SCALAR", true);
    // A cubic spline stores three rows per key, so two translation keys give 18 floats and a count
    // of 6 VEC3. Weights are SCALAR, so their count is the number of floats: two keys for three
    // morph targets count 6.
    const std::size_t rows = channel.interpolation == Gltf::AnimationInterpolation::CubicSpline ? 3 : 1;
    const std::size_t count =
        channel.path == Gltf::AnimationPath::Weights ? channel.values.size() : channel.times.size() * rows;
    const std::size_t output = writer.Add(channel.values, count, AccessorType(channel), false);
    JsonValue sampler(rapidjson::kObjectType);
    sampler.AddMember("input", JsonValue(static_cast<std::uint64_t>(input)), allocator);
    sampler.AddMember("output", JsonValue(static_cast<std::uint64_t>(output)), allocator);
    // Linear keys write no member, since LINEAR is glTF's default.
    if (channel.interpolation == Gltf::AnimationInterpolation::Step) {
        sampler.AddMember("interpolation", "STEP", allocator);
    } else if (channel.interpolation == Gltf::AnimationInterpolation::CubicSpline) {
        sampler.AddMember("interpolation", "CUBICSPLINE", allocator);
    }
    samplers.PushBack(sampler, allocator);

    JsonValue target(rapidjson::kObjectType);
    target.AddMember("node", JsonValue(static_cast<std::uint64_t>(channel.node)), allocator);
    target.AddMember("path", JsonValue(rapidjson::StringRef(PathName(channel.path))), allocator);
    JsonValue entry(rapidjson::kObjectType);
    entry.AddMember("sampler", JsonValue(static_cast<std::uint64_t>(samplers.Size() - 1)), allocator);
    entry.AddMember("target", target, allocator);
    targets.PushBack(entry, allocator);
}

// glTF animates a node's translation, rotation and scale only; a "matrix" is replaced by them.
void ReplaceMatrix(JsonValue& node, Gltf::JsonPool& allocator) {
    std::optional<std::array<float, 16>> matrix;
    // A node without a readable matrix is left as it is.
    if (!Gltf::Parsing::ReadFloats(node, "matrix", matrix) || !matrix) {
        return;
    }
    const Gltf::DecomposedTransform transform = Gltf::DecomposeMatrix(*matrix);
    node.RemoveMember("matrix");
    // AddMember does not check for duplicates, so members of the same names are removed before the
    // decomposed ones are added.
    for (const char* key : {"translation", "rotation", "scale"}) {
        node.RemoveMember(key);
    }
    node.AddMember("translation", FloatArray(transform.translation, allocator), allocator);
    node.AddMember("rotation", FloatArray(transform.rotation, allocator), allocator);
    node.AddMember("scale", FloatArray(transform.scale, allocator), allocator);
}

}  // namespace

void AddPreviewAnimation(ModelFile& model, const ModelNodes& nodes,
                         std::initializer_list<std::span<const PreviewChannel>> channelLists, std::string_view name,
                         std::vector<std::byte>& binary) {
    Gltf::JsonPool& allocator = model.Allocator();
    AddArrayMembers(model.Json(), allocator);
    AnimationWriter writer(model, binary);
    JsonValue samplers(rapidjson::kArrayType);
    JsonValue targets(rapidjson::kArrayType);
    // A set, because several channels may move the same node while its matrix is to be replaced
    // once.
    std::set<std::size_t> matrixNodes;
    for (const std::span<const PreviewChannel> channels : channelLists) {
        for (const PreviewChannel& channel : channels) {
            AddChannel(writer, channel, samplers, targets, allocator);
            // channel.node indexes both the parsed nodes and the JSON "nodes" array, so the two
            // must keep the same order.
            if (nodes.nodes[channel.node].hasMatrix) {
                matrixNodes.insert(channel.node);
            }
        }
    }
    JsonValue& nodeArray = model.Json()["nodes"];
    for (const std::size_t node : matrixNodes) {
        ReplaceMatrix(nodeArray[static_cast<rapidjson::SizeType>(node)], allocator);
    }

    JsonValue animation(rapidjson::kObjectType);
    animation.AddMember("name", JsonValue(name.data(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                        allocator);
    animation.AddMember("channels", targets, allocator);
    animation.AddMember("samplers", samplers, allocator);
    JsonValue& animations = model.Json()["animations"];
    // RapidJSON's PushBack and assignment move values, so the old entries are emptied as they pass
    // into the new array and nothing is deep-copied. The model's own animation 0 becomes 1, which
    // matters to anything that refers to animations by index.
    JsonValue reordered(rapidjson::kArrayType);
    reordered.Reserve(animations.Size() + 1, allocator);
    reordered.PushBack(animation, allocator);
    for (JsonValue& existing : animations.GetArray()) {
        reordered.PushBack(existing, allocator);
    }
    animations = reordered;
}

}  // namespace Cli
