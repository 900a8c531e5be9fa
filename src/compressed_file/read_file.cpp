#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "compressed_file/file_reader.h"

namespace compressed_file {
namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// The size the file system reports is a hint only: special files report none, and a file may
// change while it is read, so the read goes on in blocks until the stream ends.
std::size_t SizeHint(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size >= std::vector<std::byte>().max_size() - kReadBlock) {
        return 0;
    }
    return static_cast<std::size_t>(size);
}

ReadError ReadAll(std::ifstream& file, std::vector<std::byte>& bytes) {
    std::size_t filled = 0;
    for (;;) {
        // The first pass reads into the reserved room for the whole file; later passes (a file that
        // grew, or one without a size) add at least a block and let the vector grow geometrically.
        const std::size_t room = std::max(bytes.capacity() - filled, kReadBlock);
        if (filled > bytes.max_size() - room) {
            return ReadError::OutOfMemory;
        }
        bytes.resize(filled + room);
        file.read(reinterpret_cast<char*>(bytes.data() + filled), static_cast<std::streamsize>(room));
        filled += static_cast<std::size_t>(file.gcount());
        if (file.bad()) {
            return ReadError::ReadFailed;
        }
        if (file.eof()) {
            bytes.resize(filled);
            return ReadError::None;
        }
    }
}

}  // namespace

ReadResult ReadFile(const std::filesystem::path& path) {
    ReadResult result;
    try {
        std::error_code statusError;
        // Opening a directory for reading succeeds on some systems; only its reads fail.
        if (std::filesystem::is_directory(path, statusError)) {
            result.error = ReadError::CannotOpen;
            return result;
        }
        std::ifstream file(path, std::ios::in | std::ios::binary);
        if (!file.is_open()) {
            result.error = ReadError::CannotOpen;
            return result;
        }
        std::vector<std::byte> content;
        content.reserve(SizeHint(path) + kReadBlock);
        result.error = ReadAll(file, content);
        if (result.error != ReadError::None) {
            return result;
        }
        file.close();
        return Decode(std::move(content));
    } catch (const std::bad_alloc&) {
        result.error = ReadError::OutOfMemory;
    } catch (const std::exception&) {
        result.error = ReadError::ReadFailed;
    }
    result.bytes.clear();
    return result;
}

}  // namespace compressed_file
