/* Clipwright: shrinks and normalises glTF animation clips for a game-modding animation host.
 *
 * The library exports exactly one function. It is synchronous, keeps no state between calls apart
 * from its facial morph-target name table, and must not be called from two threads at once. */
#ifndef CLIPWRIGHT_H
#define CLIPWRIGHT_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#if defined(CLIPWRIGHT_BUILDING_LIBRARY)
#define CLIPWRIGHT_API __declspec(dllexport)
#else
#define CLIPWRIGHT_API __declspec(dllimport)
#endif
#else
#define CLIPWRIGHT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the skeleton file and the animation file (glTF 2.0, JSON or GLB, plain, gzip or zlib),
 * matches the clip's joints to the skeleton by node name, optionally makes the clip additive against
 * the skeleton's rest pose, removes keyframes that interpolation restores within the tolerance that
 * `level` selects (0: none; 1: lossless; 2: 1e-7; 3: 1e-6; 4 and above: 1e-5 metres; values outside
 * 0..255 are clamped) and replaces the animation file with a gzip-compressed GLB.
 *
 * Returns true only when the new file was written completely. On false the animation file keeps its
 * previous content. Paths are narrow strings in the process's code page. */
CLIPWRIGHT_API bool OptimizeAnimation(const char* animationPath, const char* skeletonPath, int32_t level,
                                      bool makeAdditive);

#ifdef __cplusplus
}
#endif

#endif
