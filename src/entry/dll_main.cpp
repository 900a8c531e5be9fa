// The library's load and unload hook. The C++ and thread runtimes linked into the DLL keep state for
// each thread that calls in, and for the load itself, which they give back when a thread exits (the
// loader tells them, so thread notifications stay on) or never. An unload alone releases none of it, and
// a host that loads and frees the DLL again and again would lose it on every cycle: two handles, a
// thread-local storage slot (until the process has none left) and some 74 KB. FreeLibrary gives it back.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <pthread.h>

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

// Runs the DLL's thread-local storage callbacks as the loader does when a thread exits: the runtimes
// release what they hold for the calling thread (the thread runtime's record of it, with an event and a
// duplicate of the thread's handle, and the thread's `thread_local` storage).
void DetachCallingThread(HINSTANCE instance) {
    const auto* base = reinterpret_cast<const BYTE*>(instance);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (directory.VirtualAddress == 0) {
        return;
    }
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + directory.VirtualAddress);
    for (auto* callback = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
         callback != nullptr && *callback != nullptr; ++callback) {
        (*callback)(instance, DLL_THREAD_DETACH, nullptr);
    }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        FindThreadRuntimeSlot();
        // The search recorded the loading thread in the runtime: a thread that never calls keeps nothing.
        DetachCallingThread(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // FreeLibrary, not the end of the process, which releases everything itself.
        DetachCallingThread(instance);
        __gnu_cxx::__freeres();
        if (thread_runtime_slot != TLS_OUT_OF_INDEXES) {
            TlsFree(thread_runtime_slot);
        }
    }
    return TRUE;
}
#endif
