/*
 * Builds the capped list: Add appends a name or counts it as omitted, and Text adds that count.
 */
#include "cli/shared/name_list.h"

namespace Cli {
namespace {

constexpr std::string_view kSeparator = ", ";

}  // namespace

void NameList::Add(std::string_view name) {
    const std::size_t separator = listed_ == 0 ? 0 : kSeparator.size();
    // Testing the name's own size first keeps the sum from overflowing.
    const bool fits = name.size() <= kMaxBytes && text_.size() + separator + name.size() <= kMaxBytes;
    // After one omission even short names are only counted, so the list has no gaps.
    if (omitted_ > 0 || listed_ == kMaxNames || !fits) {
        ++omitted_;
        return;
    }
    text_.append(kSeparator.substr(0, separator));
    text_.append(name);
    ++listed_;
}

std::string NameList::Text() const {
    if (omitted_ == 0) {
        return text_;
    }
    return text_ + (listed_ == 0 ? "" : ", ") + "... and " + std::to_string(omitted_) + " more";
}

}  // namespace Cli
