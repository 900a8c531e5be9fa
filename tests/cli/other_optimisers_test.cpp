// inspect and compare on what other optimisers write: quantized keys, meshopt-compressed buffer views
// (each mode and filter, behind a fallback buffer that holds no data) and required extensions that
// touch no animation data, each compared with the same clip stored plainly. The optimise command, the
// library's call, still refuses them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace {

using cli_test::RunClipwright;
using cli_test::TurnsAboutZ;
using fixture::Container;

// The Windows command is built without the meshopt codec: Debian ships no MinGW build of it.
#ifdef _WIN32
constexpr bool kCommandDecodesMeshopt = false;
#else
// The tests read this at run time rather than through the preprocessor, so both variants compile
// everywhere and the tests that don't apply report themselves as skipped.
constexpr bool kCommandDecodesMeshopt = true;
#endif

// Node indices, fixed by the order of the AddNode calls in Scene; reordering those calls would
// point every channel at the wrong node.
constexpr std::size_t kHips = 0;
constexpr std::size_t kFace = 1;
// glTF componentType codes for accessors; the 5126 used in the channel table is the float one.
constexpr std::uint32_t kShort = 5122;
constexpr std::uint32_t kUnsignedShort = 5123;
// A normalized signed short stands for its value divided by this, so 32767 reads as 1.0.
constexpr double kShortScale = 32767.0;

// One joint, Hips, and a face mesh with the target jawOpen on Face; one animation without channels.
fixture::GltfBuilder Scene() {
    // Each file, plain or packed, starts from this same scene, so a comparison differs only in how
    // the one added channel is stored. Hips becomes node 0 and Face node 1, which kHips and kFace
    // rely on; the mesh is index 0, which Face refers to.
    fixture::GltfBuilder builder;
    builder.AddMesh("face", {"jawOpen"});
    builder.AddNode({.name = "Hips"});
    builder.AddNode({.name = "Face", .mesh = 0});
    builder.AddAnimation("clip");
    return builder;
}

// Multiples of 0.25 are exact in a float, so the plain and the compressed copy of the times agree
// bit for bit. Three keys give 0, 0.25 and 0.5.
std::vector<float> KeyTimes(std::size_t count) {
    std::vector<float> times;
    for (std::size_t i = 0; i < count; ++i) {
        times.push_back(0.25f * static_cast<float>(i));
    }
    return times;
}

// Call this at most once per builder: AddMember appends without looking for an existing member, so
// a second call would leave duplicate lists. MeshoptFile::Write already calls it for its own
// builder.
void Require(fixture::GltfBuilder& builder, const std::vector<std::string>& extensions) {
    auto& allocator = builder.Allocator();
    rapidjson::Value used(rapidjson::kArrayType);
    rapidjson::Value required(rapidjson::kArrayType);
    for (const std::string& extension : extensions) {
        // The allocator overload copies the text into the document, which outlives the caller's
        // strings. Two separate values are built because PushBack moves its argument and leaves
        // the source null.
        used.PushBack(rapidjson::Value(extension.c_str(), allocator), allocator);
        required.PushBack(rapidjson::Value(extension.c_str(), allocator), allocator);
    }
    builder.Json().AddMember("extensionsUsed", used, allocator);
    builder.Json().AddMember("extensionsRequired", required, allocator);
}

