#include "cli/shared/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Cli::ThreadPool;

// Counts each item's runs and the threads that ran them.
class RunLog {
public:
    explicit RunLog(std::size_t items) : runs_(items) {}

    void Ran(std::size_t item) {
        ++runs_.at(item);
        const std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    bool EachRanOnce() const {
        for (const std::atomic<int>& runs : runs_) {
            if (runs != 1) {
                return false;
            }
        }
        return true;
    }
    std::size_t Threads() const { return threads_.size(); }

private:
    std::vector<std::atomic<int>> runs_;
    std::mutex mutex_;
    std::set<std::thread::id> threads_;
};

TEST(ThreadPool, RunsEveryItemOnceWhateverTheThreadCount) {
    for (const unsigned threads : {0u, 1u, 4u}) {
        ThreadPool pool(threads);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000}}) {
            RunLog log(count);
            pool.ParallelFor(count, [&](std::size_t item) { log.Ran(item); });
            EXPECT_TRUE(log.EachRanOnce()) << threads << " threads, " << count << " items";
            EXPECT_LE(log.Threads(), threads + 1) << threads << " threads, " << count << " items";
        }
    }
}

TEST(ThreadPool, PoolThreadsWorkBesideTheCaller) {
    // Every item waits for all of them to have started: only the pool's three threads and the caller
    // together get past the start barrier.
    // A mutex and condition variable rather than std::latch, whose wait was seen to hang in the MinGW
    // build under Wine.
    ThreadPool pool(3);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t started = 0;
    RunLog log(4);
    pool.ParallelFor(4, [&](std::size_t item) {
        {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return started == 4; });
        }
        log.Ran(item);
    });
    EXPECT_TRUE(log.EachRanOnce());
    EXPECT_EQ(log.Threads(), 4u);
}

TEST(ThreadPool, NestedCallsFromInsideItemsComplete) {
    // More outer items than threads, each holding its thread while its own inner call runs: the inner
    // callers must work through their items themselves.
    for (const unsigned threads : {0u, 1u, 3u}) {
        ThreadPool pool(threads);
        constexpr std::size_t kOuter = 8;
        constexpr std::size_t kInner = 50;
        RunLog outer(kOuter);
        RunLog inner(kOuter * kInner);
        pool.ParallelFor(kOuter, [&](std::size_t o) {
            pool.ParallelFor(kInner, [&](std::size_t i) { inner.Ran(o * kInner + i); });
            outer.Ran(o);
        });
        EXPECT_TRUE(outer.EachRanOnce()) << threads << " threads";
        EXPECT_TRUE(inner.EachRanOnce()) << threads << " threads";
        EXPECT_LE(inner.Threads(), threads + 1) << threads << " threads";
    }
}

TEST(ThreadPool, CallersOnSeveralThreadsShareThePool) {
    ThreadPool pool(2);
    constexpr std::size_t kCallers = 4;
    constexpr std::size_t kItems = 200;
    std::deque<RunLog> logs;
    for (std::size_t c = 0; c < kCallers; ++c) {
        logs.emplace_back(kItems);
    }
    {
        std::vector<std::jthread> callers;
        for (std::size_t c = 0; c < kCallers; ++c) {
            callers.emplace_back([&pool, &log = logs[c]] {
                pool.ParallelFor(kItems, [&log](std::size_t item) { log.Ran(item); });
            });
        }
    }
    for (const RunLog& log : logs) {
        EXPECT_TRUE(log.EachRanOnce());
    }
}

TEST(ThreadPool, AnItemsExceptionReachesTheCaller) {
    ThreadPool pool(3);
    std::vector<std::atomic<int>> runs(100);
    EXPECT_THROW(pool.ParallelFor(runs.size(),
                                  [&](std::size_t item) {
                                      ++runs[item];
                                      if (item == 10) {
                                          throw std::runtime_error("item 10");
                                      }
                                  }),
                 std::runtime_error);
    for (const std::atomic<int>& count : runs) {
        EXPECT_LE(count, 1);
    }
    EXPECT_EQ(runs[10], 1);

    // From a nested call, through the outer item, to the outer caller; the pool stays usable.
    EXPECT_THROW(pool.ParallelFor(4,
                                  [&](std::size_t outer) {
                                      pool.ParallelFor(4, [&](std::size_t inner) {
                                          if (outer == 2 && inner == 3) {
                                              throw std::logic_error("inner");
                                          }
                                      });
                                  }),
                 std::logic_error);
    RunLog log(50);
    pool.ParallelFor(50, [&](std::size_t item) { log.Ran(item); });
    EXPECT_TRUE(log.EachRanOnce());
}

}  // namespace
