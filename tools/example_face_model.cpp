/*
 * Builds a skinned preview character as a glTF 2.0 JSON document plus one binary buffer and packs
 * both into GLB bytes. FaceModelGlb writes the nodes from the rig's joint table, then has BodyMesh
 * and FaceMesh generate geometry whose arrays go through Builder, which appends the bytes and
 * returns accessor indices for the JSON to refer to. Node, mesh and material numbers are plain
 * array positions, so the order of the pushes must agree with the numbers written elsewhere.
 * Builder::Glb runs last and closes the document.
 */
#include "example_face_model.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "example_rig.h"
#include "gltf/glb_container.h"

namespace example {
namespace {

constexpr const char* kGenerator = "clipwright example generator";
// glTF takes these numbers from OpenGL: the first two are buffer view targets, the next three
// accessor component types. A component type must match the element type of the vector passed with
// it.
constexpr unsigned kArrayBuffer = 34962;
constexpr unsigned kElementArrayBuffer = 34963;
constexpr unsigned kFloat = 5126;
constexpr unsigned kUnsignedByte = 5121;
constexpr unsigned kUnsignedShort = 5123;

// The face's morph targets in the mesh's own order, which differs from the clip's: it lacks the clip's
// cheekPuffL and Hat and adds noseWrinkleL, which rests at kNoseWrinkleRestWeight.
constexpr std::array<std::string_view, 9> kFaceModelTargets{
    "eyeClosedR",      "eyeClosedL",      "jawOpen",      "lipCornerPullR", "lipCornerPullL",
    "innerBrowRaiseL", "innerBrowRaiseR", "browLowererL", "noseWrinkleL",
};
constexpr float kNoseWrinkleRestWeight = 0.25f;

// Each joint's parent by name; the hips are the root.
constexpr std::array<std::pair<std::string_view, std::string_view>, 29> kParents{{
    {"Spine", "Hips"},
    {"Spine1", "Spine"},
    {"Spine2", "Spine1"},
    {"Neck", "Spine2"},
    {"Head", "Neck"},
    {"HeadTop_End", "Head"},
    {"Jaw", "Head"},
    {"LeftEye", "Head"},
    {"RightEye", "Head"},
    {"LeftShoulder", "Spine2"},
    {"LeftArm", "LeftShoulder"},
    {"LeftForeArm", "LeftArm"},
    {"LeftHand", "LeftForeArm"},
    {"LeftHandThumb1", "LeftHand"},
    {"LeftHandIndex1", "LeftHand"},
    {"RightShoulder", "Spine2"},
    {"RightArm", "RightShoulder"},
    {"RightForeArm", "RightArm"},
    {"RightHand", "RightForeArm"},
    {"RightHandThumb1", "RightHand"},
    {"RightHandIndex1", "RightHand"},
    {"LeftUpLeg", "Hips"},
    {"LeftLeg", "LeftUpLeg"},
    {"LeftFoot", "LeftLeg"},
    {"LeftToeBase", "LeftFoot"},
    {"RightUpLeg", "Hips"},
    {"RightLeg", "RightUpLeg"},
    {"RightFoot", "RightLeg"},
    {"RightToeBase", "RightFoot"},
}};

using Allocator = rapidjson::Document::AllocatorType;

// Copies the characters into the document's allocator, so the view need not outlive the call or
// end in a null.
rapidjson::Value Text(std::string_view text, Allocator& allocator) {
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

rapidjson::Value Numbers(std::span<const float> values, Allocator& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const float value : values) {
        array.PushBack(static_cast<double>(value), allocator);
    }
    return array;
}

// Goes from index to name, through kParents, and back to an index, so the two tables may be
// ordered differently: joint 7 (Jaw) gives 5 (Head). The result is empty for a joint without an
// entry, which is how callers recognise the root.
std::optional<std::size_t> ParentOf(std::size_t joint) {
    for (const auto& [child, parent] : kParents) {
        if (child == Joints()[joint].name) {
            for (std::size_t index = 0; index < Joints().size(); ++index) {
                if (Joints()[index].name == parent) {
                    return index;
                }
            }
        }
    }
    return std::nullopt;
}

// Every rest rotation is the identity, so a joint's bind position is the sum of its chain's translations.
Keyframe::Float3 BindPosition(std::size_t joint) {
    Keyframe::Float3 position{};
    // Walks up to the root, which ends only because kParents has no cycle. For Head the heights
    // add up to 0.10 + 0.15 + 0.12 + 0.12 + 0.10 + 0.95 = 1.54.
    for (std::optional<std::size_t> at = joint; at; at = ParentOf(*at)) {
        const Keyframe::Float3& rest = Joints()[*at].rest;
        position = {position.x + rest.x, position.y + rest.y, position.z + rest.z};
    }
    return position;
}

// Buffer views and accessors over one binary buffer.
class Builder {
public:
    Builder() { json_.SetObject(); }