// The meshopt attribute codec (version 0) with every byte group stored verbatim, so the decoder's
// output is known byte for byte: per block of elements and per byte of an element, one header of 2
// bits a group (all 3: verbatim) and groups of 16 zigzagged deltas; then the tail, whose last `stride`
// bytes are the first baseline (zeros).
std::vector<std::byte> EncodeAttributes(const std::vector<std::byte>& elements, std::size_t stride) {
    constexpr std::size_t kGroup = 16;
    const std::size_t count = elements.size() / stride;
    // The codec's block size: as many elements as fit in 8192 bytes, rounded down to whole groups
    // of 16 and capped at 256. Stride 12 gives 682, then 672, then 256. The stride must be between
    // 1 and 512, since a larger one would round to zero elements and the loop below would not
    // advance.
    const std::size_t blockElements = std::min<std::size_t>((8192 / stride) & ~(kGroup - 1), 256);
    std::vector<std::byte> encoded{std::byte{0xA0}};
    // The last value seen at each byte position of an element. It carries over from block to
    // block, because the deltas of a later block continue from the last element of the one before;
    // the zeros match the baseline in the tail.
    std::vector<std::uint8_t> previous(stride, 0);
    for (std::size_t first = 0; first < count; first += blockElements) {
        const std::size_t elementsInBlock = std::min(blockElements, count - first);
        const std::size_t groups = (elementsInBlock + kGroup - 1) / kGroup;
        for (std::size_t k = 0; k < stride; ++k) {
            // One header byte covers four groups, hence the rounding up; 0xFF sets all four 2-bit
            // fields to 3. Three 12-byte elements make one group, so each of the 12 byte positions
            // takes 1 header byte and 16 delta bytes.
            encoded.insert(encoded.end(), (groups + 3) / 4, std::byte{0xFF});
            for (std::size_t i = 0; i < groups * kGroup; ++i) {
                std::uint8_t zigzag = 0;
                // The last group is padded to 16 entries with zero deltas, as the decoder reads
                // whole groups. The padding must neither read past the elements nor touch the
                // baseline.
                if (i < elementsInBlock) {
                    const auto value = std::to_integer<std::uint8_t>(elements[(first + i) * stride + k]);
                    const auto delta = static_cast<std::uint8_t>(value - previous[k]);
                    // Zigzag puts the sign in the lowest bit: a delta of 1 becomes 2, and 0xFF
                    // (that is, -1) becomes 0x1FE ^ 0xFF, cut to 8 bits, which is 1. The
                    // subtraction above wraps modulo 256, so any step between two bytes can be
                    // stored.
                    zigzag = static_cast<std::uint8_t>((delta << 1) ^ ((delta & 0x80) != 0 ? 0xFF : 0x00));
                    previous[k] = value;
                }
                encoded.push_back(std::byte{zigzag});
            }
        }
    }
    // The tail is at least 32 bytes long even for a smaller stride. As it is all zeros, its last
    // stride bytes are a zero baseline whatever its length.
    encoded.insert(encoded.end(), std::max<std::size_t>(stride, 32), std::byte{0});
    return encoded;
}

// One compressed view before it is written to JSON. The stride and count describe the decoded
// elements, not the compressed bytes. The mode and filter are stored in the document by pointer,
// so they must be string literals or otherwise outlive it.
struct MeshoptView {
    const char* mode = "ATTRIBUTES";
    const char* filter = nullptr;  // written only when set
    std::size_t stride = 0;
    std::size_t count = 0;
    std::vector<std::byte> compressed;
};

// A file as gltfpack lays it out: compressed bytes in buffer 0 (the GLB's binary chunk), each
// compressed view's own buffer a placeholder, buffer 1, that holds no data.
class MeshoptFile {
public:
    // Open to the tests, which add accessors, samplers and channels directly and may edit the JSON
    // until Write is called.
    fixture::GltfBuilder builder = Scene();

    // The compressed bytes are first added as an ordinary view, then that view is rewritten: its
    // place in buffer 0 moves into the extension object, and the view itself comes to describe the
    // decoded bytes in buffer 1. The returned index is what an accessor refers to, just as for a
    // plain view.
    std::size_t AddView(const MeshoptView& view) {
        auto& allocator = builder.Allocator();
        const std::size_t index = builder.AddBufferView(view.compressed);
        rapidjson::Value& json = builder.Json()["bufferViews"][static_cast<rapidjson::SizeType>(index)];
        rapidjson::Value extension(rapidjson::kObjectType);
        extension.AddMember("buffer", 0, allocator);
        // The offset is moved, not copied: a new byteOffset is added to the view further down, and
        // a leftover one would make a duplicate member. An absent offset means 0 in glTF, so
        // nothing needs writing then.
        if (json.HasMember("byteOffset")) {
            extension.AddMember("byteOffset", json["byteOffset"].GetUint64(), allocator);
            json.RemoveMember("byteOffset");
        }
        // This has to read the compressed length before the view's byteLength is overwritten with
        // the decoded one below.
        extension.AddMember("byteLength", json["byteLength"].GetUint64(), allocator);
        extension.AddMember("byteStride", static_cast<std::uint64_t>(view.stride), allocator);
        extension.AddMember("count", static_cast<std::uint64_t>(view.count), allocator);
        extension.AddMember("mode", rapidjson::StringRef(view.mode), allocator);
        if (view.filter != nullptr) {
            extension.AddMember("filter", rapidjson::StringRef(view.filter), allocator);
        }
        json["buffer"] = 1;
        // Decoded views lie end to end in the placeholder. With three keys, the times take bytes 0
        // to 11, and a translation output starts at 12 and is 36 bytes long, which brings the
        // placeholder to 48 bytes.
        json.AddMember("byteOffset", static_cast<std::uint64_t>(placeholderBytes_), allocator);
        json["byteLength"] = static_cast<std::uint64_t>(view.count * view.stride);
        rapidjson::Value extensions(rapidjson::kObjectType);
        extensions.AddMember("EXT_meshopt_compression", extension, allocator);
        json.AddMember("extensions", extensions, allocator);
        placeholderBytes_ += view.count * view.stride;
        return index;
    }

