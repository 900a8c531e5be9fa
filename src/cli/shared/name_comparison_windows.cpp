#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "cli/shared/same_file.h"

namespace Cli {

int CompareNames(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::filesystem::path left = a;
    std::filesystem::path right = b;
    // One separator for both spellings, so that only the letters' case is left to the comparison.
    const std::wstring& leftName = left.make_preferred().native();
    const std::wstring& rightName = right.make_preferred().native();
    switch (CompareStringOrdinal(leftName.c_str(), static_cast<int>(leftName.size()), rightName.c_str(),
                                 static_cast<int>(rightName.size()), TRUE)) {
        case CSTR_LESS_THAN: return -1;
        case CSTR_EQUAL: return 0;
        case CSTR_GREATER_THAN: return 1;
        default: return leftName.compare(rightName);
    }
}

}  // namespace Cli

#endif
