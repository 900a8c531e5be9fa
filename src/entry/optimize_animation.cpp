// The library's one export.

#include "clipwright.h"

#include "entry/face_morph_targets.h"
#include "entry/narrow_path.h"
#include "entry/pipeline.h"

extern "C" CLIPWRIGHT_API bool OptimizeAnimation(const char* animationPath, const char* skeletonPath, int32_t level,
                                                 bool makeAdditive) {
    // Nothing may leave the export: every failure, an exhausted heap included, is the result false.
    try {
        const Animation::OptimizationLevel clamped = Entry::ClampLevel(level);
        Entry::RegisterFaceMorphTargets();

        Entry::SkeletonLoad skeleton = Entry::LoadSkeleton(Entry::PathFromNarrow(skeletonPath));
        if (!skeleton.skeleton) {
            return false;
        }
        Entry::ClipOptions options;
        options.level = clamped;
        options.makeAdditive = makeAdditive;
        const Entry::ClipResult result = Entry::OptimizeClip(*skeleton.skeleton, Entry::PathFromNarrow(animationPath), options);
        return result.failure == Entry::Failure::None;
    } catch (...) {
        return false;
    }
}
