/*
 * Builds morph weight channels for the model's mesh nodes out of the clip's weight channels,
 * matching targets by name. MapMorphWeights first indexes the clip's names by the channel and
 * column that drive them, then walks the nodes and lines up each mesh's targets with that index.
 * NodeChannel picks the key times for one node and fills a row of weights per key, taking each
 * value from a stored key, an interpolation or the node's rest weights. The results hold views of
 * the clip's names, so the AnimationKeys must outlive them.
 */
#include "cli/preview/preview_weights.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "cli/shared/clip_evaluation.h"
#include "cli/shared/held_bytes.h"

namespace Cli {
namespace {

// Where one target's weights lie: a column within the rows of a channel. It points into the
// AnimationKeys and owns nothing.
struct TargetSource {
    const ChannelKeys* channel = nullptr;
    std::size_t column = 0;
};

// The channel's weight of one target at `time`, interpolated linearly between its keys.
float WeightAt(const TargetSource& source, float time) {
    const std::vector<float>& times = source.channel->times;
    const std::size_t width = source.channel->ValueWidth();
    // upper_bound finds the first key later than `time`, so the key before it starts the segment.
    // At or beyond the ends there is no segment to blend: a time before the first key takes the
    // first key's weight. The channel must have at least one key.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    if (after == times.begin()) {
        return source.channel->values[source.column];
    }
    const std::size_t key = static_cast<std::size_t>(after - times.begin()) - 1;
    const float value = source.channel->values[key * width + source.column];
    // Past the last key there is no next row to read, so the last weight is held. A time exactly
    // on a key returns the stored weight without arithmetic.
    if (after == times.end() || time == times[key]) {
        return value;
    }
    // With keys at 0 and 1 s holding 0.2 and 0.6, time 0.25 gives alpha 0.25 and 0.2 + 0.4 * 0.25
    // = 0.3.
    const float next = source.channel->values[(key + 1) * width + source.column];
    const float alpha = (time - times[key]) / (times[key + 1] - times[key]);
    return value + (next - value) * alpha;
}

bool IsLinear(const TargetSource* source) {
    return source == nullptr || source->channel->interpolation == Gltf::AnimationInterpolation::Linear;
}

// The channel's weight of one target at `time` as its sampler interpolates it (STEP or CUBICSPLINE):
// the preview's keys then sample that curve at every key time.
float CurveWeightAt(const TargetSource& source, float time) {
    const ChannelKeys& channel = *source.channel;
    const CurveView curve{channel.times, channel.values, channel.ValueWidth(), source.column, 1, false,
                          channel.interpolation};
    const std::size_t after =
        static_cast<std::size_t>(std::upper_bound(channel.times.begin(), channel.times.end(), time) - channel.times.begin());
    // Starting one key before the segment keeps the walk to a key or two.
    CurveView segment = curve;
    // With keys at 0, 1 and 2 s, time 1.5 gives after = 2 and first = 1, so the view starts at the
    // key at 1 s. A time before the first key stays at key 0 instead of wrapping below zero.
    const std::size_t first = after == 0 ? 0 : after - 1;
    segment.times = curve.times.subspan(first);
    // Times and values must drop the same keys. A key may hold several rows, as a glTF
    // cubic-spline key does with its two tangents around the value, so the offset counts rows per
    // key too.
    segment.values = curve.values.subspan(first * channel.RowsPerKey() * channel.ValueWidth());
    return static_cast<float>(CurveSampler(segment).At(time)[0]);
}

// Merges the key times into one ascending list without repeats. The charge covers the sum before
// repeats are removed: times {0, 0.5, 1} and {0, 1} are charged as 5 floats and give 3. The set is
// ordered by address, which the sort makes irrelevant.
std::vector<float> UnionOfTimes(const std::set<const ChannelKeys*>& channels, Budget::ResourceBudget& budget) {
    std::size_t count = 0;
    for (const ChannelKeys* channel : channels) {
        count = AddBytes(count, channel->times.size());
    }
    budget.ChargeArray(count, sizeof(float));
    std::vector<float> times;
    times.reserve(count);
    for (const ChannelKeys* channel : channels) {
        times.insert(times.end(), channel->times.begin(), channel->times.end());
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// The channel of one mesh node whose targets are `sources` (null where the clip drives none).
PreviewChannel NodeChannel(std::size_t node, const std::vector<const TargetSource*>& sources,
                           const std::vector<float>& rest, Budget::ResourceBudget& budget) {
    // Collects distinct channels, since many targets of a mesh usually share one; their number
    // decides whether times can be copied or must be merged.
    std::set<const ChannelKeys*> channels;
    for (const TargetSource* source : sources) {
        if (source != nullptr) {
            channels.insert(source->channel);
        }
    }
    PreviewChannel channel{node, Gltf::AnimationPath::Weights, {}, {}};
    if (channels.size() == 1) {
        budget.ChargeArray((*channels.begin())->times.size(), sizeof(float));
        channel.times = (*channels.begin())->times;
    } else {
        channel.times = UnionOfTimes(channels, budget);
    }
    const std::size_t targets = sources.size();
    // Values are stored key by key, with one weight per target of the mesh: 3 keys and 2 targets
    // take 6 floats.
    budget.ChargeArray(ArrayBytes(channel.times.size(), targets), sizeof(float));
    channel.values.reserve(channel.times.size() * targets);
    for (std::size_t key = 0; key < channel.times.size(); ++key) {
        for (std::size_t target = 0; target < targets; ++target) {
            const TargetSource* source = sources[target];
            if (source == nullptr) {
                channel.values.push_back(rest[target]);
            } else if (!IsLinear(source)) {
                channel.values.push_back(CurveWeightAt(*source, channel.times[key]));
            } else if (channels.size() == 1) {
                // With a single channel the output times are its own, so output key n is its key n
                // and the stored weight is copied without a search.
                channel.values.push_back(source->channel->values[key * source->channel->ValueWidth() + source->column]);
            } else {
                channel.values.push_back(WeightAt(*source, channel.times[key]));
            }
        }
    }
    return channel;
}

}  // namespace

MorphWeights MapMorphWeights(const AnimationKeys& keys, const ModelNodes& model, Budget::ResourceBudget& budget) {
    // Target name to the first channel that drives it, in clip order; the map's keys view the keys' names.
    std::map<std::string_view, TargetSource> sources;
    // The map sorts by name, so the clip's order is kept separately for the lists of lacking
    // targets.
    std::vector<std::string_view> clipOrder;
    for (const ChannelKeys& channel : keys.channels) {
        if (channel.path != Gltf::AnimationPath::Weights) {
            continue;
        }
        for (std::size_t column = 0; column < channel.targetNames.size(); ++column) {
            // emplace leaves an existing entry alone, so the first channel wins, and only a new
            // name enters clipOrder, which therefore has no repeats.
            if (sources.emplace(channel.targetNames[column], TargetSource{&channel, column}).second) {
                clipOrder.push_back(channel.targetNames[column]);
            }
        }
    }
    MorphWeights weights;
    weights.clipTargets = clipOrder.size();
    if (sources.empty()) {
        return weights;
    }
    for (std::size_t node = 0; node < model.nodes.size(); ++node) {
        const std::optional<std::size_t> mesh = model.nodes[node].mesh;
        if (!mesh || !model.meshes[*mesh].targetNames) {
            continue;
        }
        const std::vector<std::string>& names = *model.meshes[*mesh].targetNames;
        std::vector<const TargetSource*> nodeSources(names.size(), nullptr);
        bool driven = false;
        for (std::size_t target = 0; target < names.size(); ++target) {
            const auto source = sources.find(names[target]);
            if (source != sources.end()) {
                // This pointer stays valid because the map gains no entries after the first loop.
                nodeSources[target] = &source->second;
                driven = true;
            }
        }
        // A mesh with none of the clip's names gets neither a channel nor a list of lacking
        // targets.
        if (!driven) {
            continue;
        }
        weights.channels.push_back(NodeChannel(node, nodeSources, RestWeights(model, node, names.size()), budget));
        // Every mesh node keeps its own list, so the lists grow with nodes times clip targets: each is
        // charged before it is made.
        const std::set<std::string_view> carried(names.begin(), names.end());
        // Counted in a pass of its own, because the size must be known for the charge before the
        // list is filled.
        const auto lackingCount = static_cast<std::size_t>(std::count_if(
            clipOrder.begin(), clipOrder.end(), [&](std::string_view name) { return !carried.contains(name); }));
        if (lackingCount == 0) {
            continue;
        }
        budget.Charge(sizeof(LackingTargets));
        budget.ChargeArray(lackingCount, sizeof(std::string_view));
        LackingTargets& lacking = weights.lacking.emplace_back(LackingTargets{node, {}});
        lacking.names.reserve(lackingCount);
        for (const std::string_view name : clipOrder) {
            if (!carried.contains(name)) {
                lacking.names.push_back(name);
            }
        }
    }
    return weights;
}

}  // namespace Cli
