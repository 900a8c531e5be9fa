/*
 * Replaces the renamed morph targets of weights channels by columns named from the shared morph
 * target list, scaling their values. ApplyTargetRenames plans each channel's new layout as a list
 * of Column entries, and Rename builds names and values from that plan, then swaps them in. The
 * budget and the keys' charged total move together with each swap, so the caller can still release
 * the right amount afterwards.
 */
#include "cli/shared/clip_target_renames.h"

#include <string>
#include <utility>
#include <vector>

#include "animation/morph_target_names.h"
#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// Where one column of the renamed channel comes from.
struct Column {
    // Points into the channel's own names or the shared list, so the plan must not be used once
    // the channel's names are replaced.
    const std::string* name = nullptr;
    std::size_t source = 0;  // the column of the channel as read
    float scale = 1.0f;
};

// Keeps the channel's order, but one target may become several columns. With targets A and B,
// where A maps to two tracks, the sources are 0, 0, 1. A target mapped to an empty list loses its
// column.
std::vector<Column> RenamedColumns(const ChannelKeys& channel, const Serialization::TargetRenames& renames,
                                   bool& renamed) {
    const std::vector<std::string>& faceNames = Animation::MorphTargetNames().list;
    std::vector<Column> columns;
    renamed = false;
    for (std::size_t j = 0; j < channel.targetNames.size(); ++j) {
        const auto found = renames.find(channel.targetNames[j]);
        if (found == renames.end()) {
            columns.push_back({&channel.targetNames[j], j, 1.0f});
            continue;
        }
        renamed = true;
        for (const Serialization::RenamedTarget& target : found->second) {
            columns.push_back({&faceNames[target.track], j, target.scale});
        }
    }
    return columns;
}

std::size_t NamesBytes(const std::vector<Column>& columns) {
    std::size_t bytes = ArrayBytes(columns.size(), sizeof(std::string));
    for (const Column& column : columns) {
        bytes = AddBytes(bytes, TextBytes(column.name->size()));
    }
    return bytes;
}

std::size_t NamesBytes(const std::vector<std::string>& names) {
    std::size_t bytes = ArrayBytes(names.size(), sizeof(std::string));
    for (const std::string& name : names) {
        bytes = AddBytes(bytes, TextBytes(name.size()));
    }
    return bytes;
}

// The channel's new names and values, charged first; false when they would pass the budget.
bool Rename(ChannelKeys& channel, const std::vector<Column>& columns, Budget::ResourceBudget& budget,
            std::size_t& charged) {
    // Not zero, so the division below holds: a channel gets here only if at least one of its
    // targets was found in the renames.
    const std::size_t width = channel.ValueWidth();
    // Counts CUBICSPLINE tangent rows as well, so tangents are scaled by the same factor as the
    // values they belong to.
    const std::size_t rows = channel.values.size() / width;
    const std::size_t bytes =
        AddBytes(ArrayBytes(ArrayBytes(rows, columns.size()), sizeof(float)), NamesBytes(columns));
    // The new copy is charged while the old one still is, because both are in memory until the
    // swap.
    if (!budget.TryCharge(bytes)) {
        return false;
    }
    std::vector<float> values;
    values.reserve(rows * columns.size());
    for (std::size_t row = 0; row < rows; ++row) {
        for (const Column& column : columns) {
            // With width 2, row 1 of a column with source 0 and scale 0.5 is values[2] × 0.5.
            values.push_back(channel.values[row * width + column.source] * column.scale);
        }
    }
    std::vector<std::string> names;
    names.reserve(columns.size());
    for (const Column& column : columns) {
        names.push_back(*column.name);
    }
    // Never more than reading the channel charged: generated names were charged as long as the last.
    const std::size_t given =
        AddBytes(ArrayBytes(channel.values.size(), sizeof(float)), NamesBytes(channel.targetNames));
    // The old sizes had to be measured before these moves, which discard the vectors they came
    // from.
    channel.values = std::move(values);
    channel.targetNames = std::move(names);
    budget.Release(given);
    // With 500 charged, 200 new and 300 given back, the total becomes 400, matching the budget.
    charged = charged + bytes - given;
    return true;
}

}  // namespace

bool ApplyTargetRenames(AnimationKeys& keys, const Serialization::TargetRenames& renames,
                        Budget::ResourceBudget& budget) {
    for (ChannelKeys& channel : keys.channels) {
        if (channel.path != Gltf::AnimationPath::Weights) {
            continue;
        }
        bool renamed = false;
        const std::vector<Column> columns = RenamedColumns(channel, renames, renamed);
        // A channel without renamed targets is left as it is and costs nothing. After a refusal,
        // earlier channels stay renamed and `chargedBytes` still matches what is held, so the
        // caller can release it.
        if (renamed && !Rename(channel, columns, budget, keys.chargedBytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace Cli
