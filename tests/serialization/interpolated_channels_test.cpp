// STEP and CUBICSPLINE channels become keys whose linear interpolation follows the sampler's curve,
// before and after the reduction. The splines are checked against glTF's Hermite form computed here.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "animation/clip_processing.h"
#include "animation/morph_target_names.h"
#include "import_fixtures.h"
#include "serialization/import/linear_keys.h"

namespace {

using fixture::GltfBuilder;
using Serialization::GLTFImport;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The largest float under the given time, which is where STEP holds are expected: the closest a
// key can come before a jump. Below(1.0f) is about 0.99999994.
float Below(float time) { return std::nextafter(time, -kInfinity); }

// Imports the first animation against a lone Hips joint. A document that fails to load gives null
// after a recorded failure. The tolerance bounds how far sampled spline keys may stray from the
// curve.
std::unique_ptr<Animation::ClipData> Import(const GltfBuilder& builder, double tolerance = 1.0e-6) {
    const auto loaded = import_test::Load(builder);
    EXPECT_TRUE(loaded);
    if (!loaded) {
        return nullptr;
    }
    const auto skeleton = import_test::FlatSkeleton({"Hips"});
    return GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, nullptr, nullptr,
                                          tolerance);
}

GltfBuilder OneJoint() {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddAnimation();
    return builder;
}

using Value = std::array<double, 4>;

// Linear interpolation of (time, value) keys, held before the first and after the last key.
template <typename Key>
Value Linear(const std::vector<Key>& keys, std::size_t width, double time, bool rotation) {
    // Finds the first key strictly later than the time, so a time equal to a key's reads that key
    // itself: at 1.0 a STEP jump already shows its new value. Keys must be sorted and not empty.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](double t, const Key& key) { return t < static_cast<double>(key.time); });
    const auto component = [width](const Key& key, std::size_t c) {
        const float* v = &key.value.x;
        return c < width ? static_cast<double>(v[c]) : 0.0;
    };
    Value value{};
    if (after == keys.begin() || after == keys.end()) {
        const Key& held = after == keys.begin() ? keys.front() : keys.back();
        for (std::size_t c = 0; c < width; ++c) {
            value[c] = component(held, c);
        }
        return value;
    }
    const Key& a = *(after - 1);
    const Key& b = *after;
    const double alpha = (time - a.time) / (static_cast<double>(b.time) - a.time);
    double dot = 0.0;
    for (std::size_t c = 0; c < width; ++c) {
        dot += component(a, c) * component(b, c);
    }
    // A quaternion and its negation are the same rotation. When the dot product is negative the
    // second key is negated so the blend takes the shorter way; the result need not have unit
    // length, which is why Chord normalises its arguments.
    const double sign = rotation && dot < 0.0 ? -1.0 : 1.0;
    for (std::size_t c = 0; c < width; ++c) {
        value[c] = component(a, c) + (sign * component(b, c) - component(a, c)) * alpha;
    }
    return value;
}

Value Normalised(Value q) {
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q) {
        c /= length;
    }
    return q;
}

// Takes the vector part of the relative rotation, whose length is the sine of half the angle, and
// doubles it: close to the angle in radians when small, about 1.41 at a quarter turn. It is the
// same for q and -q, and unlike an arccosine of the dot product it keeps its precision near zero.
double Chord(const Value& a, const Value& b) {
    const Value p = Normalised(a);
    const Value q = Normalised(b);
    const double x = p[3] * q[0] - p[0] * q[3] - p[1] * q[2] + p[2] * q[1];
    const double y = p[3] * q[1] - p[1] * q[3] - p[2] * q[0] + p[0] * q[2];
    const double z = p[3] * q[2] - p[2] * q[3] - p[0] * q[1] + p[1] * q[0];
    return 2.0 * std::sqrt(x * x + y * y + z * z);
}

double Distance(const Value& a, const Value& b) {
    double sum = 0.0;
    for (std::size_t c = 0; c < 4; ++c) {
        sum += (a[c] - b[c]) * (a[c] - b[c]);
    }
    return std::sqrt(sum);
}

