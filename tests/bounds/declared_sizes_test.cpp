// Counts and lengths a file declares far beyond its bytes allocate nothing up front: the parse fails
// or gives a model whose readers read inside the bytes, and the heap stays at a few kilobytes.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/accessor_reader.h"
#include "gltf/parser.h"
#include "heap_meter/heap_meter.h"
#include "support/bytes.h"

namespace {

// A tiny document's model, readers and the test's own strings.
constexpr std::size_t kHeapLimit = std::size_t{256} << 10;

std::string WithAsset(const std::string& members) { return R"({"asset":{"version":"2.0"},)" + members + "}"; }

TEST(DeclaredSizes, HugeDeclaredSizesAllocateNothing) {
    const std::vector<std::string> members = {
        R"("buffers":[{"byteLength":18446744073709551615,"uri":"data:;base64,AAAA"}])",
        R"("accessors":[{"componentType":5126,"count":18446744073709551615,"type":"MAT4"}])",
        R"("accessors":[{"componentType":5126,"count":1,"type":"SCALAR","sparse":{"count":18446744073709551615,)"
        R"("indices":{"bufferView":0,"componentType":5125},"values":{"bufferView":0}}}],)"
        R"("buffers":[{"byteLength":4,"uri":"data:;base64,AAAAAA=="}],"bufferViews":[{"buffer":0,"byteLength":4}])",
        R"("accessors":[{"componentType":5126,"count":4294967295,"type":"VEC4"}],)"
        R"("buffers":[{"byteLength":4,"uri":"data:;base64,AAAAAA=="}])",
    };
    for (const std::string& member : members) {
        Budget::ByteBuffer bytes = fixture::ToByteBuffer(fixture::AsBytes(WithAsset(member)));
        const heap_meter::PeakHeapMeter meter;
        const Gltf::ParseResult result = Gltf::Parse(std::move(bytes));
        for (std::size_t accessor = 0; accessor < result.asset.accessors.size(); ++accessor) {
            for (const std::size_t components : {1u, 3u, 4u}) {
                EXPECT_FALSE(Gltf::AccessorReader::Create(result.asset, accessor, components)) << member;
            }
        }
        EXPECT_LT(meter.PeakAbove(meter.StartBytes()), kHeapLimit) << member;
    }
}

}  // namespace
