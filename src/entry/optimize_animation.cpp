// The library's one export.
//
// The header declares the result `bool`, which the x86-64 calling conventions return in the low byte
// of the return register and leave the rest unspecified. Hosts that read a 4-byte BOOL or an int (.NET's
// default marshalling, C hosts declaring BOOL, ctypes' default) read the whole register, so the
// definition returns a 32-bit 0 or 1 instead: its low byte is the same bool, and every wider reading
// agrees with it. The declaration is included under another name so that the parameters are checked
// against it.

#include <cstdint>
#include <type_traits>

#define OptimizeAnimation OptimizeAnimationAsDeclared
#include "clipwright.h"
#undef OptimizeAnimation

#include "entry/calling_thread_release.h"
#include "entry/narrow_path.h"
#include "entry/pipeline.h"

namespace {

// The host's bool argument: only its low byte is passed, and any non-zero byte means true.
using HostBool = std::uint8_t;
using Result = std::uint32_t;

Result Optimize(const char* animationPath, const char* skeletonPath, std::int32_t level, HostBool makeAdditive) {
    const Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(Entry::PathFromNarrow(skeletonPath));
    if (!skeleton.skeleton) {
        return 0;
    }
    Entry::ClipOptions options;
    options.level = Entry::ClampLevel(level);
    options.makeAdditive = makeAdditive != 0;
    const Entry::ClipResult result = Entry::OptimizeClip(*skeleton.skeleton, Entry::PathFromNarrow(animationPath), options);
    return result.failure == Entry::Failure::None ? 1 : 0;
}

}  // namespace

extern "C" CLIPWRIGHT_API Result OptimizeAnimation(const char* animationPath, const char* skeletonPath,
                                                   std::int32_t level, HostBool makeAdditive) {
    // Nothing may leave the export: every failure, an exhausted heap included, is the result 0.
    Result result = 0;
    try {
        result = Optimize(animationPath, skeletonPath, level, makeAdditive);
    } catch (...) {
        result = 0;
    }
    // A host thread keeps nothing of the DLL's runtimes between calls, so an unload finds nothing left.
    Entry::ReleaseCallingThreadRuntime();
    return result;
}

static_assert(std::is_same_v<decltype(&OptimizeAnimationAsDeclared), bool (*)(const char*, const char*, std::int32_t, bool)>,
              "the definition's parameters follow the header's declaration");
static_assert(sizeof(HostBool) == sizeof(bool) && sizeof(Result) == 4);
