/*
 * Works out from a raw glTF file the clip that importing its first animation should give, as a
 * reference for tests. ExpectedImport numbers the joints, walks the channels and fills the gaps
 * with rest poses; ReadSampler fetches a channel's keys, and ImportWeights turns weight channels
 * into morph slots. The helpers share one ExpectedClip and record in it what they find besides
 * keys, such as unsupported accessors or morph keys out of order. KeyTimesValid and ValuesFinite
 * judge the track keys once they are gathered.
 */
#include "expected_import.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

namespace corpus_test {
namespace {

// The floor of a clip's duration: one with no keys, or with all its keys at 0, still lasts this
// long.
constexpr float kMinClipDuration = 0.001f;
// The time of the single key given to a joint without keys. It lies below kMinClipDuration, so it
// falls inside even the shortest clip.
constexpr float kRestKeyTime = 0.0001f;

using rapidjson::SizeType;

// `values` is flat: element i takes up valueComponents floats from i * valueComponents on.
// `inputAccessor` is kept because ImportWeights needs the declared maximum of the times.
struct Sampler {
    std::vector<float> times;
    std::vector<float> values;
    std::size_t valueComponents = 0;
    std::size_t inputAccessor = 0;
};

// The channel's sampler data, or nothing when the channel's indices dangle or its data is missing.
std::optional<Sampler> ReadSampler(const RawGltf& file, const rapidjson::Value& animation, const rapidjson::Value& channel,
                                   ExpectedClip& clip) {
    const rapidjson::Value& samplers = ArrayMember(animation, "samplers");
    const SizeType samplerIndex = Member(channel, "sampler")->GetUint();
    if (samplerIndex >= samplers.Size()) {
        return std::nullopt;
    }
    const rapidjson::Value& sampler = samplers[samplerIndex];
    Sampler read;
    read.inputAccessor = Member(sampler, "input")->GetUint();
    const std::size_t outputAccessor = Member(sampler, "output")->GetUint();
    std::string why;
    auto times = FloatElements(file, read.inputAccessor, &why);
    // The values are read only when the times were, so `why` holds the reason of the first
    // failure.
    auto values = times ? FloatElements(file, outputAccessor, &why) : std::nullopt;
    if (!times || !values) {
        // Missing bytes drop the channel without a record; every other reason is listed in
        // clip.unsupported.
        if (why != "buffer bytes not found") {
            clip.unsupported.push_back("accessor of sampler " + std::to_string(samplerIndex) + ": " + why);
        }
        return std::nullopt;
    }
    // The loader reads no external buffer file, so import refuses a clip whose keys lie in one.
    for (const std::size_t accessor : {read.inputAccessor, outputAccessor}) {
        if (!file.carriedInFile.at(BufferOf(file, accessor).value())) {
            clip.keysInExternalFile = true;
            return std::nullopt;
        }
    }
    read.times = std::move(*times);
    read.values = std::move(*values);
    read.valueComponents = ComponentsOf(file, outputAccessor);
    return read;
}

// Element `i` of a value list, as `components` floats: missing components read as 0, extra ones are skipped.
std::array<float, 4> Element(const Sampler& sampler, std::size_t i, std::size_t components) {
    std::array<float, 4> element{};
    // With three components, element 2 is read from values 6 to 8 and its fourth float stays 0.
    for (std::size_t c = 0; c < std::min(components, sampler.valueComponents); ++c) {
        element[c] = sampler.values[i * sampler.valueComponents + c];
    }
    return element;
}

// A name's position is its column in the weights, so one entry that is not a string voids the
// whole list; skipping it would shift the later columns. An empty list is returned as such, and
// ImportWeights then accepts no column and returns before it divides by the number of names.
std::optional<std::vector<std::string>> TargetNames(const rapidjson::Value& mesh) {
    const rapidjson::Value* extras = Member(mesh, "extras");
    const rapidjson::Value* names = extras != nullptr ? Member(*extras, "targetNames") : nullptr;
    if (names == nullptr || !names->IsArray()) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    for (const rapidjson::Value& name : names->GetArray()) {
        if (!name.IsString()) {
            return std::nullopt;
        }
        // The length is passed along so that a name containing a zero character is kept whole.
        list.emplace_back(name.GetString(), name.GetStringLength());
    }
    return list;
}

// Matches the mesh's target names to slots first and reads the keys only if a column was accepted.
// The weights are interleaved by key: with 3 names, column 1 of key 2 is value 2 * 3 + 1 = 7.
void ImportWeights(const RawGltf& file, const rapidjson::Value& animation, const rapidjson::Value& channel,
                   const rapidjson::Value& node, const std::map<std::string, std::size_t>& slots, ExpectedClip& clip) {
    const rapidjson::Value* meshIndex = Member(node, "mesh");
    const rapidjson::Value& meshes = ArrayMember(file.json, "meshes");
    if (meshIndex == nullptr || meshIndex->GetUint() >= meshes.Size()) {
        return;
    }
    const std::optional<std::vector<std::string>> names = TargetNames(meshes[meshIndex->GetUint()]);
    if (!names) {
        return;
    }
    std::vector<std::pair<std::size_t, std::size_t>> accepted;  // (column, slot)
    for (std::size_t j = 0; j < names->size(); ++j) {
        const auto slot = slots.find((*names)[j]);
        if (slot == slots.end()) {
            continue;
        }
        // Set as soon as a name matches, so it holds even if the slot is already taken or the keys
        // turn out to be unreadable.
        clip.reachesSkeleton = true;
        // A name the list repeats feeds its slot from its first column only.
        const bool repeated = std::any_of(accepted.begin(), accepted.end(),
                                          [&](const auto& taken) { return taken.second == slot->second; });
        // A slot filled by an earlier channel is kept. One whose keys were cleared for being all
        // zero counts as empty, so a later channel can still fill it.
        if (!repeated && (!clip.morph || (*clip.morph)[slot->second].empty())) {
            accepted.emplace_back(j, slot->second);
        }
    }
    if (accepted.empty()) {
        return;
    }
    const std::optional<Sampler> sampler = ReadSampler(file, animation, channel, clip);
    // Each key needs one value for each name: 30 scalar weights and 3 names fit 10 keys. Cubic
    // spline data, with three values for each of these, gives 30 instead of 10 and is skipped.
    if (!sampler || sampler->values.size() / sampler->valueComponents / names->size() != sampler->times.size()) {
        return;
    }
    const rapidjson::Value& input = ArrayMember(file.json, "accessors")[static_cast<SizeType>(sampler->inputAccessor)];
    const rapidjson::Value& max = ArrayMember(input, "max");
    if (max.Empty()) {
        return;
    }
    // The end is the accessor's declared maximum, not the last key read, so a key beyond it is
    // clamped and marks the keys invalid.
    const float lastTime = static_cast<float>(max[0].GetDouble());
    // Only the first weights channel to get this far sets the duration; a later one still divides
    // by its own last time.
    if (!clip.morph) {
        clip.morph.emplace();
        clip.morphDuration = lastTime;
    }
    for (std::size_t i = 0; i < sampler->times.size(); ++i) {
        const float time = sampler->times[i];
        // A key at 0 gets ratio 0 without a division, which avoids 0 / 0 when the only key lies at
        // 0. Otherwise time 1 of 4 gives 0.25.
        const float ratio = time == 0.0f ? 0.0f : std::clamp(time / lastTime, 0.0f, 1.0f);
        const bool inClip = time >= 0.0f && time <= lastTime;
        // Ratios are compared as well as times because two rising times can round to the same
        // ratio. The accepted slots started out empty, so back() is key i - 1 of this channel, and
        // i > 0 keeps it from being called on an empty list. The negated comparison also rejects
        // NaN.
        if (!inClip || (i > 0 && !(time > sampler->times[i - 1] && ratio > (*clip.morph)[accepted[0].second].back().ratio))) {
            clip.morphKeysValid = false;
        }
        for (const auto& [column, slot] : accepted) {
            const float value = Element(*sampler, i * names->size() + column, 1)[0];
            clip.morphKeysValid = clip.morphKeysValid && std::isfinite(value);
            (*clip.morph)[slot].push_back({ratio, value});
        }
    }
    // A slot that stays at zero throughout becomes the same as an untouched one, and
    // ExpectedImport gives it a single zero key.
    for (const auto& [column, slot] : accepted) {
        std::vector<ExpectedMorphKey>& keys = (*clip.morph)[slot];
        if (std::all_of(keys.begin(), keys.end(), [](const ExpectedMorphKey& key) { return key.value == 0.0f; })) {
            keys.clear();
        }
    }
}

// Translations and rotations are passed to `check` as separate lists, since each has its own
// sequence of times.
template <class Check>
bool AllKeys(const ExpectedClip& clip, Check check) {
    return std::all_of(clip.tracks.begin(), clip.tracks.end(), [&](const ExpectedTrack& track) {
        return check(track.translations) && check(track.rotations);
    });
}

}  // namespace

bool ExpectedClip::KeyTimesValid() const {
    return AllKeys(*this, [this](const std::vector<ExpectedKey>& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Times have to rise strictly: 0, 0.5, 0.5 fails at the third key. Both tests are
            // negated comparisons so that a NaN time fails too.
            if (!(keys[i].time >= 0.0f && keys[i].time <= duration) || (i > 0 && !(keys[i].time > keys[i - 1].time))) {
                return false;
            }
        }
        return true;
    });
}

