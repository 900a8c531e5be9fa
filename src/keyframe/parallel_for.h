#pragma once
// How a caller may spread independent items of work over threads of its own. The keyframe layer never
// starts a thread: it hands its items to the caller's parallel-for, or runs them itself when there is none.

#include <cstddef>
#include <functional>

namespace Keyframe {

// Runs item(0) ... item(count - 1), each exactly once, in any order and possibly at the same time on
// different threads, and returns when all have finished. Empty: the items run one after the other on
// the calling thread.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& item)>;

}  // namespace Keyframe
