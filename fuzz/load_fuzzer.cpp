// The loader on raw file bytes. Content that is not itself compressed is also loaded wrapped in gzip
// and in zlib, which must give the same outcome as the plain bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"
#include "fuzz_checks.h"
#include "serialization/import/gltf_import.h"

namespace {

using Serialization::LoadedGLTF;

std::vector<std::byte> ZlibCompress(const std::vector<std::byte>& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::byte> compressed(length);
    const int status = compress(reinterpret_cast<Bytef*>(compressed.data()), &length,
                                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
    fuzz::Require(status == Z_OK);
    compressed.resize(length);
    return compressed;
}

// The parts of a load the later stages use, compared between the stored forms.
void RequireSameLoad(const std::unique_ptr<LoadedGLTF>& plain, const std::unique_ptr<LoadedGLTF>& wrapped) {
    fuzz::Require((plain == nullptr) == (wrapped == nullptr));
    if (plain == nullptr) {
        return;
    }
    const Gltf::Asset& a = plain->asset;
    const Gltf::Asset& b = wrapped->asset;
    fuzz::Require(a.nodes.size() == b.nodes.size() && a.accessors.size() == b.accessors.size() &&
                  a.animations.size() == b.animations.size() && a.meshes.size() == b.meshes.size() &&
                  a.buffers.size() == b.buffers.size());
    for (std::size_t mesh = 0; mesh < a.meshes.size(); ++mesh) {
        fuzz::Require(a.meshes[mesh].targetNames == b.meshes[mesh].targetNames);
    }
    fuzz::Require(plain->nodeNameOverrides == wrapped->nodeNameOverrides);
}

// Extras entries only ever name objects the asset has.
void RequireExtrasInRange(const LoadedGLTF& loaded) {
    for (const auto& [node, name] : loaded.nodeNameOverrides) {
        fuzz::Require(node < loaded.asset.nodes.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::byte> bytes = fuzz::ToBytes(data, size);
    const std::unique_ptr<LoadedGLTF> plain = Serialization::GLTFImport::LoadGLTFFromMemory(bytes);
    if (plain) {
        RequireExtrasInRange(*plain);
        fuzz::ReadEveryAccessor(plain->asset);
    }
    if (CompressedFile::DetectCompression(bytes) != CompressedFile::Compression::None) {
        return 0;
    }
    const std::vector<std::byte> gzip = CompressedFile::GzipCompress(bytes);
    fuzz::Require(!gzip.empty());
    RequireSameLoad(plain, Serialization::GLTFImport::LoadGLTFFromMemory(gzip));
    RequireSameLoad(plain, Serialization::GLTFImport::LoadGLTFFromMemory(ZlibCompress(bytes)));
    return 0;
}
