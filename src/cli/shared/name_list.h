#pragma once
// A comma-separated list of names for one line of a human report, kept short whatever the file holds:
// it lists at most kMaxNames names in at most kMaxBytes bytes, in the order they are added, and counts
// the names after the first one that did not fit.

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/shared/human_text.h"

namespace Cli {

class NameList {
public:
    static constexpr std::size_t kMaxNames = 16;
    static constexpr std::size_t kMaxBytes = 480;

    void Add(std::string_view name);
    bool Empty() const { return listed_ == 0 && omitted_ == 0; }
    // "a, b, c", or "a, b, ... and 7 more" once names were left out.
    std::string Text() const;

private:
    std::string text_;
    std::size_t listed_ = 0;
    std::size_t omitted_ = 0;
};

// The Text of a NameList of `names` as the human reports quote them (HumanText of each).
template <typename Names>
std::string HumanNames(const Names& names) {
    NameList list;
    for (const auto& name : names) {
        list.Add(HumanText(name));
    }
    return list.Text();
}

}  // namespace Cli
