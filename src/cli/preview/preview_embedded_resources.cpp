/*
 * Turns a model that may refer to several buffers and images into one whose data lies in a single
 * binary chunk. Gather appends the buffers and notes where each begins, shifts the buffer views by
 * those offsets, appends the images that have a uri and gives each a new view, and finally cuts
 * the buffer list to one entry. Errors travel up as text, an empty string meaning success. After
 * an error the JSON and the chunk may be half changed, so the caller must drop both.
 */
#include "cli/preview/preview_embedded_resources.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "cli/preview/preview_data_uri.h"
#include "cli/preview/preview_resource_file.h"
#include "cli/shared/same_file.h"
#include "cli/shared/text_format.h"
#include "gltf_meshopt/meshopt_compression.h"
#include "gltf/parse_members.h"

namespace Cli {
namespace {

using Gltf::JsonValue;
using Gltf::Parsing::FindMember;

std::string Indexed(const char* what, std::size_t index) { return std::string(what) + " " + std::to_string(index); }

// The image format its first bytes give away: PNG, JPEG, WebP or KTX2.
std::optional<std::string> SniffedMimeType(std::span<const std::byte> bytes) {
    // The length is checked before comparing, so short input simply does not match. Comparing as
    // std::byte keeps magic values above 0x7F correct where char is signed.
    const auto startsWith = [&](std::size_t offset, std::string_view magic) {
        return bytes.size() >= offset + magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                          [](char a, std::byte b) { return static_cast<std::byte>(a) == b; });
    };
    if (startsWith(0, "\x89PNG\r\n\x1a\n")) {
        return "image/png";
    }
    if (startsWith(0, "\xFF\xD8\xFF")) {
        return "image/jpeg";
    }
    // The four bytes between RIFF and WEBP hold the file's size, so they are skipped.
    if (startsWith(0, "RIFF") && startsWith(8, "WEBP")) {
        return "image/webp";
    }
    if (startsWith(0, "\xABKTX 20\xBB\r\n\x1a\n")) {
        return "image/ktx2";
    }
    return std::nullopt;
}

// Its members are references, including one to the directory path, which a caller may pass as a
// temporary. It is therefore made and used within a single expression in EmbedModelResources.
class ResourceGatherer {
public:
    ResourceGatherer(ModelFile& model, const std::filesystem::path& directory, const std::filesystem::path& output,
                     std::vector<std::byte>& binary)
        : model_(model), directory_(directory), output_(output), binary_(binary), allocator_(model.Allocator()) {}

    std::string Gather() {
        JsonValue& root = model_.Json();
        JsonValue* buffers = FindMember(root, "buffers") != nullptr ? &root["buffers"] : nullptr;
        std::vector<std::size_t> offsets;
        if (buffers != nullptr) {
            for (rapidjson::SizeType index = 0; index < buffers->Size(); ++index) {
                // Buffers of 10 and 6 bytes in an empty chunk get offsets 0 and 12, with two zero
                // bytes between, and end at 18.
                AlignToFour(binary_);
                offsets.push_back(binary_.size());
                if (std::string error = AppendBuffer((*buffers)[index], index); !error.empty()) {
                    return Indexed("buffer", index) + ": " + error;
                }
            }
        }
        // Must run before EmbedImages, whose new views already hold chunk offsets and do not name
        // one of the original buffers.
        if (std::string error = RewriteBufferViews(offsets); !error.empty()) {
            return error;
        }
        if (std::string error = EmbedImages(); !error.empty()) {
            return error;
        }
        KeepFirstBuffer();
        return {};
    }

private:
    // Clamping the size keeps the unsigned subtraction from wrapping, so a chunk at or past the
    // limit gives 0.
    std::size_t Room() const { return kMostBinaryBytes - std::min(kMostBinaryBytes, binary_.size()); }

    // The file a URI names, refused as ResolveResourceUri refuses it and when the preview would be
    // written over it.
    ResourcePath Resolve(std::string_view uri) const {
        ResourcePath path = ResolveResourceUri(uri, directory_);
        // RunPreview compares the output with the model and clip files; this covers the separate
        // files the model names.
        if (path.path && WouldReplace(output_, *path.path)) {
            return {std::nullopt, "the preview would replace this file of the model: " + PathText(*path.path)};
        }
        return path;
    }

