#pragma once
// How a buffer grows when what it holds turns out to need more room.

#include <algorithm>
#include <cstddef>

namespace CompressedFile {

// The next size of a buffer of `current` bytes (at most `limit`) that is too small: half as much again,
// so content that goes on growing is not copied at every step, at least `minimumStep` more, and at most
// `limit`.
inline std::size_t GrownSize(std::size_t current, std::size_t minimumStep, std::size_t limit) {
    const std::size_t step = std::max(current / 2, minimumStep);
    return step > limit - current ? limit : current + step;
}

}  // namespace CompressedFile
