// What a refused parse says is wrong, and where: the kind and the phrase of each fault the parser
// tells apart, on inputs built here, and on the glTF Validator's broken samples when the corpus is there.

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gltf/parser.h"
#include "parse_text.h"
#include "support/bytes.h"
#include "support/compression.h"
#include "support/corpus_files.h"
#include "support/gltf_fixture.h"

namespace {

using Gltf::FaultKind;
using gltf_test::WithAsset;

// Feeds broken inputs to the parser and compares the fault it reports word for word, so a reworded
// message or a shifted column in the parser fails a row here. The first test runs a table of input
// bytes with the kind and phrase expected of them. The later ones cover a parse that succeeds, the
// quoting of keys from the file, and a directory of sample files. The directory test skips itself
// when no files are found; otherwise it wants a phrase for each refusal it counts and enough
// different phrases among them.
struct FaultCase {
    const char* name;
    std::vector<std::byte> bytes;
    FaultKind kind;
    std::string text;
};

// Passes JSON or junk on with no container around it, so the lines and columns in the expected
// phrases count from the first character given here.
std::vector<std::byte> Text(std::string_view text) { return fixture::AsBytes(text); }

// A GLB around a minimal document, with the header field at `offset` set to `value`.
std::vector<std::byte> GlbWith(std::size_t offset, std::uint32_t value) {
    // The GLB starts out sound, so the overwritten field must be what the parser objects to. Its
    // 27-character document is padded to 28, which makes 12 bytes of header, 8 of chunk header and
    // 28 of JSON, 48 in all. Offsets 4, 8, 12 and 16 are the version, the total length, the first
    // chunk's length and its type.
    std::vector<std::byte> bytes = fixture::AssembleGlb(WithAsset(""));
    fixture::SetU32(bytes, offset, value);
    return bytes;
}

// Two sorts of bad number are told apart. 1e999 does not fit a double and is a JsonNumber fault
// even inside "extras", while 1e39 is a valid double above the float limit of about 3.4e38, so it
// is a WrongMember fault of the property that needs floats.
TEST(ParseFault, NamesWhatIsWrongAndWhere) {
    std::vector<std::byte> cutShort = fixture::AssembleGlb(WithAsset(""));
    // Taken before the cut, because the header goes on declaring this length: the file keeps 45 of
    // its 48 bytes and the phrase has to give both numbers.
    const std::size_t glbLength = cutShort.size();
    cutShort.resize(glbLength - 3);
    const std::vector<std::byte> shortBinary =
        fixture::AssembleGlb(WithAsset(R"("buffers":[{"byteLength":12}])"), std::vector<std::byte>(8));

    const std::vector<FaultCase> cases = {
        {"empty", {}, FaultKind::EmptyFile, "the file is empty"},
        {"garbage", Text("not a gltf file"), FaultKind::UnknownContent,
         "its first 4 bytes hold neither \"{\" nor the GLB magic \"glTF\""},
        {"array root", Text("[]"), FaultKind::JsonNotObject, "its JSON is an array, where glTF is an object"},
        {"magic alone", Text("glTF"), FaultKind::GlbTruncated, "a GLB cut short at byte 4 of its 12-byte header"},
        {"GLB version", GlbWith(4, 1), FaultKind::GlbHeader, "a GLB of version 1 (only version 2 is supported)"},
        {"GLB length too small", GlbWith(8, 13), FaultKind::GlbHeader,
         "a GLB whose header gives a length of 13 bytes, too short to hold a chunk"},
        {"GLB cut short", cutShort, FaultKind::GlbTruncated,
         "a GLB cut short at byte " + std::to_string(glbLength - 3) + " of " + std::to_string(glbLength)},
        {"GLB first chunk binary", GlbWith(16, 0x004E4942), FaultKind::GlbChunk, "the GLB's first chunk is BIN, not JSON"},
        {"GLB chunk too long", GlbWith(12, 0x1000), FaultKind::GlbChunk,
         "GLB chunk 0 (JSON) of 4096 bytes at byte 20 runs past the container's end at byte " +
             std::to_string(glbLength)},
        {"GLB binary chunk short", shortBinary, FaultKind::GlbBinaryChunk,
         "buffer 0 declares 12 bytes, more than the GLB binary chunk's 8"},
        {"syntax", Text("{\n  \"asset\": {\"version\": \"2.0\"},\n  \"nodes\": [{\"name\" \"a\"}]\n}"),
         FaultKind::JsonSyntax, "a JSON syntax error at line 3 column 21 (missing a colon after a name of object member)"},
        {"syntax in a GLB", fixture::AssembleGlb("{]"), FaultKind::JsonSyntax,
         "a JSON syntax error at line 1 column 2 of the JSON chunk (missing a name for object member)"},
        {"invalid UTF-8", Text(WithAsset("\"nodes\":[{\"name\":\"\xC3\x28\"}]")), FaultKind::JsonSyntax,
         "a string that is not valid UTF-8 at line 1 column 46"},
        {"non-finite number", Text(WithAsset(R"("nodes":[{},{},{},{"translation":[1e999,0,0]}])")),
         FaultKind::JsonNumber, "a non-finite number in node 3 at line 1 column 62"},
        {"non-finite number elsewhere", Text(WithAsset(R"("extras":{"x":-1e400})")), FaultKind::JsonNumber,
         "a non-finite number in \"extras\" at line 1 column 42"},
        {"text after the object", Text(WithAsset("") + "  {}"), FaultKind::JsonNotObject,
         "more text after the JSON object at line 1 column 30"},
        {"no asset", Text(R"({"nodes":[]})"), FaultKind::AssetVersion, "no \"asset\" member, which names the glTF version"},
        {"glTF 1.0", Text(R"({"asset":{"version":"1.0"}})"), FaultKind::AssetVersion,
         "glTF 1.0 is not supported (only 2.0)"},
        {"no version", Text(R"({"asset":{}})"), FaultKind::AssetVersion, "its \"asset\" member has no \"version\""},
        {"minVersion", Text(R"({"asset":{"version":"2.1","minVersion":"2.1"}})"), FaultKind::AssetVersion,
         "it requires glTF 2.1 (its minVersion), and only 2.0 is supported"},
        {"missing member", Text(WithAsset(R"("accessors":[{"componentType":5126,"type":"VEC3"}])")),
         FaultKind::MissingMember, "accessor 0 lacks \"count\""},
        {"wrong type", Text(WithAsset(R"("bufferViews":[{"buffer":0,"byteLength":1.0}])")), FaultKind::WrongMember,
         "\"byteLength\" of bufferView 0 is not a non-negative integer"},
        {"value out of range", Text(WithAsset(R"("nodes":[{},{"scale":[1,1e39,1]}])")), FaultKind::WrongMember,
         "\"scale\" of node 1 is not an array of 3 numbers within float range"},
        {"not an object", Text(WithAsset(R"("meshes":[5])")), FaultKind::WrongMember, "mesh 0 is not an object"},
        {"nested", Text(WithAsset(R"("animations":[{"channels":[{"sampler":0,"target":{"path":"pointer"}}],"samplers":[]}])")),
         FaultKind::WrongMember,
         "\"target.path\" of channel 0 of animation 0 is not a path (translation, rotation, scale or weights)"},
        {"sparse", Text(WithAsset(R"("accessors":[{"componentType":5126,"type":"SCALAR","count":1,)"
                                  R"("sparse":{"count":1,"indices":{"bufferView":0,"componentType":5126},)"
                                  R"("values":{"bufferView":0}}}])")),
         FaultKind::WrongMember,
         "\"sparse.indices.componentType\" of accessor 0 is not an unsigned index type (5121, 5123 or 5125)"},
        {"data URI", Text(WithAsset(R"("buffers":[{"byteLength":4,"uri":"data:application/octet-stream;base64,AA=="}])")),
         FaultKind::WrongMember,
         "\"uri\" of buffer 0 is not data as long as its byteLength (it decodes to fewer bytes)"},
    };
    for (const FaultCase& c : cases) {
        const Gltf::ParseResult result = Gltf::Parse(c.bytes);
        // Several fault kinds share one ParseError (a wrong version and a wrong first chunk are
        // both InvalidGlb), so the exact code is left to the container and document tests, and the
        // kind and phrase are compared here.
        EXPECT_NE(result.error, Gltf::ParseError::None) << c.name;
        EXPECT_EQ(result.fault.kind, c.kind) << c.name;
        EXPECT_EQ(result.fault.text, c.text) << c.name;
    }
}

TEST(ParseFault, NoneForADocumentThatParses) {
    // After a success the fault must be blank in both parts, not just in its kind.
    const Gltf::ParseResult result = Gltf::Parse(Text(WithAsset(R"("nodes":[{"name":"a"}])")));
    EXPECT_EQ(result.error, Gltf::ParseError::None);
    EXPECT_EQ(result.fault.kind, FaultKind::None);
    EXPECT_TRUE(result.fault.text.empty());
}

// A key the file writes appears in the phrase only as printable ASCII.
TEST(ParseFault, QuotesTheFilesKeysAsPlainText) {
    // The escape for character 0x1B becomes a single question mark in the phrase, yet the column
    // counts the text as written: the key opens at column 28, its six-character escape fills 30 to
    // 35, and 1e999 starts at 44.
    const Gltf::ParseResult result = Gltf::Parse(Text(WithAsset("\"x\\u001b[2J\":[0,1e999]")));
    EXPECT_EQ(result.fault.text, "a non-finite number in element 1 of \"x?[2J\" at line 1 column 44");
}

// Every broken sample of the glTF Validator that the parser refuses (but for the required extensions,
// which have their own reason) gets a phrase, and files broken in different ways get different ones.
TEST(ParseFault, EveryRefusedValidatorSampleSaysWhy) {
    const std::vector<std::filesystem::path> files = fixture::CorpusFiles("invalid");
    if (files.empty()) {
        // Ends the test here, so a machine without the corpus reports a skip and not a failure on
        // the counts below.
        GTEST_SKIP() << "no corpus at " << fixture::CorpusDir();
    }
    // Holds whole phrases, so two faults that differ only in position or index count as different.
    std::set<std::string> phrases;
    std::size_t refused = 0;
    for (const std::filesystem::path& file : files) {
        const Gltf::ParseResult result = Gltf::Parse(fixture::ReadFileBytes(file));
        // Samples that parse are passed over too, so this test does not notice if the parser
        // begins to accept a broken one.
        if (result.error == Gltf::ParseError::None || result.error == Gltf::ParseError::MissingExtension) {
            continue;
        }
        ++refused;
        EXPECT_NE(result.fault.kind, FaultKind::None) << fixture::CorpusName(file);
        EXPECT_FALSE(result.fault.text.empty()) << fixture::CorpusName(file);
        phrases.insert(result.fault.text);
    }
    // Stops here if nothing was refused, since the ratio below would then compare zero with zero
    // and say little about the cause.
    ASSERT_GT(refused, 0u);
    // Samples of one fault share a phrase (the animation-pointer files all fail on "pointer"), so
    // more than half of them is what telling the faults apart looks like here.
    EXPECT_GT(phrases.size() * 2, refused);

    // Kept as a string because the names below begin with a slash: joined with the path operator
    // they would count as rooted and replace this directory.
    const std::string base = (fixture::CorpusDir() / "invalid" / "base" / "data").string();
    const std::vector<std::pair<std::string, std::string>> known = {
        {"/asset/1_0_version.gltf", "glTF 1.0 is not supported (only 2.0)"},
        {"/json/invalid_syntax.gltf", "a JSON syntax error at line 1 column 2 (missing a name for object member)"},
        {"/node/infinite_transform.gltf", "a non-finite number in node 0 at line 8 column 17"},
        {"/glb/truncated_chunk_data.glb", "a GLB cut short at byte 47 of 48"},
        {"/accessor/empty_object.gltf", "accessor 0 lacks \"componentType\""},
    };
    // These exact phrases pin down real files, positions included, where the loop above only asks
    // that some phrase exists.
    for (const auto& [file, text] : known) {
        EXPECT_EQ(Gltf::Parse(fixture::ReadFileBytes(base + file)).fault.text, text) << file;
    }
}

}  // namespace
