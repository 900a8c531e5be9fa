/*
 * Builds the sets of file operations the write tests run through, and probes a directory's file
 * system for O_TMPFILE support.
 */
#include "write_fixtures.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "compressed_file/new_file_posix.h"
#endif

namespace compressed_file_test {

#ifndef _WIN32
CompressedFile::FileOperations NamedFileOperations() {
    CompressedFile::FileOperations named = CompressedFile::SystemFileOperations();
    // Only this step differs from the system's set, so a failure with one writer alone points at
    // how the new file is created.
    named.createBeside = CompressedFile::CreateNamedFileBeside;
    return named;
}
#endif

std::vector<Writer> Writers() {
    std::vector<Writer> writers = {{"system", CompressedFile::SystemFileOperations()}};
#ifndef _WIN32
    writers.push_back({"named", NamedFileOperations()});
#endif
    return writers;
}

bool FileSystemHasUnnamedFiles([[maybe_unused]] const std::filesystem::path& directory) {
#ifdef _WIN32
    return true;
#else
    // The file never gets a name, so closing the descriptor discards it and the probe leaves
    // nothing behind.
    const int probe = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) {
        return false;
    }
    close(probe);
    return true;
#endif
}

}  // namespace compressed_file_test
