/*
 * Formats the outcome of a preview as text for people. HumanPreviewReport opens with a headline of
 * counts, then walks the joint results, the weight results and the model's extensions, adding a
 * line for each finding that is present. Names pass through HumanText before they are printed, and
 * long lists are gathered in a NameList. The summary's joints and weights must be set, as they are
 * read at once.
 */
#include "cli/preview_report.h"

#include <set>

#include "cli/human_text.h"
#include "cli/name_list.h"

namespace cli {
namespace {

// Adds a plain "s" for every count but one, so 0 gives "0 nodes" and 1 gives "1 node"; a noun with
// another plural would come out wrong.
std::string Count(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The index stands in for an empty name, as in "node 12", so the line still points at one node.
std::string NodeName(const PreviewSummary& summary, std::size_t node) {
    const std::string& name = summary.nodes->nodes[node].jointName;
    return name.empty() ? "node " + std::to_string(node) : HumanText(name);
}

}  // namespace

std::string HumanPreviewReport(const PreviewSummary& summary) {
    const JointChannels& joints = *summary.joints;
    const MorphWeights& weights = *summary.weights;
    // Translation and rotation channels of the same node must count as one node, which the set
    // takes care of.
    std::set<std::size_t> animatedNodes;
    for (const PreviewChannel& channel : joints.channels) {
        animatedNodes.insert(channel.node);
    }
    std::string text = HumanPathText(summary.output) + ": \"" + HumanText(summary.animationName) + "\" on " +
                       HumanPathText(summary.model) + ": " + Count(joints.channels.size(), "joint channel") + " on " +
                       Count(animatedNodes.size(), "node") + ", morph weights on " +
                       Count(weights.channels.size(), "mesh node") + "\n";
    if (joints.fillers > 0) {
        text +=
            "  left out: " + Count(joints.fillers, "filler channel") + " (those nodes keep the model's rest pose)\n";
    }
    if (!joints.missingJoints.empty()) {
        NameList names;
        for (const std::string_view name : joints.missingJoints) {
            names.Add(HumanText(name));
        }
        text += "  joints the model lacks (" + std::to_string(joints.missingJoints.size()) +
                ", not written): " + names.Text() + "\n";
    }
    if (joints.duplicates > 0) {
        text += "  not written: " + Count(joints.duplicates, "channel") + " on a node and path already animated\n";
    }
    if (summary.unreadableChannels > 0) {
        text += "  not written: " + Count(summary.unreadableChannels, "unreadable channel") +
                " (no target, cubic spline, or keys that cannot be read)\n";
    }
    // Tells a clip without morph targets, which needs no line, from one whose targets found no
    // mesh.
    if (weights.clipTargets > 0 && weights.channels.empty()) {
        text += "  not written: no mesh of the model carries any of the clip's " +
                Count(weights.clipTargets, "morph target") + "\n";
    }
    for (const LackingTargets& lacking : weights.lacking) {
        NameList names;
        for (const std::string_view name : lacking.names) {
            names.Add(HumanText(name));
        }
        text += "  " + NodeName(summary, lacking.node) + " lacks " + Count(lacking.names.size(), "target") +
                " of the clip: " + names.Text() + "\n";
    }
    // The clip's animation takes index 0, so what the model had at index 0 is now at 1, and a
    // reference by index would point one too low.
    for (const std::string& extension : summary.animationIndexExtensions) {
        text += "  note: the model uses " + HumanText(extension) +
                ", which may refer to animations by index; its own animations now start at index 1\n";
    }
    return text;
}

}  // namespace cli
