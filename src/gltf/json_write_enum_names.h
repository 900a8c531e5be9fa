#pragma once
// The glTF JSON spelling of the document model's enumerations that are written as strings.

#include "gltf/document.h"

namespace Gltf {

// Each returns null for a value outside its enumeration.
const char* AccessorTypeJsonName(AccessorType type);
const char* AnimationPathJsonName(AnimationPath path);

}  // namespace Gltf
