#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "animation/morph_target_names.h"

namespace {

// The rows "| SLOT | `NAME` |" of the document's table, in the order they stand, as "SLOT NAME".
std::vector<std::string> DocumentedRows(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << "cannot read " << path;
    const std::regex row(R"(^\| *(\d+) *\| *`([^`]*)` *\|\s*$)");
    std::vector<std::string> rows;
    std::smatch match;
    for (std::string line; std::getline(file, line);) {
        if (std::regex_match(line, match, row)) {
            rows.push_back(match[1].str() + " " + match[2].str());
        }
    }
    return rows;
}

// The document modders look names up in lists exactly the library's table, slot for slot, so that a
// name added, renamed or moved in the table cannot leave the document behind.
TEST(FaceNamesDocument, ListsTheTableSlotForSlot) {
    const auto& table = Animation::MorphTargetNames().list;
    std::vector<std::string> expected;
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        expected.push_back(std::to_string(slot) + " " + table[slot]);
    }
    const std::vector<std::string> documented = DocumentedRows(CLIPWRIGHT_FACE_NAMES_DOCUMENT);
    // The first row that differs says what to mend; the rows after a missing one all differ.
    for (std::size_t row = 0; row < std::max(documented.size(), expected.size()); ++row) {
        const std::string has = row < documented.size() ? documented[row] : "(no row)";
        const std::string wants = row < expected.size() ? expected[row] : "(no slot)";
        ASSERT_EQ(has, wants) << "row " << row << " of " << CLIPWRIGHT_FACE_NAMES_DOCUMENT
                              << ", which lists the table of src/animation/morph_target_names.cpp as "
                              << "\"| SLOT | `NAME` |\" rows in slot order";
    }
}

}  // namespace
