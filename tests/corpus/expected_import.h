#pragma once
// The clip that import should make of a sample file's first animation, worked out from the file's own
// definition (through RawGltf) and the documented import rules, for comparison with the library's.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "raw_gltf.h"

namespace corpus_test {

inline constexpr std::size_t kMorphSlots = 104;

struct ExpectedKey {
    float time = 0.0f;
    std::array<float, 4> value{};  // x, y, z for translations; x, y, z, w for rotations
    // A filler key holding a rest rotation decomposed from a "matrix" here, by other arithmetic than
    // the library's: equal only within rounding.
    bool approximate = false;
};

struct ExpectedTrack {
    std::vector<ExpectedKey> translations;
    std::vector<ExpectedKey> rotations;
};

struct ExpectedMorphKey {
    float ratio = 0.0f;
    float value = 0.0f;
};

struct ExpectedClip {
    std::vector<std::string> joints;  // the skeleton the same file makes
    std::vector<ExpectedTrack> tracks;
    float duration = 0.0f;
    // Present when a weights channel was accepted.
    std::optional<std::array<std::vector<ExpectedMorphKey>, kMorphSlots>> morph;
    float morphDuration = 0.0f;
    // Accessors whose data the file has but this reading does not cover (a hole in the test, not a
    // fault of the library).
    std::vector<std::string> unsupported;
    // A channel import reads keeps its keys in an external buffer file, which the loader never reads:
    // import refuses the clip.
    bool keysInExternalFile = false;
    // A translation or rotation channel targets a joint, or a weights channel's mesh names a target of
    // the name table: otherwise import refuses the clip, which would hold filler keys alone.
    bool reachesSkeleton = false;
    // Every weights channel import reads has times strictly increasing within 0 and its "max" and
    // finite weights for the targets it feeds: otherwise import refuses the clip.
    bool morphKeysValid = true;

    // What the keyframe stages demand: every key time at least 0, at most the duration, and strictly
    // after the one before it in its list.
    bool KeyTimesValid() const;
    bool ValuesFinite() const;
};

// The skeleton's joints are the distinct joint names in node order; morph-target slot k is names[k].
// Channels whose data lies in an external buffer file get no keys and set keysInExternalFile, as the
// loader reads no such file.
ExpectedClip ExpectedImport(const RawGltf& file, const std::vector<std::string>& names);

}  // namespace corpus_test
