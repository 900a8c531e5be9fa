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

bool ParseChannel(const JsonValue& object, AnimationChannel& channel) {
    if (!object.IsObject()) {
        return false;
    }
    const JsonValue* target = FindMember(object, "target");
    if (!RequireSize(object, "sampler", channel.samplerIndex) || target == nullptr || !target->IsObject() ||
        !ReadSize(*target, "node", channel.nodeIndex)) {
        return false;
    }
    std::string_view pathName;
    if (!RequireString(*target, "path", pathName)) {
        return false;
    }
    const std::optional<AnimationPath> path = ToPath(pathName);
    if (!path) {
        return false;
    }
    channel.path = *path;
    return true;
}

bool ParseSampler(const JsonValue& object, AnimationSampler& sampler) {
    std::optional<std::string_view> interpolationName;
    if (!object.IsObject() || !RequireSize(object, "input", sampler.inputAccessor) ||
        !RequireSize(object, "output", sampler.outputAccessor) || !ReadString(object, "interpolation", interpolationName)) {
        return false;
    }
    if (!interpolationName) {
        return true;
    }
    const std::optional<AnimationInterpolation> interpolation = ToInterpolation(*interpolationName);
    if (!interpolation) {
        return false;
    }
    sampler.interpolation = *interpolation;
    return true;
}

// "channels" and "samplers" are both required arrays of objects.
template <typename Element, typename ParseOne>
bool ParseRequiredArray(const JsonValue& object, const char* key, std::vector<Element>& out, ParseOne parseOne,
                        budget::ResourceBudget& budget) {
    const JsonValue* array = FindMember(object, key);
    if (array == nullptr || !array->IsArray()) {
        return false;
    }
    budget.ChargeArray(array->Size(), sizeof(Element));
    out.reserve(array->Size());
    for (const JsonValue& element : array->GetArray()) {
        if (!parseOne(element, out.emplace_back())) {
            return false;
        }
    }
    return true;
}

ParseError ParseAnimation(const JsonValue& object, Animation& animation, budget::ResourceBudget& budget) {
    if (!ParseRequiredArray(object, "channels", animation.channels, ParseChannel, budget) ||
        !ParseRequiredArray(object, "samplers", animation.samplers, ParseSampler, budget) ||
        !ReadName(object, animation.name, budget)) {
        return ParseError::InvalidGltf;
    }
    return ParseError::None;
}

}  // namespace

ParseError ParseAnimations(const JsonValue& root, ParseContext& context, std::vector<Animation>& out) {
    return ParseObjectArray(root, "animations", Category::Animations, context, out, ParseAnimation);
}

}  // namespace gltf::parse
