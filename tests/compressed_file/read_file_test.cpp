#include <gtest/gtest.h>

#include <filesystem>

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace compressed_file {
namespace {

TEST(ReadFile, DecodesTheFileByItsContentNotItsName) {
    fixture::TempDir dir;
    const std::vector<std::byte> content = compressed_file_test::RandomBytes(3 << 20, 11);
    const std::filesystem::path gzipNamedPlain = dir.File("content.gltf");
    const std::filesystem::path plainNamedGzip = dir.File("content.gz");
    fixture::WriteFileBytes(gzipNamedPlain, compressed_file_test::GzipMember(content));
    fixture::WriteFileBytes(plainNamedGzip, content);

    const ReadResult gzip = ReadFile(gzipNamedPlain);
    EXPECT_EQ(gzip.error, ReadError::None);
    EXPECT_EQ(gzip.compression, Compression::Gzip);
    EXPECT_TRUE(gzip.bytes == content);

    const ReadResult plain = ReadFile(plainNamedGzip);
    EXPECT_EQ(plain.error, ReadError::None);
    EXPECT_EQ(plain.compression, Compression::None);
    EXPECT_TRUE(plain.bytes == content);
}

TEST(ReadFile, EmptyFileIsEmptyContent) {
    fixture::TempDir dir;
    fixture::WriteFileBytes(dir.File("empty"), {});
    const ReadResult result = ReadFile(dir.File("empty"));
    EXPECT_EQ(result.error, ReadError::None);
    EXPECT_TRUE(result.bytes.empty());
}

TEST(ReadFile, PathsThatAreNotReadableFilesCannotBeOpened) {
    fixture::TempDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    for (const char* name : {"missing.glb", "folder", "missing/inner.glb"}) {
        const ReadResult result = ReadFile(dir.File(name));
        EXPECT_EQ(result.error, ReadError::CannotOpen) << name;
        EXPECT_TRUE(result.bytes.empty()) << name;
    }
}

TEST(ReadFile, DamagedFileFails) {
    fixture::TempDir dir;
    const std::vector<std::byte> member = compressed_file_test::GzipMember(fixture::AsBytes("complete content"));
    fixture::WriteFileBytes(dir.File("cut.gz"), std::span(member).first(member.size() - 4));
    const ReadResult result = ReadFile(dir.File("cut.gz"));
    EXPECT_EQ(result.error, ReadError::TruncatedStream);
    EXPECT_TRUE(result.bytes.empty());
}

}  // namespace
}  // namespace compressed_file