    // The view's EXT_meshopt_compression object, to break it.
    rapidjson::Value& Extension(std::size_t view) {
        // The index must be one that AddView returned: looking up a member that isn't there trips
        // a RapidJSON assertion.
        return builder.Json()["bufferViews"][static_cast<rapidjson::SizeType>(view)]["extensions"]
                              ["EXT_meshopt_compression"];
    }

    // Key times in a compressed view of their own.
    std::size_t AddTimes(std::size_t count) {
        // The count must be at least 1, because the first and last times are read below. They
        // become the accessor's min and max, which glTF requires for key times; as the times
        // ascend, the ends are the extremes.
        const std::vector<float> times = KeyTimes(count);
        fixture::AccessorSpec spec;
        spec.bufferView = AddView({.stride = 4, .count = count, .compressed = EncodeAttributes(fixture::ToBytes(times), 4)});
        spec.count = count;
        spec.min = std::vector<double>{times.front()};
        spec.max = std::vector<double>{times.back()};
        return builder.AddAccessor(spec);
    }

    // Call this once, after the last AddView: the two buffer lengths are taken from the totals at
    // this moment, and the buffers and extension lists are appended without checking for earlier
    // ones.
    std::string Write(const std::filesystem::path& file) {
        auto& allocator = builder.Allocator();
        rapidjson::Value chunk(rapidjson::kObjectType);
        chunk.AddMember("byteLength", static_cast<std::uint64_t>(builder.BinaryData().size()), allocator);
        // This marks buffer 1 as a fallback, which tells a reader that the buffer has a length but
        // no bytes of its own.
        rapidjson::Value fallback(rapidjson::kObjectType);
        fallback.AddMember("fallback", true, allocator);
        rapidjson::Value extensions(rapidjson::kObjectType);
        extensions.AddMember("EXT_meshopt_compression", fallback, allocator);
        rapidjson::Value placeholder(rapidjson::kObjectType);
        placeholder.AddMember("byteLength", static_cast<std::uint64_t>(placeholderBytes_), allocator);
        placeholder.AddMember("extensions", extensions, allocator);
        // The order matters: the extension objects name buffer 0 for the compressed bytes and the
        // views name buffer 1. In a GLB, the binary chunk belongs to the first buffer.
        rapidjson::Value buffers(rapidjson::kArrayType);
        buffers.PushBack(chunk, allocator);
        buffers.PushBack(placeholder, allocator);
        builder.Json().AddMember("buffers", buffers, allocator);
        Require(builder, {"EXT_meshopt_compression"});
        return builder.WriteFile(file, Container::Glb).string();
    }

private:
    // The decoded size of the views added so far, which is both the offset of the next one and, in
    // the end, the length of buffer 1.
    std::size_t placeholderBytes_ = 0;
};

// Rounds to the nearest short, so a normalized value is off by at most half a step, about 1.5e-5,
// well inside the 1e-4 the rotation tests allow. The values must already be scaled and lie within
// the range of a short.
std::vector<std::byte> Shorts(const std::vector<double>& values) {
    std::vector<std::int16_t> shorts;
    for (const double value : values) {
        shorts.push_back(static_cast<std::int16_t>(std::lround(value)));
    }
    return fixture::ToBytes(shorts);
}

// A rotation about z of each angle, as the quaternion filter stores it: x, y and z scaled by
// √2 · 32767, and the w component (the largest) reconstructed, its index 3 in the low bits of the
// scale 32767 in the fourth short.
std::vector<std::byte> QuaternionFilterInput(const std::vector<float>& angles) {
    // The √2 spreads the stored components over the full range, as none but the largest can exceed
    // 1/√2. An angle of 0.8 gives sin(0.4) · √2 · 32767, about 18045. For w to be the largest, an
    // angle must stay within ±π/2.
    std::vector<double> stored;
    for (const float angle : angles) {
        stored.insert(stored.end(), {0.0, 0.0, std::sin(angle / 2.0) * std::sqrt(2.0) * kShortScale, kShortScale});
    }
    return Shorts(stored);
}

