#pragma once
// Helpers shared by the import suites: loading fixture documents and building skeletons from names.

#include <memory>
#include <string>
#include <vector>

#include "support/compression.h"
#include "support/gltf_fixture.h"
#include "serialization/import/gltf_import.h"

namespace import_test {

// Loads the builder's document through the real loader (JSON with a data-URI buffer).
inline std::unique_ptr<Serialization::LoadedGLTF> Load(const fixture::GltfBuilder& builder,
                                                       fixture::Container container = fixture::Container::Json) {
    return Serialization::GLTFImport::LoadGLTFFromMemory(builder.Bytes(container));
}

// The first sampler of the first animation, and the accessor it reads as "input" or "output".
inline rapidjson::Value& FirstSampler(fixture::GltfBuilder& builder) {
    return builder.Json()["animations"][0]["samplers"][0];
}
inline rapidjson::Value& SamplerAccessor(fixture::GltfBuilder& builder, const char* which) {
    return builder.Json()["accessors"][FirstSampler(builder)[which].GetUint()];
}

inline std::unique_ptr<Keyframe::Skeleton> FlatSkeleton(const std::vector<std::string>& names) {
    return Keyframe::SkeletonBuilder()(names);
}

}  // namespace import_test
