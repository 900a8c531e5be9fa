/*
 * Builds glTF assets in memory for a given shape and serialises them to GLB bytes. The clip
 * samples synthetic curves at one shared set of key times, appends each track to a single buffer
 * and ties it to its node through an accessor, a sampler and a channel. The skeleton holds the
 * same joint names posed at time 0, without animation. In both, joints are added first, so a
 * joint's number is also its node index.
 */
#include "synthetic_clip.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "animation/morph_target_names.h"
#include "gltf/glb_writer.h"
#include "synthetic_curves.h"

namespace bench {
namespace {

constexpr const char* kGenerator = "clipwright-bench";
constexpr const char* kFaceName = "Face";

// Appends count elements of `components` floats and returns the accessor index.
class BufferAssembler {
public:
    explicit BufferAssembler(Gltf::Asset& asset) : asset_(asset) {}

    // Adds one buffer view and one accessor per call. Only floats are stored, so each offset is a
    // multiple of 4, the alignment glTF asks of float data.
    std::size_t Add(const std::vector<float>& values, Gltf::AccessorType type, std::optional<double> min = {},
                    std::optional<double> max = {}) {
        const std::size_t offset = bytes_.size();
        bytes_.resize(offset + values.size() * sizeof(float));
        std::memcpy(bytes_.data() + offset, values.data(), values.size() * sizeof(float));

        Gltf::BufferView view;
        view.byteOffset = offset;
        view.byteLength = values.size() * sizeof(float);
        asset_.bufferViews.push_back(view);

        Gltf::Accessor accessor;
        // The value count must be a multiple of the component count, or the division drops a
        // remainder: 12 floats as Vec3 make 4 elements.
        accessor.count = values.size() / Gltf::ComponentCount(type);
        accessor.type = type;
        accessor.bufferViewIndex = asset_.bufferViews.size() - 1;
        // Bounds have one component and so fit scalars only; glTF requires them on the key times.
        if (min && max) {
            accessor.min = std::vector<double>{*min};
            accessor.max = std::vector<double>{*max};
        }
        asset_.accessors.push_back(std::move(accessor));
        return asset_.accessors.size() - 1;
    }

    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

