// An output large enough to be compressed on several threads: still one gzip member, whose content is
// a single thread's and the library's, and whose size is the one reported.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "clipwright.h"
#include "cli_fixtures.h"
#include "run_command.h"
#include "support/compression.h"
#include "support/jittery_clip.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using fixture::Container;

// Below four chunks of 16 KiB of GLB the command compresses whole, as the library does.
constexpr std::size_t kChunkedFrom = 4 * 16 * 1024;

TEST(LargeOutput, ManyThreadsWriteOneGzipMemberHoldingTheLibrarysGlb) {
    const fixture::TempDir dir;
    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    const std::filesystem::path input =
        fixture::JitteryClip({"Hips", "Spine", "Head"}, 20000).WriteFile(dir.File("clip.glb"), Container::Glb);
    const std::filesystem::path library = dir.File("library.glb");
    std::filesystem::copy_file(input, library);
    ASSERT_TRUE(OptimizeAnimation(library.string().c_str(), skeleton.c_str(), 4, false));
    const std::string serial = dir.File("serial.glb").string();
    const std::string parallel = dir.File("parallel.glb").string();

    const auto serialRun = RunClipwright({"-j", "1", "-s", skeleton, "-o", serial, input.string()});
    ASSERT_EQ(serialRun.exitCode, 0) << serialRun.err;
    const auto dryRun = RunClipwright({"-j", "8", "-n", "--json", "-s", skeleton, "-o", parallel, input.string()});
    ASSERT_EQ(dryRun.exitCode, 0) << dryRun.err;
    const auto parallelRun = RunClipwright({"-j", "8", "--json", "-s", skeleton, "-o", parallel, input.string()});
    ASSERT_EQ(parallelRun.exitCode, 0) << parallelRun.err;

    const std::vector<std::byte> libraryBytes = fixture::ReadFileBytes(library);
    const std::vector<std::byte> serialBytes = fixture::ReadFileBytes(serial);
    const std::vector<std::byte> parallelBytes = fixture::ReadFileBytes(parallel);
    const std::optional<std::vector<std::byte>> glb = fixture::GunzipSingleMember(libraryBytes);
    ASSERT_TRUE(glb);
    ASSERT_GT(glb->size(), kChunkedFrom);
    // One thread compresses whole, byte for byte as the library.
    EXPECT_TRUE(serialBytes == libraryBytes);
    const std::optional<std::vector<std::byte>> parallelGlb = fixture::GunzipSingleMember(parallelBytes);
    ASSERT_TRUE(parallelGlb) << "not exactly one complete gzip member";
    EXPECT_TRUE(*parallelGlb == *glb);
    if (std::thread::hardware_concurrency() >= 4) {
        // Compressed in chunks, which zlib deflates otherwise than libdeflate.
        EXPECT_FALSE(parallelBytes == libraryBytes);
    }

    const auto predicted = cli_test::JsonLines(dryRun.out);
    const auto written = cli_test::JsonLines(parallelRun.out);
    ASSERT_FALSE(predicted.empty());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0]["bytesAfter"].GetUint64(), parallelBytes.size());
    EXPECT_EQ(predicted[0]["bytesAfter"].GetUint64(), parallelBytes.size());
}

}  // namespace
