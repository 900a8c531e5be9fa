// The library's load and unload hook. The C++ and thread runtimes linked into the DLL keep state for
// each thread that calls in, and for the load itself, which they give back when a thread exits (the
// loader tells them, so thread notifications stay on) or never. An unload alone releases none of it, and
// a host that loads and frees the DLL again and again would lose it on every cycle: two handles, a
// thread-local storage slot (until the process has none left) and some 74 KB. FreeLibrary gives it back.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <pthread.h>

#include "entry/calling_thread_release.h"

namespace __gnu_cxx {
// The C++ runtime's release of its exception emergency pool (some 73 KB, taken when the DLL loads), the
// hook memory checkers call at exit; the runtime's headers do not declare it.
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// The thread-local storage slot that the thread runtime takes the first time it runs, and never frees.
DWORD thread_runtime_slot = TLS_OUT_OF_INDEXES;

// Makes the thread runtime take its slot now, and learns which one it is. TlsAlloc hands out the lowest
// free slot, so the runtime is given the one just freed unless another thread took it in between; the
// runtime's record of this thread in it (a slot is empty on every thread when it is handed out) shows
// that the runtime got it.
void FindThreadRuntimeSlot() {
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) {
        return;
    }
    TlsFree(slot);
    pthread_self();
    if (TlsGetValue(slot) != nullptr) {
        thread_runtime_slot = slot;
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        FindThreadRuntimeSlot();
        // The search recorded the loading thread in the runtime: a thread that never calls keeps nothing.
        Entry::ReleaseCallingThreadRuntime();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // FreeLibrary, not the end of the process, which releases everything itself.
        Entry::ReleaseCallingThreadRuntime();
        __gnu_cxx::__freeres();
        if (thread_runtime_slot != TLS_OUT_OF_INDEXES) {
            TlsFree(thread_runtime_slot);
        }
    }
    return TRUE;
}
#endif
