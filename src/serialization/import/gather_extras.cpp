#include "serialization/import/gather_extras.h"

#include <string>

namespace Serialization {
namespace {

std::string StringOf(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

void GatherTargetNames(LoadedGLTF& target, const rapidjson::Value& extras, std::size_t meshIndex) {
    const auto member = extras.FindMember("targetNames");
    if (member == extras.MemberEnd() || !member->value.IsArray()) {
        return;
    }
    std::vector<std::string>& names = target.meshTargetNames[meshIndex];
    for (const rapidjson::Value& element : member->value.GetArray()) {
        if (!element.IsString()) {
            target.meshTargetNames.erase(meshIndex);
            return;
        }
        names.push_back(StringOf(element));
    }
}

void GatherOriginalName(LoadedGLTF& target, const rapidjson::Value& extras, std::size_t nodeIndex) {
    const auto member = extras.FindMember("original_name");
    if (member == extras.MemberEnd() || !member->value.IsString()) {
        return;
    }
    target.nodeNameOverrides[nodeIndex] = StringOf(member->value);
}

}  // namespace

void GatherExtras(LoadedGLTF& target, const rapidjson::Value& extras, std::size_t objectIndex, gltf::Category category) {
    if (!extras.IsObject()) {
        return;
    }
    if (category == gltf::Category::Meshes) {
        GatherTargetNames(target, extras, objectIndex);
    } else if (category == gltf::Category::Nodes) {
        GatherOriginalName(target, extras, objectIndex);
    }
}

}  // namespace Serialization
