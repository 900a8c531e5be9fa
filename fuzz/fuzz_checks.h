#pragma once
// Checks shared by the fuzz targets. A broken expectation aborts, which the fuzzer reports as a crash
// with the input that caused it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gltf/document.h"

namespace fuzz {

// Aborts when `condition` is false.
void Require(bool condition);

std::vector<std::byte> ToBytes(const std::uint8_t* data, std::size_t size);

// Reads every element of every readable accessor at the component counts the import uses and at the
// largest one, so that the sanitizers see each byte a reader touches: one by one and as ranges, which
// must agree bit for bit. An index past the end reads as zeros.
void ReadEveryAccessor(const Gltf::Asset& asset);

}  // namespace fuzz
