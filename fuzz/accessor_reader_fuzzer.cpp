// The accessor reader on fuzzed documents; the seeds carry sparse, strided, normalised and view-less
// accessors in JSON and GLB files.

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "gltf/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Gltf::ParseResult parsed = Gltf::Parse(fuzz::ToBytes(data, size));
    if (parsed.error == Gltf::ParseError::None) {
        fuzz::ReadEveryAccessor(parsed.asset);
    }
    return 0;
}
