/*
 * Finds the thread-local storage callbacks in the headers of the DLL's own loaded image and calls
 * them in table order. ThisDll first settles whether the code sits in a DLL; if not, or if the
 * image has no such directory, nothing is called.
 */
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "entry/calling_thread_release.h"

namespace Entry {
namespace {

// The module whose image holds this code, when that is a DLL.
HMODULE ThisDll() {
    HMODULE module = nullptr;
    // The reference count stays unchanged, so no FreeLibrary is owed for this handle.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ReleaseCallingThreadRuntime), &module)) {
        return nullptr;
    }
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    return (nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0 ? module : nullptr;
}

}  // namespace

void ReleaseCallingThreadRuntime() {
    const HMODULE dll = ThisDll();
    if (dll == nullptr) {
        return;
    }
    const auto* base = reinterpret_cast<const BYTE*>(dll);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (directory.VirtualAddress == 0) {
        return;
    }
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + directory.VirtualAddress);
    // AddressOfCallBacks is already a full address, unlike the directory's VirtualAddress, so the
    // base is not added. A null entry ends the table.
    for (auto* callback = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
         callback != nullptr && *callback != nullptr; ++callback) {
        (*callback)(const_cast<BYTE*>(base), DLL_THREAD_DETACH, nullptr);
    }
}

}  // namespace Entry

#endif
