/*
 * Lists a folder through the Win32 find functions, sorting out each entry by the attributes that
 * come with it, so no entry has to be opened. FindHandle owns the search handle on each way out of
 * ListFolder.
 */
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "cli/shared/folder_listing.h"

namespace Cli {
namespace {

// Closes the search however the listing ends.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            FindClose(handle_);
        }
    }
    // A copy would close the same search handle a second time.
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The test for a leading dot also drops "." and "..", which the search returns like other entries.
bool Shown(const WIN32_FIND_DATAW& data) {
    return data.cFileName[0] != L'.' && (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

FolderEntry::Kind KindOf(DWORD attributes) {
    // The folder bit is tested first, so a link to a file counts as a File, and the reparse bit
    // matters only for folders.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderEntry::Kind::File;
    }
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FolderEntry::Kind::LinkedFolder
                                                           : FolderEntry::Kind::Folder;
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder) {
    const std::filesystem::path search = (folder.empty() ? std::filesystem::path(L".") : folder) / L"*";
    WIN32_FIND_DATAW data;
    // This call already fills `data` with the first entry, which is why the loop below handles an
    // entry before it asks for the next.
    const FindHandle find(FindFirstFileExW(search.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    std::vector<FolderEntry> entries;
    if (find.Get() == INVALID_HANDLE_VALUE) {
        // A drive's empty root has not even "." to list.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            return entries;
        }
        return std::nullopt;
    }
    do {
        if (Shown(data)) {
            entries.push_back({std::filesystem::path(data.cFileName), KindOf(data.dwFileAttributes)});
        }
    } while (FindNextFileW(find.Get(), &data));
    // FindNextFileW returns zero both at the end and on failure, and only the last error tells
    // them apart. It has to be read before another call can change it.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return std::nullopt;
    }
    SortEntries(entries);
    return entries;
}

}  // namespace Cli

#endif
