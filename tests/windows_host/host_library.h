#pragma once
// The library as a host program reaches it: clipwright.dll loaded from beside the program, the one
// export found by name and called with its four arguments. Nothing of the library is linked in.

#include <windows.h>

#include <cstdint>
#include <string>

#include "clipwright.h"

namespace windows_host {

class HostLibrary {
public:
    // Loads clipwright.dll from the directory of the running program.
    HostLibrary();
    ~HostLibrary();
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    // Empty when the library was loaded and the export found; otherwise what went wrong.
    const std::string& error() const { return error_; }

    // Calls OptimizeAnimation with narrow path strings, exactly as given.
    bool Optimize(const std::string& animationPath, const std::string& skeletonPath, std::int32_t level,
                  bool makeAdditive) const;

private:
    HMODULE module_ = nullptr;
    decltype(&OptimizeAnimation) optimize_ = nullptr;
    std::string error_;
};

}  // namespace windows_host
