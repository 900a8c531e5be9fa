/*
 * Builds output file names from a clip's file name and the names of its animations. ClipStem
 * supplies the first part, AnimationFileNames cleans each animation name through SafeName and then
 * makes the results distinct, and AnimationOutputName joins the two.
 */
#include "cli/optimize/animation_file_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>

namespace Cli {
namespace {

// Unlike std::tolower this does not depend on the locale, and the bytes of multi-byte UTF-8
// characters pass through unchanged.
char FoldedAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldedAscii);
    return folded;
}

// The suffix must be given in lower case, since only the text is folded. A name that is nothing
// but the suffix, such as ".glb", does not match and so never leaves an empty stem.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && Folded(text.substr(text.size() - suffix.size())) == suffix;
}

// The parameter is unsigned because a signed char would make UTF-8 bytes above 0x7f negative, and
// so refused as below 0x20.
bool RefusedOnWindows(unsigned char c) {
    return c < 0x20 || c == 0x7f || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// Windows opens the device for these names whatever follows a dot, in any case.
bool ReservedDeviceName(std::string_view name) {
    const std::string base = Folded(name.substr(0, name.find('.')));
    constexpr std::array<std::string_view, 4> kPlain{"con", "prn", "aux", "nul"};
    if (std::find(kPlain.begin(), kPlain.end(), base) != kPlain.end()) {
        return true;
    }
    // Matches com1 to com9 and lpt1 to lpt9; "com0" and "com10" are ordinary names.
    return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' &&
           base[3] <= '9';
}

// The order of steps matters: cutting can leave a dot or space at the end, so trimming comes after
// it, and the device check sees what is left.
std::string SafeName(const std::string& name, std::size_t index) {
    std::string safe;
    for (const char c : name) {
        safe += RefusedOnWindows(static_cast<unsigned char>(c)) ? '_' : c;
    }
    if (safe.size() > kMostAnimationNameBytes) {
        std::size_t cut = kMostAnimationNameBytes;
        // safe[cut] is the first byte to be dropped. With a three-byte character at bytes 98 to
        // 100, cut moves from 100 to 98 and the whole character goes.
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xc0) == 0x80) {
            --cut;  // a UTF-8 continuation byte: the character starts before it
        }
        safe.resize(cut);
    }
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) {
        safe.pop_back();
    }
    if (safe.empty()) {
        return std::to_string(index);
    }
    if (ReservedDeviceName(safe)) {
        // Without a dot find returns npos, which min turns into the end of the name.
        safe.insert(std::min(safe.find('.'), safe.size()), "_");  // "CON_", "NUL_.x": no longer the device
    }
    return safe;
}

}  // namespace

std::string ClipStem(const std::filesystem::path& fileName) {
    const std::u8string text = fileName.filename().u8string();
    std::string name(text.begin(), text.end());
    // A compression suffix goes only when a clip suffix stands before it: "walk.glb.gz" gives
    // "walk", but "walk.tar.gz" is kept whole.
    for (const std::string_view compression : {".gz", ".zlib"}) {
        if (EndsWithIgnoringCase(name, compression)) {
            const std::string_view rest = std::string_view(name).substr(0, name.size() - compression.size());
            if (EndsWithIgnoringCase(rest, ".glb") || EndsWithIgnoringCase(rest, ".gltf")) {
                name.resize(rest.size());
            }
            break;
        }
    }
    for (const std::string_view suffix : {".glb", ".gltf"}) {
        if (EndsWithIgnoringCase(name, suffix)) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    return name;
}

std::vector<std::string> AnimationFileNames(const std::vector<std::string>& animationNames) {
    std::vector<std::string> names;
    std::set<std::string> taken;  // folded
    for (std::size_t index = 0; index < animationNames.size(); ++index) {
        const std::string safe = SafeName(animationNames[index], index);
        std::string name = safe;
        // Each candidate starts again from safe and is checked against all names given so far:
        // "a", "a.2", "A" become "a", "a.2", "A.3".
        for (std::size_t repeat = 2; taken.contains(Folded(name)); ++repeat) {
            name = safe + "." + std::to_string(repeat);
        }
        taken.insert(Folded(name));
        names.push_back(std::move(name));
    }
    return names;
}

std::filesystem::path AnimationOutputName(const std::string& stem, const std::string& animation) {
    const std::string name = stem + "." + animation + ".glb";
    // The u8string tells path that the bytes are UTF-8; on Windows a plain string would be read in
    // the ANSI code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace Cli
