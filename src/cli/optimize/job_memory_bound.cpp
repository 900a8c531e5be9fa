/*
 * Works out how much memory a job may need before its file is loaded, from the file's size and
 * first two bytes. The path overload tells plain from compressed content and passes the result to
 * the size overload, which adds up the parts held together.
 */
#include "cli/optimize/job_memory_bound.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "budget/resource_budget.h"
#include "compressed_file/file_reader.h"
#include "compressed_file/regular_file.h"

namespace Cli {

std::uint64_t JobMemoryBound(std::uint64_t storedBytes, bool compressed) {
    // This test comes before the cast, which could cut off a larger value where size_t has 32
    // bits.
    if (storedBytes > CompressedFile::kContentCeilingBytes) {
        return ContentFloorMemoryBound();
    }
    const auto stored = static_cast<std::size_t>(storedBytes);
    // Decompressing holds the stored bytes beside the growing content; they are freed before parsing.
    const std::uint64_t content = compressed ? CompressedFile::ContentLimit(stored) : stored;
    // For a plain file of 10 MiB the sum is 0 + 10 MiB + the budget for 10 MiB; a compressed one
    // counts its 10 MiB, the content limit and the budget for that limit.
    const std::uint64_t storedCopy = compressed ? stored : 0;
    const std::uint64_t model = Budget::ResourceBudget::ForContent(static_cast<std::size_t>(content)).Limit();
    return storedCopy + content + model;
}

std::uint64_t ContentFloorMemoryBound() {
    return CompressedFile::kContentFloorBytes +
           Budget::ResourceBudget::ForContent(CompressedFile::kContentFloorBytes).Limit();
}

std::uint64_t JobMemoryBound(const std::filesystem::path& path) {
    CompressedFile::RegularFile file(path);
    if (file.OpenError() != CompressedFile::ReadError::None ||
        file.SizeWhenOpened() > CompressedFile::kContentCeilingBytes) {
        return ContentFloorMemoryBound();
    }
    std::array<std::byte, 2> head{};
    std::size_t filled = 0;
    // A read may return fewer bytes than asked for, so it is repeated until both are there, the
    // file ends or an error occurs. Only the bytes read are examined afterwards.
    while (filled < head.size()) {
        const std::optional<std::size_t> count = file.Read(std::span(head).subspan(filled));
        if (!count || *count == 0) {
            break;
        }
        filled += *count;
    }
    const bool compressed =
        CompressedFile::DetectCompression(std::span(head).first(filled)) != CompressedFile::Compression::None;
    return JobMemoryBound(file.SizeWhenOpened(), compressed);
}

}  // namespace Cli