// (x, 0, 1, 0) as the octahedral filter stores it, 1 being 32767: decoded, x, y and z become the unit
// vector (x, 0, 1 - |x|) normalised, and w stays.
std::vector<std::byte> OctahedralFilterInput(const std::vector<double>& xs) {
    // The third short carries the 1 that the filter measures against, so x = 0.25 is stored as
    // 8192, 0, 32767, 0.
    std::vector<double> stored;
    for (const double x : xs) {
        stored.insert(stored.end(), {x * kShortScale, 0.0, kShortScale, 0.0});
    }
    return Shorts(stored);
}

std::vector<float> OctahedralRotations(const std::vector<double>& xs) {
    std::vector<float> values;
    for (const double x : xs) {
        const double z = 1.0 - x;
        const double length = std::hypot(x, z);
        values.insert(values.end(), {static_cast<float>(x / length), 0.0f, static_cast<float>(z / length), 0.0f});
    }
    return values;
}

// Each value as the exponential filter stores it: a signed 8-bit exponent above a signed 24-bit
// mantissa, the value mantissa · 2^exponent.
struct Exponential {
    // For instance, mantissa 15 with exponent -2 is 3.75, and mantissa -7 with exponent 3 is -56.
    int mantissa = 0;
    int exponent = 0;
};

std::vector<std::byte> ExponentialFilterInput(const std::vector<Exponential>& values) {
    std::vector<std::uint32_t> words;
    for (const Exponential& value : values) {
        // Both parts are made unsigned before shifting and masking, so negative numbers keep their
        // two's complement bits. The mask stops a negative mantissa from spilling into the
        // exponent: -7 with exponent 3 becomes 0x03FFFFF9, and 15 with exponent -2 becomes
        // 0xFE00000F.
        words.push_back((static_cast<std::uint32_t>(value.exponent) << 24) |
                        (static_cast<std::uint32_t>(value.mantissa) & 0xFFFFFFu));
    }
    return fixture::ToBytes(words);
}

std::vector<float> ExponentialValues(const std::vector<Exponential>& values) {
    std::vector<float> floats;
    for (const Exponential& value : values) {
        // A 24-bit signed mantissa fits a float exactly and ldexp only shifts the exponent, so
        // these values are exact and the channel can be compared with a tolerance of zero.
        floats.push_back(std::ldexp(static_cast<float>(value.mantissa), value.exponent));
    }
    return floats;
}

std::vector<float> UnsignedShortWeights(const std::vector<std::uint16_t>& values) {
    std::vector<float> weights;
    for (const std::uint16_t value : values) {
        // The glTF rule for normalized unsigned shorts: 65535 is 1.0, and neighbouring values are
        // about 1.5e-5 apart, so the tolerance of 1e-7 still tells one index from the next.
        weights.push_back(static_cast<float>(value) / 65535.0f);
    }
    return weights;
}

// Runs the command and parses its single line of JSON. The checks here don't stop the test, and a
// run without output yields a null document, so callers assert IsObject before they look up
// members.
rapidjson::Document JsonReport(const std::vector<std::string>& arguments, int expectedExit = 0) {
    const auto result = RunClipwright(arguments);
    EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
    auto lines = cli_test::JsonLines(result.out);
    EXPECT_EQ(lines.size(), 1u) << result.out;
    return lines.empty() ? rapidjson::Document() : std::move(lines[0]);
}

// One channel whose output (and key times) lie in compressed views, and the values a plain file holds.
struct DecodedChannel {
    // The name also goes into the file names. The path serves twice: as the channel's target and
    // as the key of its section in the compare report.
    const char* name;
    std::size_t node;
    const char* path;
    std::vector<float> plain;
    std::size_t keys;
    fixture::AccessorSpec output;  // its buffer view is added
    MeshoptView view;
    double tolerance;  // of the comparison with the plain clip: the codec's rounding, if any
};

