#include <string_view>

#include "gltf/parse_categories.h"
#include "gltf/parse_members.h"
#include "gltf/parse_object_array.h"

namespace gltf::parse {
namespace {

std::optional<AnimationPath> ToPath(std::string_view name) {
    if (name == "translation") return AnimationPath::Translation;
    if (name == "rotation") return AnimationPath::Rotation;
    if (name == "scale") return AnimationPath::Scale;
    if (name == "weights") return AnimationPath::Weights;
    return std::nullopt;
}

std::optional<AnimationInterpolation> ToInterpolation(std::string_view name) {
    if (name == "LINEAR") return AnimationInterpolation::Linear;
    if (name == "STEP") return AnimationInterpolation::Step;
    if (name == "CUBICSPLINE") return AnimationInterpolation::CubicSpline;
    return std::nullopt;
}

// Neither holds anything charged to the budget.
ParseError ParseChannel(const JsonValue& object, AnimationChannel& channel, budget::ResourceBudget&) {
    const JsonValue* target = FindMember(object, "target");
    std::string_view pathName;
    if (!RequireSize(object, "sampler", channel.samplerIndex) || target == nullptr || !target->IsObject() ||
        !ReadSize(*target, "node", channel.nodeIndex) || !RequireString(*target, "path", pathName)) {
        return ParseError::InvalidGltf;
    }
    const std::optional<AnimationPath> path = ToPath(pathName);
    if (!path) {
        return ParseError::InvalidGltf;
    }
    channel.path = *path;
    return ParseError::None;
}

ParseError ParseSampler(const JsonValue& object, AnimationSampler& sampler, budget::ResourceBudget&) {
    std::optional<std::string_view> interpolationName;
    if (!RequireSize(object, "input", sampler.inputAccessor) ||
        !RequireSize(object, "output", sampler.outputAccessor) ||
        !ReadString(object, "interpolation", interpolationName)) {
        return ParseError::InvalidGltf;
    }
    if (!interpolationName) {
        return ParseError::None;
    }
    const std::optional<AnimationInterpolation> interpolation = ToInterpolation(*interpolationName);
    if (!interpolation) {
        return ParseError::InvalidGltf;
    }
    sampler.interpolation = *interpolation;
    return ParseError::None;
}

// "channels" and "samplers" are both required.
ParseError ParseAnimation(const JsonValue& object, Animation& animation, budget::ResourceBudget& budget) {
    if (const ParseError error =
            ParseObjects(object, "channels", Presence::Required, budget, animation.channels, ParseChannel);
        error != ParseError::None) {
        return error;
    }
    if (const ParseError error =
            ParseObjects(object, "samplers", Presence::Required, budget, animation.samplers, ParseSampler);
        error != ParseError::None) {
        return error;
    }
    return ReadName(object, animation.name, budget) ? ParseError::None : ParseError::InvalidGltf;
}

}  // namespace

ParseError ParseAnimations(const JsonValue& root, ParseContext& context, std::vector<Animation>& out) {
    return ParseObjectArray(root, "animations", Category::Animations, context, out, ParseAnimation);
}

}  // namespace gltf::parse
