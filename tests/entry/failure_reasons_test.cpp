// The reason builders of the pipeline's refusals: figures in the units a reason gives them, and the
// cause added only when there is one.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry/pipeline.h"

namespace {

TEST(FailureReasons, ByteSizesInTheirUnit) {
    // Pairs on both sides of a unit change: 1023 stays in bytes, 1024 becomes 1.0 KiB. Small
    // figures carry one decimal (1536 / 1024 = 1.5), larger ones such as 100 KiB none. The last
    // size is exactly 1.25 GiB, a tie that comes out as 1.2.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, "0 bytes"},          {1, "1 byte"},
        {1023, "1023 bytes"},    {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},       {100 * 1024, "100 KiB"},
        {std::size_t{96} << 20, "96 MiB"}, {(std::size_t{1} << 30) + (std::size_t{1} << 28), "1.2 GiB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Entry::ByteSize(bytes), text) << bytes;
    }
}

TEST(FailureReasons, KeyBudgetReasonGivesTheFiguresAndForALongClipTheAdvice) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case {
        Serialization::KeyBudgetExcess excess;
        std::string reason;
    };
    // Each excess holds the bytes counted, whether that count is only a lower bound ("at least"),
    // the budget, and the clip's length in seconds. 1288 MiB / 1024 is 1.26, given as 1.3 GiB, and
    // 2760 s / 60 is 46 minutes. A clip of 599 s is still too short for the advice to split and
    // gets the other ending.
    const std::vector<Case> cases = {
        {{1288 * kMiB, false, 96 * kMiB, 2760.0f},
         "animation refused: its channels would hold 1.3 GiB of keys, over the 96 MiB this file's budget allows (a "
         "clip this long, 46 minutes, is best split into shorter clips)"},
        {{40 * kMiB, true, 33 * kMiB, 2.0f},
         "animation refused: its channels would hold at least 40 MiB of keys, over the 33 MiB this file's budget "
         "allows: far more keys than the file holds"},
        {{40 * kMiB, false, 33 * kMiB, 599.0f},
         "animation refused: its channels would hold 40 MiB of keys, over the 33 MiB this file's budget allows: far "
         "more keys than the file holds"},
        // Nothing counted (a refusal without figures): the plain reason.
        {{}, "animation refused: its channels would hold more keys than the file's budget allows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Entry::AnimationTooLargeReason(c.excess), c.reason);
    }
}

TEST(FailureReasons, KeyTimesReasonNamesMergedNodesOnlyWhenThereAreSeveral) {
    using Entry::Failure;
    // The failure picks the opening words; the name and the count of merged nodes make the part in
    // brackets. An empty name is spelled out, since printing it would leave a gap, and a default
    // value drops the brackets altogether.
    EXPECT_EQ(Entry::KeyTimesReason(Failure::ReductionRefused, {"", 22}),
              "keyframe reduction refused: key times not increasing or outside the clip (22 animated nodes share "
              "the empty name, so their channels merge into one joint)");
    EXPECT_EQ(Entry::KeyTimesReason(Failure::AdditiveRefused, {"Arm", 3}),
              "additive conversion refused: key times not increasing or outside the clip (3 animated nodes are "
              "named Arm, so their channels merge into one joint)");
    EXPECT_EQ(Entry::KeyTimesReason(Failure::ReductionRefused, {}),
              "keyframe reduction refused: key times not increasing or outside the clip");
}

}  // namespace