// The first entry must stay the unfiltered translation channel of three 12-byte elements: other
// tests take front(), and the cases that break a view are worked out from its stride and count.
std::vector<DecodedChannel> DecodedChannels() {
    const std::vector<float> translations = {0.0f, 1.0f, 0.0f, 0.5f, 1.25f, -0.5f, 1.0f, 1.5f, 0.0f};
    // Nine values, that is three keys of three components, mixing zero, negative mantissas and
    // exponents of both signs.
    const std::vector<Exponential> exponential = {{0, 0}, {1, 0}, {1, -2}, {3, -1}, {-1, 1}, {15, -2}, {-7, 3}, {5, 0}, {1, -20}};
    const std::vector<float> angles = {0.0f, 0.4f, 0.8f};
    const std::vector<double> xs = {0.0, 0.25, 0.5};
    // Index data stands in for weights here, as these two modes decode to integers: each index is
    // read as a normalized weight, one per key. A triangle list needs a multiple of three, hence
    // six keys.
    const std::vector<std::uint16_t> triangles = {0, 1, 2, 2, 1, 3};
    const std::vector<std::uint16_t> sequence = {0, 32767, 65535, 16384};
    return {
        {"attributes", kHips, "translation", translations, 3, {.componentType = 5126, .type = "VEC3", .count = 3},
         {.stride = 12, .count = 3, .compressed = EncodeAttributes(fixture::ToBytes(translations), 12)}, 0.0},
        {"exponential filter", kHips, "translation", ExponentialValues(exponential), 3,
         {.componentType = 5126, .type = "VEC3", .count = 3},
         {.filter = "EXPONENTIAL", .stride = 12, .count = 3,
          .compressed = EncodeAttributes(ExponentialFilterInput(exponential), 12)},
         0.0},
        {"quaternion filter", kHips, "rotation", TurnsAboutZ(angles), 3,
         {.componentType = kShort, .type = "VEC4", .count = 3, .normalized = true},
         {.filter = "QUATERNION", .stride = 8, .count = 3, .compressed = EncodeAttributes(QuaternionFilterInput(angles), 8)},
         1e-4},
        {"octahedral filter", kHips, "rotation", OctahedralRotations(xs), 3,
         {.componentType = kShort, .type = "VEC4", .count = 3, .normalized = true},
         {.filter = "OCTAHEDRAL", .stride = 8, .count = 3, .compressed = EncodeAttributes(OctahedralFilterInput(xs), 8)},
         1e-4},
        // What libmeshoptimizer's meshopt_encodeIndexBuffer writes for 0 1 2 2 1 3.
        {"triangles", kFace, "weights", UnsignedShortWeights(triangles), 6,
         {.componentType = kUnsignedShort, .type = "SCALAR", .count = 6, .normalized = true},
         {.mode = "TRIANGLES", .stride = 2, .count = 6,
          .compressed = fixture::ToBytes(std::vector<std::uint8_t>{0xe0, 0xf0, 0x10, 0x00, 0x76, 0x87, 0x56, 0x67, 0x78,
                                                                   0xa9, 0x86, 0x65, 0x89, 0x68, 0x98, 0x01, 0x69, 0x00,
                                                                   0x00})},
         1e-7},
        // What libmeshoptimizer's meshopt_encodeIndexSequence writes for 0 32767 65535 16384.
        {"indices", kFace, "weights", UnsignedShortWeights(sequence), 4,
         {.componentType = kUnsignedShort, .type = "SCALAR", .count = 4, .normalized = true},
         {.mode = "INDICES", .stride = 2, .count = 4,
          .compressed = fixture::ToBytes(std::vector<std::uint8_t>{0xd0, 0x00, 0xfd, 0xff, 0x07, 0xfc, 0xff, 0x0f, 0xfb,
                                                                   0xff, 0x03, 0x00, 0x00, 0x00, 0x00})},
         1e-7},
    };
}

// The channel in a plain file, and in a meshopt-compressed one whose view of its output is returned.
struct ClipPair {
    std::string plain;
    MeshoptFile packed;
    std::size_t outputView = 0;
};

// The plain file is written at once, but the packed one is returned unwritten, so that a test can
// still change its JSON before calling Write.
ClipPair MakePair(const DecodedChannel& channel, const fixture::TempDir& dir, const std::string& name) {
    ClipPair pair;
    fixture::GltfBuilder plain = Scene();
    plain.AddChannel(0, channel.node, channel.path, KeyTimes(channel.keys), channel.plain);
    pair.plain = plain.WriteFile(dir.File(name + "-plain.glb"), Container::Glb).string();
    const std::size_t input = pair.packed.AddTimes(channel.keys);
    // A copy, because the buffer view index is known only after AddView has run on this particular
    // file.
    fixture::AccessorSpec output = channel.output;
    pair.outputView = pair.packed.AddView(channel.view);
    output.bufferView = pair.outputView;
    fixture::GltfBuilder& packed = pair.packed.builder;
    // The sampler joins two compressed views, the times and the output, so both have to decode
    // before the curve can be read.
    packed.AddChannelOn(0, packed.AddSampler(0, input, packed.AddAccessor(output)), channel.node, channel.path);
    return pair;
}

