#pragma once
// Tells whether a member libdeflate rejected was cut short or holds wrong data. libdeflate reports
// both as bad data and never says where decoding stopped, so the member's own framing decides.

#include <cstddef>
#include <span>

#include "compressed_file/file_reader.h"
#include "compressed_file/member_header.h"

struct libdeflate_decompressor;

namespace compressed_file {

// `member` starts with `header` (Complete) and runs to the end of the input; libdeflate's gzip or
// zlib decoder rejected it with `room` bytes of output space, which this call may overwrite.
// - The deflate data decodes on its own (the trailer is not held back from it as the gzip and zlib
//   decoders hold it back): fewer trailer bytes than the format has after it is TruncatedStream,
//   a whole trailer is CorruptStream (its checksum or size does not match the content).
// - It decodes further than the rejected call could: the bytes kept back for the trailer were still
//   deflate data, so the input ends inside the member: TruncatedStream.
// - libdeflate rejects the deflate data itself: the input ends, or is damaged, inside it. A cut is
//   by far the likelier (an interrupted download or copy), and nothing in the output tells the two
//   apart, so this is TruncatedStream too.
ReadError RejectedMemberError(libdeflate_decompressor& decompressor, const MemberHeader& header,
                              std::span<const std::byte> member, std::span<std::byte> room);

}  // namespace compressed_file
