#pragma once
// A clip whose keys no reduction can drop and whose output deflate barely shrinks: an output of a
// chosen size, for the paths that only large outputs take.

#include <cstddef>
#include <string>
#include <vector>

#include "support/gltf_fixture.h"

namespace fixture {

// One animation with a translation and a rotation channel of `keys` keys on each of `joints` (nodes of
// those names), every value drawn from a fixed pseudo-random sequence: unit quaternions in every
// direction, offsets up to a metre. The reduced output holds about 40 bytes a key and channel pair.
GltfBuilder JitteryClip(const std::vector<std::string>& joints, std::size_t keys);

}  // namespace fixture