    rapidjson::Document& Json() { return json_; }
    Allocator& Alloc() { return json_.GetAllocator(); }

    // Gives the bytes a buffer view and an accessor of their own and returns the accessor's index.
    // The count is in elements, not floats or bytes: 174 VEC3 positions take 2088 bytes and have a
    // count of 174.
    std::size_t Accessor(std::span<const std::byte> bytes, unsigned componentType, std::size_t count, const char* type,
                         std::optional<unsigned> target,
                         std::optional<std::pair<std::vector<float>, std::vector<float>>> bounds = std::nullopt) {
        // Rounds the size up to a multiple of 4, so 5 becomes 8 and 8 stays 8. glTF wants data
        // aligned to its component size, at most 4 bytes here. The padding comes before byteOffset
        // is read, so no view includes it.
        binary_.resize((binary_.size() + 3) / 4 * 4, std::byte{0});
        rapidjson::Value view(rapidjson::kObjectType);
        view.AddMember("buffer", 0, Alloc());
        view.AddMember("byteOffset", static_cast<std::uint64_t>(binary_.size()), Alloc());
        view.AddMember("byteLength", static_cast<std::uint64_t>(bytes.size()), Alloc());
        if (target) {
            view.AddMember("target", *target, Alloc());
        }
        binary_.insert(binary_.end(), bytes.begin(), bytes.end());
        views_.PushBack(view, Alloc());

        rapidjson::Value accessor(rapidjson::kObjectType);
        accessor.AddMember("bufferView", views_.Size() - 1, Alloc());
        accessor.AddMember("componentType", componentType, Alloc());
        accessor.AddMember("count", static_cast<std::uint64_t>(count), Alloc());
        // StringRef keeps the pointer without copying, so the text must live until Glb has written
        // the JSON. The callers pass string literals.
        accessor.AddMember("type", rapidjson::StringRef(type), Alloc());
        if (bounds) {
            accessor.AddMember("min", Numbers(bounds->first, Alloc()), Alloc());
            accessor.AddMember("max", Numbers(bounds->second, Alloc()), Alloc());
        }
        accessors_.PushBack(accessor, Alloc());
        return accessors_.Size() - 1;
    }

    // Here components is the number of values per element: 696 joint bytes at 4 each make 174
    // elements.
    template <typename T>
    std::size_t Accessor(const std::vector<T>& values, unsigned componentType, std::size_t components, const char* type,
                         std::optional<unsigned> target) {
        return Accessor(std::as_bytes(std::span(values)), componentType, values.size() / components, type, target);
    }

    // Three floats per element, bounded per component as glTF asks of positions.
    std::size_t Positions(const std::vector<float>& values) {
        // Both bounds start from the first element, so the vector must hold at least three floats.
        // Starting from zero would be wrong for data lying wholly on one side of it.
        std::vector<float> min(values.begin(), values.begin() + 3);
        std::vector<float> max = min;
        for (std::size_t i = 0; i < values.size(); ++i) {
            min[i % 3] = std::min(min[i % 3], values[i]);
            max[i % 3] = std::max(max[i % 3], values[i]);
        }
        return Accessor(std::as_bytes(std::span(values)), kFloat, values.size() / 3, "VEC3", kArrayBuffer,
                        std::make_pair(min, max));
    }

