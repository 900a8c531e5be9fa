/*
 * Builds two example GLB files in memory: a skeleton that has only joint nodes, and a clip that
 * animates the same joints and the weights of a face mesh. Both start from the same joint nodes,
 * and the clip then samples the rig's functions at fixed key times, packs the floats into one
 * buffer and ties them to nodes through samplers and channels. Everything is linked by index, so
 * the order in which nodes, accessors and samplers are appended matters. Either builder returns
 * nothing when the GLB writer reports an error.
 */
#include "example_assets.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "example_rig.h"
#include "gltf/document.h"
#include "gltf/glb_writer.h"

namespace example {
namespace {

constexpr const char* kGenerator = "clipwright example generator";

// Appends float arrays to buffer 0, one buffer view and one accessor each.
class AccessorWriter {
public:
    // Add writes to buffer 0 and expects it to hold a byte vector, so the asset must have no
    // buffers yet when the writer is made.
    explicit AccessorWriter(Gltf::Asset& asset) : asset_(asset) {
        asset_.buffers.emplace_back().data = std::vector<std::byte>{};
    }

    // The bounds are written per component, as glTF asks of animation inputs and positions.
    std::size_t Add(const std::vector<float>& values, Gltf::AccessorType type, bool withBounds) {
        auto& bytes = std::get<std::vector<std::byte>>(asset_.buffers[0].data);
        Gltf::BufferView view;
        // The view starts where the previous one ended. Only 4-byte floats are ever appended, so
        // each offset is a multiple of 4 and no padding is needed.
        view.byteOffset = bytes.size();
        view.byteLength = values.size() * sizeof(float);
        bytes.resize(bytes.size() + view.byteLength);
        std::memcpy(bytes.data() + view.byteOffset, values.data(), view.byteLength);
        asset_.buffers[0].byteLength = bytes.size();
        asset_.bufferViews.push_back(view);

        const std::size_t components = Gltf::ComponentCount(type);
        Gltf::Accessor accessor;
        // Counts elements, not floats: 9 floats as Vec3 make 3. The length of `values` has to be a
        // multiple of the component count.
        accessor.count = values.size() / components;
        accessor.type = type;
        accessor.componentType = Gltf::ComponentType::Float;
        accessor.bufferViewIndex = asset_.bufferViews.size() - 1;
        if (withBounds) {
            std::vector<double> min(components, values[0]);
            std::vector<double> max(components, values[0]);
            for (std::size_t i = 0; i < values.size(); ++i) {
                min[i % components] = std::min<double>(min[i % components], values[i]);
                max[i % components] = std::max<double>(max[i % components], values[i]);
            }
            accessor.min = std::move(min);
            accessor.max = std::move(max);
        }
        asset_.accessors.push_back(std::move(accessor));
        // Accessors are only appended, so a returned index stays good for later samplers.
        return asset_.accessors.size() - 1;
    }

private:
    // Not owned: the asset has to outlive the writer.
    Gltf::Asset& asset_;
};

float KeyTime(int key) { return static_cast<float>(key) / static_cast<float>(kKeysPerSecond); }

// Nodes go in by the order of Joints(), into an asset that has none yet, so a joint's index is
// also its node index. AddJointChannels relies on this.
void AddJointNodes(Gltf::Asset& asset) {
    for (const JointSpec& joint : Joints()) {
        Gltf::Node node;
        node.name = std::string(joint.name);
        node.translation = {joint.rest.x, joint.rest.y, joint.rest.z};
        asset.nodes.push_back(std::move(node));
    }
}

void AddChannel(Gltf::Animation& animation, std::size_t node, Gltf::AnimationPath path, std::size_t input,
                std::size_t output) {
    // The sampler goes in first because the channel refers to it by its index, which is the last
    // one after this push.
    animation.samplers.push_back({input, output, Gltf::AnimationInterpolation::Linear});
    animation.channels.push_back({animation.samplers.size() - 1, node, path});
}

// Gives each joint a translation and a rotation channel with one value per key, so both outputs
// have as many elements as the shared time accessor `times`.
void AddJointChannels(AccessorWriter& accessors, Gltf::Animation& animation, std::size_t times) {
    for (std::size_t joint = 0; joint < Joints().size(); ++joint) {
        std::vector<float> translations;
        std::vector<float> rotations;
        for (int key = 0; key < kKeyCount; ++key) {
            const Keyframe::Float3 t = JointTranslation(joint, KeyTime(key));
            const Keyframe::Quaternion r = JointRotation(joint, KeyTime(key));
            translations.insert(translations.end(), {t.x, t.y, t.z});
            // glTF stores quaternions as x, y, z, w, with the scalar last.
            rotations.insert(rotations.end(), {r.x, r.y, r.z, r.w});
        }
        AddChannel(animation, joint, Gltf::AnimationPath::Translation, times,
                   accessors.Add(translations, Gltf::AccessorType::Vec3, false));
        AddChannel(animation, joint, Gltf::AnimationPath::Rotation, times,
                   accessors.Add(rotations, Gltf::AccessorType::Vec4, false));
    }
}

// A single triangle stands in for the face geometry; the pipeline reads only the target names.
void AddFace(Gltf::Asset& asset, AccessorWriter& accessors, Gltf::Animation& animation, std::size_t times) {
    Gltf::Mesh& mesh = asset.meshes.emplace_back();
    mesh.name = "Face";
    Gltf::Primitive& primitive = mesh.primitives.emplace_back();
    primitive.attributes.emplace_back("POSITION", accessors.Add({0, 1.6f, 0.1f, 0.1f, 1.6f, 0.1f, 0, 1.7f, 0.1f},
                                                                Gltf::AccessorType::Vec3, true));
    Gltf::Node& node = asset.nodes.emplace_back();
    node.name = "Face";
    // The mesh was appended just above, so it is the last one; the weights channel below finds
    // this node in the same way.
    node.meshIndex = asset.meshes.size() - 1;

    std::vector<float> weights;
    // glTF wants all target weights of one key together, so keys are the outer loop. With 3
    // targets, target 1 at key 2 is element 2 * 3 + 1 = 7, and the accessor counts keys times
    // targets.
    for (int key = 0; key < kKeyCount; ++key) {
        for (std::size_t target = 0; target < FaceTargets().size(); ++target) {
            weights.push_back(FaceWeight(target, KeyTime(key)));
        }
    }
    AddChannel(animation, asset.nodes.size() - 1, Gltf::AnimationPath::Weights, times,
               accessors.Add(weights, Gltf::AccessorType::Scalar, false));
}

// The target names go to the writer as a separate argument, since the asset built here does not
// carry them. The default empty span suits the skeleton, which has no mesh.
std::optional<std::vector<std::byte>> Write(const Gltf::Asset& asset,
                                            std::span<const std::string> meshTargetNames = {}) {
    Gltf::WriteResult written = Gltf::WriteGlb(asset, kGenerator, meshTargetNames);
    if (written.error != Gltf::WriteError::None) {
        return std::nullopt;
    }
    return std::move(written.bytes);
}

}  // namespace

std::optional<std::vector<std::byte>> SkeletonGlb() {
    Gltf::Asset asset;
    AddJointNodes(asset);
    return Write(asset);
}

std::optional<std::vector<std::byte>> ClipGlb() {
    Gltf::Asset asset;
    AddJointNodes(asset);
    AccessorWriter accessors(asset);
    // This reference is held through all the calls below, so nothing may append another animation
    // to the asset meanwhile.
    Gltf::Animation& animation = asset.animations.emplace_back();
    animation.name = "Wave";

    std::vector<float> times;
    for (int key = 0; key < kKeyCount; ++key) {
        times.push_back(KeyTime(key));
    }
    // One time list serves every channel; its bounds let importers find the clip's end.
    const std::size_t timeAccessor = accessors.Add(times, Gltf::AccessorType::Scalar, true);
    AddJointChannels(accessors, animation, timeAccessor);
    AddFace(asset, accessors, animation, timeAccessor);

    // Same order as the inner loop in AddFace, so that name i belongs to weight i of each key.
    // Write takes only a span, so this vector has to live until it returns.
    const std::vector<std::string> targetNames(FaceTargets().begin(), FaceTargets().end());
    return Write(asset, targetNames);
}

}  // namespace example
