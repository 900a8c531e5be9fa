/*
 * Parses a glTF file into its JSON plus one optional byte vector per buffer, then answers
 * questions about accessors and nodes from those two alone. ReadRawGltf has to run first: it
 * splits a GLB into JSON and binary chunk and has BufferBytes find each buffer's data.
 * FloatElements then follows the indices from accessor to buffer view to buffer and copies the
 * floats out. Absent arrays read as empty through ArrayMember, but members glTF requires, such as
 * "componentType", are expected to be present.
 */
#include "raw_gltf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace corpus_test {
namespace {

std::optional<std::vector<std::byte>> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

std::uint32_t U32(const std::vector<std::byte>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Collects six bits per character and emits a byte once eight are waiting. "TWFu" gives 19, 22, 5,
// 46 and so the bytes 77, 97, 110. Bits already emitted stay in `group` but are masked off or
// shifted out. Padding ends the loop, and the leftover bits are dropped: "TQ==" yields the single
// byte 77.
std::optional<std::vector<std::byte>> FromBase64(std::string_view text) {
    std::vector<std::byte> bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        int sextet = -1;
        if (c >= 'A' && c <= 'Z') sextet = c - 'A';
        else if (c >= 'a' && c <= 'z') sextet = c - 'a' + 26;
        else if (c >= '0' && c <= '9') sextet = c - '0' + 52;
        else if (c == '+') sextet = 62;
        else if (c == '/') sextet = 63;
        else if (c == '=') break;
        else return std::nullopt;
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::byte>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::optional<std::vector<std::byte>> BufferBytes(const rapidjson::Value& buffer, const std::filesystem::path& directory,
                                                  const std::optional<std::vector<std::byte>>& binaryChunk) {
    const rapidjson::Value* uri = Member(buffer, "uri");
    // A buffer without a URI is the GLB's binary chunk; in a text file there is none, and the
    // result is empty.
    if (uri == nullptr) {
        return binaryChunk;
    }
    const std::string_view text(uri->GetString(), uri->GetStringLength());
    if (text.substr(0, 5) == "data:") {
        // Without a comma, npos + 1 wraps to 0 and the whole URI is decoded, which FromBase64
        // refuses at the ':'.
        return FromBase64(text.substr(text.find(',') + 1));
    }
    return ReadBytes(directory / std::string(text));
}

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Column-major 4x4 to rotation quaternion, after dividing the scale out of each column.
std::array<float, 4> RotationOfMatrix(const std::array<float, 16>& m) {
    // The columns' lengths are the scale factors; each must be above zero, as the next lines
    // divide by them.
    const float sx = Length(m[0], m[1], m[2]);
    const float sy = Length(m[4], m[5], m[6]);
    const float sz = Length(m[8], m[9], m[10]);
    // r[row][column]
    const float r00 = m[0] / sx, r10 = m[1] / sx, r20 = m[2] / sx;
    const float r01 = m[4] / sy, r11 = m[5] / sy, r21 = m[6] / sy;
    const float r02 = m[8] / sz, r12 = m[9] / sz, r22 = m[10] / sz;
    const float trace = r00 + r11 + r22;
    // The identity has trace 3, so s is 4 and w is 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25f * s};
    }
    // With no positive trace w can be close to zero and useless as a divisor, so the largest
    // diagonal entry picks the component to start from. A half turn about x has the diagonal 1,
    // -1, -1: s is 4 and x is 1.
    if (r00 > r11 && r00 > r22) {
        const float s = std::sqrt(1.0f + r00 - r11 - r22) * 2.0f;
        return {0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
    }
    if (r11 > r22) {
        const float s = std::sqrt(1.0f + r11 - r00 - r22) * 2.0f;
        return {(r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s};
    }
    const float s = std::sqrt(1.0f + r22 - r00 - r11) * 2.0f;
    return {(r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s};
}

// Leaves `out` untouched unless the member is an array of exactly N entries, so the caller's
// defaults survive an absent one.
template <std::size_t N>
bool ReadFloats(const rapidjson::Value& node, const char* key, std::array<float, N>& out) {
    const rapidjson::Value& array = ArrayMember(node, key);
    if (array.Size() != N) {
        return false;
    }
    for (rapidjson::SizeType i = 0; i < N; ++i) {
        out[i] = static_cast<float>(array[i].GetDouble());
    }
    return true;
}

}  // namespace

const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
    // rapidjson's FindMember asserts on a value that is not an object, hence the test before it.
    // The pointer returned points into the document and lasts no longer than it.
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

const rapidjson::Value& ArrayMember(const rapidjson::Value& object, const char* key) {
    // Static because callers get a reference to it.
    static const rapidjson::Value kEmpty(rapidjson::kArrayType);
    const rapidjson::Value* member = Member(object, key);
    return member != nullptr && member->IsArray() ? *member : kEmpty;
}

std::optional<RawGltf> ReadRawGltf(const std::filesystem::path& file) {
    const std::optional<std::vector<std::byte>> bytes = ReadBytes(file);
    if (!bytes || bytes->size() < 4) {
        return std::nullopt;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::optional<std::vector<std::byte>> binaryChunk;
    if (text.substr(0, 4) == "glTF") {
        if (bytes->size() < 20) {
            return std::nullopt;
        }
        const std::uint32_t jsonLength = U32(*bytes, 12);
        // A GLB has a 12-byte header, then 8 bytes of length and type before each chunk's data.
        // JSON of 100 bytes thus puts the binary chunk's header at 120 and its data at 128.
        // Widening first keeps the sum from wrapping at 32 bits where size_t is larger.
        const std::size_t binaryHeader = 20 + std::size_t{jsonLength};
        text = text.substr(20, jsonLength);
        if (bytes->size() >= binaryHeader + 8) {
            const std::uint32_t binaryLength = U32(*bytes, binaryHeader);
            const auto begin = bytes->begin() + static_cast<std::ptrdiff_t>(binaryHeader + 8);
            binaryChunk.emplace(begin, begin + binaryLength);
        }
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text = text.substr(3);
    }

    RawGltf gltf;
    // rapidjson's default number parsing may be off in the last bits; full precision matters
    // because the tests compare floats exactly.
    gltf.json.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (gltf.json.HasParseError() || !gltf.json.IsObject()) {
        return std::nullopt;
    }
    for (const rapidjson::Value& buffer : ArrayMember(gltf.json, "buffers").GetArray()) {
        // A buffer that cannot be found still gets its empty entry, since accessors reach buffers
        // by index.
        gltf.buffers.push_back(BufferBytes(buffer, file.parent_path(), binaryChunk));
        const rapidjson::Value* uri = Member(buffer, "uri");
        gltf.carriedInFile.push_back(uri == nullptr || std::string_view(uri->GetString()).substr(0, 5) == "data:");
    }
    return gltf;
}

std::size_t ComponentsOf(const RawGltf& file, std::size_t accessor) {
    const rapidjson::Value& object = ArrayMember(file.json, "accessors")[static_cast<rapidjson::SizeType>(accessor)];
    const std::string_view type = Member(object, "type")->GetString();
    // Types not listed, such as "MAT3", fall through to 0.
    for (const auto& [name, components] : {std::pair{"SCALAR", 1}, std::pair{"VEC2", 2}, std::pair{"VEC3", 3},
                                           std::pair{"VEC4", 4}, std::pair{"MAT4", 16}}) {
        if (type == name) {
            return static_cast<std::size_t>(components);
        }
    }
    return 0;
}

std::optional<std::size_t> BufferOf(const RawGltf& file, std::size_t accessor) {
    const rapidjson::Value& object = ArrayMember(file.json, "accessors")[static_cast<rapidjson::SizeType>(accessor)];
    const rapidjson::Value* view = Member(object, "bufferView");
    if (view == nullptr) {
        return std::nullopt;
    }
    // The indices are used as they stand, so the accessor and its view must exist.
    return Member(ArrayMember(file.json, "bufferViews")[view->GetUint()], "buffer")->GetUint();
}

std::optional<std::vector<float>> FloatElements(const RawGltf& file, std::size_t accessor, std::string* why) {
    const auto fail = [why](const char* reason) -> std::optional<std::vector<float>> {
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    };
    const rapidjson::Value& accessors = ArrayMember(file.json, "accessors");
    if (accessor >= accessors.Size()) {
        return fail("no such accessor");
    }
    const rapidjson::Value& object = accessors[static_cast<rapidjson::SizeType>(accessor)];
    if (Member(object, "componentType")->GetUint() != 5126 || Member(object, "sparse") != nullptr) {
        return fail("not a plain float accessor");
    }
    const rapidjson::Value* viewIndex = Member(object, "bufferView");
    if (viewIndex == nullptr) {
        return fail("no buffer view");
    }
    const rapidjson::Value& view = ArrayMember(file.json, "bufferViews")[viewIndex->GetUint()];
    const std::optional<std::vector<std::byte>>& buffer = file.buffers.at(Member(view, "buffer")->GetUint());
    if (!buffer) {
        return fail("buffer bytes not found");
    }
    const std::size_t components = ComponentsOf(file, accessor);
    const std::size_t count = Member(object, "count")->GetUint64();
    const rapidjson::Value* viewOffset = Member(view, "byteOffset");
    const rapidjson::Value* accessorOffset = Member(object, "byteOffset");
    const rapidjson::Value* stride = Member(view, "byteStride");
    const std::size_t start = (viewOffset != nullptr ? viewOffset->GetUint64() : 0) +
                              (accessorOffset != nullptr ? accessorOffset->GetUint64() : 0);
    // Without a stride the elements are packed. With start 100 and stride 16, element 2 of a VEC3
    // accessor lies at 132, and 12 bytes are read there.
    const std::size_t step = stride != nullptr ? stride->GetUint64() : components * sizeof(float);
    std::vector<float> values(count * components);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = start + i * step;
        // The last element needs only its own width, not a full stride, to fit in the buffer.
        if (offset + components * sizeof(float) > buffer->size()) {
            return fail("accessor runs past its buffer");
        }
        // Copied bytewise because the offset need not be aligned for a float.
        std::memcpy(values.data() + i * components, buffer->data() + offset, components * sizeof(float));
    }
    return values;
}

NodeTransform TransformOf(const rapidjson::Value& node) {
    NodeTransform transform;
    std::array<float, 16> matrix{};
    // A full matrix takes precedence over separate members; its fourth column, elements 12 to 14,
    // is the translation.
    if (ReadFloats(node, "matrix", matrix)) {
        transform.translation = {matrix[12], matrix[13], matrix[14]};
        transform.rotation = RotationOfMatrix(matrix);
        transform.fromMatrix = true;
        return transform;
    }
    // The results are ignored on purpose: an absent member keeps the identity default of
    // NodeTransform.
    ReadFloats(node, "translation", transform.translation);
    ReadFloats(node, "rotation", transform.rotation);
    return transform;
}

std::string JointNameOf(const rapidjson::Value& node) {
    const rapidjson::Value* extras = Member(node, "extras");
    const rapidjson::Value* original = extras != nullptr ? Member(*extras, "original_name") : nullptr;
    // An "original_name" that is not a string counts as absent. A node with neither name gets an
    // empty one.
    if (original != nullptr && original->IsString()) {
        return {original->GetString(), original->GetStringLength()};
    }
    const rapidjson::Value* name = Member(node, "name");
    return name != nullptr && name->IsString() ? std::string(name->GetString(), name->GetStringLength()) : std::string();
}

}  // namespace corpus_test
