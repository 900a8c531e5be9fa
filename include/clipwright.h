/* Clipwright: shrinks and normalises glTF animation clips for a game-modding animation host.
 *
 * The library exports exactly one function. It is synchronous, keeps no state between calls and starts
 * no threads. Calls may overlap: any number of threads may call it at the same time, each call giving
 * what it gives alone. Calls on different animation files are independent; calls on the same file
 * leave one complete output there, never a mixture of two: a call whose file another call replaced
 * after it was read returns false and writes nothing. */
#ifndef CLIPWRIGHT_H
#define CLIPWRIGHT_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* On Windows the DLL exports the function and a host imports it; a program that links the library's
 * code into itself (CLIPWRIGHT_STATIC) does neither. */
#if defined(_WIN32)
#if defined(CLIPWRIGHT_STATIC)
#define CLIPWRIGHT_API
#elif defined(CLIPWRIGHT_BUILDING_LIBRARY)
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
 * `level` selects and replaces the animation file with a gzip-compressed GLB. Levels: 0 removes
 * nothing; 1 removes only the translation keys interpolation restores exactly; 2, 3 and 4 and above
 * allow 1e-7, 1e-6 and 1e-5 metres; values outside 0..255 are clamped. Rotation keys are removed alike
 * at every level from 1, within about 0.06 degrees (more for quaternions not of unit length), so level
 * 1 is not lossless.
 *
 * Returns true only when the new file was written completely. On false the animation file keeps its
 * previous content. The whole 32-bit return register holds 0 or 1, so a host may also declare the
 * result as a 4-byte BOOL or int (the .NET default for `bool`); `makeAdditive` is read from its low
 * byte, any non-zero value meaning true.
 *
 * Paths are narrow strings. On Windows they are read in the code page of the C runtime's file layer
 * and, when their bytes are valid UTF-8 with non-ASCII characters, also as UTF-8: the reading that
 * names an existing file is used, and when both name different existing files the call returns false
 * without writing anything. `\\?\`, `\\.\` and UNC paths are accepted. Elsewhere the bytes are the path. */
CLIPWRIGHT_API bool OptimizeAnimation(const char* animationPath, const char* skeletonPath, int32_t level,
                                      bool makeAdditive);

#ifdef __cplusplus
}
#endif

#endif
