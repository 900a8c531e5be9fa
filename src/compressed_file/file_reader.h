#pragma once
// Reads a whole file into memory, decompressing gzip or zlib content detected by its first bytes.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "budget/byte_buffer.h"
#include "compressed_file/file_identity.h"

namespace CompressedFile {

enum class Compression { None, Gzip, Zlib };

enum class [[nodiscard]] ReadError {
    None,
    CannotOpen,      // missing or not readable
    NotRegularFile,  // a directory, FIFO, device or socket: only regular files are read
    ReadFailed,      // an I/O error while reading
    // A bad header, deflate data, checksum or size, a member cut short, or bytes after a member that
    // start no member.
    CorruptStream,
    OutOfMemory,     // the content (or its decompressed size) does not fit in memory
    TooLarge,        // the file, or its decompressed content, is larger than ContentLimit allows
    TooManyOpenFiles,  // the process, or the system, has no file handle left to open it with
};

// The enumerators' names, in their order, for messages that name an error.
inline constexpr std::array kReadErrorNames{"None",          "CannotOpen",  "NotRegularFile", "ReadFailed",
                                            "CorruptStream", "OutOfMemory", "TooLarge",       "TooManyOpenFiles"};
static_assert(kReadErrorNames.size() == static_cast<std::size_t>(ReadError::TooManyOpenFiles) + 1,
              "every ReadError has a name");
// A value cast from outside the enumerators is named "Unknown" rather than read past the table.
inline const char* ErrorName(ReadError error) {
    const auto index = static_cast<std::size_t>(error);
    return index < kReadErrorNames.size() ? kReadErrorNames[index] : "Unknown";
}

struct [[nodiscard]] ReadResult {
    ReadError error = ReadError::None;
    Compression compression = Compression::None;
    Budget::ByteBuffer bytes;  // the (decompressed) content; empty on error
    // The file the bytes came from, once it was opened; empty for content decoded from memory.
    std::optional<FileSource> source;
};

// 0x1F 0x8B starts gzip; a valid zlib header starts zlib (deflate method, a window of at most 32 KiB,
// the two bytes as a big-endian number a multiple of 31), whatever level and window wrote it; a header
// that asks for a preset dictionary is detected and then fails to decode as CorruptStream. Anything
// else (also content shorter than two bytes) passes through unchanged. Concatenated members decompress
// as one.
Compression DetectCompression(std::span<const std::byte> head);

// 32 MiB: whatever its size, any file may decompress this far; little enough for any caller to hold.
inline constexpr std::size_t kContentFloorBytes = std::size_t{32} << 20;
// 2 GiB, far past any real clip or model: no file larger, stored or decompressed, is read.
inline constexpr std::size_t kContentCeilingBytes = std::size_t{2} << 30;
// Decompressed bytes per stored byte: clip data stores at about 1.5 to 1 and glTF JSON at about 5 to 1,
// so real files stay far below; a run of zeros compresses about 1000 to 1.
inline constexpr std::size_t kContentExpansion = 32;
// The most content a file of `storedBytes` bytes may hold once decompressed: kContentExpansion times
// its size, at least kContentFloorBytes and never more than kContentCeilingBytes.
std::size_t ContentLimit(std::size_t storedBytes);

// Symbolic links on the way to the file are resolved once, before it is opened: `source` names the
// file read, whatever links are re-pointed later.
ReadResult ReadFile(const std::filesystem::path& path);
// The same decoding on content already in memory.
ReadResult Decode(Budget::ByteBuffer content);
// The same on a copy of `content`.
ReadResult Decode(std::span<const std::byte> content);

}  // namespace CompressedFile
