/*
 * Sorts folder entries by name through CompareNames; entries whose names compare equal may end in
 * either order.
 */
#include "cli/folder_listing.h"

#include <algorithm>

#include "cli/same_file.h"

namespace cli {

void SortEntries(std::vector<FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return CompareNames(a.name, b.name) < 0; });
}

}  // namespace cli
