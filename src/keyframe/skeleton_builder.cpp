/*
 * Builds a skeleton by taking over the given names, so joint i is names[i]; too long a list yields
 * null.
 */
#include <cstddef>
#include <utility>

#include "keyframe/skeleton.h"

namespace Keyframe {

std::unique_ptr<Skeleton> SkeletonBuilder::operator()(std::vector<std::string> names) const {
    if (names.size() > static_cast<std::size_t>(Skeleton::kMaxJoints)) {
        return nullptr;
    }
    auto skeleton = std::make_unique<Skeleton>();
    skeleton->names_ = std::move(names);
    return skeleton;
}

}  // namespace Keyframe
