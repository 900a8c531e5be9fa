#include "support/temp_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace fixture {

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
    ADD_FAILURE() << "could not create a temporary directory under " << base;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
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
    if (!stream) {
        ADD_FAILURE() << "cannot write " << file;
    }
}

std::filesystem::path CorpusDir() { return std::filesystem::path(CLIPWRIGHT_CORPUS_DIR); }

}  // namespace fixture