    // Takes one buffer's declared byteLength from the GLB chunk, a data URI or a file, in that
    // order of checks. Room is measured before anything is appended, and a chunk or data URI
    // longer than byteLength is cut, so padding after the data is not carried along.
    std::string AppendBuffer(const JsonValue& buffer, std::size_t index) {
        std::size_t byteLength = 0;
        std::optional<std::string_view> uri;
        if (!buffer.IsObject() || !Gltf::Parsing::RequireSize(buffer, "byteLength", byteLength) ||
            !Gltf::Parsing::ReadString(buffer, "uri", uri)) {
            return "malformed";
        }
        if (byteLength > Room()) {
            return "larger than a GLB can hold";
        }
        if (!uri) {
            const std::optional<Gltf::SourceRange>& chunk = model_.BinaryChunk();
            // glTF lets just the first buffer omit its uri, to mean the GLB's own binary chunk.
            if (index != 0 || !chunk) {
                return "has no uri and is not a GLB's binary chunk";
            }
            if (chunk->length < byteLength) {
                return "the binary chunk is shorter than its byteLength";
            }
            const auto first = model_.Bytes().begin() + static_cast<std::ptrdiff_t>(chunk->offset);
            binary_.insert(binary_.end(), first, first + static_cast<std::ptrdiff_t>(byteLength));
            return {};
        }
        if (IsDataUri(*uri)) {
            std::optional<DataUri> data = DecodeDataUri(*uri);
            if (!data || data->bytes.size() < byteLength) {
                return "its data URI is not base64 data of its byteLength";
            }
            binary_.insert(binary_.end(), data->bytes.begin(),
                           data->bytes.begin() + static_cast<std::ptrdiff_t>(byteLength));
            return {};
        }
        const ResourcePath path = Resolve(*uri);
        if (!path.path) {
            return path.error;
        }
        return AppendResourceBytes(*path.path, byteLength, Room(), binary_);
    }

    // A buffer index and byte offset, in a buffer view or in its meshopt compression extension.
    static std::string MoveIntoChunk(JsonValue& object, const std::vector<std::size_t>& offsets,
                                     Gltf::JsonPool& allocator) {
        std::size_t buffer = 0;
        std::size_t byteOffset = 0;
        if (!Gltf::Parsing::RequireSize(object, "buffer", buffer) ||
            !Gltf::Parsing::ReadSize(object, "byteOffset", byteOffset) || buffer >= offsets.size()) {
            return "names a buffer that does not exist, or is malformed";
        }
        // A GLB has one binary chunk, so any valid index becomes 0; the old one was read above and
        // still selects the offset.
        object["buffer"].SetUint64(0);
        // The old offset is kept relative to its buffer's new start: byteOffset 4 in a buffer
        // placed at 12 becomes 16, and an absent one counts as 0 and becomes 12. A buffer at the
        // chunk's start needs no change.
        if (offsets[buffer] != 0) {
            const std::uint64_t moved = static_cast<std::uint64_t>(byteOffset) + offsets[buffer];
            if (FindMember(object, "byteOffset") != nullptr) {
                object["byteOffset"].SetUint64(moved);
            } else {
                object.AddMember("byteOffset", JsonValue(moved), allocator);
            }
        }
        return {};
    }

    std::string RewriteBufferViews(const std::vector<std::size_t>& offsets) {
        JsonValue* views =
            FindMember(model_.Json(), "bufferViews") != nullptr ? &model_.Json()["bufferViews"] : nullptr;
        if (views == nullptr) {
            return {};
        }
        for (rapidjson::SizeType index = 0; index < views->Size(); ++index) {
            JsonValue& view = (*views)[index];
            if (!view.IsObject()) {
                return Indexed("buffer view", index) + " is malformed";
            }
            if (std::string error = MoveIntoChunk(view, offsets, allocator_); !error.empty()) {
                return Indexed("buffer view", index) + " " + error;
            }
            const JsonValue* extensions = FindMember(view, "extensions");
            // The extension carries its own buffer and byteOffset for the compressed data,
            // separate from the view's, so both pairs need moving.
            if (extensions != nullptr && FindMember(*extensions, Gltf::meshopt::kMeshoptExtensionName) != nullptr) {
                JsonValue& meshopt = view["extensions"][Gltf::meshopt::kMeshoptExtensionName];
                if (std::string error = MoveIntoChunk(meshopt, offsets, allocator_); !error.empty()) {
                    return Indexed("buffer view", index) + "'s EXT_meshopt_compression " + error;
                }
            }
        }
        return {};
    }

    std::string EmbedImages() {
        JsonValue* images = FindMember(model_.Json(), "images") != nullptr ? &model_.Json()["images"] : nullptr;
        if (images == nullptr) {
            return {};
        }
        for (rapidjson::SizeType index = 0; index < images->Size(); ++index) {
            JsonValue& image = (*images)[index];
            std::optional<std::string_view> uri;
            if (!image.IsObject() || !Gltf::Parsing::ReadString(image, "uri", uri)) {
                return Indexed("image", index) + " is malformed";
            }
            // Without a uri the image takes its data from a buffer view, which RewriteBufferViews
            // has already moved.
            if (!uri) {
                continue;
            }
            if (std::string error = EmbedImage(image, *uri); !error.empty()) {
                return Indexed("image", index) + ": " + error;
            }
        }
        return {};
    }

