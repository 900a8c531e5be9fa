// Writes the seed inputs of every fuzz target: documents from the test fixture builder in each
// container and stored form, and the files of the shared sample corpus when its folder is given.
//
// usage: clipwright_fuzz_seeds OUTPUT_DIR [CORPUS_DIR]
// OUTPUT_DIR gets one folder per target: load, pipeline_animation, pipeline_skeleton, accessor_reader.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/gltf_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::BufferStorage;
using fixture::Container;
using fixture::GltfBuilder;
using fixture::Storage;

// The name becomes the stem of the seed files, so it must be unique among the documents or one
// would overwrite another.
struct Document {
    std::string name;
    GltfBuilder builder;
};

// The option bytes of the pipeline targets: (additive flag, level).
constexpr std::uint8_t kPipelineOptions[][2] = {{0, 0}, {1, 1}, {0, 4}, {1, 255}};

// The cast selects RapidJSON's 64-bit constructor; a plain size_t can be ambiguous between the
// integer overloads on some platforms.
rapidjson::Value Index(std::size_t value) { return rapidjson::Value(static_cast<std::uint64_t>(value)); }

GltfBuilder Skeleton() {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips", .translation = {{0, 1, 0}}});
    builder.AddNode({.name = "Spine", .translation = {{0, 0.2f, 0}}, .rotation = {{0, 0, 0.6f, 0.8f}}});
    // This node can be matched to the clip's head joint only through its original name, as "neck"
    // differs from the "head" used in Clip.
    builder.AddNode({.name = "neck", .scale = {{2, 2, 2}}, .originalName = "Head"});
    builder.AddNode({.name = "Spine", .translation = {{9, 9, 9}}});
    // Column-major: a rotation of 90 degrees about z with the translation (1, 2, 3) in the last
    // column. It is the one node here whose transform is given as a matrix.
    builder.AddNode({.name = "Tail", .matrix = std::array<float, 16>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}});
    return builder;
}

// Every path, a face mesh whose targets the name table knows, a node matched by "original_name", a
// second animation, and CUBICSPLINE and STEP samplers.
GltfBuilder Clip() {
    GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "Freckles", "browLowererL"});
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine", .translation = {{0, 0.25f, 0}}});
    builder.AddNode({.name = "head", .originalName = "Head"});
    builder.AddNode({.name = "Face", .mesh = 0});
    const std::size_t animation = builder.AddAnimation("first");
    // The three keys turn Hips about y by 0, 45 and 90 degrees.
    builder.AddChannel(animation, 0, "rotation", {0.0f, 0.5f, 1.0f},
                       {0, 0, 0, 1, 0, 0.38268343f, 0, 0.9238795f, 0, 0.70710677f, 0, 0.70710677f});
    builder.AddChannel(animation, 0, "translation", {0.0f, 0.5f, 1.0f}, {0, 1, 0, 0, 1.1f, 0, 0, 1.3f, 0});
    // The x value equals the time at every key, so the three inner keys lie on the straight line
    // between the first and the last.
    builder.AddChannel(animation, 2, "translation", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                       {0, 0, 0, 0.25f, 0, 0, 0.5f, 0, 0, 0.75f, 0, 0, 1, 0, 0});
    // This channel lasts until 3 s, while the other channels of the first animation end at 1 s.
    builder.AddChannel(animation, 1, "scale", {0.0f, 3.0f}, {1, 1, 1, 2, 2, 2}, "STEP");
    // CUBICSPLINE stores an in-tangent, a value and an out-tangent per key, so 2 keys of 4
    // components need 2 * 3 * 4 = 24 floats.
    builder.AddChannel(animation, 1, "rotation", {0.0f, 1.0f}, std::vector<float>(24, 0.5f), "CUBICSPLINE");
    // Three weights per key, in target order: jawOpen goes 0, 0.5, 1, while Freckles stays at 0.7
    // and browLowererL at 0.5.
    builder.AddChannel(animation, 3, "weights", {0.0f, 0.5f, 1.0f}, {0.0f, 0.7f, 0.5f, 0.5f, 0.7f, 0.5f, 1.0f, 0.7f, 0.5f});
    const std::size_t second = builder.AddAnimation("second");
    // The in-memory pipeline takes the first animation only, so these far-off values and the 9 s
    // length should not show up in its output.
    builder.AddChannel(second, 1, "translation", {0.0f, 9.0f}, {7, 7, 7, 8, 8, 8});
    return builder;
}

// Gives accessor `accessor` a sparse member over the given index and value views.
void AddSparse(GltfBuilder& builder, std::size_t accessor, std::size_t count, std::size_t indices,
               std::uint32_t indexType, std::size_t values) {
    // The members are built from the inside out because AddMember moves its value and leaves the
    // source null. RapidJSON does not look for an existing member of the same name, so call this
    // once per accessor at most.
    auto& allocator = builder.Allocator();
    rapidjson::Value indexMember(rapidjson::kObjectType);
    indexMember.AddMember("bufferView", Index(indices), allocator);
    indexMember.AddMember("componentType", indexType, allocator);
    rapidjson::Value valueMember(rapidjson::kObjectType);
    valueMember.AddMember("bufferView", Index(values), allocator);
    rapidjson::Value sparse(rapidjson::kObjectType);
    sparse.AddMember("count", Index(count), allocator);
    sparse.AddMember("indices", indexMember, allocator);
    sparse.AddMember("values", valueMember, allocator);
    builder.Json()["accessors"][static_cast<rapidjson::SizeType>(accessor)].AddMember("sparse", sparse, allocator);
}