TEST(OtherOptimisersTest, MeshoptViewsDecodeInEveryModeAndFilter) {
    if (!kCommandDecodesMeshopt) {
        GTEST_SKIP() << "the command is built without the meshopt codec";
    }
    const fixture::TempDir dir;
    for (const DecodedChannel& channel : DecodedChannels()) {
        SCOPED_TRACE(channel.name);
        ClipPair pair = MakePair(channel, dir, channel.name);
        const std::string packed = pair.packed.Write(dir.File(std::string(channel.name) + ".glb"));

        const auto report = JsonReport({"compare", "--json", pair.plain, packed});
        ASSERT_TRUE(report.IsObject());
        ASSERT_TRUE(report["ok"].GetBool()) << report["error"].GetString();
        EXPECT_EQ(report[channel.path]["curves"].GetUint64(), 1u);
        // The tolerance is zero where the encoding loses nothing, so for those channels this
        // demands equal values.
        EXPECT_LE(report[channel.path]["maxError"].GetDouble(), channel.tolerance);
        EXPECT_EQ(report["keys"]["optimised"].GetUint64(), channel.keys);
    }
}

TEST(OtherOptimisersTest, ACompressedViewNoAnimationReadsIsNeverDecoded) {
    if (!kCommandDecodesMeshopt) {
        GTEST_SKIP() << "the command is built without the meshopt codec";
    }
    const fixture::TempDir dir;
    // A copy, not a reference: the vector that DecodedChannels returns is gone at the end of this
    // statement.
    const DecodedChannel channel = DecodedChannels().front();
    ClipPair pair = MakePair(channel, dir, "mesh");
    // The face mesh's positions: accessor 0, in view 0, here with bytes no codec accepts.
    const std::size_t positions = pair.packed.AddView({.stride = 12, .count = 3, .compressed = fixture::AsBytes("junk")});
    // Only the mesh's accessor is pointed at the bad view, while the animation's own views stay
    // valid. The comparison can therefore succeed only if that view is left alone.
    pair.packed.builder.Json()["accessors"][0]["bufferView"] = static_cast<std::uint64_t>(positions);
    const std::string packed = pair.packed.Write(dir.File("mesh.glb"));

    const auto report = JsonReport({"compare", "--json", pair.plain, packed});
    ASSERT_TRUE(report.IsObject());
    EXPECT_TRUE(report["ok"].GetBool());
    EXPECT_EQ(report["translation"]["maxError"].GetDouble(), 0.0);
}

