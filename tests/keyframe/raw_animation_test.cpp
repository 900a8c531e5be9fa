/*
 * Checks which clips Validate accepts by starting from a known good clip, changing one aspect and
 * comparing the verdict. One table covers the duration and the number of tracks, another the key
 * times, applied in turn to the translation and the rotation list. Each case builds its own clip,
 * so no change carries over to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "keyframe/raw_animation.h"

namespace {

using Keyframe::JointTrack;
using Keyframe::RawAnimation;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Two tracks whose two lists hold keys at 0, 0.5 and 1 s of a 1 s clip.
RawAnimation GoodClip() {
    RawAnimation clip;
    clip.duration = 1.0f;
    JointTrack track;
    // The last key lies exactly on the duration, so the good clip also relies on that bound being
    // inclusive.
    for (float time : {0.0f, 0.5f, 1.0f}) {
        track.translations.push_back({time, {}});
        track.rotations.push_back({time, {}});
    }
    clip.tracks = {track, track};
    return clip;
}

TEST(RawAnimationValidate, FreshClipIsEmptyAndValid) {
    const RawAnimation clip;
    EXPECT_TRUE(clip.tracks.empty());
    // A default duration of 1 matters because a clip with a duration of 0 is rejected, as the next
    // test shows.
    EXPECT_EQ(clip.duration, 1.0f);
    EXPECT_TRUE(clip.Validate());
}

TEST(RawAnimationValidate, DurationAndTrackCount) {
    struct Case {
        std::string label;
        std::function<void(RawAnimation&)> change;
        bool valid;
    };
    // The tiny duration case clears the clip first, since keys at 0.5 and 1 s would lie beyond
    // 1e-6 s and fail for another reason. Growing the track list keeps the two good tracks and
    // adds tracks with empty lists, which are valid.
    const std::vector<Case> cases = {
        {"good", [](RawAnimation&) {}, true},
        {"tiny duration", [](RawAnimation& c) { c = {}; c.duration = 1e-6f; }, true},
        {"zero duration", [](RawAnimation& c) { c.duration = 0.0f; }, false},
        {"negative duration", [](RawAnimation& c) { c.duration = -1.0f; }, false},
        {"NaN duration", [](RawAnimation& c) { c.duration = kNaN; }, false},
        {"1024 tracks", [](RawAnimation& c) { c.tracks.resize(RawAnimation::kMaxTracks); }, true},
        {"1025 tracks", [](RawAnimation& c) { c.tracks.resize(RawAnimation::kMaxTracks + 1); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        RawAnimation clip = GoodClip();
        test.change(clip);
        EXPECT_EQ(clip.Validate(), test.valid);
    }
}

// Gives one list of the track (0 translations, 1 rotations) keys at the given times.
void SetTimes(JointTrack& track, int list, const std::vector<float>& times) {
    // The lambda is generic because the two lists hold different key types. Resizing keeps the
    // values of existing keys and gives added ones default values; only the times are then set.
    auto assign = [&times](auto& keys) {
        keys.resize(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            keys[i].time = times[i];
        }
    };
    if (list == 0) {
        assign(track.translations);
    } else {
        assign(track.rotations);
    }
}

TEST(RawAnimationValidate, KeyTimesInEveryList) {
    struct Case {
        std::string label;
        std::vector<float> times;
        bool valid;
    };
    // Both bounds are inclusive and times must strictly increase. NaN is tried first, later and
    // alone because any ordered comparison with it is false, so a check written as a search for
    // bad order could let it through.
    const std::vector<Case> cases = {
        {"empty list", {}, true},
        {"single key at the duration", {1.0f}, true},
        {"both ends", {0.0f, 1.0f}, true},
        {"before 0", {-0.001f, 0.5f}, false},
        {"after the duration", {0.0f, 1.001f}, false},
        {"NaN first", {kNaN, 0.5f}, false},
        {"NaN after a key", {0.0f, kNaN}, false},
        {"single NaN", {kNaN}, false},
        {"equal times", {0.0f, 0.5f, 0.5f}, false},
        {"decreasing", {0.0f, 0.6f, 0.5f}, false},
    };
    const char* listNames[] = {"translations", "rotations"};
    for (int list = 0; list < 2; ++list) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(listNames[list]) + ": " + test.label);
            RawAnimation clip = GoodClip();
            // Only the second track changes, so a validator that stopped after the first would
            // accept the bad cases. The other lists stay good, which ties the verdict to this one.
            SetTimes(clip.tracks[1], list, test.times);
            EXPECT_EQ(clip.Validate(), test.valid);
        }
    }
}

}  // namespace
