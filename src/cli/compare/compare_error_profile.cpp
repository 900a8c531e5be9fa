#include "cli/compare/compare_error_profile.h"

#include <algorithm>

namespace Cli {

ErrorProfile::ErrorProfile(double start, double end) : start_(start), end_(end > start ? end : start + 1.0) {
    bins_.fill(-1.0);
}

void ErrorProfile::Add(double time, double error) {
    const double position = (time - start_) / (end_ - start_) * static_cast<double>(kBins);
    // A position that is not a number (a span too wide for a double) falls into the first bin.
    std::size_t index = 0;
    if (position >= static_cast<double>(kBins)) {
        index = kBins - 1;
    } else if (position > 0.0) {
        index = static_cast<std::size_t>(position);
    }
    double& bin = bins_[index];
    bin = std::max(bin, error);
    largest_ = std::max(largest_, error);
}

double ErrorProfile::BinCentre(std::size_t bin) const {
    return start_ + (end_ - start_) * (static_cast<double>(bin) + 0.5) / static_cast<double>(kBins);
}

}  // namespace Cli
