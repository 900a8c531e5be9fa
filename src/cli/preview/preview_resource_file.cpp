/*
 * Resolves the URI of a model's external file to a path inside the model's folder, and reads such
 * a file into memory. ResolveResourceUri checks the raw text, decodes its escapes, checks the
 * decoded text again and last compares real paths on disk; the first step that fails ends it with
 * a reason. AppendResourceBytes adds a file's bytes to the caller's buffer, which has its old size
 * again after any failure it reports.
 */
#include "cli/preview/preview_resource_file.h"

#include <algorithm>
#include <system_error>

#include "compressed_file/regular_file.h"

namespace Cli {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Every "%XX" replaced by its byte; empty when an escape is malformed.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie within the text: in "a%4" the escape at index 1 would need index 3,
        // so both become -1 and the whole text is refused. "%20" gives 2 * 16 + 0 = 32, a space.
        const int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

// Compares whole segments, so "a/../b" matches while "a..b/c" does not. Without a further slash,
// end is clamped to the size, which puts start one past it and ends the loop after the last
// segment.
bool HasParentSegment(std::string_view path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

ResourcePath Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

ResourcePath ResolveResourceUri(std::string_view uri, const std::filesystem::path& modelDirectory) {
    if (uri.empty()) {
        return Refused("its URI is empty");
    }
    if (uri.find(':') != std::string_view::npos) {
        return Refused("its URI has a scheme or a drive: only paths relative to the model are read");
    }
    if (uri.find_first_of("?#\\") != std::string_view::npos) {
        return Refused("its URI holds a query, a fragment or a backslash");
    }
    if (uri.front() == '/') {
        return Refused("its URI is an absolute path: only paths relative to the model are read");
    }
    const std::optional<std::string> decoded = PercentDecoded(uri);
    if (!decoded) {
        return Refused("its URI has a malformed percent escape");
    }
    // Escapes can bring in what the raw checks refuse: "%2Fa" decodes to a leading '/', "%5C" to a
    // backslash. The explicit length 3 keeps the NUL in the searched set, where a plain literal
    // would end at once. front() needs a non-empty text, which the first check ensures.
    if (decoded->find_first_of(std::string_view("\0\\:", 3)) != std::string::npos || decoded->front() == '/') {
        return Refused("its decoded URI holds a NUL, a backslash, a ':' or a leading '/'");
    }
    if (HasParentSegment(*decoded)) {
        return Refused("its URI has a \"..\" segment: only files inside the model's folder are read");
    }

    // A model named without a folder has an empty directory, and canonical fails on an empty path,
    // so the current folder stands in.
    const std::filesystem::path directory = modelDirectory.empty() ? std::filesystem::path(".") : modelDirectory;
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(
        directory / std::filesystem::path(std::u8string(decoded->begin(), decoded->end())), error);
    if (error) {
        return Refused("the file it names is missing or unreadable");
    }
    const std::filesystem::path realDirectory = std::filesystem::canonical(directory, error);
    if (error) {
        return Refused("the model's folder cannot be resolved");
    }
    // Compares path elements rather than characters, so the folder /m/a does not match
    // /m/ab/x.bin. The folder's elements must all be matched and at least one more must follow,
    // which also refuses the folder itself.
    const auto [inDirectory, inFile] =
        std::mismatch(realDirectory.begin(), realDirectory.end(), real.begin(), real.end());
    if (inDirectory != realDirectory.end() || inFile == real.end()) {
        return Refused("the file it names lies outside the model's folder");
    }
    return {real, {}};
}

std::string AppendResourceBytes(const std::filesystem::path& path, std::optional<std::size_t> length,
                                std::size_t mostBytes, std::vector<std::byte>& out) {
    CompressedFile::RegularFile file(path);
    if (file.OpenError() == CompressedFile::ReadError::NotRegularFile) {
        return "it names something other than a regular file";
    }
    if (file.OpenError() != CompressedFile::ReadError::None) {
        return "the file it names is missing or unreadable";
    }
    if (length && file.SizeWhenOpened() < *length) {
        return "the file it names is shorter than the buffer's byteLength";
    }
    const std::uint64_t wanted = length ? *length : file.SizeWhenOpened();
    // Comes before the resize, so a file over the limit costs no memory.
    if (wanted > mostBytes) {
        return "the file it names is larger than a GLB can hold";
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(wanted));
    std::size_t filled = 0;
    // One read may deliver fewer bytes than asked for, so each round continues behind what is
    // already filled; a count of zero ends the loop.
    while (filled < wanted) {
        const std::optional<std::size_t> count = file.Read(std::span(out).subspan(start + filled));
        if (!count) {
            out.resize(start);
            return "reading the file it names failed";
        }
        if (*count == 0) {
            break;
        }
        filled += *count;
    }
    // The file can end sooner than its size at opening promised. With a length that is an error;
    // without one the shorter content is kept and the unfilled tail is cut off below.
    if (length && filled < *length) {
        out.resize(start);
        return "the file it names is shorter than the buffer's byteLength";
    }
    out.resize(start + filled);
    return {};
}

}  // namespace Cli
