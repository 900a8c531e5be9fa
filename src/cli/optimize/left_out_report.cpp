/*
 * Reports what a conversion dropped from an animation file, as a note for people or as a JSON
 * object. Both forms read the same LeftOut record and take the faults from one table, so they list
 * them in the same order. The note mentions only what occurred and is empty when nothing did; the
 * JSON object writes its members even when they are empty or zero, apart from the suggestions and
 * the single faults.
 */
#include "cli/optimize/left_out_report.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/shared/human_text.h"
#include "cli/shared/name_list.h"
#include "cli/shared/nearest_face_name.h"
#include "cli/shared/text_format.h"
#include "serialization/import/channel_reading.h"

namespace Cli {
namespace {

using Serialization::ChannelFault;

// Pairs a fault with its key in the JSON report. The key is a string of its own and need not
// follow the enumerator: NoTimeBound is written as "timesWithoutMax".
struct FaultName {
    ChannelFault fault;
    const char* json;
};

// Every fault but None (never counted), in the enum's order, which is the order the reports list them.
// The human reports name each as the import does (ChannelFaultText).
constexpr std::array<FaultName, Serialization::kChannelFaultCount - 1> kFaultNames{{
    {ChannelFault::NoTargetNode, "noTargetNode"},
    {ChannelFault::DanglingNode, "danglingNode"},
    {ChannelFault::DanglingSampler, "danglingSampler"},
    {ChannelFault::DanglingAccessor, "danglingAccessor"},
    {ChannelFault::UnreadableAccessor, "unreadableAccessor"},
    {ChannelFault::MatrixAccessor, "matrixAccessor"},
    {ChannelFault::CountMismatch, "countMismatch"},
    {ChannelFault::NoKeys, "noKeys"},
    {ChannelFault::NoTargetNames, "noTargetNames"},
    {ChannelFault::NoTimeBound, "timesWithoutMax"},
    {ChannelFault::TimesNotIncreasing, "timesNotIncreasing"},
    {ChannelFault::TimesPastMax, "timesPastMax"},
}};

// Entry i must hold the fault with the value i + 1, because None takes 0: index 0 holds value 1,
// index 11 holds value 12. An entry forgotten at the end is zero-initialised, so it fails the
// comparison as well.
constexpr bool ListsEveryFaultInOrder() {
    for (std::size_t i = 0; i < kFaultNames.size(); ++i) {
        if (static_cast<std::size_t>(kFaultNames[i].fault) != i + 1) {
            return false;
        }
    }
    return true;
}
// The table's size follows the enum's count, so a new fault stops the build here until it has its
// entry in the right place.
static_assert(ListsEveryFaultInOrder(), "every fault after None has a name, in the enum's order");

// The counters are indexed by the enum's value itself, without the shift by one that the table
// has.
std::size_t Unreadable(const Serialization::LeftOut& leftOut, ChannelFault fault) {
    return leftOut.unreadableChannels[static_cast<std::size_t>(fault)];
}

// Summing over the table leaves out the slot of None, so the total equals the sum of the counts
// that the reports list by fault.
std::size_t UnreadableTotal(const Serialization::LeftOut& leftOut) {
    std::size_t total = 0;
    for (const FaultName& name : kFaultNames) {
        total += Unreadable(leftOut, name.fault);
    }
    return total;
}

// An item without a name is shown by its kind and index, such as "node 7".
std::string HumanItem(const Serialization::ItemName& item, const char* kind) {
    return item.name.empty() ? std::string(kind) + " " + std::to_string(item.index) : HumanText(item.name);
}

std::string HumanItems(const std::vector<Serialization::ItemName>& items, const char* kind) {
    NameList list;
    for (const Serialization::ItemName& item : items) {
        list.Add(HumanItem(item, kind));
    }
    return list.Text();
}

// An unnamed item is written as a number and a named one as a string, so a reader can tell the
// item with index 7 from an item named "7".
void WriteItems(JsonWriter& writer, const std::vector<Serialization::ItemName>& items) {
    writer.StartArray();
    for (const Serialization::ItemName& item : items) {
        if (item.name.empty()) {
            writer.Uint64(item.index);
        } else {
            WriteText(writer, item.name);
        }
    }
    writer.EndArray();
}

}  // namespace

// Each kind of loss adds one part to a list, and the parts are joined only at the end, so no part
// needs to know whether another came before it.
std::string LeftOutNote(const Serialization::LeftOut& leftOut) {
    std::vector<std::string> parts;
    if (!leftOut.morphTargets.empty()) {
        NameList targets;
        for (const std::string& name : leftOut.morphTargets) {
            const std::optional<std::string_view> nearest = NearestFaceName(name);
            targets.Add(HumanText(name) + (nearest ? " (did you mean " + std::string(*nearest) + "?)" : ""));
        }
        parts.push_back(CountText(leftOut.morphTargets.size(), "morph target") + " (" + targets.Text() + ")");
    }
    if (!leftOut.animations.empty()) {
        // "after the first" while the first is the one converted, as it is unless another was asked for.
        const std::string animations = leftOut.convertedAnimation == 0
                                           ? CountText(leftOut.animations.size(), "animation") + " after the first"
                                           : CountText(leftOut.animations.size(), "other animation");
        parts.push_back(animations + " (" + HumanItems(leftOut.animations, "animation") + ")");
    }
    if (leftOut.scaleChannels > 0) {
        parts.push_back(CountText(leftOut.scaleChannels, "scale channel"));
    }
    // Several channels can aim at the same joint, so the number of channels and the singular or
    // plural of the joints are decided separately: three channels on one joint read "on a joint".
    if (leftOut.unmatchedJointChannels > 0) {
        const char* joints = leftOut.unmatchedJoints.size() == 1 ? "a joint" : "joints";
        parts.push_back(CountText(leftOut.unmatchedJointChannels, "channel") + " on " + joints +
                        " the skeleton lacks (" + HumanItems(leftOut.unmatchedJoints, "node") + ")");
    }
    // The faults follow the table's order, not their frequency. With one CountMismatch and two
    // NoKeys the total is 3, and the brackets give the 1 first and then the 2.
    if (const std::size_t unreadable = UnreadableTotal(leftOut); unreadable > 0) {
        std::string why;
        for (const FaultName& name : kFaultNames) {
            if (const std::size_t count = Unreadable(leftOut, name.fault); count > 0) {
                why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + Serialization::ChannelFaultText(name.fault);
            }
        }
        parts.push_back(CountText(unreadable, "unreadable channel") + " (" + why + ")");
    }
    // Returning an empty string lets the caller append the result without checking it.
    if (parts.empty()) {
        return {};
    }
    std::string note = "  note: left out ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        note += (i == 0 ? "" : ", ") + parts[i];
    }
    return note + "\n";
}

