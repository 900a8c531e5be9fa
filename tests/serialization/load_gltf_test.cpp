/*
 * Runs the glTF loader on small documents and checks what comes back. Inputs come from the fixture
 * builder or from literal JSON, are passed in as a file path or as bytes in memory, and give
 * either a loaded document or a null result with an error code. Output variables often start at a
 * value the case does not expect, so a pass also shows that the loader wrote them. The descriptor
 * test runs its load in a forked child and gets the error code back as the exit status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "import_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using fixture::Container;
using fixture::GltfBuilder;
using fixture::Storage;
using Serialization::GLTFImport;
using Serialization::LoadedGLTF;

// Holds one of each thing Summary reports on: a mesh with two target names, a node whose original
// name differs from its name, an animation and its data. A loss in any of these changes the
// summary text.
GltfBuilder ClipDocument() {
    GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "eyeUp"});
    const std::size_t head = builder.AddNode({.name = "Head.001", .translation = {{1.0f, 2.0f, 3.0f}},
                                              .originalName = "Head", .mesh = 0});
    const std::size_t animation = builder.AddAnimation("walk");
    // Two key times need two translations of three floats each, hence six values.
    builder.AddChannel(animation, head, "translation", {0.0f, 1.0f}, {0, 0, 0, 1, 1, 1});
    return builder;
}

// The parts of a load later stages read, in a form tests can compare.
std::string Summary(const LoadedGLTF& loaded) {
    std::string text = std::to_string(loaded.asset.nodes.size()) + " nodes, " +
                       std::to_string(loaded.asset.accessors.size()) + " accessors, " +
                       std::to_string(loaded.asset.animations.size()) + " animations;";
    for (const auto& [node, name] : loaded.nodeNameOverrides) {
        text += " node " + std::to_string(node) + "=" + name;
    }
    for (std::size_t mesh = 0; mesh < loaded.asset.meshes.size(); ++mesh) {
        // A mesh without names adds nothing to the text, while an empty list still adds its "mesh
        // N=" prefix, so the two stay distinguishable.
        if (const auto& names = loaded.asset.meshes[mesh].targetNames) {
            text += " mesh " + std::to_string(mesh) + "=";
            for (const std::string& name : *names) {
                text += name + ",";
            }
        }
    }
    for (std::size_t b = 0; b < loaded.asset.buffers.size(); ++b) {
        const auto bytes = Gltf::BufferBytes(loaded.asset, b);
        // A buffer with no bytes reads "none", which differs from the "0" of an empty one.
        text += " buffer " + (bytes ? std::to_string(bytes->size()) : std::string("none"));
    }
    return text;
}

TEST(LoadGLTF, StoredFormsLoadIdenticallyWhateverTheFileName) {
    const GltfBuilder builder = ClipDocument();
    fixture::TempDir dir;
    const std::string expected = Summary(*import_test::Load(builder));
    struct Case {
        const char* file;
        Container container;
        Storage storage;
    };
    // Several names disagree with their contents: "binary.txt" is a zlib-compressed GLB and
    // "binary.gltf.gz" holds a GLB, not JSON. A loader that chose its parser by extension would
    // fail here.
    const Case cases[] = {
        {"plain.gltf", Container::Json, Storage::Plain},   {"gzip.gltf", Container::Json, Storage::Gzip},
        {"zlib.bin", Container::Json, Storage::Zlib},      {"binary.glb", Container::Glb, Storage::Plain},
        {"binary.gltf.gz", Container::Glb, Storage::Gzip}, {"binary.txt", Container::Glb, Storage::Zlib},
    };
    for (const Case& c : cases) {
        const auto path = builder.WriteFile(dir.File(c.file), c.container, c.storage);
        // Starts as an error so that the check for None below proves a successful load resets it.
        Serialization::LoadError error = Serialization::LoadError::CannotRead;
        const auto loaded = GLTFImport::LoadGLTF(path, {}, &error);
        ASSERT_TRUE(loaded) << c.file;
        EXPECT_EQ(error, Serialization::LoadError::None);
        EXPECT_EQ(Summary(*loaded), expected) << c.file;
    }
}

TEST(LoadGLTF, FailuresGiveAnEmptyResult) {
    fixture::TempDir dir;
    const auto glb = ClipDocument().Glb();
    std::vector<std::byte> truncatedGzip = fixture::GzipBytes(glb);
    // Half of the compressed stream keeps the gzip header, so the data is still recognised as gzip
    // but ends early.
    truncatedGzip.resize(truncatedGzip.size() / 2);
    std::vector<std::byte> corruptZlib = fixture::ZlibBytes(glb);
    // Starting at offset 4 leaves the two-byte zlib header intact; bytes 4, 11, 18 and so on are
    // overwritten. The stream is still taken for zlib and fails while being unpacked.
    for (std::size_t i = 4; i < corruptZlib.size(); i += 7) {
        corruptZlib[i] = std::byte{0x55};
    }
    std::vector<std::byte> trailingGarbage = fixture::GzipBytes(glb);
    trailingGarbage.push_back(std::byte{'x'});
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
        Serialization::LoadError error;
    };
    // Damage inside a compressed wrapper is reported as CorruptCompression, and damage to
    // uncompressed data as NotGltf. The invalid JSON lacks its last closing brace, and the
    // truncated GLB keeps its header but only half of its bytes.
    const Case cases[] = {
        {"empty file", {}, Serialization::LoadError::NotGltf},
        {"not glTF", fixture::AsBytes("hello, world"), Serialization::LoadError::NotGltf},
        {"invalid JSON", fixture::AsBytes("{\"asset\":{\"version\":\"2.0\"}"), Serialization::LoadError::NotGltf},
        {"truncated gzip", truncatedGzip, Serialization::LoadError::CorruptCompression},
        {"corrupt zlib", corruptZlib, Serialization::LoadError::CorruptCompression},
        {"garbage after a gzip member", trailingGarbage, Serialization::LoadError::CorruptCompression},
        {"truncated GLB", std::vector<std::byte>(glb.begin(), glb.begin() + static_cast<long>(glb.size() / 2)),
         Serialization::LoadError::NotGltf},
    };
    for (const Case& c : cases) {
        const auto path = dir.File("input");
        fixture::WriteFileBytes(path, c.bytes);
        // No case expects None, so a failure that leaves the code unwritten is caught.
        Serialization::LoadError error = Serialization::LoadError::None;
        EXPECT_FALSE(GLTFImport::LoadGLTF(path, {}, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    EXPECT_FALSE(GLTFImport::LoadGLTF(dir.File("missing.glb")));
    EXPECT_FALSE(GLTFImport::LoadGLTF(dir.Path())) << "a directory";
}

#ifndef _WIN32
// A process out of file descriptors is told so, not that the file is missing: the file is there, and
// the same run with fewer files open would read it.
TEST(LoadGLTF, RunningOutOfFileDescriptorsIsNotAMissingFile) {
    fixture::TempDir dir;
    // The file has to exist before the fork, because writing it needs a descriptor that the child
    // will no longer have.
    const auto path = ClipDocument().WriteFile(dir.File("clip.glb"), Container::Glb, Storage::Plain);
    // The limit and the used-up descriptors stay in the child, so the parent can go on to run
    // other tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr rlim_t kFew = 32;
        const rlimit limit{kFew, kFew};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            // The child leaves through _exit on each path, which skips exit handlers and keeps it
            // from returning into the test runner. Codes 100 to 102 mark its own failures.
            _exit(100);
        }
        // The descriptors are left open on purpose: closing one would give the loader room to open
        // the file. They are released when the child exits.
        while (open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
        }
        // Only EMFILE means that this process reached its own limit; any other error would make
        // the load below test something else.
        if (errno != EMFILE) {
            _exit(101);
        }
        Serialization::LoadError error = Serialization::LoadError::None;
        const bool loaded = GLTFImport::LoadGLTF(path, {}, &error) != nullptr;
        // The error code travels as the exit status, so LoadError values must stay below 100 to
        // remain distinct from the child's own codes.
        _exit(loaded ? 102 : static_cast<int>(error));
    }
    int status = 0;
    // A signal can interrupt the wait, in which case it is simply repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status to read, so this must hold before the
    // comparison.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Serialization::LoadError::TooManyOpenFiles));
}
#endif

TEST(LoadGLTF, ARequiredExtensionIsNamed) {
    struct Case {
        const char* required;
        const char* named;
    };
    // The name reported belongs to the first entry of the list. When that entry is not a string,
    // as with 7, the load still fails with MissingExtension but the name is empty, even though a
    // valid string follows.
    const Case cases[] = {
        {R"(["EXT_meshopt_compression","KHR_draco_mesh_compression"])", "EXT_meshopt_compression"},
        {R"([7,"KHR_draco_mesh_compression"])", ""},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"asset":{"version":"2.0"},"extensionsRequired":)") + c.required + "}";
        Serialization::LoadError error = Serialization::LoadError::None;
        // A non-empty start value shows that the empty name in the second case was written by the
        // loader.
        std::string extension = "unset";
        EXPECT_FALSE(GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(json), {}, &error, &extension)) << c.required;
        EXPECT_EQ(error, Serialization::LoadError::MissingExtension) << c.required;
        EXPECT_EQ(extension, c.named) << c.required;
    }
}

TEST(LoadGLTF, ParserRulesHoldThroughTheLoader) {
    struct Case {
        const char* what;
        std::string json;
        bool loads;
    };
    // In the accepted cases the opening brace is among the first four bytes: at index 0, or at 3
    // after the byte-order mark or three blanks. Four blanks put it at index 4, and the load is
    // refused. An extension that is merely used does not stop a load, but a required one does.
    const Case cases[] = {
        {"brace first", R"({"asset":{"version":"2.0"}})", true},
        {"byte-order mark", "\xEF\xBB\xBF{\"asset\":{\"version\":\"2.0\"}}", true},
        {"three blanks", "   {\"asset\":{\"version\":\"2.0\"}}", true},
        {"four blanks", "    {\"asset\":{\"version\":\"2.0\"}}", false},
        {"no asset", R"({"nodes":[]})", false},
        {"version 1.0", R"({"asset":{"version":"1.0"}})", false},
        {"required extension", R"({"asset":{"version":"2.0"},"extensionsRequired":["KHR_draco_mesh_compression"]})",
         false},
        {"used extension", R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_materials_unlit"]})", true},
        {"double accessor",
         R"({"asset":{"version":"2.0"},"accessors":[{"componentType":5130,"count":1,"type":"SCALAR"}]})", false},
        {"unread categories are not validated", R"({"asset":{"version":"2.0"},"scenes":7,"materials":"x","skins":{}})",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(c.json))), c.loads) << c.what;
    }
}

TEST(LoadGLTF, ExternalBufferCarriesNoBytesWhileDataUriDoes) {
    const GltfBuilder builder = ClipDocument();
    // The JSON refers to its buffer instead of containing it. The load still succeeds and keeps
    // the buffer entry, so callers must check BufferBytes before using the data.
    const auto external = GLTFImport::LoadGLTFFromMemory(
        fixture::AsBytes(builder.JsonText(fixture::BufferStorage::External)));
    ASSERT_TRUE(external);
    ASSERT_EQ(external->asset.buffers.size(), 1u);
    EXPECT_FALSE(Gltf::BufferBytes(external->asset, 0));
    const auto embedded = import_test::Load(builder);
    ASSERT_TRUE(embedded);
    ASSERT_TRUE(Gltf::BufferBytes(embedded->asset, 0));
    EXPECT_EQ(Gltf::BufferBytes(embedded->asset, 0)->size(), builder.BinaryData().size());
}

TEST(LoadGLTF, NodeMatrixArrivesAsTranslationRotationScale) {
    GltfBuilder builder;
    // 90 degrees about z, scale 2, translation (1, 2, 3), column-major.
    builder.AddNode({.name = "m", .matrix = {{0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}});
    const auto loaded = import_test::Load(builder);
    ASSERT_TRUE(loaded);
    const Gltf::Node& node = loaded->asset.nodes[0];
    EXPECT_EQ(node.translation, (std::array<float, 3>{1, 2, 3}));
    // Each of the first three matrix columns has length 2, for example (0, 2, 0), and that length
    // is the scale on its axis.
    for (float s : node.scale) {
        EXPECT_NEAR(s, 2.0f, 1e-6f);
    }
    // A turn of 90 degrees about z is the quaternion (0, 0, sin 45, cos 45), and both of those are
    // the square root of 0.5, about 0.7071.
    const float half = std::sqrt(0.5f);
    // A quaternion and its negation describe the same rotation, so the magnitudes are compared and
    // either sign passes.
    EXPECT_NEAR(std::abs(node.rotation[2]), half, 1e-6f);
    EXPECT_NEAR(std::abs(node.rotation[3]), half, 1e-6f);
    // The product is unchanged when both signs flip, but it would be negative for a turn of -90
    // degrees.
    EXPECT_GT(node.rotation[2] * node.rotation[3], 0.0f) << "positive rotation about z";
}

TEST(LoadGLTF, ExtrasKeysWithGoodAndBadValues) {
    struct Case {
        const char* what;
        const char* meshExtras;
        const char* nodeExtras;
        std::vector<std::string> targetNames;  // empty: no entry
        const char* originalName;              // null: no entry
    };
    // Badly typed extras never fail the load; they only leave out the entry. One non-string
    // element drops the whole list, so ["a",3,"b"] does not become a and b. An empty original name
    // still counts as an override, unlike a missing one.
    const Case cases[] = {
        {"both good", R"({"targetNames":["a","b"]})", R"({"original_name":"Head"})", {"a", "b"}, "Head"},
        {"non-string element", R"({"targetNames":["a",3,"b"]})", R"({"original_name":5})", {}, nullptr},
        {"names not an array", R"({"targetNames":"a"})", R"({"original_name":["Head"]})", {}, nullptr},
        {"extras not an object", R"(["targetNames"])", R"("original_name")", {}, nullptr},
        {"other keys only", R"({"names":["a"]})", R"({"originalName":"Head"})", {}, nullptr},
        {"empty name list and empty name", R"({"targetNames":[]})", R"({"original_name":""})", {}, ""},
    };
    for (const Case& c : cases) {
        // The animation carries targetNames too. No case expects its "x", so names read from the
        // wrong object would show up as a mismatch.
        const std::string json = std::string(R"({"asset":{"version":"2.0"},"meshes":[{"primitives":[],"extras":)") +
                                 c.meshExtras + R"(}],"nodes":[{"name":"n","extras":)" + c.nodeExtras +
                                 R"(}],"animations":[{"channels":[],"samplers":[],"extras":{"targetNames":["x"]}}]})";
        const auto loaded = GLTFImport::LoadGLTFFromMemory(fixture::AsBytes(json));
        ASSERT_TRUE(loaded) << c.what;
        const std::optional<std::vector<std::string>>& names = loaded->asset.meshes.at(0).targetNames;
        // An empty expectation accepts both an absent list and a present one with no names.
        if (c.targetNames.empty()) {
            EXPECT_TRUE(!names || names->empty()) << c.what;
        } else {
            ASSERT_TRUE(names) << c.what;
            EXPECT_EQ(*names, c.targetNames) << c.what;
        }
        if (c.originalName == nullptr) {
            EXPECT_EQ(loaded->nodeNameOverrides.count(0), 0u) << c.what;
        } else {
            // The entry must exist before the next line, since at() throws for a missing key.
            ASSERT_EQ(loaded->nodeNameOverrides.count(0), 1u) << c.what;
            EXPECT_EQ(loaded->nodeNameOverrides.at(0), c.originalName) << c.what;
        }
    }
}

}  // namespace
