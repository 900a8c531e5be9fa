#pragma once
// A regular file opened for reading. Anything else a path can name (a directory, FIFO, device or
// socket) is refused before a byte of it is read, so neither opening nor reading waits on another
// process or reads without end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "compressed_file/file_identity.h"
#include "compressed_file/file_reader.h"

namespace CompressedFile {

class RegularFile {
public:
    // Symbolic links on the way to the file are resolved before it is opened (on Windows, by the open).
    explicit RegularFile(const std::filesystem::path& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // None when the file is open; CannotOpen when the path names nothing that can be opened for
    // reading, NotRegularFile when it names something other than a regular file, TooManyOpenFiles when
    // the process or the system has no file handle left.
    ReadError OpenError() const { return openError_; }
    // The size the file had when it was opened: another process may still change it.
    std::uint64_t SizeWhenOpened() const { return source_.identity.size; }
    // The resolved path of the open file and its identity when it was opened. Only for an open file.
    const FileSource& Source() const { return source_; }
    // Reads up to buffer.size() bytes at the current position: the count read, 0 at the end of the
    // file, nothing on an I/O error. Only for an open file.
    [[nodiscard]] std::optional<std::size_t> Read(std::span<std::byte> buffer);

private:
    // A descriptor on POSIX, a HANDLE on Windows; owned while openError_ is None.
    std::intptr_t native_ = 0;
    FileSource source_;
    ReadError openError_ = ReadError::CannotOpen;
};

}  // namespace CompressedFile
