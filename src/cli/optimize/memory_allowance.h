#pragma once
// The memory the files of an optimising run share: each job reserves what its file may make it hold
// before it loads the file and gives it back when it is done, so the jobs at work together never
// need more than the allowance, whatever the job count.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Cli {

class MemoryAllowance {
public:
    explicit MemoryAllowance(std::uint64_t bytes) : bytes_(bytes) {}
    MemoryAllowance(const MemoryAllowance&) = delete;
    MemoryAllowance& operator=(const MemoryAllowance&) = delete;

    // Bytes held for one job until it is destroyed.
    class [[nodiscard]] Reservation {
    public:
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation() { allowance_.Release(bytes_); }

    private:
        friend class MemoryAllowance;
        Reservation(MemoryAllowance& allowance, std::uint64_t bytes) : allowance_(allowance), bytes_(bytes) {}

        MemoryAllowance& allowance_;
        std::uint64_t bytes_;
    };

    // Waits until `bytes` fit beside what is reserved. A need larger than the whole allowance waits
    // until nothing is reserved and then runs alone, so that no file is refused for its size here.
    // Requests are served in the order they are made: a large one is not passed over for ever by a
    // stream of small ones, and the ones after it wait behind it.
    Reservation Reserve(std::uint64_t bytes);

    std::uint64_t Bytes() const { return bytes_; }

private:
    void Release(std::uint64_t bytes);
    bool Fits(std::uint64_t bytes) const;

    const std::uint64_t bytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: the bytes reserved now, the next request's turn and the turn being served.
    std::uint64_t reserved_ = 0;
    std::uint64_t nextTurn_ = 0;
    std::uint64_t servedTurn_ = 0;
};

}  // namespace Cli
