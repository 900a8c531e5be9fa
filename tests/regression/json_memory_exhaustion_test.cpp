// rapidjson's value pool and string buffer hand out a null block when memory runs out and rapidjson
// then writes through it. A document too large for the memory left must fail to parse with
// OutOfMemory instead, and JSON text too large for it must fail to be written with OutOfMemory.

#include <gtest/gtest.h>

// AddressSanitizer reserves its shadow memory up front and aborts when an allocation fails, so the
// limit is only tried without it.
#if defined(__SANITIZE_ADDRESS__)
#define CLIPWRIGHT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLIPWRIGHT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__unix__) && !defined(CLIPWRIGHT_ADDRESS_SANITIZER)

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "gltf/glb_writer.h"
#include "gltf/parser.h"
#include "support/bytes.h"

namespace {

// Sixteen million characters of small arrays of zeros: a document of about 130 MB of values.
std::string HugeDocument() {
    std::string inner = "[0";
    for (int i = 1; i < 1000; ++i) {
        inner += ",0";
    }
    inner += ']';
    std::string text = R"({"asset":{"version":"2.0"},"extras":[)" + inner;
    for (int i = 1; i < 8000; ++i) {
        text += ',';
        text += inner;
    }
    return text + "]}";
}

// The process's current address space in bytes.
std::size_t AddressSpaceInUse() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) {
        std::abort();
    }
    std::fclose(statm);
    return pages * 4096;
}

// Parses the document with 64 MB of address space to spare, under a budget that never refuses, so that
// memory really runs out: exit code 0 for OutOfMemory.
void ParseWithLittleMemory(Budget::ByteBuffer bytes) {
    const rlim_t limit = AddressSpaceInUse() + (std::size_t{64} << 20);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) {
        std::_Exit(2);
    }
    Budget::ResourceBudget unlimited(std::numeric_limits<std::size_t>::max());
    const Gltf::ParseResult result = Gltf::Parse(std::move(bytes), unlimited);
    std::_Exit(result.error == Gltf::ParseError::OutOfMemory ? 0 : 1);
}

TEST(JsonMemoryExhaustion, ParseFailsInsteadOfWritingThroughNull) {
    Budget::ByteBuffer bytes = fixture::ToByteBuffer(fixture::AsBytes(HugeDocument()));
    EXPECT_EXIT(ParseWithLittleMemory(std::move(bytes)), ::testing::ExitedWithCode(0), "");
}

// Writes a mesh whose target name is 128 MB, as the export writes its file, with 32 MB of address
// space to spare, so that the JSON text cannot grow to hold the name: exit code 0 for OutOfMemory.
void WriteWithLittleMemory() {
    Gltf::Asset asset;
    Gltf::Buffer& buffer = asset.buffers.emplace_back();
    buffer.byteLength = 4;
    buffer.data = std::vector<std::byte>(4);
    asset.meshes.emplace_back().primitives.emplace_back().attributes.emplace_back("POSITION", 0);
    const std::vector<std::string> targetNames = {std::string(std::size_t{128} << 20, 'a')};
    const rlim_t limit = AddressSpaceInUse() + (std::size_t{32} << 20);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) {
        std::_Exit(2);
    }
    const Gltf::WriteResult result = Gltf::WriteGlbConsumingBuffer(asset, "Clipwright", targetNames);
    std::_Exit(result.error == Gltf::WriteError::OutOfMemory && result.bytes.empty() ? 0 : 1);
}

TEST(JsonMemoryExhaustion, WriteFailsInsteadOfWritingThroughNull) {
    EXPECT_EXIT(WriteWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

#else

TEST(JsonMemoryExhaustion, ParseFailsInsteadOfWritingThroughNull) {
    GTEST_SKIP() << "needs a POSIX address-space limit, which AddressSanitizer's shadow memory rules out";
}

TEST(JsonMemoryExhaustion, WriteFailsInsteadOfWritingThroughNull) {
    GTEST_SKIP() << "needs a POSIX address-space limit, which AddressSanitizer's shadow memory rules out";
}

#endif