    // AddMember moves its value, which leaves views_ and accessors_ null, so call this once and
    // after the last accessor. The buffer gets no uri, which in a GLB means its bytes are the
    // binary chunk.
    std::optional<std::vector<std::byte>> Glb() {
        rapidjson::Value buffer(rapidjson::kObjectType);
        buffer.AddMember("byteLength", static_cast<std::uint64_t>(binary_.size()), Alloc());
        rapidjson::Value buffers(rapidjson::kArrayType);
        buffers.PushBack(buffer, Alloc());
        json_.AddMember("buffers", buffers, Alloc());
        json_.AddMember("bufferViews", views_, Alloc());
        json_.AddMember("accessors", accessors_, Alloc());
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        json_.Accept(writer);
        const std::string_view json(text.GetString(), text.GetSize());
        const std::optional<std::uint32_t> total = Gltf::GlbTotalLength(json.size(), binary_.size());
        if (!total) {
            return std::nullopt;
        }
        return Gltf::AssembleGlb(json, std::span<const std::byte>(binary_), *total);
    }

private:
    // Declared first and so destroyed last, because views_ and accessors_ hold memory from its
    // allocator.
    rapidjson::Document json_;
    rapidjson::Value views_{rapidjson::kArrayType};
    rapidjson::Value accessors_{rapidjson::kArrayType};
    std::vector<std::byte> binary_;
};

// Each vertex has three entries in positions and four each in joints and weights, so these three
// must grow together.
struct BodyGeometry {
    std::vector<float> positions;
    std::vector<std::uint8_t> joints;
    std::vector<float> weights;
    std::vector<std::uint16_t> indices;
};

// One thin spindle per bone, from the parent joint to the child, skinned wholly to the parent.
BodyGeometry Body() {
    constexpr float kRadius = 0.02f;
    BodyGeometry body;
    for (std::size_t joint = 0; joint < Joints().size(); ++joint) {
        const std::optional<std::size_t> parent = ParentOf(joint);
        // The root has no bone, so 30 joints give 29 spindles of 6 vertices and 8 triangles: 174
        // vertices and 696 indices.
        if (!parent) {
            continue;
        }
        const Keyframe::Float3 from = BindPosition(*parent);
        const Keyframe::Float3 to = BindPosition(joint);
        const Keyframe::Float3 along{to.x - from.x, to.y - from.y, to.z - from.z};
        // Two directions across the bone: any vector not parallel to it, crossed twice.
        const Keyframe::Float3 helper =
            std::fabs(along.y) > std::fabs(along.x) ? Keyframe::Float3{1, 0, 0} : Keyframe::Float3{0, 1, 0};
        Keyframe::Float3 u{along.y * helper.z - along.z * helper.y, along.z * helper.x - along.x * helper.z,
                           along.x * helper.y - along.y * helper.x};
        // The lengths are divisors, so a child must not sit exactly on its parent. For a bone
        // straight up, helper is +X, u points along -Z and v along -X, each scaled to kRadius.
        const float uLength = Keyframe::Length(u);
        u = {u.x / uLength * kRadius, u.y / uLength * kRadius, u.z / uLength * kRadius};
        Keyframe::Float3 v{along.y * u.z - along.z * u.y, along.z * u.x - along.x * u.z, along.x * u.y - along.y * u.x};
        const float vLength = Keyframe::Length(v);
        v = {v.x / vLength * kRadius, v.y / vLength * kRadius, v.z / vLength * kRadius};

        const auto first = static_cast<std::uint16_t>(body.positions.size() / 3);
        // A quarter of the way along, so the spindle is thickest near the parent. The ring's
        // points follow the order u, v, -u, -v, once round the bone, and the side loop relies on
        // that.
        const Keyframe::Float3 ring{from.x + along.x * 0.25f, from.y + along.y * 0.25f, from.z + along.z * 0.25f};
        const std::array<Keyframe::Float3, 6> points{
            from,
            to,
            Keyframe::Float3{ring.x + u.x, ring.y + u.y, ring.z + u.z},
            Keyframe::Float3{ring.x + v.x, ring.y + v.y, ring.z + v.z},
            Keyframe::Float3{ring.x - u.x, ring.y - u.y, ring.z - u.z},
            Keyframe::Float3{ring.x - v.x, ring.y - v.y, ring.z - v.z},
        };
        for (const Keyframe::Float3& point : points) {
            body.positions.insert(body.positions.end(), {point.x, point.y, point.z});
            // The joint number is stored in a byte, which limits the rig to 256 joints. It indexes
            // the skin's joints list, written in rig order by FaceModelGlb. The unused slots have
            // weight 0, and the weights sum to 1 as glTF requires.
            body.joints.insert(body.joints.end(), {static_cast<std::uint8_t>(*parent), 0, 0, 0});
            body.weights.insert(body.weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
        for (std::uint16_t side = 0; side < 4; ++side) {
            const auto a = static_cast<std::uint16_t>(first + 2 + side);
            // The modulo closes the ring: for side 3, a is first + 5 and b is first + 2.
            const auto b = static_cast<std::uint16_t>(first + 2 + (side + 1) % 4);
            // Both triangles wind counter-clockwise seen from outside, glTF's front face. The far
            // tip sees the ring from the other end, so a and b swap there.
            body.indices.insert(body.indices.end(), {first, b, a, static_cast<std::uint16_t>(first + 1), a, b});
        }
    }
    return body;
}

// Column-major inverse bind matrices: each undoes its joint's bind translation.
std::vector<float> InverseBindMatrices() {
    std::vector<float> matrices;
    for (std::size_t joint = 0; joint < Joints().size(); ++joint) {
        const Keyframe::Float3 p = BindPosition(joint);
        // Stored by columns, the translation falls in the last four values. For Head they are 0,
        // -1.54, 0, 1.
        matrices.insert(matrices.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1});
    }
    return matrices;
}

rapidjson::Value Material(const char* name, std::array<float, 4> color, Allocator& allocator) {
    rapidjson::Value pbr(rapidjson::kObjectType);
    pbr.AddMember("baseColorFactor", Numbers(color, allocator), allocator);
    // Written out because glTF's default is 1, which would shade the surface as metal.
    pbr.AddMember("metallicFactor", 0.0, allocator);
    rapidjson::Value material(rapidjson::kObjectType);
    material.AddMember("name", rapidjson::StringRef(name), allocator);
    material.AddMember("pbrMetallicRoughness", pbr, allocator);
    return material;
}

rapidjson::Value Primitive(std::size_t positions, std::size_t indices, std::size_t material, Allocator& allocator) {
    rapidjson::Value attributes(rapidjson::kObjectType);
    attributes.AddMember("POSITION", static_cast<std::uint64_t>(positions), allocator);
    rapidjson::Value primitive(rapidjson::kObjectType);
    primitive.AddMember("attributes", attributes, allocator);
    primitive.AddMember("indices", static_cast<std::uint64_t>(indices), allocator);
    primitive.AddMember("material", static_cast<std::uint64_t>(material), allocator);
    return primitive;
}

rapidjson::Value BodyMesh(Builder& builder) {
    Allocator& allocator = builder.Alloc();
    const BodyGeometry body = Body();
    rapidjson::Value primitive =
        Primitive(builder.Positions(body.positions),
                  builder.Accessor(body.indices, kUnsignedShort, 1, "SCALAR", kElementArrayBuffer), 0, allocator);
    // The attributes object was moved into the primitive, so further streams are added through it.
    primitive["attributes"].AddMember(
        "JOINTS_0", static_cast<std::uint64_t>(builder.Accessor(body.joints, kUnsignedByte, 4, "VEC4", kArrayBuffer)),
        allocator);
    primitive["attributes"].AddMember(
        "WEIGHTS_0", static_cast<std::uint64_t>(builder.Accessor(body.weights, kFloat, 4, "VEC4", kArrayBuffer)),
        allocator);
    rapidjson::Value primitives(rapidjson::kArrayType);
    primitives.PushBack(primitive, allocator);
    rapidjson::Value mesh(rapidjson::kObjectType);
    mesh.AddMember("name", "Body", allocator);
    mesh.AddMember("primitives", primitives, allocator);
    return mesh;
}

// A 3 by 3 grid of vertices in front of the head; each target moves one vertex forward.
rapidjson::Value FaceMesh(Builder& builder) {
    Allocator& allocator = builder.Alloc();
    // Row 0 is the top and column 0 the -X side: vertex 0 lies at (-0.03, 0.03, 0) and vertex 4 at
    // the face node's origin.
    std::vector<float> positions;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            positions.insert(positions.end(),
                             {0.03f * static_cast<float>(column - 1), 0.03f * static_cast<float>(1 - row), 0.0f});
        }
    }
    std::vector<std::uint16_t> indices;
    for (std::uint16_t row = 0; row < 2; ++row) {
        for (std::uint16_t column = 0; column < 2; ++column) {
            // Each cell becomes two triangles wound counter-clockwise seen from +Z. Corner 4 gives
            // 4, 7, 5 and 5, 7, 8.
            const auto corner = static_cast<std::uint16_t>(row * 3 + column);
            indices.insert(indices.end(),
                           {corner, static_cast<std::uint16_t>(corner + 3), static_cast<std::uint16_t>(corner + 1),
                            static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(corner + 3),
                            static_cast<std::uint16_t>(corner + 4)});
        }
    }
    rapidjson::Value primitive =
        Primitive(builder.Positions(positions),
                  builder.Accessor(indices, kUnsignedShort, 1, "SCALAR", kElementArrayBuffer), 1, allocator);
    rapidjson::Value targets(rapidjson::kArrayType);
    rapidjson::Value names(rapidjson::kArrayType);
    rapidjson::Value weights(rapidjson::kArrayType);
    // Targets, names and rest weights are matched by position alone, so one pass fills all three.
    for (std::size_t target = 0; target < kFaceModelTargets.size(); ++target) {
        std::vector<float> moved(positions.size(), 0.0f);
        // Target n moves vertex n along Z. The ninth target writes element 26, the last of the 27
        // floats, so a tenth would need a larger grid.
        moved[target * 3 + 2] = 0.01f;
        rapidjson::Value displacement(rapidjson::kObjectType);
        displacement.AddMember("POSITION", static_cast<std::uint64_t>(builder.Positions(moved)), allocator);
        targets.PushBack(displacement, allocator);
        names.PushBack(Text(kFaceModelTargets[target], allocator), allocator);
        weights.PushBack(
            kFaceModelTargets[target] == "noseWrinkleL" ? static_cast<double>(kNoseWrinkleRestWeight) : 0.0, allocator);
    }
    primitive.AddMember("targets", targets, allocator);
    rapidjson::Value primitives(rapidjson::kArrayType);
    primitives.PushBack(primitive, allocator);
    rapidjson::Value extras(rapidjson::kObjectType);
    extras.AddMember("targetNames", names, allocator);
    rapidjson::Value mesh(rapidjson::kObjectType);
    mesh.AddMember("name", "Face", allocator);
    mesh.AddMember("primitives", primitives, allocator);
    mesh.AddMember("weights", weights, allocator);
    mesh.AddMember("extras", extras, allocator);
    return mesh;
}

}  // namespace

