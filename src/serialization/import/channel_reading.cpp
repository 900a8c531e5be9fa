/*
 * Turns one animation channel into checked views of its keys, or into the first fault found.
 * OpenChannel resolves the node, the sampler and both accessors, then compares the element counts,
 * and only then has the key times checked, so the refusals that need no key data come first. The
 * views point into readers held by the caller's cache and into the animation's sampler, so both
 * must outlive them.
 */
#include "serialization/import/channel_reading.h"

#include "serialization/import/channel_fault.h"
#include "serialization/import/linear_keys.h"
#include "serialization/import/sampler_accessors.h"

namespace Serialization {
namespace {

OpenedChannel Fault(ChannelFault fault) { return {fault, {}}; }

// Whether `values` elements hold `keys` keys of `rows` rows of `targets` elements each (divisions
// only, so that no product can wrap). Sets `targets` when the caller does not know it.
bool ValuesMatchKeys(std::size_t values, std::size_t keys, std::size_t rows, std::optional<std::size_t>& targets) {
    // `keys` must not be 0; OpenChannel refuses such a channel before calling. With 24 values, 4
    // keys and 3 rows, each key has 6 elements, so 2 targets; 25 values leave a remainder and are
    // refused.
    const std::size_t perKey = values / keys;
    if (values % keys != 0 || perKey % rows != 0) {
        return false;
    }
    if (!targets) {
        targets = perKey / rows;
    }
    // An output without elements passes both remainder checks with 0 per key, so the test against
    // 0 is what refuses it.
    return *targets > 0 && perKey / rows == *targets;
}

}  // namespace

std::size_t ValueComponents(Gltf::AnimationPath path) {
    switch (path) {
        case Gltf::AnimationPath::Translation:
        case Gltf::AnimationPath::Scale: return 3;
        case Gltf::AnimationPath::Rotation: return 4;
        case Gltf::AnimationPath::Weights: return 1;
    }
    return 1;
}

OpenedChannel OpenChannel(const Gltf::Asset& asset, const Gltf::Animation& animation,
                          const Gltf::AnimationChannel& channel, AccessorReaderCache& readers,
                          std::optional<std::size_t> targetCount) {
    if (!channel.nodeIndex) {
        return Fault(ChannelFault::NoTargetNode);
    }
    if (*channel.nodeIndex >= asset.nodes.size()) {
        return Fault(ChannelFault::DanglingNode);
    }
    if (channel.samplerIndex >= animation.samplers.size()) {
        return Fault(ChannelFault::DanglingSampler);
    }
    const Gltf::AnimationSampler& sampler = animation.samplers[channel.samplerIndex];
    OpenedChannel opened;
    ChannelKeyViews& keys = opened.keys;
    keys.sampler = &sampler;
    keys.interpolation = sampler.interpolation;
    keys.rowsPerKey = RowsPerKey(sampler.interpolation);
    keys.times = ChannelReader(asset, readers, sampler.inputAccessor, 1);
    if (keys.times == nullptr) {
        return Fault(AccessorFault(asset, sampler.inputAccessor));
    }
    keys.values = ChannelReader(asset, readers, sampler.outputAccessor, ValueComponents(channel.path));
    if (keys.values == nullptr) {
        return Fault(AccessorFault(asset, sampler.outputAccessor));
    }
    keys.keyCount = keys.times->Count();
    const std::size_t values = keys.values->Count();
    if (keys.keyCount == 0) {
        // Returning here for zero keys also keeps the division in ValuesMatchKeys defined.
        return Fault(values == 0 ? ChannelFault::NoKeys : ChannelFault::CountMismatch);
    }
    // Other paths hold one element per row, so a count passed by the caller is overridden.
    if (channel.path != Gltf::AnimationPath::Weights) {
        targetCount = 1;
    }
    if (!ValuesMatchKeys(values, keys.keyCount, keys.rowsPerKey, targetCount)) {
        return Fault(ChannelFault::CountMismatch);
    }
    // Set by now: ValuesMatchKeys fills in a missing count before it can return true.
    keys.targetCount = *targetCount;
    // Weights keys are placed by their ratio to the input's "max", read only when it holds
    // floating-point numbers.
    const Gltf::Accessor& input = asset.accessors[sampler.inputAccessor];
    const bool weights = channel.path == Gltf::AnimationPath::Weights;
    if (weights && (!Gltf::IsFloatingPoint(input.componentType) || !input.max || input.max->empty())) {
        return Fault(ChannelFault::NoTimeBound);
    }
    if (!readers.TimesIncrease(sampler.inputAccessor)) {
        return Fault(ChannelFault::TimesNotIncreasing);
    }
    // The reader was opened with one component, so Read fills just this float.
    keys.times->Read(keys.keyCount - 1, &keys.lastKeyTime);
    if (weights) {
        const float bound = static_cast<float>(input.max->front());
        // Written as a negated comparison so that a NaN bound is refused too.
        if (!(keys.lastKeyTime <= bound)) {
            return Fault(ChannelFault::TimesPastMax);
        }
        // A weights channel ends at its bound, not at its last key: with a last key at 2.0 and a
        // max of 2.5, this becomes 2.5.
        keys.lastKeyTime = bound;
    }
    return opened;
}

const char* ChannelFaultText(ChannelFault fault) {
    switch (fault) {
        case ChannelFault::None: return "";
        case ChannelFault::NoTargetNode: return "no target node";
        case ChannelFault::DanglingNode: return "dangling node";
        case ChannelFault::DanglingSampler: return "dangling sampler";
        case ChannelFault::DanglingAccessor: return "dangling accessor";
        case ChannelFault::UnreadableAccessor: return "unreadable accessor";
        case ChannelFault::MatrixAccessor: return "matrix accessor";
        case ChannelFault::CountMismatch: return "count mismatch";
        case ChannelFault::NoKeys: return "no keys";
        case ChannelFault::NoTargetNames: return "no target names";
        case ChannelFault::NoTimeBound: return "times without max";
        case ChannelFault::TimesNotIncreasing: return "times not increasing";
        case ChannelFault::TimesPastMax: return "times past max";
    }
    return "";
}

}  // namespace Serialization
