/*
 * Checks that a buffer deflated in chunks on several threads comes out as one ordinary gzip member
 * holding exactly that buffer. Generated contents go through ParallelGzipMember with a
 * parallel-for that counts its calls and items, which shows whether the chunked path was taken.
 * The result is then inflated with zlib, compared with a serial or whole-buffer compression, or
 * handed to Python's readers. Further tests cover matches that reach into an earlier chunk and a
 * parallel-for that throws.
 */
#include "cli/shared/parallel_gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/shared/thread_pool.h"
#include "support/temp_files.h"

namespace {

using CompressedFile::DeflatedMember;
using CompressedFile::DeflateOutcome;

// Small chunks, so that a dictionary spans several earlier chunks and many chunks stay cheap.
constexpr std::size_t kChunk = 16 * 1024;

// A view only: the member must outlive the span.
std::span<const std::byte> Bytes(const DeflatedMember& member) { return {member.bytes.get(), member.size}; }

// The content of `stream` when it is exactly one gzip member: zlib's inflate, reading gzip only, must
// reach the member's end (its CRC-32 and length checked) at the stream's last byte.
std::optional<std::vector<std::byte>> InflateOneMember(std::span<const std::byte> stream, std::size_t expected) {
    // Window bits of 15 allow the full 32 KiB window, and the added 16 makes zlib accept a gzip
    // wrapper and nothing else.
    z_stream inflater{};
    if (inflateInit2(&inflater, 16 + 15) != Z_OK) {
        return std::nullopt;
    }
    // The spare byte keeps the output buffer non-empty when the expected content is empty, and
    // lets content one byte too long show up as a difference instead of being cut to fit.
    std::vector<std::byte> content(expected + 1);
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(stream.data()));
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(content.data());
    inflater.avail_out = static_cast<uInt>(content.size());
    const int status = inflate(&inflater, Z_FINISH);
    // Input left over after the end of the stream means a second member or stray bytes, so it
    // counts as a failure.
    const bool whole = status == Z_STREAM_END && inflater.avail_in == 0;
    content.resize(inflater.total_out);
    inflateEnd(&inflater);
    if (!whole) {
        return std::nullopt;
    }
    return content;
}

// The fixed seed gives the same bytes on every run, so sizes and outcomes are repeatable.
std::vector<std::byte> RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::byte> bytes(size);
    for (std::byte& byte : bytes) {
        byte = static_cast<std::byte>(random());
    }
    return bytes;
}

// Floats in slow curves and their JSON-like labels: what a clip's buffer looks like to deflate.
std::vector<std::byte> ClipLikeBytes(std::size_t size) {
    std::vector<std::byte> bytes;
    bytes.reserve(size);
    for (std::uint32_t i = 0; bytes.size() < size; ++i) {
        const std::string label = "{\"joint\":" + std::to_string(i % 97) + ",\"key\":" + std::to_string(i) + "}";
        for (const char c : label) {
            bytes.push_back(static_cast<std::byte>(c));
        }
        // The product wraps at 32 bits and its top 12 bits, 0 to 4095, are added to the bit
        // pattern of 1.0f, giving floats just above 1. For i = 1 that is 2531, so the value is
        // 0x3f8009e3, appended low byte first as e3 09 80 3f.
        const std::uint32_t value = 0x3f800000u + (i * 2654435761u >> 20);
        for (int b = 0; b < 4; ++b) {
            bytes.push_back(static_cast<std::byte>(value >> (8 * b)));
        }
    }
    // The last record may overshoot the size and is cut here.
    bytes.resize(size);
    return bytes;
}

std::vector<std::byte> LongRuns(std::size_t size) {
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Runs of 50000 equal bytes are longer than a 16384-byte chunk and do not end on chunk
        // borders, so some chunks hold a single value and others a change of value.
        bytes[i] = static_cast<std::byte>(i / 50000);
    }
    return bytes;
}

class ParallelGzip : public testing::Test {
protected:
    Cli::ThreadPool pool_{3};
    std::size_t calls_ = 0;
    std::size_t items_ = 0;
    // The counters are raised before the items are handed to the pool, never inside an item, so
    // they need no lock.
    const Cli::ParallelForFunction parallelFor_ = [this](std::size_t count, const std::function<void(std::size_t)>& item) {
        ++calls_;
        items_ += count;
        pool_.ParallelFor(count, item);
    };
};

