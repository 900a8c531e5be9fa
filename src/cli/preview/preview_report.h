#pragma once
// What a preview wrote and what it left out, as the lines the command prints.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/preview/preview_joint_channels.h"
#include "cli/preview/preview_model_nodes.h"
#include "cli/preview/preview_weights.h"

namespace Cli {

struct PreviewSummary {
    std::filesystem::path output;
    std::filesystem::path model;
    std::string animationName;
    const JointChannels* joints = nullptr;
    const MorphWeights* weights = nullptr;
    const ModelNodes* nodes = nullptr;
    std::size_t unreadableChannels = 0;
    // Extensions the model uses that may refer to its animations by index, which now count one further.
    std::vector<std::string> animationIndexExtensions;
};

// A first line naming the output and what it animates, then one indented line for each kind of channel
// or target left out. Name lists are cut short (NameList).
std::string HumanPreviewReport(const PreviewSummary& summary);

}  // namespace Cli
