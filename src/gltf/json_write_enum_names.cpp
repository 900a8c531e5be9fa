/*
 * Spells accessor types and animation paths as the exact, case-sensitive strings of glTF JSON.
 * Neither switch has a default, so a compiler that warns about unhandled enumerators can point at
 * a newly added one; a value that matches no case reaches the null return.
 */
#include "gltf/json_write_enum_names.h"

namespace Gltf {

const char* AccessorTypeJsonName(AccessorType type) {
    switch (type) {
        case AccessorType::Scalar: return "SCALAR";
        case AccessorType::Vec2: return "VEC2";
        case AccessorType::Vec3: return "VEC3";
        case AccessorType::Vec4: return "VEC4";
        case AccessorType::Mat2: return "MAT2";
        case AccessorType::Mat3: return "MAT3";
        case AccessorType::Mat4: return "MAT4";
    }
    return nullptr;
}

const char* AnimationPathJsonName(AnimationPath path) {
    switch (path) {
        case AnimationPath::Translation: return "translation";
        case AnimationPath::Rotation: return "rotation";
        case AnimationPath::Scale: return "scale";
        case AnimationPath::Weights: return "weights";
    }
    return nullptr;
}

}  // namespace Gltf
