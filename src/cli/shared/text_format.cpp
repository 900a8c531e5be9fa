/*
 * Builds the short strings used in reports, each from its arguments alone.
 */
#include "cli/shared/text_format.h"

#include <array>
#include <cstdio>

namespace Cli {

std::string PathText(const std::filesystem::path& path) {
    // u8string yields char8_t units, which are copied one by one into a plain string.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string CountText(std::size_t count, std::string_view noun, std::string_view plural) {
    std::string text = std::to_string(count) + " ";
    // Zero takes the plural: 0 with "mesh" and "meshes" gives "0 meshes", while 3 with "joint"
    // alone gets an added "s".
    if (count == 1 || plural.empty()) {
        return text.append(noun).append(count == 1 ? "" : "s");
    }
    return text.append(plural);
}

std::string FormatBytes(std::uintmax_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    constexpr std::array<const char*, 4> kUnits{"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1,572,864 bytes enter as 1536.0 KiB and are divided once more to give "1.5 MiB". TiB is the
    // last unit, so larger counts stay in it.
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f %s", value, kUnits[unit]);
    return text.data();
}

std::string FormatDuration(double milliseconds) {
    std::array<char, 32> text{};
    if (milliseconds < 1000.0) {
        std::snprintf(text.data(), text.size(), "%.1f ms", milliseconds);
    } else {
        std::snprintf(text.data(), text.size(), "%.2f s", milliseconds / 1000.0);
    }
    return text.data();
}

std::string FormatNumber(double value, int digits) {
    std::array<char, 32> text{};
    // With 3 digits, 1234.5 becomes "1.23e+03" and 0.5 stays "0.5".
    std::snprintf(text.data(), text.size(), "%.*g", digits, value);
    return text.data();
}

}  // namespace Cli