bool ExpectedClip::ValuesFinite() const {
    // All four floats of a value are checked; the unused fourth of a translation is 0 and passes.
    return AllKeys(*this, [](const std::vector<ExpectedKey>& keys) {
        return std::all_of(keys.begin(), keys.end(), [](const ExpectedKey& key) {
            return std::isfinite(key.time) &&
                   std::all_of(key.value.begin(), key.value.end(), [](float v) { return std::isfinite(v); });
        });
    });
}

// The file must hold at least one animation. `names` lists the morph names in slot order.
ExpectedClip ExpectedImport(const RawGltf& file, const std::vector<std::string>& names) {
    ExpectedClip clip;
    const rapidjson::Value& nodes = ArrayMember(file.json, "nodes");
    std::map<std::string, std::size_t> jointIndex;
    std::vector<std::optional<std::size_t>> nodeJoint(nodes.Size());
    for (SizeType n = 0; n < nodes.Size(); ++n) {
        const std::string name = JointNameOf(nodes[n]);
        // Nodes that share a name share one joint, numbered by first appearance: nodes a, b, a
        // give joints a, b and nodeJoint 0, 1, 0.
        const auto [entry, added] = jointIndex.try_emplace(name, clip.joints.size());
        if (added) {
            clip.joints.push_back(name);
        }
        nodeJoint[n] = entry->second;
    }
    // The fallback rest of a joint: the last node bearing its name.
    std::vector<NodeTransform> fallback(clip.joints.size());
    for (SizeType n = 0; n < nodes.Size(); ++n) {
        fallback[*nodeJoint[n]] = TransformOf(nodes[n]);
    }
    std::map<std::string, std::size_t> slots;
    // Names past kMorphSlots are ignored, and a repeated name maps to its last slot, as the later
    // assignment overwrites the earlier.
    for (std::size_t k = 0; k < names.size() && k < kMorphSlots; ++k) {
        slots[names[k]] = k;
    }

    clip.tracks.resize(clip.joints.size());
    clip.duration = kMinClipDuration;
    const rapidjson::Value& animation = ArrayMember(file.json, "animations")[0];
    for (const rapidjson::Value& channel : ArrayMember(animation, "channels").GetArray()) {
        const rapidjson::Value& target = *Member(channel, "target");
        const rapidjson::Value* node = Member(target, "node");
        if (node == nullptr || node->GetUint() >= nodes.Size()) {
            continue;
        }
        const std::string_view path = Member(target, "path")->GetString();
        // Every node is a joint of the skeleton the same file makes.
        clip.reachesSkeleton = clip.reachesSkeleton || path == "translation" || path == "rotation";
        if (path == "weights") {
            ImportWeights(file, animation, channel, nodes[node->GetUint()], slots, clip);
            continue;
        }
        const std::optional<Sampler> sampler = ReadSampler(file, animation, channel, clip);
        // The number of floats has to match one value for each key. Ten cubic spline keys with
        // three components bring 90 floats instead of 30, so that channel is skipped.
        if (!sampler || sampler->times.empty() || sampler->times.size() * sampler->valueComponents != sampler->values.size()) {
            continue;
        }
        // Channels of nodes with the same name append to one track. If the second channel's times
        // do not start after the first's end, KeyTimesValid returns false.
        ExpectedTrack& track = clip.tracks[*nodeJoint[node->GetUint()]];
        for (std::size_t i = 0; i < sampler->times.size(); ++i) {
            const float time = sampler->times[i];
            // Taken before the path is looked at, so a scale channel, whose values are kept
            // nowhere, still lengthens the clip.
            clip.duration = std::max(clip.duration, time);
            if (path == "translation") {
                track.translations.push_back({time, Element(*sampler, i, 3)});
            } else if (path == "rotation") {
                track.rotations.push_back({time, Element(*sampler, i, 4)});
            }
        }
    }
    // Runs after all channels, since only then is it known which joints got no keys. Afterwards
    // every track has at least one rotation and one translation.
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        ExpectedTrack& track = clip.tracks[k];
        const NodeTransform& rest = fallback[k];
        if (track.rotations.empty()) {
            track.rotations.push_back({kRestKeyTime, rest.rotation, rest.fromMatrix});
        }
        if (track.translations.empty()) {
            track.translations.push_back({kRestKeyTime, {rest.translation[0], rest.translation[1], rest.translation[2], 0.0f}});
        }
    }
    // Once a weights channel has created the morph data, each slot ends up with at least one key;
    // a clip without any stays without.
    if (clip.morph) {
        for (std::vector<ExpectedMorphKey>& keys : *clip.morph) {
            if (keys.empty()) {
                keys.push_back({0.0f, 0.0f});
            }
        }
    }
    return clip;
}

}  // namespace corpus_test
