#pragma once
// A parallel-for on threads of its own, for the suites that check work spread over threads: each call
// starts `threads` threads that claim items in turn until none is left, and joins them.

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace fixture {

inline std::function<void(std::size_t, const std::function<void(std::size_t)>&)> ThreadParallelFor(unsigned threads) {
    return [threads](std::size_t count, const std::function<void(std::size_t)>& item) {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < count; i = next++) {
                    item(i);
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    };
}

}  // namespace fixture
