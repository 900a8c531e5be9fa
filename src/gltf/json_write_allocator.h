#pragma once
// The allocator behind the JSON text the writer builds: rapidjson's own allocator returns null when
// memory runs out and rapidjson then writes through it, so this one throws std::bad_alloc instead,
// which the writer turns into an error result.

#include <cstddef>
#include <cstdlib>
#include <new>

#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>

namespace Gltf {

class JsonWriteAllocator {
public:
    static const bool kNeedFree = true;

    // Never returns null for a non-zero size.
    void* Malloc(std::size_t size) {
        if (size == 0) {
            return nullptr;
        }
        void* memory = std::malloc(size);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return memory;
    }

    // On failure the original block stays allocated and owned by the caller.
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
        static_cast<void>(originalSize);
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        void* memory = std::realloc(original, newSize);
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return memory;
    }

    static void Free(void* memory) { std::free(memory); }
};

// The JSON text of a document being written.
using JsonTextBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonWriteAllocator>;

}  // namespace Gltf
