/*
 * Builds a clip in memory, giving each joint a node with a translation and a rotation channel on
 * shared key times. One number sequence runs through all joints, translations before rotations, so
 * joint order and key count decide the values, and an extra draw shifts those after it.
 */
#include "support/jittery_clip.h"

#include <cmath>
#include <cstdint>

namespace fixture {
namespace {

// A linear congruential sequence: the same clip on every platform and standard library.
class Sequence {
public:
    float Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves the top 24 bits, which a float holds exactly. Scaling maps them to -1
        // up to just below 1: 0 gives -1 and 2^23 gives 0.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint64_t state_ = 1;
};

}  // namespace

GltfBuilder JitteryClip(const std::vector<std::string>& joints, std::size_t keys) {
    GltfBuilder builder;
    const std::size_t animation = builder.AddAnimation("jitter");
    std::vector<float> times(keys);
    for (std::size_t key = 0; key < keys; ++key) {
        times[key] = static_cast<float>(key) / 30.0f;
    }
    Sequence sequence;
    for (const std::string& joint : joints) {
        NodeSpec spec;
        spec.name = joint;
        const std::size_t node = builder.AddNode(spec);
        std::vector<float> translations(keys * 3);
        for (float& value : translations) {
            value = sequence.Next();
        }
        std::vector<float> rotations(keys * 4);
        for (std::size_t key = 0; key < keys; ++key) {
            float* rotation = &rotations[key * 4];
            float length = 0.0f;
            // Four draws near zero give no dependable direction and could divide by zero below, so
            // they are redrawn while the squared length is under 0.01, a length of 0.1.
            do {
                length = 0.0f;
                for (std::size_t component = 0; component < 4; ++component) {
                    rotation[component] = sequence.Next();
                    length += rotation[component] * rotation[component];
                }
            } while (length < 0.01f);
            for (std::size_t component = 0; component < 4; ++component) {
                rotation[component] /= std::sqrt(length);
            }
        }
        builder.AddChannel(animation, node, "translation", times, translations);
        builder.AddChannel(animation, node, "rotation", times, rotations);
    }
    return builder;
}

}  // namespace fixture
