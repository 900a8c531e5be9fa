#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compressed_file/gzip_file_writer.h"
#include "stream_fixtures.h"

namespace CompressedFile {
namespace {

// Counting must agree with the member itself, also when deflate hands it on in several blocks.
TEST(GzipCompressedSize, IsTheLengthOfTheMember) {
    const struct {
        std::string name;
        std::vector<std::byte> content;
    } cases[] = {
        {"empty", {}},
        {"repetitive", compressed_file_test::RepetitiveBytes(100'000)},
        {"several output blocks", compressed_file_test::RandomBytes(3 << 20, 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GzipCompressedSize(c.content), GzipCompress(c.content).size()) << c.name;
    }
}

}  // namespace
}  // namespace CompressedFile