TEST(OtherOptimisersTest, AMeshoptViewBreakingTheExtensionsRulesIsRefusedNotDecoded) {
    if (!kCommandDecodesMeshopt) {
        GTEST_SKIP() << "the command is built without the meshopt codec";
    }
    using Change = std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>;
    // Overwrites a number that AddView has already written; the lookup would assert on a missing
    // member, so this can't add one.
    const auto set = [](const char* member, std::uint64_t value) -> Change {
        return [=](rapidjson::Value& extension, rapidjson::Document::AllocatorType&) { extension[member] = value; };
    };
    // Removes and adds instead of assigning, because the view being changed has no filter to begin
    // with. Removing an absent member does nothing. Both strings are kept by pointer and must be
    // literals.
    const auto name = [](const char* member, const char* value) -> Change {
        return [=](rapidjson::Value& extension, rapidjson::Document::AllocatorType& allocator) {
            extension.RemoveMember(member);
            extension.AddMember(rapidjson::StringRef(member), rapidjson::StringRef(value), allocator);
        };
    };
    // Nested calls combine any number of changes, applied from left to right.
    const auto both = [](Change first, Change second) -> Change {
        return [=](rapidjson::Value& extension, rapidjson::Document::AllocatorType& allocator) {
            first(extension, allocator);
            second(extension, allocator);
        };
    };
    // The answer to a view whose description breaks a rule. The truncated case expects another
    // message, since its description holds together and only decoding reveals the fault.
    constexpr const char* kInvalid = "file could not be loaded (not a glTF or GLB file the parser accepts)";
    // Each would trip the codec's own checks (which abort) were it called; the translation view holds
    // three 12-byte elements.
    struct Broken {
        const char* name;
        Change change;
        const char* error;
    };
    // The unchanged view is 3 elements of 12 bytes, 36 in all. Where it can, a case keeps that
    // product so that only the intended rule is broken: 6 × 6 for the bad stride, 4 × 9 for the
    // filter on indices. The truncated case keeps 20 of 237 compressed bytes, which still lie
    // inside the buffer.
    const std::vector<Broken> cases = {
        {"elements not a multiple of 4 bytes", both(set("byteStride", 6), set("count", 6)), kInvalid},
        {"elements over 256 bytes", set("byteStride", 260), kInvalid},
        {"the quaternion filter on 12-byte elements", name("filter", "QUATERNION"), kInvalid},
        {"the octahedral filter on 12-byte elements", name("filter", "OCTAHEDRAL"), kInvalid},
        {"triangles of a count not a multiple of 3", both(name("mode", "TRIANGLES"), both(set("byteStride", 2), set("count", 4))), kInvalid},
        {"indices of 3 bytes", both(name("mode", "INDICES"), set("byteStride", 3)), kInvalid},
        {"a filter on indices",
         both(both(name("mode", "TRIANGLES"), name("filter", "EXPONENTIAL")), both(set("byteStride", 4), set("count", 9))),
         kInvalid},
        {"count times stride short of the view", set("count", 2), kInvalid},
        {"compressed bytes past their buffer", set("byteLength", 1u << 20), kInvalid},
        {"an unknown mode", name("mode", "LINES"), kInvalid},
        {"truncated compressed bytes", set("byteLength", 20), "its EXT_meshopt_compression data does not decode"},
    };
    const fixture::TempDir dir;
    const DecodedChannel channel = DecodedChannels().front();
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        // Each case needs a fresh pair, as the change alters the packed document for good.
        ClipPair pair = MakePair(channel, dir, "broken");
        broken.change(pair.packed.Extension(pair.outputView), pair.packed.builder.Allocator());
        const std::string packed = pair.packed.Write(dir.File("broken.glb"));
        // Even on failure, the command is expected to print one JSON line, with ok false and the
        // error text, and to exit with 1.
        const auto report = JsonReport({"inspect", "--json", packed}, 1);
        ASSERT_TRUE(report.IsObject());
        EXPECT_FALSE(report["ok"].GetBool());
        EXPECT_NE(std::string(report["error"].GetString()).find(broken.error), std::string::npos)
            << report["error"].GetString();
    }
}

// The counterpart of the tests above: exactly one side runs in a given build.
TEST(OtherOptimisersTest, WithoutTheCodecMeshoptIsNamedAsUnsupported) {
    if (kCommandDecodesMeshopt) {
        GTEST_SKIP() << "the command decodes meshopt";
    }
    const fixture::TempDir dir;
    ClipPair pair = MakePair(DecodedChannels().front(), dir, "windows");
    const std::string packed = pair.packed.Write(dir.File("windows.glb"));
    const auto result = RunClipwright({"inspect", packed});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("requires extension EXT_meshopt_compression, which is not supported"), std::string::npos)
        << result.err;
}

TEST(OtherOptimisersTest, QuantizedKeysAreComparedButTheLibraryStillRefusesThem) {
    const fixture::TempDir dir;
    const std::vector<float> angles = {0.0f, 0.4f, 0.8f};
    fixture::GltfBuilder plain = Scene();
    plain.AddChannel(0, kHips, "rotation", KeyTimes(3), TurnsAboutZ(angles));
    const std::string original = plain.WriteFile(dir.File("plain.glb"), Container::Glb).string();

    fixture::GltfBuilder quantized = Scene();
    std::vector<double> shorts;
    for (const float value : TurnsAboutZ(angles)) {
        // A plainly quantized component is scaled by 32767 alone, without the √2 of the quaternion
        // filter: the z of a 0.8 turn, about 0.3894, becomes 12760.
        shorts.push_back(value * kShortScale);
    }
    const std::size_t view = quantized.AddBufferView(Shorts(shorts));
    const std::size_t output = quantized.AddAccessor(
        {.bufferView = view, .componentType = kShort, .type = "VEC4", .count = 3, .normalized = true});
    // The times stay plain floats, so the output is the only thing that differs from the first
    // file.
    const std::size_t times = quantized.AddFloatAccessor(KeyTimes(3), "SCALAR");
    quantized.AddChannelOn(0, quantized.AddSampler(0, times, output), kHips, "rotation");
    Require(quantized, {"KHR_mesh_quantization"});
    const std::string packed = quantized.WriteFile(dir.File("quantized.glb"), Container::Glb).string();

    const auto report = JsonReport({"compare", "--json", original, packed});
    ASSERT_TRUE(report.IsObject());
    EXPECT_EQ(report["rotation"]["curves"].GetUint64(), 1u);
    EXPECT_LE(report["rotation"]["maxError"].GetDouble(), 1e-4);

    const std::string skeleton = cli_test::Skeleton().WriteFile(dir.File("skeleton.glb"), Container::Glb).string();
    // The same file that compare has just read is given to the optimise command, which must fail;
    // it reports the reason for an animation file on standard output.
    const auto optimised = RunClipwright({"-s", skeleton, "-o", dir.File("out.glb.gz").string(), packed});
    EXPECT_EQ(optimised.exitCode, 1);
    EXPECT_NE(optimised.out.find("animation file could not be loaded (requires extension KHR_mesh_quantization, which "
                                 "is not supported)"),
              std::string::npos)
        << optimised.out;
}

