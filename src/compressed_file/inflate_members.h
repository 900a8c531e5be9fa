#pragma once
// Decompresses one or more back-to-back zlib or gzip members into one byte vector.

#include <cstddef>
#include <span>
#include "budget/byte_buffer.h"
#include "compressed_file/file_reader.h"

namespace CompressedFile {

struct [[nodiscard]] InflateResult {
    ReadError error = ReadError::None;
    Budget::ByteBuffer bytes;  // the decompressed content; empty on error
};

// Every byte of `compressed` must belong to a complete member: a member cut short or damaged, or bytes
// after a member that do not start another valid member, make the whole content CorruptStream.
// The members together may hold at most `limit` bytes: more is TooLarge, found without the output
// ever growing past `limit`.
InflateResult InflateMembers(std::span<const std::byte> compressed, std::size_t limit);

}  // namespace CompressedFile
