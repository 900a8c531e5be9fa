// The heap meter itself: the bound tests rely on it seeing every block the library takes.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "heap_meter/heap_meter.h"

namespace {

TEST(HeapMeter, SeesAPeakThatIsGivenBack) {
    const heap_meter::PeakHeapMeter meter;
    {
        std::vector<char> block(std::size_t{8} << 20);
        block.back() = 1;
    }
    EXPECT_GE(meter.PeakAbove(meter.StartBytes()), std::size_t{8} << 20);
    EXPECT_LT(heap_meter::LiveHeapBytes(), meter.StartBytes() + (std::size_t{1} << 20));
}

}  // namespace