TEST(OtherOptimisersTest, RequiredExtensionsThatTouchNoAnimationDataPassWithANote) {
    struct Passed {
        std::vector<std::string> extensions;
        const char* note;
    };
    // The second case lists KHR_mesh_quantization between two others, and the note leaves it out:
    // that extension is acted on, not passed over. The two cases also cover the singular and
    // plural wording.
    const std::vector<Passed> cases = {
        {{"KHR_texture_basisu"}, "  note: requires KHR_texture_basisu, which touches no animation data: read without it\n"},
        {{"KHR_materials_emissive_strength", "KHR_mesh_quantization", "KHR_draco_mesh_compression"},
         "  note: requires KHR_materials_emissive_strength, KHR_draco_mesh_compression, which touch no animation "
         "data: read without them\n"},
    };
    const fixture::TempDir dir;
    const std::string original = cli_test::Clip().WriteFile(dir.File("plain.glb"), Container::Glb).string();
    for (const Passed& passed : cases) {
        SCOPED_TRACE(passed.note);
        fixture::GltfBuilder clip = cli_test::Clip();
        Require(clip, passed.extensions);
        const std::string file = clip.WriteFile(dir.File("textured.glb"), Container::Glb).string();

        const auto human = RunClipwright({"inspect", file});
        EXPECT_EQ(human.exitCode, 0) << human.err;
        EXPECT_NE(human.out.find(passed.note), std::string::npos) << human.out;
        const auto summary = JsonReport({"inspect", "--json", file});
        ASSERT_TRUE(summary.IsObject());
        std::vector<std::string> listed;
        for (const auto& extension : summary["passedExtensions"].GetArray()) {
            listed.emplace_back(extension.GetString());
        }
        std::vector<std::string> expected = passed.extensions;
        // What is left must match the report's list in order as well as content, so the command
        // has to keep the order in which the file requires them.
        std::erase(expected, "KHR_mesh_quantization");
        EXPECT_EQ(listed, expected);

        const auto report = JsonReport({"compare", "--json", original, file});
        ASSERT_TRUE(report.IsObject());
        // The clip's data is identical in both files, with only the extension lists added, so
        // nothing but zero error is acceptable.
        for (const char* kind : {"translation", "rotation", "weights"}) {
            EXPECT_EQ(report[kind]["maxError"].GetDouble(), 0.0) << kind;
        }
        const auto compared = RunClipwright({"compare", original, file});
        EXPECT_EQ(compared.exitCode, 0) << compared.err;
        EXPECT_NE(compared.out.find(passed.note), std::string::npos) << compared.out;
    }
}

TEST(OtherOptimisersTest, ARequiredExtensionStillUnreadableIsNamedThoughListedAfterPassedOnes) {
    const fixture::TempDir dir;
    fixture::GltfBuilder clip = cli_test::Clip();
    // The two readable extensions come first, so a check that looked only at the first entry would
    // miss the problem. Of the two unreadable ones that follow, the message must name the first.
    Require(clip, {"KHR_texture_basisu", "KHR_mesh_quantization", "KHR_animation_pointer", "VENDOR_other"});
    const std::string file = clip.WriteFile(dir.File("pointer.glb"), Container::Glb).string();
    const auto result = RunClipwright({"inspect", file});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("pointer.glb: file could not be loaded (requires extension KHR_animation_pointer, which "
                              "is not supported)"),
              std::string::npos)
        << result.err;
}

}  // namespace
