/*
 * Loads the library by full path, so the current directory plays no part in which file is found,
 * and keeps it loaded for the object's lifetime. The constructor records a failure in error_
 * instead of throwing, and callers must check that before calling Optimize.
 */
#include "host_library.h"

#include <filesystem>
#include <vector>

namespace windows_host {
namespace {

std::filesystem::path ProgramDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // On success the length excludes the terminating null; a cut-off name returns the full
        // buffer size. The buffer then doubles, from 260 to 520 characters, and the call is
        // repeated.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A name that fills the buffer may have been cut short.
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

HostLibrary::HostLibrary() {
    const std::filesystem::path library = ProgramDirectory() / L"clipwright.dll";
    module_ = LoadLibraryW(library.c_str());
    if (module_ == nullptr) {
        error_ = "LoadLibraryW failed with error " + std::to_string(GetLastError());
        return;
    }
    // Through the generic function pointer type, which converts to any other without a warning.
    optimize_ = reinterpret_cast<decltype(&OptimizeAnimation)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "OptimizeAnimation")));
    if (optimize_ == nullptr) {
        error_ = "GetProcAddress(\"OptimizeAnimation\") failed with error " + std::to_string(GetLastError());
    }
}

HostLibrary::~HostLibrary() {
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
}

bool HostLibrary::Optimize(const std::string& animationPath, const std::string& skeletonPath, std::int32_t level,
                           bool makeAdditive) const {
    // Calls through the pointer unchecked, so error() must be empty first.
    return optimize_(animationPath.c_str(), skeletonPath.c_str(), level, makeAdditive);
}

}  // namespace windows_host
