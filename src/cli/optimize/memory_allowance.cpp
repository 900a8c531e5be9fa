#include "cli/optimize/memory_allowance.h"

namespace Cli {

bool MemoryAllowance::Fits(std::uint64_t bytes) const {
    // reserved_ passes bytes_ only while a need larger than the allowance runs alone.
    return reserved_ == 0 || (reserved_ <= bytes_ && bytes <= bytes_ - reserved_);
}

MemoryAllowance::Reservation MemoryAllowance::Reserve(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    const std::uint64_t turn = nextTurn_++;
    changed_.wait(lock, [&] { return servedTurn_ == turn && Fits(bytes); });
    reserved_ += bytes;
    ++servedTurn_;
    // The next request may fit beside this one.
    changed_.notify_all();
    return Reservation(*this, bytes);
}

void MemoryAllowance::Release(std::uint64_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        reserved_ -= bytes;
    }
    changed_.notify_all();
}

}  // namespace Cli
