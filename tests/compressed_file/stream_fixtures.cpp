#include "stream_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <system_error>

#include "support/temp_files.h"

namespace compressed_file_test {
namespace {

std::vector<std::byte> Deflate(std::span<const std::byte> content, int level, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2 failed";
        return {};
    }
    std::vector<std::byte> out(deflateBound(&stream, static_cast<uLong>(content.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        ADD_FAILURE() << "deflate did not finish: " << status;
        return {};
    }
    return out;
}

}  // namespace

std::vector<std::byte> ZlibStream(std::span<const std::byte> content, int level) {
    return Deflate(content, level, 15);
}

std::vector<std::byte> GzipMember(std::span<const std::byte> content) {
    return Deflate(content, Z_DEFAULT_COMPRESSION, 15 + 16);
}

std::optional<std::vector<std::byte>> GunzipSingleMember(std::span<const std::byte> compressed) {
    z_stream stream{};
    // Window bits 31 accept a gzip member only.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::byte> out;
    std::byte block[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), block, block + (sizeof block - stream.avail_out));
    }
    const bool wholeMember = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!wholeMember) {
        return std::nullopt;
    }
    return out;
}

std::vector<std::byte> RandomBytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::byte> bytes(size);
    std::generate(bytes.begin(), bytes.end(), [&random] { return static_cast<std::byte>(random()); });
    return bytes;
}

std::vector<std::byte> RepetitiveBytes(std::size_t size) {
    const std::string line = "{\"node\":17,\"path\":\"rotation\",\"sampler\":3},\n";
    std::vector<std::byte> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::byte>(line[i % line.size()]);
    }
    return bytes;
}

std::vector<std::byte> Concatenated(std::span<const std::byte> first, std::span<const std::byte> second) {
    std::vector<std::byte> bytes(first.begin(), first.end());
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

std::vector<std::string> EntryNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

void CollectTree(const std::filesystem::path& root, const std::filesystem::path& directory,
                 std::vector<TreeEntry>& tree) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry.path(), error);
        TreeEntry item{entry.path().lexically_relative(root).generic_string(), status.type(), {},
                       status.permissions(), {}};
        if (status.type() == std::filesystem::file_type::symlink) {
            item.linkTarget = std::filesystem::read_symlink(entry.path(), error).generic_string();
        } else if (status.type() == std::filesystem::file_type::regular) {
            item.bytes = fixture::ReadFileBytes(entry.path());
        }
        tree.push_back(std::move(item));
        if (status.type() == std::filesystem::file_type::directory) {
            CollectTree(root, entry.path(), tree);
        }
    }
}

}  // namespace

std::vector<TreeEntry> Snapshot(const std::filesystem::path& directory) {
    std::vector<TreeEntry> tree;
    CollectTree(directory, directory, tree);
    std::sort(tree.begin(), tree.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
    return tree;
}

std::string Describe(const std::vector<TreeEntry>& tree) {
    std::string text;
    for (const TreeEntry& entry : tree) {
        text += entry.path + " (" + std::to_string(entry.bytes.size()) + " bytes" +
                (entry.linkTarget.empty() ? "" : ", -> " + entry.linkTarget) + ")\n";
    }
    return text;
}

}  // namespace compressed_file_test
