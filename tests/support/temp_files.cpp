/*
 * Gives tests a scratch directory and the means to fill it, read it back and compare its state
 * before and after an operation. Most failures here are recorded as test failures at the point
 * where they occur, and the functions then return what they have, so callers need no error
 * handling of their own. Snapshot walks the tree through CollectTree, which reads regular files
 * through ReadFileBytes, and sorts the result so that two snapshots compare entry by entry.
 */
#include "support/temp_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace fixture {
namespace {

void CollectTree(const std::filesystem::path& root, const std::filesystem::path& directory,
                 std::vector<TreeEntry>& tree) {
    // When the directory cannot be opened, the iterator equals the end iterator and the loop does
    // not run; the error is reported after it.
    std::error_code listError;
    for (const auto& entry : std::filesystem::directory_iterator(directory, listError)) {
        std::error_code error;
        // symlink_status describes a link itself rather than its target, so a link to a directory
        // is recorded but not entered, and a link back to a parent cannot cause endless recursion.
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry.path(), error);
        TreeEntry item{entry.path().lexically_relative(root).generic_string(), status.type(), {},
                       status.permissions(), {}};
        if (status.type() == std::filesystem::file_type::symlink) {
            item.linkTarget = std::filesystem::read_symlink(entry.path(), error).generic_string();
        } else if (status.type() == std::filesystem::file_type::regular) {
            item.bytes = ReadFileBytes(entry.path());
        }
        tree.push_back(std::move(item));
        // The type comes from status because item has been moved from. Paths stay relative to root
        // at every depth, so a file b in folder a is stored as "a/b".
        if (status.type() == std::filesystem::file_type::directory) {
            CollectTree(root, entry.path(), tree);
        }
    }
    if (listError) {
        ADD_FAILURE() << "cannot list " << directory << ": " << listError.message();
    }
}

}  // namespace

TempDir::TempDir() {
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory reports false when the name is taken, so a collision just tries another name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("clipwright-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = std::move(candidate);
            return;
        }
    }
    // path_ is still empty here, which tells the destructor that there is nothing to remove.
    ADD_FAILURE() << "could not create a temporary directory under " << base;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        // The error code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
}

const std::filesystem::path& TempDir::Path() const { return path_; }

std::filesystem::path TempDir::File(std::string_view name) const { return path_ / std::filesystem::path(name); }

std::vector<std::byte> ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        ADD_FAILURE() << "cannot open " << file;
        return {};
    }
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators copy whitespace bytes too, which formatted reading would skip.
    std::vector<char> chars((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        bytes[i] = static_cast<std::byte>(chars[i]);
    }
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& file, std::span<const std::byte> bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one check covers both opening and
    // writing.
    if (!stream) {
        ADD_FAILURE() << "cannot write " << file;
    }
}

std::vector<std::string> EntryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        names.push_back(entry.path().filename().string());
    }
    if (error) {
        ADD_FAILURE() << "cannot list " << directory << ": " << error.message();
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<TreeEntry> Snapshot(const std::filesystem::path& directory) {
    std::vector<TreeEntry> tree;
    CollectTree(directory, directory, tree);
    // Directory iteration has no specified order, so without the sort equal trees could compare as
    // different.
    std::sort(tree.begin(), tree.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
    return tree;
}

std::string Describe(const std::vector<TreeEntry>& tree) {
    std::string text;
    for (const TreeEntry& entry : tree) {
        // A link to a.txt reads "link (0 bytes, -> a.txt)"; directories also show 0 bytes.
        text += entry.path + " (" + std::to_string(entry.bytes.size()) + " bytes" +
                (entry.linkTarget.empty() ? "" : ", -> " + entry.linkTarget) + ")\n";
    }
    return text;
}

}  // namespace fixture
