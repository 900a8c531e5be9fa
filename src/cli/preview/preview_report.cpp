/*
 * Turns the results of a finished preview into the text the command prints. HumanPreviewReport
 * follows the summary's pointers to the joint and weight results, writes one headline, then
 * appends indented lines only where something was left out or needs a note, so a complete preview
 * usually gives a single line. NodeName labels the mesh nodes in those lines.
 */
#include "cli/preview/preview_report.h"

#include <set>

#include "cli/shared/human_text.h"
#include "cli/shared/name_list.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

// Falls back to the index, as in "node 7", so that a node without a name can still be found in the
// model. summary.nodes must be set and hold that index.
std::string NodeName(const PreviewSummary& summary, std::size_t node) {
    const std::string& name = summary.nodes->nodes[node].jointName;
    return name.empty() ? "node " + std::to_string(node) : HumanText(name);
}

}  // namespace

std::string HumanPreviewReport(const PreviewSummary& summary) {
    const JointChannels& joints = *summary.joints;
    const MorphWeights& weights = *summary.weights;
    // A set, because one node often has several channels: channels on nodes 4, 4 and 9 count as 3
    // channels on 2 nodes.
    std::set<std::size_t> animatedNodes;
    for (const PreviewChannel& channel : joints.channels) {
        animatedNodes.insert(channel.node);
    }
    std::string text = HumanPathText(summary.output) + ": " + QuotedHumanText(summary.animationName) + " on " +
                       HumanPathText(summary.model) + ": " + CountText(joints.channels.size(), "joint channel") +
                       " on " + CountText(animatedNodes.size(), "node") + ", morph weights on " +
                       CountText(weights.channels.size(), "mesh node") + "\n";
    if (joints.fillers > 0) {
        text += "  left out: " + CountText(joints.fillers, "filler channel") +
                " (those nodes keep the model's rest pose)\n";
    }
    if (!joints.missingJoints.empty()) {
        text += "  joints the model lacks (" + std::to_string(joints.missingJoints.size()) +
                ", not written): " + HumanNames(joints.missingJoints) + "\n";
    }
    if (joints.duplicates > 0) {
        text += "  not written: " + CountText(joints.duplicates, "channel") + " on a node and path already animated\n";
    }
    if (summary.unreadableChannels > 0) {
        text += "  not written: " + CountText(summary.unreadableChannels, "unreadable channel") +
                " (no target, cubic spline, or keys that cannot be read)\n";
    }
    // MapMorphWeights lists lacking targets only for nodes it gave a channel, so when no mesh
    // matched, the loop over weights.lacking prints nothing and this line alone tells of the loss.
    if (weights.clipTargets > 0 && weights.channels.empty()) {
        text += "  not written: no mesh of the model carries any of the clip's " +
                CountText(weights.clipTargets, "morph target") + "\n";
    }
    for (const LackingTargets& lacking : weights.lacking) {
        text += "  " + NodeName(summary, lacking.node) + " lacks " + CountText(lacking.names.size(), "target") +
                " of the clip: " + HumanNames(lacking.names) + "\n";
    }
    for (const std::string& extension : summary.animationIndexExtensions) {
        text += "  note: the model uses " + HumanText(extension) +
                ", which may refer to animations by index; its own animations now start at index 1\n";
    }
    return text;
}

}  // namespace Cli
