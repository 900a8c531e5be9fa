// The output is compressed whole, into one buffer of libdeflate's bound beside the content, before it
// is written: writing it (or only counting its length) holds that buffer and small change, never a
// second copy of the content or of the member.

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compressed_file/gzip_file_writer.h"
#include "heap_meter/heap_meter.h"
#include "support/temp_files.h"

namespace {

constexpr std::size_t kContentBytes = std::size_t{16} << 20;
// libdeflate's bound is the content plus a few bytes per block of several kilobytes; one percent
// covers it.
constexpr std::size_t kBoundMargin = kContentBytes / 100;
// Paths, the table of file steps and their closures.
constexpr std::size_t kSmallChange = std::size_t{256} << 10;
constexpr std::size_t kHeapLimit = kContentBytes + kBoundMargin + kSmallChange;

// Bytes deflate cannot shrink, so the member is as large as its bound allows.
std::vector<std::byte> RandomContent() {
    std::mt19937_64 random(17);
    std::vector<std::byte> bytes(kContentBytes);
    for (std::byte& byte : bytes) {
        byte = static_cast<std::byte>(random());
    }
    return bytes;
}

TEST(GzipOutputBound, TheWriteHoldsOneBufferOfTheMembersBound) {
    const std::vector<std::byte> content = RandomContent();
    fixture::TempDir dir;
    const struct {
        std::string name;
        std::function<bool()> call;
    } calls[] = {
        {"ReplaceWithGzip",
         [&] { return CompressedFile::ReplaceWithGzip(dir.File("clip.glb"), content) == CompressedFile::WriteError::None; }},
        {"GzipCompressedSize", [&] { return CompressedFile::GzipCompressedSize(content) > kContentBytes; }},
    };
    for (const auto& c : calls) {
        const heap_meter::PeakHeapMeter meter;
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_LE(meter.PeakAbove(meter.StartBytes()), kHeapLimit) << c.name;
    }
}

}  // namespace
