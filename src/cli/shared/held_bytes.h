#pragma once
// The bytes the command's inspect, compare and preview hold, worked out before they are allocated so
// that a file's budget can be charged first. Sums and products saturate: a size that overflows is
// one no budget can hold.

#include <cstddef>

namespace Cli {

std::size_t AddBytes(std::size_t a, std::size_t b);
// `count` objects of `size` bytes.
std::size_t ArrayBytes(std::size_t count, std::size_t size);
// What a std::string of `length` characters holds beyond the object itself: the characters and
// their terminator, counted as if they never fit inline.
std::size_t TextBytes(std::size_t length);

}  // namespace Cli