    std::string EmbedImage(JsonValue& image, std::string_view uri) {
        AlignToFour(binary_);
        const std::size_t offset = binary_.size();
        std::string mediaType;
        if (IsDataUri(uri)) {
            std::optional<DataUri> data = DecodeDataUri(uri);
            if (!data) {
                return "its data URI is not base64 data";
            }
            if (data->bytes.size() > Room()) {
                return "larger than a GLB can hold";
            }
            binary_.insert(binary_.end(), data->bytes.begin(), data->bytes.end());
            mediaType = std::move(data->mediaType);
        } else {
            const ResourcePath path = Resolve(uri);
            if (!path.path) {
                return path.error;
            }
            if (std::string error = AppendResourceBytes(*path.path, std::nullopt, Room(), binary_); !error.empty()) {
                return error;
            }
        }
        // This view into the chunk is valid until the chunk grows again; the rest of the method
        // changes the JSON alone.
        const std::span<const std::byte> bytes = std::span(binary_).subspan(offset);
        std::string mimeType;
        // A mimeType written in the JSON wins, then the format found in the bytes, then the data
        // URI's media type. Without a written one, data labelled image/png that starts with JPEG's
        // signature becomes image/jpeg.
        if (const JsonValue* written = FindMember(image, "mimeType"); written != nullptr && written->IsString()) {
            mimeType.assign(written->GetString(), written->GetStringLength());
        } else if (std::optional<std::string> sniffed = SniffedMimeType(bytes)) {
            mimeType = std::move(*sniffed);
        } else if (mediaType.starts_with("image/")) {
            mimeType = std::move(mediaType);
        } else {
            return "its format is neither PNG, JPEG, WebP nor KTX2, and it names no \"mimeType\"";
        }

        // glTF allows an image a uri or a bufferView, not both, and requires a mimeType with the
        // latter. `uri` may point into the member removed here, so it must not be read below.
        image.RemoveMember("uri");
        image.RemoveMember("mimeType");
        image.AddMember("bufferView", JsonValue(static_cast<std::uint64_t>(AddImageView(offset, bytes.size()))),
                        allocator_);
        image.AddMember("mimeType",
                        JsonValue(mimeType.c_str(), static_cast<rapidjson::SizeType>(mimeType.size()), allocator_),
                        allocator_);
        return {};
    }

    // Returns the new view's index: pushed onto six views, it is number 6. The offset counts from
    // the chunk's start, as RewriteBufferViews has already run.
    std::size_t AddImageView(std::size_t offset, std::size_t length) {
        JsonValue& root = model_.Json();
        if (FindMember(root, "bufferViews") == nullptr) {
            root.AddMember("bufferViews", JsonValue(rapidjson::kArrayType), allocator_);
        }
        JsonValue view(rapidjson::kObjectType);
        view.AddMember("buffer", JsonValue(0u), allocator_);
        view.AddMember("byteOffset", JsonValue(static_cast<std::uint64_t>(offset)), allocator_);
        view.AddMember("byteLength", JsonValue(static_cast<std::uint64_t>(length)), allocator_);
        root["bufferViews"].PushBack(view, allocator_);
        return root["bufferViews"].Size() - 1;
    }

    // The first buffer's own members stay; its byte length is set once the chunk is complete.
    void KeepFirstBuffer() {
        JsonValue& root = model_.Json();
        // Stays an empty object when the model has no buffers, so that buffer 0 exists for the
        // views of images and of the animation.
        JsonValue first(rapidjson::kObjectType);
        if (FindMember(root, "buffers") != nullptr && !root["buffers"].Empty()) {
            first = root["buffers"][0];
            // Without a uri, buffer 0 refers to the GLB's binary chunk.
            first.RemoveMember("uri");
        }
        JsonValue buffers(rapidjson::kArrayType);
        buffers.PushBack(first, allocator_);
        if (FindMember(root, "buffers") != nullptr) {
            root["buffers"] = buffers;
        } else {
            root.AddMember("buffers", buffers, allocator_);
        }
    }

    ModelFile& model_;
    const std::filesystem::path& directory_;
    const std::filesystem::path& output_;
    std::vector<std::byte>& binary_;
    Gltf::JsonPool& allocator_;
};

}  // namespace

// Rounds up to a multiple of four with zero bytes: a size of 5 becomes 8, while 8 stays. glTF
// requires float data to start on such a boundary.
void AlignToFour(std::vector<std::byte>& binary) { binary.resize((binary.size() + 3) / 4 * 4, std::byte{0}); }

std::string EmbedModelResources(ModelFile& model, const std::filesystem::path& modelDirectory,
                                const std::filesystem::path& output, std::vector<std::byte>& binary) {
    return ResourceGatherer(model, modelDirectory, output, binary).Gather();
}

}  // namespace Cli