// Points the sampler of channel `channel` of animation 0 at other accessors.
void SetSampler(GltfBuilder& builder, std::size_t channel, std::size_t input, std::size_t output) {
    // Treats the channel number as the sampler number, so it holds only while each channel has its
    // own sampler in the same order. Both members must exist already, since RapidJSON's lookup
    // does not create them.
    rapidjson::Value& sampler = builder.Json()["animations"][0]["samplers"][static_cast<rapidjson::SizeType>(channel)];
    sampler["input"] = Index(input);
    sampler["output"] = Index(output);
}

// Translation outputs that are sparse over a base view, sparse over zeros, interleaved with a stride,
// and view-less; rotation outputs in normalised integers; key times in unsigned bytes.
GltfBuilder Accessors() {
    GltfBuilder builder;
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Spine"});
    builder.AddNode({.name = "Head"});
    builder.AddNode({.name = "Tail"});
    builder.AddAnimation();
    for (std::size_t node = 0; node < 4; ++node) {
        // These outputs are placeholders: SetSampler points the four translation channels at other
        // accessors below.
        builder.AddChannel(0, node, "translation", {0.0f, 0.5f, 1.0f}, std::vector<float>(9, 1.0f));
    }
    builder.AddChannel(0, 0, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
    builder.AddChannel(0, 1, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});

    const std::size_t indices = builder.AddBufferView(fixture::ToBytes<std::uint16_t>({0, 2}));
    const std::size_t values = builder.AddBufferView(fixture::ToBytes<float>({5, 6, 7, 8, 9, 10}));
    const std::size_t base = builder.AddFloatAccessor(std::vector<float>(9, 2.0f), "VEC3", false);
    // Elements 0 and 2 are replaced, which gives (5, 6, 7), (2, 2, 2), (8, 9, 10). The type 5123
    // is unsigned short and must match the uint16_t indices above.
    AddSparse(builder, base, 2, indices, 5123, values);
    // Without a base view the untouched element is zero, so the same sparse data gives (5, 6, 7),
    // (0, 0, 0), (8, 9, 10).
    const std::size_t zeros = builder.AddAccessor({.componentType = 5126, .type = "VEC3", .count = 3});
    AddSparse(builder, zeros, 2, indices, 5123, values);
    // Three VEC3 translations interleaved with a pad float: stride 16.
    const std::size_t interleaved = builder.AddBufferView(
        fixture::ToBytes<float>({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}), 16);
    const std::size_t strided = builder.AddAccessor({.bufferView = interleaved, .componentType = 5126, .type = "VEC3", .count = 3});
    // With neither a view nor a sparse member, all three elements read as zeros.
    const std::size_t empty = builder.AddAccessor({.componentType = 5126, .type = "VEC3", .count = 3});
    // The inputs 0, 2, 4 and 6 are literal accessor indices that rest on the order of the
    // AddChannel calls above; an accessor added before them would shift them.
    SetSampler(builder, 0, 0, base);
    SetSampler(builder, 1, 2, zeros);
    SetSampler(builder, 2, 4, strided);
    SetSampler(builder, 3, 6, empty);

    // Normalised shorts are divided by 32767, so 23170 becomes 0.7071: the keys are the identity
    // and a turn of 90 degrees about y.
    const std::size_t shorts = builder.AddBufferView(fixture::ToBytes<std::int16_t>({0, 0, 0, 32767, 0, 23170, 0, 23170}));
    const std::size_t normalizedShorts =
        builder.AddAccessor({.bufferView = shorts, .componentType = 5122, .type = "VEC4", .count = 2, .normalized = true});
    // Here the divisor is 255, and 180 becomes 0.7059. The second rotation is thus slightly short
    // of unit length, about 0.998.
    const std::size_t bytes = builder.AddBufferView(fixture::ToBytes<std::uint8_t>({0, 0, 0, 255, 0, 180, 0, 180}));
    const std::size_t normalizedBytes =
        builder.AddAccessor({.bufferView = bytes, .componentType = 5121, .type = "VEC4", .count = 2, .normalized = true});
    const std::size_t byteTimes = builder.AddBufferView(fixture::ToBytes<std::uint8_t>({0, 1}));
    // Not normalised, so the bytes stand for 0 and 1 second; as normalised values the second time
    // would be 1/255.
    const std::size_t times = builder.AddAccessor(
        {.bufferView = byteTimes, .componentType = 5121, .type = "SCALAR", .count = 2, .min = {{0}}, .max = {{1}}});
    SetSampler(builder, 4, times, normalizedShorts);
    SetSampler(builder, 5, 8, normalizedBytes);
    return builder;
}

