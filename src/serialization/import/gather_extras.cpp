#include "serialization/import/gather_extras.h"

#include <string>

namespace Serialization {
namespace {

// A map entry's own allocation beside its value (the tree node's links and colour), rounded up.
constexpr std::size_t kMapEntryBytes = 64;

// The copy is charged to the file's budget.
std::string StringOf(LoadedGLTF& target, const Gltf::JsonValue& value) {
    target.budget.Charge(sizeof(std::string) + value.GetStringLength());
    return std::string(value.GetString(), value.GetStringLength());
}

void GatherOriginalName(LoadedGLTF& target, const Gltf::JsonValue& extras, std::size_t nodeIndex) {
    const auto member = extras.FindMember("original_name");
    if (member == extras.MemberEnd() || !member->value.IsString()) {
        return;
    }
    target.budget.Charge(kMapEntryBytes);
    target.nodeNameOverrides[nodeIndex] = StringOf(target, member->value);
}

}  // namespace

void GatherExtras(LoadedGLTF& target, const Gltf::JsonValue& extras, std::size_t objectIndex, Gltf::Category category) {
    if (!extras.IsObject()) {
        return;
    }
    if (category == Gltf::Category::Nodes) {
        GatherOriginalName(target, extras, objectIndex);
    }
}

}  // namespace Serialization
