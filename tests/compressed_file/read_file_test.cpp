#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#else
#include <windows.h>
#endif

#include "compressed_file/file_reader.h"
#include "stream_fixtures.h"
#include "support/bytes.h"
#include "support/temp_files.h"

namespace CompressedFile {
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
    for (const char* name : {"missing.glb", "missing/inner.glb"}) {
        const ReadResult result = ReadFile(dir.File(name));
        EXPECT_EQ(result.error, ReadError::CannotOpen) << name;
        EXPECT_TRUE(result.bytes.empty()) << name;
    }
}

#ifndef _WIN32
// A UNIX socket bound to a path in the file system, closed again with the test.
class BoundSocket {
public:
    explicit BoundSocket(const std::filesystem::path& path) : descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        if (descriptor_ < 0 || name.size() >= sizeof address.sun_path) {
            ADD_FAILURE() << "cannot make a socket at " << name;
            return;
        }
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        if (bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ADD_FAILURE() << "cannot bind a socket to " << name;
        }
    }
    ~BoundSocket() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int descriptor_;
};
#else
// A named pipe with a server waiting for a client that would never be sent anything.
class PipeServer {
public:
    explicit PipeServer(const std::wstring& name)
        : pipe_(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr)) {
        if (pipe_ == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "cannot make a named pipe";
        }
    }
    ~PipeServer() {
        if (pipe_ != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe_);
        }
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

private:
    HANDLE pipe_;
};
#endif

// Only regular files are read: a FIFO with no writer would block the open or the read forever, a
// device such as /dev/zero would be read until memory runs out. Each is refused before any read.
TEST(ReadFile, WhatIsNotARegularFileIsRefused) {
    fixture::TempDir dir;
    std::vector<std::pair<std::string, std::filesystem::path>> paths = {{"directory", dir.File("folder")}};
    std::filesystem::create_directory(dir.File("folder"));
#ifndef _WIN32
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const BoundSocket socket(dir.File("socket"));
    std::filesystem::create_symlink(dir.File("fifo"), dir.File("link to fifo"));
    paths.insert(paths.end(), {{"FIFO without a writer", dir.File("fifo")},
                               {"link to a FIFO", dir.File("link to fifo")},
                               {"UNIX socket", dir.File("socket")},
                               {"/dev/zero", "/dev/zero"},
                               {"/dev/null", "/dev/null"}});
#else
    const std::wstring pipeName = L"\\\\.\\pipe\\clipwright-" + dir.Path().filename().wstring();
    const PipeServer pipe(pipeName);
    paths.insert(paths.end(), {{"named pipe", pipeName}, {"null device", "NUL"}});
#endif
    for (const auto& [name, path] : paths) {
        const ReadResult result = ReadFile(path);
        EXPECT_EQ(result.error, ReadError::NotRegularFile) << name << ": " << ErrorName(result.error);
        EXPECT_TRUE(result.bytes.empty()) << name;
    }
}

// Refused by its size alone, before it is read. The file is sparse: making it costs no disk space.
TEST(ReadFile, FileLargerThanTheCeilingIsTooLarge) {
    fixture::TempDir dir;
    fixture::WriteFileBytes(dir.File("huge.glb"), fixture::AsBytes("glTF"));
    std::filesystem::resize_file(dir.File("huge.glb"), kContentCeilingBytes + 1);
    const ReadResult result = ReadFile(dir.File("huge.glb"));
    EXPECT_EQ(result.error, ReadError::TooLarge);
    EXPECT_TRUE(result.bytes.empty());
}

#ifdef __linux__
// Files in /proc report a size of zero and still have content: reading goes on past the reported size
// to the end of the file.
TEST(ReadFile, FileWithoutAReportedSizeIsReadToItsEnd) {
    const std::filesystem::path path = "/proc/self/cmdline";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    const ReadResult result = ReadFile(path);
    EXPECT_EQ(result.error, ReadError::None);
    EXPECT_FALSE(result.bytes.empty());
    EXPECT_EQ(result.bytes, fixture::ReadFileBytes(path));
}
#endif

TEST(ReadFile, DamagedFileFails) {
    fixture::TempDir dir;
    const std::vector<std::byte> member = compressed_file_test::GzipMember(fixture::AsBytes("complete content"));
    fixture::WriteFileBytes(dir.File("cut.gz"), std::span(member).first(member.size() - 4));
    const ReadResult result = ReadFile(dir.File("cut.gz"));
    EXPECT_EQ(result.error, ReadError::CorruptStream);
    EXPECT_TRUE(result.bytes.empty());
}

}  // namespace
}  // namespace CompressedFile
