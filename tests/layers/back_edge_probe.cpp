// Built with the keyframe layer's include paths: the keyframe layer sits below serialization, so this
// include must not resolve.
#include "serialization/import/gltf_import.h"
