#pragma once
// Small text helpers shared by the human and JSON reports.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Cli {

// The path in UTF-8 (on Windows converted from the wide form), as written in JSON and reports.
std::string PathText(const std::filesystem::path& path);

// A count and its noun: "1 joint", "3 joints"; `plural` for a noun that does not take an "s" ("meshes").
std::string CountText(std::size_t count, std::string_view noun, std::string_view plural = {});

// A byte count for people: "512 B", "12.3 KiB", "4.0 MiB".
std::string FormatBytes(std::uintmax_t bytes);

// A duration for people: "35.2 ms" below a second, else "2.41 s".
std::string FormatDuration(double milliseconds);

// A number in the shortest of fixed or scientific notation that keeps `digits` significant digits.
std::string FormatNumber(double value, int digits = 3);

}  // namespace Cli
