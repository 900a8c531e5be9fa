#ifndef _WIN32

#include "entry/calling_thread_release.h"

namespace Entry {

// The shared C++ runtime here belongs to the process, which gives back a thread's state when it exits.
void ReleaseCallingThreadRuntime() {}

}  // namespace Entry

#endif
