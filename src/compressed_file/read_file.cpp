#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "compressed_file/file_reader.h"
#include "compressed_file/grown_size.h"
#include "compressed_file/regular_file.h"

namespace CompressedFile {
namespace {

// 4 KiB. Reads past the size the file had when opened go into this block first: the end of an unchanged
// file is found without allocating, and a file that grew, or one that reports no size (as /proc
// files do), goes on from there.
constexpr std::size_t kProbeBytes = std::size_t{4} * 1024;

// Room for `needed` bytes (at most the ceiling) once `filled` are held: half as much again, at least a
// probe block more, and never more than the ceiling.
std::size_t GrownRoom(std::size_t filled, std::size_t needed) {
    return std::max(GrownSize(filled, kProbeBytes, kContentCeilingBytes), needed);
}

// Reads to the end of the file. Invariant: bytes [0, filled) of `bytes` hold the file's first bytes,
// and filled <= bytes.size() <= kContentCeilingBytes; at most one byte past the ceiling is read. The room
// past `filled` is left uninitialised: it is read into, or cut off, before the bytes are returned.
ReadError ReadAll(RegularFile& file, Budget::ByteBuffer& bytes) {
    bytes.resize(static_cast<std::size_t>(file.SizeWhenOpened()));
    std::size_t filled = 0;
    std::array<std::byte, kProbeBytes> probe;
    for (;;) {
        if (filled < bytes.size()) {
            const std::optional<std::size_t> count = file.Read(std::span(bytes).subspan(filled));
            if (!count) {
                return ReadError::ReadFailed;
            }
            if (*count == 0) {
                bytes.resize(filled);
                return ReadError::None;
            }
            filled += *count;
            continue;
        }
        const std::size_t request = std::min(probe.size(), kContentCeilingBytes + 1 - filled);
        const std::optional<std::size_t> count = file.Read(std::span(probe).first(request));
        if (!count) {
            return ReadError::ReadFailed;
        }
        if (*count == 0) {
            return ReadError::None;
        }
        if (*count > kContentCeilingBytes - filled) {
            return ReadError::TooLarge;
        }
        // reserve asks for exactly this room, where resize alone may double the capacity.
        const std::size_t room = GrownRoom(filled, filled + *count);
        bytes.reserve(room);
        bytes.resize(room);
        std::copy_n(probe.begin(), *count, bytes.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += *count;
    }
}

// The whole file as stored; the file is closed again before its content is decoded.
ReadError ReadStored(const std::filesystem::path& path, Budget::ByteBuffer& stored,
                     std::optional<FileSource>& source) {
    RegularFile file(path);
    if (file.OpenError() != ReadError::None) {
        return file.OpenError();
    }
    source = file.Source();
    // Refused before anything is allocated: no file larger than this is decoded.
    if (file.SizeWhenOpened() > kContentCeilingBytes) {
        return ReadError::TooLarge;
    }
    return ReadAll(file, stored);
}

}  // namespace

ReadResult ReadFile(const std::filesystem::path& path) {
    ReadResult result;
    try {
        Budget::ByteBuffer stored;
        std::optional<FileSource> source;
        result.error = ReadStored(path, stored, source);
        if (result.error != ReadError::None) {
            return result;
        }
        result = Decode(std::move(stored));
        result.source = std::move(source);
        return result;
    } catch (const std::bad_alloc&) {
        result.error = ReadError::OutOfMemory;
    }
    return result;
}

}  // namespace CompressedFile
