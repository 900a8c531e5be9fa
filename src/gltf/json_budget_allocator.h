#pragma once
// The allocator behind the parsed JSON document: its value pool, the document's stack and the reader's
// stack. Every block is charged to the file's budget before it is taken and given back when it is
// freed, so a text that would build a document far larger than itself (deep nesting, arrays of
// one-digit numbers, thousands of empty objects) is refused part way instead of taking gigabytes.
// Blocks come from operator new, which throws rather than return null (rapidjson would write through a
// null block); a refused charge throws Budget::BudgetExceeded.

#include <cstddef>
#include <cstring>
#include <new>

#include "budget/resource_budget.h"

namespace Gltf {

class JsonBudgetAllocator {
public:
    static const bool kNeedFree = true;

    // rapidjson default-constructs an allocator only where none is given; every allocator the parser
    // hands it carries the budget.
    JsonBudgetAllocator() = default;
    explicit JsonBudgetAllocator(Budget::ResourceBudget& budget) : budget_(&budget) {}

    void* Malloc(std::size_t size) {
        if (size == 0) {
            return nullptr;
        }
        if (size > kMaxBlock) {
            throw Budget::BudgetExceeded();
        }
        if (budget_ != nullptr) {
            budget_->Charge(size + sizeof(Header));
        }
        void* block = nullptr;
        try {
            block = ::operator new(size + sizeof(Header));
        } catch (...) {
            if (budget_ != nullptr) {
                budget_->Release(size + sizeof(Header));
            }
            throw;
        }
        Header* header = static_cast<Header*>(block);
        header->budget = budget_;
        header->size = size;
        return header + 1;
    }

    // A new block, then the old one freed: both are charged while the copy runs.
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
        if (newSize == 0) {
            Free(original);
            return nullptr;
        }
        void* block = Malloc(newSize);
        if (original != nullptr) {
            std::memcpy(block, original, originalSize < newSize ? originalSize : newSize);
            Free(original);
        }
        return block;
    }

    // Static, as rapidjson's stack calls it: the block's header remembers its budget.
    static void Free(void* memory) {
        if (memory == nullptr) {
            return;
        }
        Header* header = static_cast<Header*>(memory) - 1;
        if (header->budget != nullptr) {
            header->budget->Release(header->size + sizeof(Header));
        }
        ::operator delete(header);
    }

private:
    struct alignas(std::max_align_t) Header {
        Budget::ResourceBudget* budget;
        std::size_t size;
    };
    // Bytes: half the address space, which no allocation can get; refusing more keeps size plus the
    // header from wrapping.
    static constexpr std::size_t kMaxBlock = static_cast<std::size_t>(-1) / 2;

    Budget::ResourceBudget* budget_ = nullptr;
};

}  // namespace Gltf
