/*
 * Replaces the global allocation operators and keeps two process-wide counters, the live bytes and
 * their peak. The new forms go through Allocate or AllocateAligned, which pass each block to
 * Count; the delete forms go through Release, which takes the block's size off again. Making a
 * PeakHeapMeter resets the shared peak to the live count, and later allocations push it up.
 */
#include "heap_meter/heap_meter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_meter {
namespace {

// The programs measure on one thread, but the counters stay correct if a library allocates on another.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void Count(void* block) {
    // The allocator's own block size is counted, which may exceed the request. Release can ask for
    // it again, so no size has to be stored with the block.
    const std::size_t size = malloc_usable_size(block);
    const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another has stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void Release(void* block) {
    if (block == nullptr) {
        return;
    }
    // The size must be read before free, after which the block may not be touched.
    liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

void* Allocate(std::size_t size) {
    // malloc(0) may return null, which the callers would take for exhausted memory, so an empty
    // request asks for one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        Count(block);
    }
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    // posix_memalign demands a multiple of the pointer size: with 8-byte pointers an alignment of
    // 4 is raised to 8.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* block = nullptr;
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) {
        return nullptr;
    }
    Count(block);
    return block;
}

void* AllocateOrThrow(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    void* block = AllocateAligned(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

std::size_t LiveHeapBytes() { return liveBytes.load(std::memory_order_relaxed); }

// The peak is shared, so a second meter would wipe the peak a first one is still measuring.
PeakHeapMeter::PeakHeapMeter() : start_(LiveHeapBytes()) { peakBytes.store(start_, std::memory_order_relaxed); }

std::size_t PeakHeapMeter::PeakBytes() const { return peakBytes.load(std::memory_order_relaxed); }

std::size_t PeakHeapMeter::PeakAbove(std::size_t reference) const {
    const std::size_t peak = PeakBytes();
    // The counts are unsigned and a plain difference would wrap: peak 100 against reference 150
    // gives 0.
    return peak > reference ? peak - reference : 0;
}

}  // namespace heap_meter

void* operator new(std::size_t size) { return heap_meter::AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return heap_meter::AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heap_meter::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heap_meter::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return heap_meter::AllocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return heap_meter::AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return heap_meter::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return heap_meter::AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { heap_meter::Release(block); }
void operator delete[](void* block) noexcept { heap_meter::Release(block); }
void operator delete(void* block, std::size_t) noexcept { heap_meter::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { heap_meter::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { heap_meter::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { heap_meter::Release(block); }
// Blocks from posix_memalign are released with free too, so the aligned forms need no path of
// their own.
void operator delete(void* block, std::align_val_t) noexcept { heap_meter::Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { heap_meter::Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { heap_meter::Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { heap_meter::Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { heap_meter::Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { heap_meter::Release(block); }
