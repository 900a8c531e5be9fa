#pragma once
// The largest error of one kind over time, across every curve of that kind: the clip's time span cut
// into kBins equal bins, each holding the largest error measured at a time inside it. Its size is
// fixed, whatever the clips hold.

#include <array>
#include <cstddef>

namespace Cli {

class ErrorProfile {
public:
    // Time bins across the clip: about one per two pixels of the page's plot.
    static constexpr std::size_t kBins = 240;

    ErrorProfile() : ErrorProfile(0.0, 1.0) {}
    // `end` above `start`; a span of no length is widened so that every time has a bin.
    ErrorProfile(double start, double end);

    // `error` is not negative (an infinite one stands for a NaN). Times outside the span go to the
    // nearest end bin.
    void Add(double time, double error);

    double Start() const { return start_; }
    double End() const { return end_; }
    // Negative for a bin where nothing was measured.
    double Bin(std::size_t bin) const { return bins_[bin]; }
    double BinCentre(std::size_t bin) const;
    // The largest error of all bins; negative while nothing was measured.
    double Largest() const { return largest_; }

private:
    double start_ = 0.0;
    double end_ = 1.0;
    double largest_ = -1.0;
    std::array<double, kBins> bins_{};
};

}  // namespace Cli