std::optional<std::vector<std::byte>> FaceModelGlb() {
    Builder builder;
    Allocator& allocator = builder.Alloc();
    rapidjson::Document& json = builder.Json();
    rapidjson::Value asset(rapidjson::kObjectType);
    asset.AddMember("generator", rapidjson::StringRef(kGenerator), allocator);
    asset.AddMember("version", "2.0", allocator);
    json.AddMember("asset", asset, allocator);

    // Joints take node numbers 0 to 29 in rig order, so a joint's index is also its node number.
    // The body is node 30 and the face 31, and the pushes below must keep to that.
    const std::size_t joints = Joints().size();
    const std::size_t bodyNode = joints;
    const std::size_t faceNode = joints + 1;
    rapidjson::Value nodes(rapidjson::kArrayType);
    for (std::size_t joint = 0; joint < joints; ++joint) {
        const Keyframe::Float3& rest = Joints()[joint].rest;
        rapidjson::Value node(rapidjson::kObjectType);
        node.AddMember("name", Text(Joints()[joint].name, allocator), allocator);
        node.AddMember("translation", Numbers(std::array{rest.x, rest.y, rest.z}, allocator), allocator);
        rapidjson::Value children(rapidjson::kArrayType);
        for (std::size_t child = 0; child < joints; ++child) {
            // The root's parent is an empty optional, which equals no index, so the hips become
            // nobody's child.
            if (ParentOf(child) == joint) {
                children.PushBack(static_cast<std::uint64_t>(child), allocator);
            }
        }
        // Under the head, the face follows the head's motion without being skinned. Its node is
        // pushed later, but its number is already fixed.
        if (Joints()[joint].name == "Head") {
            children.PushBack(static_cast<std::uint64_t>(faceNode), allocator);
        }
        // glTF does not allow an empty children array, so leaf joints such as HeadTop_End leave it
        // out.
        if (!children.Empty()) {
            node.AddMember("children", children, allocator);
        }
        nodes.PushBack(node, allocator);
    }
    // A skinned mesh is placed by its joints, not by its own node, so this node carries no
    // transform and stays outside the joint hierarchy.
    rapidjson::Value body(rapidjson::kObjectType);
    body.AddMember("name", "Body", allocator);
    body.AddMember("mesh", 0, allocator);
    body.AddMember("skin", 0, allocator);
    nodes.PushBack(body, allocator);
    rapidjson::Value face(rapidjson::kObjectType);
    face.AddMember("name", "Face", allocator);
    face.AddMember("mesh", 1, allocator);
    // Relative to the head: with the head at a height of 1.54, the face is centred at 1.62.
    face.AddMember("translation", Numbers(std::array{0.0f, 0.08f, 0.09f}, allocator), allocator);
    nodes.PushBack(face, allocator);
    json.AddMember("nodes", nodes, allocator);

    rapidjson::Value sceneNodes(rapidjson::kArrayType);
    // A scene may list only nodes without a parent: joint 0, which must be the hips, and the body.
    // The face is reached through the head.
    sceneNodes.PushBack(0, allocator).PushBack(static_cast<std::uint64_t>(bodyNode), allocator);
    rapidjson::Value scene(rapidjson::kObjectType);
    scene.AddMember("nodes", sceneNodes, allocator);
    rapidjson::Value scenes(rapidjson::kArrayType);
    scenes.PushBack(scene, allocator);
    json.AddMember("scene", 0, allocator);
    json.AddMember("scenes", scenes, allocator);

    rapidjson::Value meshes(rapidjson::kArrayType);
    // Body first, then face: the nodes above refer to them as meshes 0 and 1, and they use
    // materials 0 and 1 in turn.
    meshes.PushBack(BodyMesh(builder), allocator);
    meshes.PushBack(FaceMesh(builder), allocator);
    json.AddMember("meshes", meshes, allocator);

    rapidjson::Value materials(rapidjson::kArrayType);
    materials.PushBack(Material("Skin", {0.8f, 0.6f, 0.5f, 1.0f}, allocator), allocator);
    materials.PushBack(Material("Face", {0.9f, 0.7f, 0.6f, 1.0f}, allocator), allocator);
    json.AddMember("materials", materials, allocator);

    rapidjson::Value skinJoints(rapidjson::kArrayType);
    for (std::size_t joint = 0; joint < joints; ++joint) {
        // Entry n is node n, which lets Body use joint indices as skin slots. The inverse bind
        // matrices must follow the same order.
        skinJoints.PushBack(static_cast<std::uint64_t>(joint), allocator);
    }
    rapidjson::Value skin(rapidjson::kObjectType);
    skin.AddMember(
        "inverseBindMatrices",
        static_cast<std::uint64_t>(builder.Accessor(InverseBindMatrices(), kFloat, 16, "MAT4", std::nullopt)),
        allocator);
    skin.AddMember("skeleton", 0, allocator);
    skin.AddMember("joints", skinJoints, allocator);
    rapidjson::Value skins(rapidjson::kArrayType);
    skins.PushBack(skin, allocator);
    json.AddMember("skins", skins, allocator);
    return builder.Glb();
}

}  // namespace example
