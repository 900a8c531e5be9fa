/*
 * Keeps a fixed-size table ordered by falling error, placing each new curve by insertion from the
 * back.
 */
#include "cli/compare/compare_worst_curves.h"

namespace Cli {

void WorstCurves::Offer(const WorstCurve& curve) {
    // Negated so that a NaN error is turned away too.
    if (!(curve.error > 0.0)) {
        return;
    }
    std::size_t place = count_;
    while (place > 0 && entries_[place - 1].error < curve.error) {
        --place;
    }
    if (place == kCount) {
        return;
    }
    if (count_ < kCount) {
        ++count_;
    }
    // Shifts from the back; in a full table the smallest entry is overwritten.
    for (std::size_t i = count_ - 1; i > place; --i) {
        entries_[i] = entries_[i - 1];
    }
    entries_[place] = curve;
}

}  // namespace Cli
