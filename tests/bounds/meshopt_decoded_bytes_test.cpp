// The bytes EXT_meshopt_compression views decode into are charged to the file's budget before they are
// allocated: a tiny file declaring a gigabyte of decoded data is refused before anything is decoded or
// allocated, and a view that fits adds only its decoded bytes to the heap.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "budget/resource_budget.h"
#include "gltf/parser.h"
#include "gltf_meshopt/meshopt_view_decoder.h"
#include "heap_meter/heap_meter.h"
#include "support/bytes.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The model of a document this small, the test's own strings and gtest's records.
constexpr std::size_t kSmallDocumentHeap = std::size_t{256} << 10;

std::size_t decodeCalls = 0;

// Stands for the codec: the bound must hold before it is ever called, whatever it does.
int CountedDecode(void*, std::size_t, std::size_t, const unsigned char*, std::size_t) {
    ++decodeCalls;
    return 0;
}
void NoFilter(void*, std::size_t, std::size_t) {}
constexpr Gltf::meshopt::MeshoptCodec kCountingCodec{CountedDecode, CountedDecode, CountedDecode,
                                                     NoFilter,      NoFilter,      NoFilter};
const Gltf::BufferViewDecoder kCountingDecoder = Gltf::meshopt::ViewDecoder(kCountingCodec);

// One animation sampler reading a view of `count` 16-byte elements, compressed into 8 bytes of a data URI.
std::vector<std::byte> FileDeclaring(std::size_t count) {
    const std::string decoded = std::to_string(count * 16);
    return fixture::AsBytes(
        R"({"asset":{"version":"2.0"},"extensionsRequired":["EXT_meshopt_compression"],)"
        R"("buffers":[{"byteLength":8,"uri":"data:;base64,AAAAAAAAAAA="},{"byteLength":)" + decoded + R"(}],)"
        R"("bufferViews":[{"buffer":1,"byteLength":)" + decoded +
        R"(,"extensions":{"EXT_meshopt_compression":{"buffer":0,"byteLength":8,"byteStride":16,"count":)" +
        std::to_string(count) + R"(,"mode":"ATTRIBUTES"}}}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"SCALAR"}],)"
        R"("animations":[{"channels":[],"samplers":[{"input":0,"output":0}]}]})");
}

TEST(MeshoptDecodedBytes, AGigabyteDeclaredByATinyFileIsRefusedBeforeDecoding) {
    Budget::ByteBuffer bytes = fixture::ToByteBuffer(FileDeclaring(std::size_t{1} << 26));
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(bytes.size());
    decodeCalls = 0;
    const heap_meter::PeakHeapMeter meter;
    const Gltf::ParseResult result = Gltf::Parse(std::move(bytes), budget, {}, {.viewDecoder = &kCountingDecoder});
    EXPECT_EQ(result.error, Gltf::ParseError::TooLarge);
    EXPECT_EQ(decodeCalls, 0u);
    EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kSmallDocumentHeap);
}

TEST(MeshoptDecodedBytes, AViewThatFitsAddsItsDecodedBytesToBudgetAndHeap) {
    constexpr std::size_t kDecoded = kMiB;
    Budget::ByteBuffer bytes = fixture::ToByteBuffer(FileDeclaring(kDecoded / 16));
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(bytes.size());
    decodeCalls = 0;
    const heap_meter::PeakHeapMeter meter;
    const Gltf::ParseResult result = Gltf::Parse(std::move(bytes), budget, {}, {.viewDecoder = &kCountingDecoder});
    ASSERT_EQ(result.error, Gltf::ParseError::None);
    EXPECT_EQ(decodeCalls, 1u);
    EXPECT_GE(budget.Used(), kDecoded);
    EXPECT_GE(meter.PeakAbove(meter.StartBytes()), kDecoded);
    EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kDecoded + kSmallDocumentHeap);
}

}  // namespace