TEST_F(ParallelGzip, EverySizeAndKindIsOneMemberOfTheContent) {
    struct Case {
        const char* name;
        std::vector<std::byte> content;
        std::size_t chunks;  // the parallel items; 0: compressed whole
        unsigned workers = 4;
    };
    // Chunking starts at four full chunks and four workers: 65535 bytes are compressed whole,
    // 65536 give 4 items, and 65537 give 5, the last holding one byte. The same 37 chunks and 123
    // bytes make 38 items with four workers but none with three.
    const Case cases[] = {
        {"empty", {}, 0},
        {"one byte", RandomBytes(1, 1), 0},
        {"one chunk", ClipLikeBytes(kChunk), 0},
        {"one chunk and a byte", ClipLikeBytes(kChunk + 1), 0},
        {"just under four chunks", ClipLikeBytes(4 * kChunk - 1), 0},
        {"four chunks", ClipLikeBytes(4 * kChunk), 4},
        {"four chunks and a byte", ClipLikeBytes(4 * kChunk + 1), 5},
        {"many chunks", ClipLikeBytes(37 * kChunk + 123), 38},
        {"many chunks, too few workers", ClipLikeBytes(37 * kChunk + 123), 0, 3},
        {"random bytes", RandomBytes(9 * kChunk + 5, 2), 10},
        {"long runs", LongRuns(40 * kChunk), 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the counts start again for each.
        calls_ = 0;
        items_ = 0;
        const DeflatedMember member = Cli::ParallelGzipMember(c.content, parallelFor_, c.workers, kChunk);
        ASSERT_EQ(member.outcome, DeflateOutcome::Done);
        const std::optional<std::vector<std::byte>> content = InflateOneMember(Bytes(member), c.content.size());
        ASSERT_TRUE(content.has_value());
        EXPECT_TRUE(*content == c.content);
        EXPECT_EQ(items_, c.chunks);
        if (c.chunks == 0) {
            // The library's own member, byte for byte.
            EXPECT_EQ(calls_, 0u);
            const DeflatedMember whole = CompressedFile::DeflateGzipMember(c.content);
            ASSERT_EQ(whole.outcome, DeflateOutcome::Done);
            EXPECT_TRUE(std::ranges::equal(Bytes(member), Bytes(whole)));
        } else {
            // The chunks are joined in order whichever thread deflated them, and in whatever order.
            const Cli::ParallelForFunction backwards = [](std::size_t count, const std::function<void(std::size_t)>& item) {
                // Testing before the decrement visits count - 1 down to 0 without the unsigned
                // index wrapping inside the body.
                for (std::size_t i = count; i-- > 0;) {
                    item(i);
                }
            };
            const DeflatedMember serial = Cli::ParallelGzipMember(c.content, backwards, c.workers, kChunk);
            EXPECT_TRUE(std::ranges::equal(Bytes(member), Bytes(serial)));
        }
    }
}

TEST_F(ParallelGzip, MatchesReachBackIntoThePreviousChunk) {
    // Random bytes, each chunk a copy of the one before: without the preceding 32 KiB as dictionary
    // every chunk would be stored at its full length.
    const std::vector<std::byte> block = RandomBytes(kChunk, 3);
    std::vector<std::byte> content;
    for (int i = 0; i < 8; ++i) {
        content.insert(content.end(), block.begin(), block.end());
    }
    const DeflatedMember member = Cli::ParallelGzipMember(content, parallelFor_, 4, kChunk);
    ASSERT_EQ(member.outcome, DeflateOutcome::Done);
    // Eight chunks hold 131072 bytes. The first cannot shrink and takes about 16384, which leaves
    // less than another 16384 for the seven copies together.
    EXPECT_LT(member.size, 2 * kChunk);
    // An empty optional never equals a vector, so this also fails when the stream is not one whole
    // member.
    EXPECT_TRUE(InflateOneMember(Bytes(member), content.size()) == content);
}

TEST_F(ParallelGzip, PythonsReadersTakeTheWholeContent) {
#ifdef _WIN32
    GTEST_SKIP() << "no Python beside the Windows build";
#else
    // At the default chunk length, as the command writes it.
    const std::vector<std::byte> content = ClipLikeBytes(5 * Cli::kGzipChunkBytes + 777);
    const DeflatedMember member = Cli::ParallelGzipMember(content, parallelFor_, 4);
    ASSERT_EQ(member.outcome, DeflateOutcome::Done);
    // Five default chunks and 777 bytes make six items; without this check Python might be reading
    // a member that was compressed whole.
    ASSERT_EQ(items_, 6u);
    const fixture::TempDir dir;
    fixture::WriteFileBytes(dir.File("clip.glb.gz"), Bytes(member));
    fixture::WriteFileBytes(dir.File("clip.glb"), content);
    // gzip.decompress reads every member; zlib's decompressor object stops after the first and keeps
    // what follows it as unused data, which must be nothing.
    const std::string script =
        "import gzip, sys, zlib\n"
        "packed = open(sys.argv[1], 'rb').read()\n"
        "content = open(sys.argv[2], 'rb').read()\n"
        "first = zlib.decompressobj(wbits=31)\n"
        "ok = (gzip.decompress(packed) == content and zlib.decompress(packed, wbits=31) == content\n"
        "      and first.decompress(packed) == content and first.eof and first.unused_data == b'')\n"
        "sys.exit(0 if ok else 3)\n";
    fixture::WriteFileBytes(dir.File("check.py"), std::as_bytes(std::span(script)));
    const std::string command = "python3 '" + dir.File("check.py").string() + "' '" + dir.File("clip.glb.gz").string() +
                                "' '" + dir.File("clip.glb").string() + "'";
    // A mismatch exits with 3, and a Python exception or a missing python3 also gives a non-zero
    // status, so each of them fails the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
#endif
}

TEST_F(ParallelGzip, AFailingParallelForIsAnOutcome) {
    // Four chunks with four workers is the smallest input that is chunked; a shorter one would
    // never call the throwing function.
    const std::vector<std::byte> content = ClipLikeBytes(4 * kChunk);
    const Cli::ParallelForFunction outOfMemory = [](std::size_t, const std::function<void(std::size_t)>&) {
        throw std::bad_alloc();
    };
    // The exception must not escape: bad_alloc becomes OutOfMemory, while the runtime_error below
    // becomes DeflateFailed with no bytes attached.
    EXPECT_EQ(Cli::ParallelGzipMember(content, outOfMemory, 4, kChunk).outcome, DeflateOutcome::OutOfMemory);
    const Cli::ParallelForFunction broken = [](std::size_t, const std::function<void(std::size_t)>&) {
        throw std::runtime_error("no thread");
    };
    const DeflatedMember member = Cli::ParallelGzipMember(content, broken, 4, kChunk);
    EXPECT_EQ(member.outcome, DeflateOutcome::DeflateFailed);
    EXPECT_EQ(member.bytes, nullptr);
}

}  // namespace
