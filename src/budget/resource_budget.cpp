/*
 * Does the budget arithmetic so that no sum or product wraps: each check is rearranged to run
 * before the operation it guards.
 */
#include "budget/resource_budget.h"

#include <limits>

namespace Budget {

ResourceBudget ResourceBudget::ForContent(std::size_t contentBytes) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    if (contentBytes > (kMax - kAllowanceBytes) / kBytesPerContentByte) {
        return ResourceBudget(kMax);
    }
    // For example, 1 MiB of content gives 32 + 2 * 1 = 34 MiB.
    return ResourceBudget(kAllowanceBytes + kBytesPerContentByte * contentBytes);
}

bool ResourceBudget::TryCharge(std::size_t bytes) {
    // used_ never exceeds limit_, so this subtraction cannot wrap, whereas used_ + bytes could.
    if (bytes > limit_ - used_) {
        return false;
    }
    used_ += bytes;
    return true;
}

void ResourceBudget::Charge(std::size_t bytes) {
    if (!TryCharge(bytes)) {
        throw BudgetExceeded();
    }
}

void ResourceBudget::ChargeArray(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) {
        throw BudgetExceeded();
    }
    Charge(count * size);
}

// Releasing more than is held stops at zero.
void ResourceBudget::Release(std::size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

}  // namespace Budget