void WriteLeftOut(JsonWriter& writer, const Serialization::LeftOut& leftOut) {
    writer.StartObject();
    writer.Key("morphTargets");
    writer.StartArray();
    for (const std::string& name : leftOut.morphTargets) {
        WriteText(writer, name);
    }
    writer.EndArray();
    // Only where a dropped name is near a face target's, so that other reports keep their form.
    bool suggested = false;
    // The object is opened at the first name that has a near match and closed below only if it was
    // opened. Opening it up front would put an empty "suggestions" into the other reports.
    for (const std::string& name : leftOut.morphTargets) {
        if (const std::optional<std::string_view> nearest = NearestFaceName(name)) {
            if (!suggested) {
                writer.Key("suggestions");
                writer.StartObject();
                suggested = true;
            }
            // Inside an object the writer takes strings in turn as member name and value, so these
            // two calls form one member: the dropped name, then its suggestion.
            WriteText(writer, name);
            WriteText(writer, *nearest);
        }
    }
    if (suggested) {
        writer.EndObject();
    }
    writer.Key("animations");
    WriteItems(writer, leftOut.animations);
    writer.Key("scaleChannels");
    writer.Uint64(leftOut.scaleChannels);
    writer.Key("unmatchedJoints");
    WriteItems(writer, leftOut.unmatchedJoints);
    writer.Key("unreadableChannels");
    writer.StartObject();
    writer.Key("count");
    writer.Uint64(UnreadableTotal(leftOut));
    writer.Key("why");
    writer.StartObject();
    for (const FaultName& name : kFaultNames) {
        // Faults that did not occur are omitted, so "why" is an empty object when the count is 0.
        if (const std::size_t count = Unreadable(leftOut, name.fault); count > 0) {
            writer.Key(name.json);
            writer.Uint64(count);
        }
    }
    // The three calls close "why", "unreadableChannels" and the whole report, in that order.
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();
}

}  // namespace Cli
