/*
 * Decodes a rejected member's raw deflate data again, without its header, and judges from the
 * bytes left over whether the member was cut short or is corrupt.
 */
#include "compressed_file/rejected_member.h"

#include <libdeflate.h>

namespace compressed_file {

ReadError RejectedMemberError(libdeflate_decompressor& decompressor, const MemberHeader& header,
                              std::span<const std::byte> member, std::span<std::byte> room) {
    const std::span<const std::byte> deflateData = member.subspan(header.size);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress_ex(&decompressor, deflateData.data(), deflateData.size(), room.data(),
                                         room.size(), &consumed, &produced);
    if (result == LIBDEFLATE_SUCCESS) {
        // With an 8-byte trailer, 5 bytes left after the deflate data mean TruncatedStream; 8 or
        // more mean CorruptStream.
        return deflateData.size() - consumed < header.trailerSize ? ReadError::TruncatedStream
                                                                   : ReadError::CorruptStream;
    }
    return ReadError::TruncatedStream;
}

}  // namespace compressed_file
