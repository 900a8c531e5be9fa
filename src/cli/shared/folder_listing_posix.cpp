/*
 * Lists a folder through std::filesystem, using error codes rather than exceptions for the file
 * system's failures. A listing that breaks off part way is given up whole, so a caller never takes
 * part of a folder for all of it.
 */
#ifndef _WIN32

#include <system_error>

#include "cli/shared/folder_listing.h"

namespace Cli {
namespace {

FolderEntry::Kind KindOf(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    // symlink_status does not follow a link, which is what tells a real folder from a link to one.
    // A link whose target is missing ends up as Other.
    const std::filesystem::file_status own = entry.symlink_status(error);
    if (std::filesystem::is_directory(own)) {
        return FolderEntry::Kind::Folder;
    }
    const std::filesystem::file_status target = std::filesystem::is_symlink(own) ? entry.status(error) : own;
    if (std::filesystem::is_regular_file(target)) {
        return FolderEntry::Kind::File;
    }
    return std::filesystem::is_directory(target) ? FolderEntry::Kind::LinkedFolder : FolderEntry::Kind::Other;
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.empty() ? std::filesystem::path(".") : folder, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        std::filesystem::path name = entry->path().filename();
        if (name.native().starts_with('.')) {
            continue;
        }
        entries.push_back({std::move(name), KindOf(*entry)});
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops before its
    // own check can see the error.
    if (error) {
        return std::nullopt;
    }
    SortEntries(entries);
    return entries;
}

}  // namespace Cli

#endif