    // Hands the bytes to the asset as buffer 0.
    void Finish() {
        Gltf::Buffer buffer;
        // Taken before the move below, which may leave bytes_ empty.
        buffer.byteLength = bytes_.size();
        buffer.data = std::move(bytes_);
        asset_.buffers.push_back(std::move(buffer));
    }

private:
    Gltf::Asset& asset_;
    std::vector<std::byte> bytes_;
};

std::size_t AddSampler(Gltf::Animation& animation, std::size_t input, std::size_t output) {
    animation.samplers.push_back({input, output, Gltf::AnimationInterpolation::Linear});
    return animation.samplers.size() - 1;
}

void AddChannel(Gltf::Animation& animation, std::size_t sampler, std::size_t node, Gltf::AnimationPath path) {
    Gltf::AnimationChannel channel;
    channel.samplerIndex = sampler;
    channel.nodeIndex = node;
    channel.path = path;
    animation.channels.push_back(channel);
}

float KeyTime(std::size_t key) { return static_cast<float>(key) / kKeysPerSecond; }

// Every second name of the face table, so the export has to skip the slots that do not move.
std::vector<std::string> FaceTargetNames(std::size_t count) {
    std::vector<std::string> names;
    // The table may run out before count is reached: 10 names would allow 5 targets, from slots 0,
    // 2, 4, 6 and 8.
    for (std::size_t k = 0; k < count && 2 * k < Animation::kFaceMorphTargets.size(); ++k) {
        names.emplace_back(Animation::kFaceMorphTargets[2 * k]);
    }
    return names;
}

// A write error gives an empty vector, the only sign of failure the caller gets.
std::vector<std::byte> Serialise(const Gltf::Asset& asset, std::span<const std::string> meshTargetNames = {}) {
    Gltf::WriteResult written = Gltf::WriteGlb(asset, kGenerator, meshTargetNames);
    if (written.error != Gltf::WriteError::None) {
        return {};
    }
    return std::move(written.bytes);
}

}  // namespace

// Also the shape part of the benchmark names, so shapes in one run need distinct labels. 60
// joints, 1000 keys and 20 targets give 60j_1000k_20m.
std::string ClipShape::Label() const {
    char label[64];
    if (morphTargets > 0) {
        std::snprintf(label, sizeof label, "%zuj_%zuk_%zum", joints, keys, morphTargets);
    } else {
        std::snprintf(label, sizeof label, "%zuj_%zuk", joints, keys);
    }
    return label;
}

std::string JointName(std::size_t joint) {
    char name[32];
    std::snprintf(name, sizeof name, "Joint_%04zu", joint);
    return name;
}

std::vector<std::byte> MakeClipGlb(const ClipShape& shape) {
    Gltf::Asset asset;
    BufferAssembler buffer(asset);
    // Per key: one time, 3 + 4 floats for each joint and one weight per target; the 64 covers the
    // 36 bytes of the face triangle. 10 keys, 2 joints and 3 targets reserve 4 x 10 x 18 + 64 =
    // 784 bytes.
    buffer.Reserve(sizeof(float) * shape.keys * (1 + shape.joints * 7 + shape.morphTargets) + 64);
    Gltf::Animation& animation = asset.animations.emplace_back();
    animation.name = "Synthetic";

    std::vector<float> times(shape.keys);
    for (std::size_t k = 0; k < shape.keys; ++k) {
        times[k] = KeyTime(k);
    }
    // With no keys, back() on the empty vector would be undefined.
    const double lastTime = shape.keys > 0 ? static_cast<double>(times.back()) : 0.0;
    const std::size_t timeAccessor = buffer.Add(times, Gltf::AccessorType::Scalar, 0.0, lastTime);

    std::vector<float> values;
    for (std::size_t joint = 0; joint < shape.joints; ++joint) {
        Gltf::Node node;
        node.name = JointName(joint);
        asset.nodes.push_back(std::move(node));

        values.clear();
        for (std::size_t k = 0; k < shape.keys; ++k) {
            const Keyframe::Float3 t = JointTranslation(joint, times[k]);
            values.insert(values.end(), {t.x, t.y, t.z});
        }
        const std::size_t translations = buffer.Add(values, Gltf::AccessorType::Vec3);
        AddChannel(animation, AddSampler(animation, timeAccessor, translations), joint, Gltf::AnimationPath::Translation);

        values.clear();
        for (std::size_t k = 0; k < shape.keys; ++k) {
            const Keyframe::Quaternion q = JointRotation(joint, times[k]);
            values.insert(values.end(), {q.x, q.y, q.z, q.w});
        }
        const std::size_t rotations = buffer.Add(values, Gltf::AccessorType::Vec4);
        AddChannel(animation, AddSampler(animation, timeAccessor, rotations), joint, Gltf::AnimationPath::Rotation);
    }

    const std::vector<std::string> targetNames = FaceTargetNames(shape.morphTargets);
    if (!targetNames.empty()) {
        values.clear();
        // Weights are laid out key by key, as glTF expects: with 2 targets, both weights of key 0
        // come before those of key 1, and 3 keys make an accessor of 6.
        for (std::size_t k = 0; k < shape.keys; ++k) {
            for (std::size_t target = 0; target < targetNames.size(); ++target) {
                values.push_back(MorphWeight(target, times[k]));
            }
        }
        const std::size_t weights = buffer.Add(values, Gltf::AccessorType::Scalar);
        // A single triangle gives the face node a mesh, which the weights channel needs to act on.
        const std::size_t positions =
            buffer.Add({0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}, Gltf::AccessorType::Vec3);

        Gltf::Primitive primitive;
        primitive.attributes.emplace_back("POSITION", positions);
        Gltf::Mesh& mesh = asset.meshes.emplace_back();
        mesh.name = kFaceName;
        mesh.primitives.push_back(std::move(primitive));

        Gltf::Node face;
        face.name = kFaceName;
        face.meshIndex = 0;
        asset.nodes.push_back(std::move(face));
        AddChannel(animation, AddSampler(animation, timeAccessor, weights), asset.nodes.size() - 1,
                   Gltf::AnimationPath::Weights);
    }
    // Must follow the last Add and precede the serialising, as the bytes stay outside the asset
    // until then.
    buffer.Finish();

    return Serialise(asset, targetNames);
}

// The pose is stored in the nodes themselves, so no buffer is needed.
std::vector<std::byte> MakeSkeletonGlb(const ClipShape& shape) {
    Gltf::Asset asset;
    for (std::size_t joint = 0; joint < shape.joints; ++joint) {
        Gltf::Node node;
        node.name = JointName(joint);
        const Keyframe::Float3 t = JointTranslation(joint, 0.0f);
        const Keyframe::Quaternion q = JointRotation(joint, 0.0f);
        node.translation = {t.x, t.y, t.z};
        node.rotation = {q.x, q.y, q.z, q.w};
        asset.nodes.push_back(std::move(node));
    }
    return Serialise(asset);
}

}  // namespace bench
