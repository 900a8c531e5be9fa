#pragma once
// Fills a LeftOut while import walks a clip's channels, or does nothing when there is none to fill.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gltf/document.h"
#include "serialization/import/left_out.h"
#include "serialization/import/loaded_gltf.h"

namespace Serialization {

// Names are looked up as views into the source, so each distinct name is copied once: the lists are
// never larger than the names the loaded file already holds (and its budget was charged for).
class LeftOutRecorder {
public:
    // `leftOut` may be null; the source must outlive the recorder.
    LeftOutRecorder(const LoadedGLTF& source, LeftOut* leftOut) : source_(source), leftOut_(leftOut) {}

    void Unreadable(ChannelFault fault);
    void Scale();
    // A joint channel on node `node`, whose name (`name`, "original_name" first) is no joint.
    void UnmatchedJoint(std::size_t node, const std::string& name);
    // The target names of the weights channel's mesh that no morph track takes.
    void MorphTargets(const Gltf::AnimationChannel& channel);

private:
    const LoadedGLTF& source_;
    LeftOut* leftOut_;
    std::unordered_set<std::size_t> meshesListed_;
    std::unordered_set<std::string_view> targetsListed_;
    std::unordered_set<std::string_view> jointsListed_;
    std::unordered_set<std::size_t> unnamedNodesListed_;
};

}  // namespace Serialization
