#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "compressed_file/regular_file.h"
#include "compressed_file/resolved_path.h"

namespace CompressedFile {
namespace {

// 1 GiB a call: keeps every request well inside ssize_t; Linux moves at most about 2 GiB in one call anyway.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

int Descriptor(std::intptr_t native) { return static_cast<int>(native); }

int OpenForReading(const std::filesystem::path& path) {
    // O_NONBLOCK: a FIFO put in the file's place since it was checked must not block the open (a
    // regular file ignores the flag). O_NOCTTY: nor may a terminal become the controlling one.
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0 || errno != EINTR) {
            return descriptor;
        }
    }
}

// The process's limit (EMFILE) or the system's (ENFILE).
bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) {
    std::optional<std::filesystem::path> resolved = ResolvedPath(path);
    if (!resolved) {
        return;
    }
    // The path is checked before it is opened, since opening some devices has effects of its own;
    // the descriptor is checked again, since the path may name something else by then.
    struct stat status {};
    if (stat(resolved->c_str(), &status) != 0) {
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        openError_ = ReadError::NotRegularFile;
        return;
    }
    const int descriptor = OpenForReading(*resolved);
    if (descriptor < 0) {
        if (OutOfDescriptors(errno)) {
            openError_ = ReadError::TooManyOpenFiles;
        }
        return;
    }
    const std::optional<FileIdentity> identity = IdentityOfOpenFile(descriptor);
    if (fstat(descriptor, &status) != 0 || !identity) {
        ::close(descriptor);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        openError_ = ReadError::NotRegularFile;
        return;
    }
    native_ = descriptor;
    source_ = {std::move(*resolved), *identity};
    openError_ = ReadError::None;
}

RegularFile::~RegularFile() {
    if (openError_ == ReadError::None) {
        ::close(Descriptor(native_));
    }
}

std::optional<std::size_t> RegularFile::Read(std::span<std::byte> buffer) {
    for (;;) {
        const ssize_t count = ::read(Descriptor(native_), buffer.data(), std::min(buffer.size(), kMaxRead));
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

}  // namespace CompressedFile

#endif
