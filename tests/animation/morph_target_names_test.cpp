/*
 * Checks the two views of the face target table against each other: a list from slot to name and
 * an index from name back to slot. Sampled slots must agree in both directions, lookup must match
 * a name character for character, and a small table built in the test shows what a repeated name
 * does to the index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/morph_target_names.h"

namespace {

using Animation::MorphTargetNames;

TEST(MorphTargetNames, FaceTargetsFillEverySlotInOrder) {
    const auto& table = MorphTargetNames();
    ASSERT_EQ(table.list.size(), 104u);
    const std::vector<std::pair<std::string, std::size_t>> slots = {
        {"browLowererL", 0}, {"c_jawDrop", 20}, {"eyeOpenL", 29}, {"tongueDown", 89}, {"tongueThinner", 96},
        {"LookDown", 97},    {"LookLeft", 100}, {"Hat", 101},     {"Mask", 103},
    };
    for (const auto& [name, slot] : slots) {
        EXPECT_EQ(table.list[slot], name);
        ASSERT_EQ(table.index.count(name), 1u) << name;
        EXPECT_EQ(table.index.at(name), slot) << name;
    }
    // A repeated name would share one index entry, so an index as long as the list rules out
    // duplicates.
    EXPECT_EQ(table.index.size(), 104u) << "every face target name is distinct";
}

TEST(MorphTargetNames, LookupIsExact) {
    const auto& index = MorphTargetNames().index;
    for (const char* near : {"browlowererl", "BrowLowererL", "jawOpen ", " jawOpen", "mask"}) {
        EXPECT_EQ(index.count(near), 0u) << near;
    }
}

TEST(MorphTargetNames, RepeatedNameMapsToItsLastSlot) {
    const std::string_view names[] = {"a", "b", "a"};
    const Animation::MorphTargetNameTable table = Animation::BuildMorphTargetNameTable(names);
    EXPECT_EQ(table.list, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(table.index.at("a"), 2u);
    EXPECT_EQ(table.index.at("b"), 1u);
    EXPECT_EQ(table.index.size(), 2u);
}

}  // namespace