// A weights channel whose input has no floating-point "max", and one on a mesh without target names.
GltfBuilder Morphs() {
    GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen", "eyeBlinkLeft"});
    builder.AddMesh("plain");
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddNode({.name = "Body", .mesh = 1});
    builder.AddAnimation();
    // Two weights per key: jawOpen rises 0, 0.5, 1 while eyeBlinkLeft falls 1, 0.5, 0.
    builder.AddChannel(0, 0, "weights", {0.0f, 1.0f, 2.0f}, {0, 1, 0.5f, 0.5f, 1, 0});
    builder.AddChannel(0, 1, "weights", {0.0f, 1.0f}, {0, 1});
    return builder;
}

std::vector<Document> Documents() {
    std::vector<Document> documents;
    documents.push_back({"skeleton", Skeleton()});
    documents.push_back({"clip", Clip()});
    documents.push_back({"accessors", Accessors()});
    documents.push_back({"morphs", Morphs()});
    // A builder to which nothing was added, for the case of a document without nodes or
    // animations.
    documents.push_back({"empty", GltfBuilder()});
    return documents;
}

bool Write(const fs::path& file, const std::vector<std::byte>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a failure in that last write is reported too.
    // A file that could not be opened also ends up in the branch below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

std::vector<std::byte> WithOptions(const std::uint8_t (&options)[2], const std::vector<std::byte>& file) {
    // The order matches SplitPipelineInput: the low bit of the first byte is the additive flag and
    // the second byte is the level. The file follows unchanged.
    std::vector<std::byte> input{std::byte{options[0]}, std::byte{options[1]}};
    input.insert(input.end(), file.begin(), file.end());
    return input;
}

// One file as the seed of every target: as it is for the loader and the accessor reader, behind each
// set of option bytes for the pipeline targets.
bool AddSeed(const fs::path& output, const std::string& name, const std::vector<std::byte>& file, bool compressed) {
    bool written = Write(output / "load" / name, file);
    // Compressed forms go to the load folder alone.
    if (compressed) {
        return written;
    }
    // Write stands on the left of && so that it runs even after an earlier failure; the other way
    // round, one failed file would stop all later ones from being written.
    written = Write(output / "accessor_reader" / name, file) && written;
    for (const auto& options : kPipelineOptions) {
        // The options in the name keep the four variants apart, as in "clip.glb-1-255".
        const std::string prefixed = name + "-" + std::to_string(options[0]) + "-" + std::to_string(options[1]);
        written = Write(output / "pipeline_animation" / prefixed, WithOptions(options, file)) && written;
        written = Write(output / "pipeline_skeleton" / prefixed, WithOptions(options, file)) && written;
    }
    return written;
}

std::vector<std::byte> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields no characters, so the result is empty and the caller
    // gets no error.
    const std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [CORPUS_DIR]\n", argv[0]);
        return 2;
    }
    const fs::path output = argv[1];
    for (const char* target : {"load", "pipeline_animation", "pipeline_skeleton", "accessor_reader"}) {
        // Creates missing parent folders too and accepts folders that already exist, so the tool
        // can be run again over its own output.
        fs::create_directories(output / target);
    }
    bool written = true;
    for (const Document& document : Documents()) {
        written = AddSeed(output, document.name + ".gltf", document.builder.Bytes(Container::Json), false) && written;
        written = AddSeed(output, document.name + "-external.gltf",
                          document.builder.Bytes(Container::Json, Storage::Plain, BufferStorage::External), false) &&
                  written;
        written = AddSeed(output, document.name + ".glb", document.builder.Bytes(Container::Glb), false) && written;
        // The last argument must be true for the gzip and zlib forms, as AddSeed does not inspect
        // the bytes itself.
        written = AddSeed(output, document.name + ".glb.gz", document.builder.Bytes(Container::Glb, Storage::Gzip), true) &&
                  written;
        written = AddSeed(output, document.name + ".gltf.zlib", document.builder.Bytes(Container::Json, Storage::Zlib), true) &&
                  written;
    }
    // If the second argument is not a folder, the corpus is skipped without affecting the exit
    // status.
    if (argc == 3 && fs::is_directory(argv[2])) {
        std::size_t number = 0;
        for (const auto& entry : fs::recursive_directory_iterator(argv[2])) {
            const std::string extension = entry.path().extension().string();
            // The comparison is case-sensitive, so a file ending in ".GLB" is passed over.
            if (entry.is_regular_file() && (extension == ".gltf" || extension == ".glb")) {
                // The number keeps files of the same name from different subfolders apart. It
                // follows the iteration order, which is unspecified, so it can differ between
                // machines.
                const std::string name = "corpus-" + std::to_string(number++) + "-" + entry.path().filename().string();
                written = AddSeed(output, name, ReadAll(entry.path()), false) && written;
            }
        }
    }
    // Any failed write gives 1, while wrong usage gave 2 above.
    return written ? 0 : 1;
}
