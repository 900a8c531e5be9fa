// Built with the include paths of the core the shared library is made of: EXT_meshopt_compression's
// decoding is the command's alone, so this include must not resolve.
#include "gltf_meshopt/meshopt_view_decoder.h"
