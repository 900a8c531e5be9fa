/*
 * Suggests a face target for a name that is not one. NearestFaceName reduces the name and each
 * face target to the form NormalizedTargetName gives, so that spelling conventions cost no edits,
 * and keeps the target with the smallest EditDistance within a limit set by the form's length.
 */
#include "cli/shared/nearest_face_name.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "animation/morph_target_names.h"

namespace Cli {
namespace {

bool IsSeparator(char c) { return c == '_' || c == '-' || c == '.' || c == ' '; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Levenshtein distance, given up past `limit` (which it then returns plus one).
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
    // The lengths' difference is the least number of edits possible, so the table can be skipped.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) {
        return limit + 1;
    }
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row is kept: `diagonal` holds the previous row's value at j - 1, which the loop has
        // already overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            best = std::min(best, row[j]);
        }
        // No later row can have a smaller minimum than this one, so the result is past the limit
        // too.
        if (best > limit) {
            return limit + 1;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NormalizedTargetName(std::string_view name) {
    // A single-letter side is a suffix only when set apart: upper case, or after a separator.
    std::string_view side;
    // The size test keeps the look at the character before the last in range, and leaves a name
    // that is just "L" without a side.
    if (name.size() > 1 && (name.back() == 'L' || name.back() == 'R' ||
                            ((name.back() == 'l' || name.back() == 'r') && IsSeparator(name[name.size() - 2])))) {
        side = name.back() == 'L' || name.back() == 'l' ? "left" : "right";
        name.remove_suffix(1);
    }
    std::string form;
    for (const char c : name) {
        if (!IsSeparator(c)) {
            form += Lower(c);
        }
    }
    return form + std::string(side);
}

std::optional<std::string_view> NearestFaceName(std::string_view name) {
    const Animation::MorphTargetNameTable& table = Animation::MorphTargetNames();
    if (table.index.find(std::string(name)) != table.index.end()) {
        return std::nullopt;
    }
    const std::string form = NormalizedTargetName(name);
    // Short forms get one edit, since two would bring unrelated names within reach: "jawopen" has
    // seven letters, so "jawopn" is near enough and "jawpn" is not.
    const std::size_t limit = form.size() >= 8 ? 2 : 1;
    std::optional<std::string_view> nearest;
    // Starting one past the limit lets the strict comparison below reject targets that are too far
    // and keep the first of equals.
    std::size_t nearestDistance = limit + 1;
    for (const std::string_view face : Animation::kFaceMorphTargets) {
        const std::size_t distance = EditDistance(form, NormalizedTargetName(face), limit);
        if (distance < nearestDistance) {
            nearest = face;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace Cli
