/*
 * Reads the root's "animations" array. ParseObjectArray applies ParseAnimation to the elements,
 * and that has ParseObjects run ParseChannel and ParseSampler over the two nested arrays. Names
 * become enum values through ToPath and ToInterpolation, and the first failure ends the work with
 * its error code. Sampler, node and accessor indices are stored as read: a channel's sampler index
 * is not compared with the samplers, which are read after the channels.
 */
#include <string_view>

#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {
namespace {

// The inverse of AnimationPathJsonName; a path added to one belongs in the other and in the text
// of kPaths.
std::optional<AnimationPath> ToPath(std::string_view name) {
    if (name == "translation") return AnimationPath::Translation;
    if (name == "rotation") return AnimationPath::Rotation;
    if (name == "scale") return AnimationPath::Scale;
    if (name == "weights") return AnimationPath::Weights;
    return std::nullopt;
}

// Case matters: "linear" gives nothing, which ParseSampler treats as a wrong value and not as an
// absent one.
std::optional<AnimationInterpolation> ToInterpolation(std::string_view name) {
    if (name == "LINEAR") return AnimationInterpolation::Linear;
    if (name == "STEP") return AnimationInterpolation::Step;
    if (name == "CUBICSPLINE") return AnimationInterpolation::CubicSpline;
    return std::nullopt;
}

constexpr const char* kPaths = "a path (translation, rotation, scale or weights)";
constexpr const char* kInterpolations = "an interpolation (LINEAR, STEP or CUBICSPLINE)";

// Neither holds anything charged to the budget.
ParseError ParseChannel(const JsonValue& object, AnimationChannel& channel, ParseContext& context) {
    const JsonValue* target = FindMember(object, "target");
    // The check on `target` has to pass before the code below dereferences it.
    if (!Member(context, RequireSize(object, "sampler", channel.samplerIndex), object, "sampler", kSize) ||
        !Member(context, target != nullptr && target->IsObject(), object, "target", "an object")) {
        return ParseError::InvalidGltf;
    }
    std::string_view pathName;
    // "node" goes through ReadSize and not RequireSize because glTF lets a channel leave its node
    // out; "path" is mandatory.
    if (!Member(context, ReadSize(*target, "node", channel.nodeIndex), *target, "node", kSize) ||
        !Member(context, RequireString(*target, "path", pathName), *target, "path", kPaths)) {
        return Within(context, "target", ParseError::InvalidGltf);
    }
    const std::optional<AnimationPath> path = ToPath(pathName);
    if (!Member(context, path.has_value(), *target, "path", kPaths)) {
        return Within(context, "target", ParseError::InvalidGltf);
    }
    channel.path = *path;
    return ParseError::None;
}

ParseError ParseSampler(const JsonValue& object, AnimationSampler& sampler, ParseContext& context) {
    std::optional<std::string_view> interpolationName;
    if (!Member(context, RequireSize(object, "input", sampler.inputAccessor), object, "input", kSize) ||
        !Member(context, RequireSize(object, "output", sampler.outputAccessor), object, "output", kSize) ||
        !Member(context, ReadString(object, "interpolation", interpolationName), object, "interpolation",
                kInterpolations)) {
        return ParseError::InvalidGltf;
    }
    // An absent member leaves sampler.interpolation as it came in, so the value a new
    // AnimationSampler starts with has to be the one glTF prescribes for this case, LINEAR.
    if (!interpolationName) {
        return ParseError::None;
    }
    const std::optional<AnimationInterpolation> interpolation = ToInterpolation(*interpolationName);
    if (!Member(context, interpolation.has_value(), object, "interpolation", kInterpolations)) {
        return ParseError::InvalidGltf;
    }
    sampler.interpolation = *interpolation;
    return ParseError::None;
}

// "channels" and "samplers" are both required.
ParseError ParseAnimation(const JsonValue& object, Animation& animation, ParseContext& context) {
    if (const ParseError error =
            ParseObjects(object, "channels", Presence::Required, context, animation.channels, ParseChannel);
        error != ParseError::None) {
        return error;
    }
    if (const ParseError error =
            ParseObjects(object, "samplers", Presence::Required, context, animation.samplers, ParseSampler);
        error != ParseError::None) {
        return error;
    }
    // Read last, so a wrong name is reported only for an animation whose channels and samplers
    // were both accepted.
    return Member(context, ReadName(object, animation.name, context.budget), object, "name", kString)
               ? ParseError::None
               : ParseError::InvalidGltf;
}

}  // namespace

ParseError ParseAnimations(const JsonValue& root, ParseContext& context, std::vector<Animation>& out) {
    return ParseObjectArray(root, "animations", Category::Animations, context, out, ParseAnimation);
}

}  // namespace Gltf::Parsing
