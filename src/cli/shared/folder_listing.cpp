#include "cli/shared/folder_listing.h"

#include <algorithm>

#include "cli/shared/same_file.h"

namespace Cli {

void SortEntries(std::vector<FolderEntry>& entries) {
    // Names one only in case (a case-sensitive folder on Windows) still come in one order.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int order = CompareNames(a.name, b.name);
        return order != 0 ? order < 0 : a.name.native() < b.name.native();
    });
}

}  // namespace Cli
