// Built with the serialization layer's include paths: it links the glTF layer, but this header is one
// of that layer's internal ones, so this include must not resolve.
#include "gltf/parse_categories.h"
