#include <vector>

#include "keyframe/skeleton.h"

namespace keyframe {

int RawSkeleton::NumJoints() const {
    // An explicit stack: raw hierarchies may be deeper than the call stack allows.
    std::vector<const std::vector<Joint>*> pending{&roots};
    int count = 0;
    while (!pending.empty()) {
        const std::vector<Joint>* siblings = pending.back();
        pending.pop_back();
        count += static_cast<int>(siblings->size());
        for (const Joint& joint : *siblings) {
            if (!joint.children.empty()) {
                pending.push_back(&joint.children);
            }
        }
    }
    return count;
}

}  // namespace keyframe