// glTF's cubic spline over keys of (in-tangent, value, out-tangent), `width` floats each, at `time`
// within the keys: tangents are per second, scaled by the segment's duration.
Value Spline(const std::vector<float>& times, const std::vector<float>& rows, std::size_t width, double time) {
    std::size_t k = 0;
    // Stops at the last segment, so the final time falls there with s = 1. With times 0.25, 0.75
    // and 2.75, time 0.75 picks k = 1 with s = 0. At least two keys are needed.
    while (k + 2 < times.size() && time >= times[k + 1]) {
        ++k;
    }
    const double duration = static_cast<double>(times[k + 1]) - times[k];
    const double s = (time - times[k]) / duration;
    const auto row = [&](std::size_t key, std::size_t part, std::size_t c) {
        // Part 0 is the in-tangent, 1 the value and 2 the out-tangent: for width 3, the
        // out-tangent of key 1 starts at (3 + 2) * 3 = 15.
        return static_cast<double>(rows[(key * 3 + part) * width + c]);
    };
    Value value{};
    for (std::size_t c = 0; c < width; ++c) {
        // At s = 0 the first weight is 1 and the others 0, and at s = 1 the third is 1 and the
        // others 0, so the curve passes through the key values.
        value[c] = (2 * s * s * s - 3 * s * s + 1) * row(k, 1, c) + (s * s * s - 2 * s * s + s) * duration * row(k, 2, c) +
                   (-2 * s * s * s + 3 * s * s) * row(k + 1, 1, c) + (s * s * s - s * s) * duration * row(k + 1, 0, c);
    }
    return value;
}

// Times across the curve, keys and their neighbourhoods included.
std::vector<double> CheckTimes(const std::vector<float>& times) {
    std::vector<double> checks;
    // 997 is prime, so between a segment's ends a check falls on a boundary of an even split only
    // when the number of parts is a multiple of 997, and the error inside the linear pieces is
    // seen.
    constexpr int kPerSegment = 997;
    for (std::size_t k = 0; k + 1 < times.size(); ++k) {
        for (int i = 0; i <= kPerSegment; ++i) {
            checks.push_back(times[k] + (static_cast<double>(times[k + 1]) - times[k]) * i / kPerSegment);
        }
    }
    return checks;
}

