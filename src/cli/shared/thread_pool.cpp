/*
 * Runs the items of parallel calls on a fixed set of threads and on the callers themselves.
 * ParallelFor queues a Call in open_ and wakes workers; workers and caller then claim items
 * through RunNext, which holds mutex_ for all bookkeeping and releases it only while an item runs.
 */
#include "cli/shared/thread_pool.h"

#include <algorithm>
#include <exception>

namespace Cli {

// Lives on the stack of its ParallelFor, so that function may not return while a thread still uses
// it. Its changing fields are guarded by mutex_.
struct ThreadPool::Call {
    const std::function<void(std::size_t)>* item = nullptr;
    std::size_t count = 0;
    std::size_t next = 0;     // the first item not yet claimed
    std::size_t running = 0;  // claimed and not finished
    std::exception_ptr failure;
    std::condition_variable finished;
};

ThreadPool::ThreadPool(unsigned threads) {
    workers_.reserve(threads);
    // If a thread cannot be started, the destructor will not run for the half-built pool, and
    // destroying a joinable std::thread ends the process. The threads already started are
    // therefore stopped and joined here.
    try {
        for (unsigned i = 0; i < threads; ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    } catch (...) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) {
            worker.join();
        }
        throw;
    }
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void ThreadPool::RunNext(Call& call, std::unique_lock<std::mutex>& lock) {
    const std::size_t index = call.next++;
    ++call.running;
    // A call leaves the queue as its last item is claimed, which keeps the rule that every call in
    // open_ has an item left.
    if (call.next == call.count) {
        open_.erase(std::find(open_.begin(), open_.end(), &call));
    }
    lock.unlock();
    std::exception_ptr failure;
    try {
        (*call.item)(index);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    --call.running;
    if (failure && !call.failure) {
        call.failure = failure;
        if (call.next < call.count) {
            // Nothing more of a failed call is started.
            call.next = call.count;
            open_.erase(std::find(open_.begin(), open_.end(), &call));
        }
    }
    // Notified with the lock held: the caller cannot wake, return and destroy `call` before this
    // thread is done with it.
    if (call.next == call.count && call.running == 0) {
        call.finished.notify_all();
    }
}

void ThreadPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !open_.empty(); });
        // Stopping comes before open calls, so a worker claims nothing new once it is set.
        if (stopping_) {
            return;
        }
        RunNext(*open_.front(), lock);
    }
}

void ThreadPool::ParallelFor(std::size_t count, const std::function<void(std::size_t)>& item) {
    if (count == 0) {
        return;
    }
    Call call;
    call.item = &item;
    call.count = count;
    std::unique_lock lock(mutex_);
    open_.push_back(&call);
    if (count > 1) {
        // The caller takes one item itself; the others may go to idle pool threads.
        if (count - 1 >= workers_.size()) {
            wake_.notify_all();
        } else {
            for (std::size_t i = 1; i < count; ++i) {
                wake_.notify_one();
            }
        }
    }
    while (call.next < call.count) {
        RunNext(call, lock);
    }
    // No item is left to claim here, but workers may still be inside some that refer to `call` and
    // `item`.
    call.finished.wait(lock, [&call] { return call.running == 0; });
    if (call.failure) {
        std::rethrow_exception(call.failure);
    }
}

}  // namespace Cli
