/*
 * Turns the --animation argument into an index or a name, depending on whether it is digits alone.
 */
#include "cli/optimize/animation_choice.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

namespace Cli {

Entry::AnimationChoice ParseAnimationChoice(const std::string& argument) {
    Entry::AnimationChoice choice;
    // "007" gives index 7, while "-1" and an empty argument count as names.
    const bool digits = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (!digits) {
        choice.name = argument;
        return choice;
    }
    const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(), choice.index);
    // On overflow from_chars leaves choice.index unchanged, which would silently select the
    // default animation.
    if (parsed.ec != std::errc()) {
        choice.index = std::numeric_limits<std::size_t>::max();
    }
    return choice;
}

}  // namespace Cli
