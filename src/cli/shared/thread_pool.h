#pragma once
// A fixed set of worker threads for the command, shared by every part of it that works in parallel: the
// batch's files and, inside a file's job, the compression of that file's output.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Cli {

// The pool starts its threads at construction and joins them at destruction; none is ever added.
//
// ParallelFor(count, item) runs item(0) ... item(count - 1), each exactly once, and returns when all
// have finished. The calling thread takes part: it runs items of its own call while any is left
// unclaimed, then waits only for those the pool's threads are still running. A pool thread takes items
// of any call in progress, oldest first, but never while it is inside an item of its own, so
//  - ParallelFor may be called from inside an item (a file's job compressing its output on the same
//    pool): the inner call's caller works through its items itself when every pool thread is busy, so
//    nested calls always complete and never deadlock;
//  - no more threads run items than the pool's threads plus the threads blocked in ParallelFor;
//  - a pool of 0 threads runs every item on the caller.
// Items of one call may run at the same time on different threads, in any order.
//
// An exception thrown by an item is carried back: once one has been thrown no further item of that call
// is started, and when the ones already running have finished, ParallelFor rethrows the first. Other
// calls are not affected. ParallelFor itself may throw std::bad_alloc before any item has run.
//
// The pool must outlive every call in progress; the destructor waits for the items already claimed.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned Threads() const { return static_cast<unsigned>(workers_.size()); }

    void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& item);

private:
    struct Call;

    void Work();
    // Claims the next item of `call`, which has one left, and runs it with the lock released.
    void RunNext(Call& call, std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    // The calls with items left unclaimed, oldest first.
    std::deque<Call*> open_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace Cli
