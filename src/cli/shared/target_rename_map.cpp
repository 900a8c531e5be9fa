/*
 * Turns the text of a rename map into renames keyed by source name, or into a single error.
 * ReadRenameMap checks the file and its size, then hands the whole text to ParseRenameMap, which
 * works line by line: cut the comment, split the words, look up the target, parse the weight,
 * record the rename. The first bad line ends the parse.
 */
#include "cli/shared/target_rename_map.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "animation/morph_target_names.h"
#include "cli/shared/human_text.h"
#include "cli/shared/nearest_face_name.h"

namespace Cli {
namespace {

// A map names a few hundred targets at most; anything far larger is not one.
constexpr std::uintmax_t kMaxMapBytes = 1u << 20;

// The returned views point into the text behind `line`, which must outlive them. Counting "\r" as
// a blank lets files with CRLF line ends parse the same way.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it, so find_first_of gives npos and the minimum turns
        // that into the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The whole word must be consumed, so "1.5x" is refused. The value is parsed as a double and
// checked against the float range before the cast: 1e39 is finite as a double but too large for a
// float.
std::optional<float> Weight(std::string_view word) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || !(value >= 0.0) ||
        value > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

// Starts from an empty map, so renames read from earlier lines are dropped when a later line
// fails.
RenameMap Failed(std::size_t line, const std::string& why) {
    RenameMap map;
    map.error = "line " + std::to_string(line) + ": " + why;
    return map;
}

}  // namespace

RenameMap ParseRenameMap(std::string_view text) {
    const Animation::MorphTargetNameTable& table = Animation::MorphTargetNames();
    RenameMap map;
    // Each target's source and the line that gave it, for the error naming both.
    std::map<std::size_t, std::pair<std::string, std::size_t>> sourceOf;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so errors give the line number an
        // editor shows.
        ++lineNumber;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Removes the line and its newline. A last line "ab" without a newline has end 2, and the
        // minimum removes 2 characters, not 3, as remove_prefix must not go past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        if (words.size() > 3 || words.size() < 2) {
            return Failed(lineNumber, "expected SOURCE TARGET [WEIGHT], found " + std::to_string(words.size()) +
                                          (words.size() == 1 ? " word" : " words"));
        }
        const std::string source(words[0]);
        const std::string target(words[1]);
        const auto slot = table.index.find(target);
        if (slot == table.index.end()) {
            const std::optional<std::string_view> nearest = NearestFaceName(target);
            return Failed(lineNumber, HumanText(target) + " is not a face target name" +
                                          (nearest ? " (did you mean " + std::string(*nearest) + "?)" : "") +
                                          "; clipwright names lists them");
        }
        std::optional<float> weight = 1.0f;
        if (words.size() == 3) {
            weight = Weight(words[2]);
            if (!weight) {
                return Failed(lineNumber, "the weight " + HumanText(words[2]) + " is not a finite number at or above 0");
            }
        }
        const auto [taken, fresh] = sourceOf.try_emplace(slot->second, source, lineNumber);
        if (!fresh) {
            const std::string& other = taken->second.first;
            return Failed(lineNumber, other == source
                                          ? HumanText(source) + " is renamed to " + target + " twice (line " +
                                                std::to_string(taken->second.second) + ")"
                                          : HumanText(other) + " (line " + std::to_string(taken->second.second) +
                                                ") and " + HumanText(source) + " both feed " + target +
                                                ", which takes one source");
        }
        // Reached only for a target not seen before; further lines with the same source append to
        // its list.
        map.renames[source].push_back({slot->second, *weight});
    }
    return map;
}

RenameMap ReadRenameMap(const std::filesystem::path& path) {
    const std::string prefix = "--rename " + HumanPathText(path) + ": ";
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    std::ifstream file(path, std::ios::binary);
    RenameMap map;
    if (sizeError || !file) {
        map.error = prefix + "cannot be read";
        return map;
    }
    // Tested before the text is read, so an oversized file is never loaded. Exactly 1,048,576
    // bytes still passes.
    if (size > kMaxMapBytes) {
        map.error = prefix + "is over 1 MiB, far larger than a map of target names";
        return map;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        map.error = prefix + "cannot be read";
        return map;
    }
    map = ParseRenameMap(text);
    // The parser's message already starts with "line N: ", so the option and file go in front of
    // it.
    if (!map.error.empty()) {
        map.error = prefix + map.error;
    }
    return map;
}

}  // namespace Cli
