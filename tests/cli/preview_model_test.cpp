/*
 * Checks how the preview command treats the model it is given: what it carries over, which
 * external files it embeds, what it refuses and where it writes. Each test puts a model and a clip
 * into a temporary folder, runs the command through RunPreview and inspects either the output or
 * the error text. The refusal tests vary one input at a time and look for the particular reason,
 * since exit code 1 alone would not tell one failure from another. Models with external files come
 * from GltfModel, which writes only the JSON members; the test must create the files they name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli_fixtures.h"
#include "compressed_file/file_reader.h"
#include "preview_fixtures.h"
#include "run_command.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using fixture::Container;
using Gltf::AnimationPath;
using preview_test::ChannelKeys;
using preview_test::RunPreview;

// The first bytes of a PNG, enough to tell the format; nothing here decodes the image.
const std::vector<std::byte> kImage = fixture::AsBytes("\x89PNG\r\n\x1a\n not really an image");

// The model as a .gltf whose buffer is the file `bufferUri` names and whose image is `imageUri`.
fixture::GltfBuilder GltfModel(const std::string& bufferUri, const std::string& imageUri) {
    // The URIs go in exactly as given, so callers can pass percent-encoded, absolute or missing
    // paths. Nothing is written to disk here.
    fixture::GltfBuilder builder = preview_test::Model();
    auto& allocator = builder.Allocator();
    rapidjson::Value buffer(rapidjson::kObjectType);
    // Building the value with the allocator copies the characters, so the document does not depend
    // on the caller's string.
    buffer.AddMember("uri", rapidjson::Value(bufferUri.c_str(), allocator), allocator);
    // The length is that of the builder's own data, so the file behind the URI should hold exactly
    // those bytes.
    buffer.AddMember("byteLength", static_cast<std::uint64_t>(builder.BinaryData().size()), allocator);
    rapidjson::Value buffers(rapidjson::kArrayType);
    buffers.PushBack(buffer, allocator);
    builder.Json().AddMember("buffers", buffers, allocator);
    rapidjson::Value image(rapidjson::kObjectType);
    image.AddMember("uri", rapidjson::Value(imageUri.c_str(), allocator), allocator);
    rapidjson::Value images(rapidjson::kArrayType);
    images.PushBack(image, allocator);
    builder.Json().AddMember("images", images, allocator);
    return builder;
}

void WriteText(const fs::path& file, const std::string& text) { fixture::WriteFileBytes(file, fixture::AsBytes(text)); }

TEST(PreviewModel, TheModelKeepsEveryMemberAndItsOwnAnimationsFollowTheClip) {
    fixture::TempDir dir;
    fixture::GltfBuilder model = preview_test::Model();
    auto& allocator = model.Allocator();
    rapidjson::Value custom(rapidjson::kObjectType);
    // 0.1 has no exact binary form, so the comparison below holds only if the number is written
    // with enough digits to read back as the same double. The empty array must survive as well.
    custom.AddMember("weight", 0.1, allocator).AddMember("nested", rapidjson::Value(rapidjson::kArrayType), allocator);
    rapidjson::Value extensions(rapidjson::kObjectType);
    extensions.AddMember("EXT_custom", custom, allocator);
    model.Json()["nodes"][preview_test::kRoot].AddMember("extensions", extensions, allocator);
    rapidjson::Value extras(rapidjson::kObjectType);
    extras.AddMember("author", "someone", allocator);
    model.Json().AddMember("extras", extras, allocator);
    const std::string modelFile = model.WriteFile(dir.File("model.glb"), Container::Glb).string();
    const std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();

    const auto preview = RunPreview({modelFile, clip}, dir.File("walk.preview.glb"));
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const rapidjson::Document original = preview_test::GlbJson(fixture::ReadFileBytes(modelFile));
    // rapidjson compares values in depth and ignores the order of object members. "nodes" is not
    // in the list because Head is animated and loses its matrix; Root is compared by itself below.
    for (const char* member : {"asset", "extras", "meshes", "scene", "scenes"}) {
        EXPECT_TRUE(preview.json[member] == original[member]) << member;
    }
    EXPECT_TRUE(preview.json["nodes"][preview_test::kRoot] == original["nodes"][preview_test::kRoot]);
    // The clip's animation takes index 0 and moves the model's to 1. Equality covers its accessor
    // indices too, so these must not be renumbered.
    EXPECT_TRUE(preview.json["animations"][1] == original["animations"][0]);
    // The model's own accessors come first, unchanged, so its animation still reads its keys.
    const auto idle = ChannelKeys(*preview.loaded, preview_test::kHips, AnimationPath::Rotation, 1);
    // The loaded file is a temporary that lives until the end of this statement; that is enough,
    // because ChannelKeys returns its own copies of the keys.
    const auto expected = ChannelKeys(*cli_test::Load(modelFile), preview_test::kHips, AnimationPath::Rotation, 0);
    ASSERT_TRUE(idle && expected);
    EXPECT_EQ(idle->values, expected->values);
}

TEST(PreviewModel, AGltfModelsExternalFilesAreEmbeddedInTheOneBinaryChunk) {
    fixture::TempDir dir;
    fs::create_directories(dir.File("data"));
    // The URI has to be percent-decoded to be found: "model%20one.bin" stands for the file "model
    // one.bin" written on the next line.
    fixture::GltfBuilder model = GltfModel("data/model%20one.bin", "skin.png");
    fixture::WriteFileBytes(dir.File("data") / "model one.bin", model.BinaryData());
    fixture::WriteFileBytes(dir.File("skin.png"), kImage);
    WriteText(dir.File("model.gltf"), model.JsonText());
    const std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();

    const auto preview = RunPreview({dir.File("model.gltf").string(), clip}, dir.File("walk.preview.glb"));
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    const auto& json = preview.json;
    // In a GLB the binary chunk is the buffer without a URI, so a single such buffer means that
    // nothing outside the file is needed.
    ASSERT_EQ(json["buffers"].Size(), 1u);
    EXPECT_FALSE(json["buffers"][0].HasMember("uri"));
    const auto& image = json["images"][0];
    EXPECT_FALSE(image.HasMember("uri"));
    // An image kept in a buffer view must state its type, which the model's JSON never gave.
    EXPECT_STREQ(image["mimeType"].GetString(), "image/png");
    const auto& view = json["bufferViews"][image["bufferView"].GetUint()];
    const auto bytes = Gltf::BufferBytes(preview.loaded->asset, 0);
    ASSERT_TRUE(bytes);
    // Both members are read without a check, so the preview has to write byteOffset even where
    // glTF would let it default to 0.
    const auto embedded = bytes->subspan(view["byteOffset"].GetUint64(), view["byteLength"].GetUint64());
    EXPECT_EQ(std::vector<std::byte>(embedded.begin(), embedded.end()), kImage);
    const auto idle = ChannelKeys(*preview.loaded, preview_test::kHips, AnimationPath::Rotation, 1);
    ASSERT_TRUE(idle);
    // Idle's key times come from the external buffer, so reading 0 and 2 shows that its bytes
    // still sit where the accessors expect them.
    EXPECT_EQ(idle->times, (std::vector<float>{0.0f, 2.0f}));
}

// Only regular files inside the model's folder are read; the preview is not written otherwise.
TEST(PreviewModel, ResourcesOutsideTheModelsFolderAreRefused) {
    const struct {
        const char* bufferUri;
        const char* reason;
    } kCases[] = {
        {"../x.bin", "\"..\" segment"},
        {"data/%2e%2e/%2E%2E/x.bin", "\"..\" segment"},
        {"/tmp/x.bin", "absolute path"},
        {"file:///tmp/x.bin", "scheme"},
        {"data/link.bin", "outside the model's folder"},
        {"data", "other than a regular file"},
        {"missing.bin", "missing"},
    };
    for (const auto& refused : kCases) {
        fixture::TempDir root;
        // The model lives one level below the temporary folder, which leaves room for a file that
        // is outside the model's folder but still cleaned up with the test.
        const fs::path folder = root.File("model");
        fs::create_directories(folder / "data");
        fixture::GltfBuilder model = GltfModel(refused.bufferUri, "skin.png");
        // This file exists and holds the right bytes. From root/model, "../x.bin", the encoded
        // "data/../../x.bin" and the link all lead to it, so their refusal cannot be put down to a
        // missing or damaged buffer.
        fixture::WriteFileBytes(root.File("x.bin"), model.BinaryData());
        std::error_code linkError;
        // The overload with an error code does not throw, so a system that forbids links skips
        // only the link case and still runs the others.
        fs::create_symlink(root.File("x.bin"), folder / "data" / "link.bin", linkError);
        if (linkError && std::string_view(refused.bufferUri) == "data/link.bin") {
            continue;  // the system lets this process make no links
        }
        // The image is present in every case, which leaves the buffer as the only resource to
        // refuse.
        fixture::WriteFileBytes(folder / "skin.png", kImage);
        WriteText(folder / "model.gltf", model.JsonText());
        const std::string clip = preview_test::Clip().WriteFile(root.File("walk.glb"), Container::Glb).string();

        const fs::path output = root.File("walk.preview.glb");
        const auto preview = RunPreview({(folder / "model.gltf").string(), clip}, output);
        EXPECT_EQ(preview.exitCode, 1) << refused.bufferUri;
        EXPECT_NE(preview.err.find("buffer 0"), std::string::npos) << preview.err;
        EXPECT_NE(preview.err.find(refused.reason), std::string::npos) << refused.bufferUri << ": " << preview.err;
        // The clip lies in root, so this is the default output path; a refused run must not leave
        // even a partial file there.
        EXPECT_FALSE(fs::exists(output)) << refused.bufferUri;
    }
}

// "[{},{},...,{}]": three bytes of text for each object the document holds in far more.
std::string ManyEmptyObjects(std::size_t count) {
    // A count of 3 gives "[{},{},{}]", which is 3 × 3 + 1 = 10 characters; a count of 0 gives
    // "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "{}" : ",{}";
    }
    return text + "]";
}

// Writing the edited JSON recurses, and a small text can describe a document far larger than itself:
// both are refused before they cost the stack or the heap.
TEST(PreviewModel, AHostileModelIsRefusedBeforeItIsParsedIntoTooMuch) {
    // Both texts are valid JSON, so a syntax error cannot be the reason for refusal. The first
    // nests 100,000 arrays; the second lists 4,194,304 objects in 12,582,913 characters.
    const struct {
        const char* what;
        std::string extras;
        const char* reason;
    } kCases[] = {
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "levels deep"},
        {"a document far larger than its text", ManyEmptyObjects(std::size_t{4} << 20), "far more memory"},
    };
    for (const auto& hostile : kCases) {
        fixture::TempDir dir;
        std::string model = preview_test::Model().JsonText();
        // The last "}" closes the root object, so the text becomes one more member of it, and the
        // leading comma separates it from the members before.
        model.insert(model.rfind('}'), ",\"extras\":" + hostile.extras);
        WriteText(dir.File("model.gltf"), model);
        const std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();
        const auto preview = RunPreview({dir.File("model.gltf").string(), clip}, dir.File("walk.preview.glb"));
        EXPECT_EQ(preview.exitCode, 1) << hostile.what;
        EXPECT_NE(preview.err.find(hostile.reason), std::string::npos) << hostile.what << ": " << preview.err;
    }
}

// A model the command cannot read gets the reason a clip it cannot read gets, in the same words.
TEST(PreviewModel, AnUnreadableModelIsNamedAsAnUnreadableClipIs) {
    fixture::TempDir dir;
    const std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
    const std::string clip = preview_test::Clip().WriteFile(dir.File("walk.glb"), Container::Glb).string();
    // Half of a gzip stream still starts like one, so the file is recognised as compressed and
    // fails only while it is being unpacked.
    std::vector<std::byte> cut = fixture::GzipBytes(preview_test::Model().Bytes(Container::Glb));
    cut.resize(cut.size() / 2);
    fixture::WriteFileBytes(dir.File("cut.glb.gz"), cut);
    // One byte more than kContentFloorBytes, all zeros, which gzip packs into a tiny file; the
    // expected reason concerns the unpacked size, not the content.
    const std::vector<std::byte> zeros(CompressedFile::kContentFloorBytes + 1);
    fixture::WriteFileBytes(dir.File("bomb.glb.gz"), fixture::GzipBytes(zeros));
    // A folder with a model's file name: it exists, so it must be told apart from the missing
    // file.
    fs::create_directories(dir.File("folder.glb"));
    const struct {
        const char* file;
        const char* reason;
    } kCases[] = {
        {"missing.glb", "(missing or unreadable)"},
        {"folder.glb", "(not a regular file)"},
        {"cut.glb.gz", "(its gzip or zlib data is corrupt)"},
        {"bomb.glb.gz", "(it would need far more memory than a file of its size may take)"},
    };
    for (const auto& unreadable : kCases) {
        const std::string file = dir.File(unreadable.file).string();
        // Each bad file is tried first as the model beside a good clip, then as the clip beside a
        // good model, so only one input can be at fault. The output path is not read after a
        // failure.
        const auto asModel = RunPreview({file, clip}, dir.File("a.preview.glb"));
        EXPECT_EQ(asModel.exitCode, 1) << unreadable.file;
        EXPECT_NE(asModel.err.find(unreadable.reason), std::string::npos) << unreadable.file << ": " << asModel.err;
        const auto asClip = RunPreview({model, file}, dir.File("b.preview.glb"));
        EXPECT_EQ(asClip.exitCode, 1) << unreadable.file;
        EXPECT_NE(asClip.err.find(unreadable.reason), std::string::npos) << unreadable.file << ": " << asClip.err;
    }
}

TEST(PreviewModel, TheOutputDefaultsToTheClipsNameBesideIt) {
    // A compression suffix and a glTF extension are both dropped, whatever their case, so
    // "walk.glb.gz" becomes "walk". An extension that is neither stays part of the name, as in
    // "idle.anim".
    const struct {
        const char* clip;
        const char* output;
        const char* animation;
    } kCases[] = {
        {"walk.glb.gz", "walk.preview.glb", "walk"},
        {"Run.GLTF", "Run.preview.glb", "Run"},
        {"jump.glb.zlib", "jump.preview.glb", "jump"},
        {"idle.anim", "idle.anim.preview.glb", "idle.anim"},
    };
    for (const auto& named : kCases) {
        fixture::TempDir dir;
        const std::string model = preview_test::Model().WriteFile(dir.File("model.glb"), Container::Glb).string();
        // The clip gets a folder of its own, so an output placed beside the model instead would
        // not be found where RunPreview looks.
        fs::create_directories(dir.File("clips"));
        const fs::path clip = dir.File("clips") / named.clip;
        preview_test::Clip().WriteFile(clip, Container::Glb);
        const auto preview = RunPreview({model, clip.string()}, dir.File("clips") / named.output);
        ASSERT_EQ(preview.exitCode, 0) << named.clip << ": " << preview.err;
        EXPECT_STREQ(preview.json["animations"][0]["name"].GetString(), named.animation);
    }
}

}  // namespace