// Each key but the first gets a hold key just before it that repeats the previous value, so 3
// translation keys become 5 and 2 rotation keys become 3. Odd positions are the holds.
TEST(StepChannels, HoldKeysKeepEachValueUntilTheNextKey) {
    GltfBuilder builder = OneJoint();
    builder.AddChannel(0, 0, "translation", {0, 1, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, "STEP");
    builder.AddChannel(0, 0, "rotation", {0, 1}, {0, 0, 0, 1, 0, 1, 0, 0}, "STEP");
    const auto clip = Import(builder);
    ASSERT_TRUE(clip);
    const auto& translations = clip->rawAnimation->tracks[0].translations;
    ASSERT_EQ(translations.size(), 5u);
    const float times[] = {0.0f, Below(1.0f), 1.0f, Below(2.0f), 2.0f};
    const float xs[] = {0, 0, 1, 1, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(translations[i].time, times[i]) << i;
        EXPECT_EQ(translations[i].value, (Keyframe::Float3{xs[i], 0, 0})) << i;
    }
    const auto& rotations = clip->rawAnimation->tracks[0].rotations;
    ASSERT_EQ(rotations.size(), 3u);
    EXPECT_EQ(rotations[1].time, Below(1.0f));
    EXPECT_EQ(rotations[1].value, (Keyframe::Quaternion{0, 0, 0, 1}));
    EXPECT_EQ(clip->rawAnimation->duration, 2.0f);

    // The reduction keeps what the steps need, at every level.
    const auto skeleton = import_test::FlatSkeleton({"Hips"});
    for (const Animation::OptimizationLevel level : {1, 3, 255}) {
        // ReduceKeyframes changes the clip in place, so every level starts from a fresh import.
        const auto reduced = Import(builder);
        ASSERT_EQ(Animation::ReduceKeyframes(*reduced, *skeleton, level), Animation::ReductionResult::Reduced);
        const auto& keys = reduced->rawAnimation->tracks[0].translations;
        // At 0.9999 and 1.99999 the value must still be the old one, so a reduction that dropped a
        // hold would turn the step into a ramp and fail.
        for (const double time : {0.5, 0.9999, 1.0, 1.5, 1.99999, 2.0}) {
            EXPECT_EQ(Linear(keys, 3, time, false)[0], std::floor(time)) << "level " << int(level) << " at " << time;
        }
    }
}

// A hold for the key at 1.0 would land on Below(1.0f), where the first key already sits. Leaving
// it out keeps the times strictly increasing.
TEST(StepChannels, KeysOnAdjacentFloatsGetNoHoldKey) {
    GltfBuilder builder = OneJoint();
    builder.AddChannel(0, 0, "translation", {Below(1.0f), 1.0f}, {0, 0, 0, 1, 0, 0}, "STEP");
    const auto clip = Import(builder);
    ASSERT_TRUE(clip);
    const auto& translations = clip->rawAnimation->tracks[0].translations;
    ASSERT_EQ(translations.size(), 2u);
    EXPECT_TRUE(clip->rawAnimation->Validate());
}

class InterpolatedWeights : public ::testing::Test {
protected:
    static std::size_t Slot(const char* name) { return Animation::MorphTargetNames().index.at(name); }

    static GltfBuilder Face() {
        GltfBuilder builder = OneJoint();
        builder.AddMesh("face", {"jawOpen", "eyeUp"});
        builder.AddNode({.name = "Face", .mesh = 0});
        return builder;
    }
};

TEST_F(InterpolatedWeights, StepHoldsLieJustBelowEachKeyOnceExported) {
    // A last key time of 3 s: ratio × 3 rounds, so a hold's ratio is chosen for its exported time.
    GltfBuilder builder = Face();
    // Values alternate by target: jawOpen takes 0, 1, 0, 0.5 and eyeUp 1, 0, 0.5, 1. Four keys and
    // three holds give the 7 keys per track.
    builder.AddChannel(0, 1, "weights", {0, 1, 2, 3}, {0, 1, 1, 0, 0, 0.5f, 0.5f, 1}, "STEP");
    const auto clip = Import(builder);
    ASSERT_TRUE(clip && clip->morphTracks);
    const float duration = clip->morphTracks->duration;
    for (const std::size_t track : {Slot("jawOpen"), Slot("eyeUp")}) {
        const auto& keys = clip->morphTracks->tracks[track].keyframes;
        ASSERT_EQ(keys.size(), 7u) << track;
        for (std::size_t key = 2; key < keys.size(); key += 2) {
            // The comparison is made on ratio times duration, since neighbouring ratios need not
            // become neighbouring times after the product rounds.
            EXPECT_EQ(keys[key - 1].ratio * duration, Below(keys[key].ratio * duration)) << key;
            EXPECT_EQ(keys[key - 1].value, keys[key - 2].value) << key;
        }
    }
}

TEST_F(InterpolatedWeights, SplinesAreSampledWithinTheTolerance) {
    const std::vector<float> times{0.0f, 0.5f, 2.0f};
    // Per key and row (in-tangent, value, out-tangent), two targets.
    const std::vector<float> rows{0, 0, 0, 0, 3, -1,  //
                                  -2, 1, 1, 0.5f, 4, 0,  //
                                  0, 0, 0.25f, 1, 0, 0};
    GltfBuilder builder = Face();
    builder.AddChannel(0, 1, "weights", times, rows, "CUBICSPLINE");
    const auto clip = Import(builder);
    ASSERT_TRUE(clip && clip->morphTracks);
    const float duration = clip->morphTracks->duration;
    for (const std::size_t target : {0u, 1u}) {
        const auto& keyframes = clip->morphTracks->tracks[Slot(target == 0 ? "jawOpen" : "eyeUp")].keyframes;
        std::vector<Keyframe::TranslationKey> keys;
        for (const auto& keyframe : keyframes) {
            // Morph keys are rewritten as translation keys with the weight in x, so Linear can
            // read them at width 1. Times must still rise strictly after the product rounds, or
            // two keys would share one time.
            keys.push_back({keyframe.ratio * duration, {keyframe.value, 0, 0}});
            ASSERT_TRUE(keys.size() == 1 || keys[keys.size() - 2].time < keys.back().time);
        }
        EXPECT_GT(keys.size(), 3u);
        double largest = 0.0;
        for (const double time : CheckTimes(times)) {
            largest = std::max(largest, std::abs(Linear(keys, 1, time, false)[0] - Spline(times, rows, 2, time)[target]));
        }
        EXPECT_LT(largest, 1.0e-6 + 2.0e-7) << target;
    }
}

// Rows hold in-tangent, value and out-tangent per key, width floats each: three keys make 27
// floats for a translation and 36 for a rotation.
struct SplineCase {
    const char* path;
    std::size_t width;
    std::vector<float> rows;
};

// Two segments of unequal duration, so tangents not scaled by it show.
const std::vector<float> kSplineTimes{0.25f, 0.75f, 2.75f};

std::vector<SplineCase> SplineCases() {
    const float s = std::sqrt(0.5f);
    return {
        {"translation", 3, {0, 0, 0, 0, 0, 0, 2, 1, 0,  //
                            -1, 0, 3, 1, 0.5f, 0, 0, 2, -4,  //
                            0, 0, 0, 3, -1, 2, 0, 0, 0}},
        {"rotation", 4, {0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0,  //
                         0, -1, 0, 0, 0, s, 0, s, 1, 0.5f, 0, -0.5f,  //
                         0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
}

// Rotations are measured with Chord because the spline leaves unit length between keys, and a
// plain distance would count that as error.
double CurveError(const Keyframe::JointTrack& track, const SplineCase& c) {
    double largest = 0.0;
    for (const double time : CheckTimes(kSplineTimes)) {
        const Value expected = Spline(kSplineTimes, c.rows, c.width, time);
        largest = std::max(largest, c.width == 4 ? Chord(Linear(track.rotations, 4, time, true), expected)
                                                 : Distance(Linear(track.translations, 3, time, false), expected));
    }
    return largest;
}

TEST(SplineChannels, LinearInterpolationOfTheSamplesFollowsTheSpline) {
    for (const SplineCase& c : SplineCases()) {
        GltfBuilder builder = OneJoint();
        builder.AddChannel(0, 0, c.path, kSplineTimes, c.rows, "CUBICSPLINE");
        for (const double tolerance : {1.0e-6, 1.0e-5}) {
            const auto clip = Import(builder, tolerance);
            ASSERT_TRUE(clip) << c.path;
            const Keyframe::JointTrack& track = clip->rawAnimation->tracks[0];
            EXPECT_LT(CurveError(track, c), tolerance + 2.0e-7) << c.path << " at " << tolerance;
            EXPECT_EQ(clip->rawAnimation->duration, 2.75f) << c.path;
            if (c.width == 4) {
                // Sampling adds keys but must not alter the stored ones, so the end values compare
                // exactly.
                EXPECT_EQ(track.rotations[0].value, (Keyframe::Quaternion{0, 0, 0, 1})) << "keys are kept as read";
            } else {
                EXPECT_EQ(track.translations.back().value, (Keyframe::Float3{3, -1, 2})) << "keys are kept as read";
            }

        }
    }
}

TEST(SplineChannels, LevelOneKeepsTheSampledTranslations) {
    // Levels 0 and 1 sample to 1e-6, and level 1 removes only the translation keys that change nothing.
    // (Rotations are reduced as any rotation keys are, within what single precision tells apart.)
    const SplineCase c = SplineCases().front();
    GltfBuilder builder = OneJoint();
    builder.AddChannel(0, 0, c.path, kSplineTimes, c.rows, "CUBICSPLINE");
    const auto skeleton = import_test::FlatSkeleton({"Hips"});
    const auto clip = Import(builder, Animation::SplineTolerance(1));
    ASSERT_EQ(Animation::ReduceKeyframes(*clip, *skeleton, 1), Animation::ReductionResult::Reduced);
    // The bound is the one used without reduction, so removing keys may not add error of its own.
    EXPECT_LT(CurveError(clip->rawAnimation->tracks[0], c), 1.0e-6 + 2.0e-7);
}

// From level 2 up, sampling is as coarse as the reduction tolerance of that level, and level 255
// is held to the same rule.
TEST(SplineChannels, TheLevelsSampleToTheirTolerance) {
    EXPECT_EQ(Animation::SplineTolerance(0), 1.0e-6);
    EXPECT_EQ(Animation::SplineTolerance(1), 1.0e-6);
    for (const Animation::OptimizationLevel level : {2, 3, 4, 255}) {
        EXPECT_EQ(Animation::SplineTolerance(level), static_cast<double>(Animation::ReductionTolerance(level)));
    }
}

}  // namespace

namespace {

// Keys 1 s apart whose tangents are so steep that every segment asks for the most parts.
GltfBuilder SteepSpline(std::size_t keys) {
    std::vector<float> times(keys);
    // Nine floats per key: three parts of three components. All values stay zero, so only the
    // tangents bend the curve; at mid-segment x reaches -2.5e19, far out yet still finite in a
    // float.
    std::vector<float> rows(keys * 9, 0.0f);
    for (std::size_t k = 0; k < keys; ++k) {
        times[k] = static_cast<float>(k);
        rows[k * 9 + 0] = 1.0e20f;  // in-tangent x
        rows[k * 9 + 6] = -1.0e20f;  // out-tangent x
    }
    GltfBuilder builder = OneJoint();
    builder.AddChannel(0, 0, "translation", times, rows, "CUBICSPLINE");
    return builder;
}

TEST(SplineChannels, ASegmentAddsAtMostTheMostParts) {
    const auto clip = Import(SteepSpline(2));
    ASSERT_TRUE(clip);
    // Splitting one segment into n parts needs n + 1 keys, both ends included.
    EXPECT_EQ(clip->rawAnimation->tracks[0].translations.size(), Serialization::kMaxSplineParts + 1);
}

TEST(SplineChannels, CountingStopsOnceTheKeysPassTheLimit) {
    const auto loaded = import_test::Load(SteepSpline(1000));
    ASSERT_TRUE(loaded);
    const auto times = Gltf::AccessorReader::Create(loaded->asset, 0, 1);
    const auto values = Gltf::AccessorReader::Create(loaded->asset, 1, 3);
    ASSERT_TRUE(times && values);
    constexpr std::size_t kColumns[] = {0, 1, 2};
    // The curve takes the addresses of both readers, so they must stay alive while it is used.
    const Serialization::SamplerCurve curve{&*times,   &*values, 1, 3, Gltf::AnimationInterpolation::CubicSpline,
                                            Serialization::SplineKind::Vector, kColumns, 1.0e-6};
    constexpr std::size_t kLimit = 10'000;
    const std::size_t counted = Serialization::CountLinearKeys(curve, kLimit);
    EXPECT_GT(counted, kLimit);
    // The limit is passed by at most one segment's parts, so the count costs little however long
    // the spline is.
    EXPECT_LE(counted, kLimit + Serialization::kMaxSplineParts);

    // The whole clip would hold four million keys: the file's budget refuses it.
    Serialization::ImportRefusal refusal;
    const auto skeleton = import_test::FlatSkeleton({"Hips"});
    const std::size_t used = loaded->budget.Used();
    EXPECT_FALSE(GLTFImport::CreateRawAnimation(*loaded, loaded->asset.animations[0], *skeleton, &refusal));
    EXPECT_EQ(refusal.error, Serialization::ImportError::TooManyKeys);
    // A refused clip leaves the budget as it was, so its keys do not count against later clips
    // from the same file.
    EXPECT_EQ(loaded->budget.Used(), used);
}

}  // namespace
