#pragma once
// The memory one input file may make the library hold, derived from the file's own size, so that a
// small hostile file is refused instead of growing into gigabytes. Every allocation the input drives
// (the JSON document, the document model, the key lists) is charged before it is made; a charge that
// would pass the limit is refused and nothing is allocated for it.

#include <cstddef>
#include <new>

namespace Budget {

// Thrown by ResourceBudget::Charge and by the allocators that charge a budget. It is a bad_alloc, so
// code that already turns running out of memory into an error result handles it too; the layer that
// catches it can tell the two apart by its type.
class BudgetExceeded : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "the input would need more memory than its size allows"; }
};

class ResourceBudget {
public:
    // 32 MiB: every file may hold this much whatever its size; small real files (a skeleton, a short
    // clip) never come near it.
    static constexpr std::size_t kAllowanceBytes = std::size_t{32} << 20;
    // Bytes held per content byte: real clips hold their keys in about 1.3 times the bytes their file
    // stores them in (a float key time beside each value); quantized rotations (16-bit) reach about 1.8.
    static constexpr std::size_t kBytesPerContentByte = 2;

    // A budget of exactly `limitBytes`.
    explicit ResourceBudget(std::size_t limitBytes) : limit_(limitBytes) {}
    // The budget of a file whose (decompressed) content holds `contentBytes` bytes: the allowance plus
    // kBytesPerContentByte for each content byte, saturating.
    static ResourceBudget ForContent(std::size_t contentBytes);

    // Adds `bytes` to what is held, or refuses (false, nothing charged) when that would pass the limit.
    [[nodiscard]] bool TryCharge(std::size_t bytes);
    // TryCharge that throws BudgetExceeded on refusal.
    void Charge(std::size_t bytes);
    // `count` objects of `size` bytes; refused when the product overflows.
    void ChargeArray(std::size_t count, std::size_t size);
    // Gives back bytes charged earlier (memory that was freed).
    void Release(std::size_t bytes);

    std::size_t Used() const { return used_; }
    std::size_t Limit() const { return limit_; }

private:
    std::size_t limit_ = 0;
    std::size_t used_ = 0;
};

}  // namespace Budget
