/*
 * Decides from the root object whether the document may be read at all. CheckAssetMember turns
 * "version" and "minVersion" into numbers through ParseVersion and ParseNumber, and its rejections
 * go through Refuse, which fills the fault with a sentence and yields the error code.
 * CheckRequiredExtensions walks "extensionsRequired" and accepts an entry that IsRead recognises
 * or that the caller's mayPass lets through. The two share no state, so neither depends on the
 * other having run.
 */
#include "gltf/parse_asset_member.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gltf/parse_members.h"

namespace Gltf::Parsing {
namespace {

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

// Digits only, saturating so a very long number still compares as large.
std::optional<std::uint32_t> ParseNumber(std::string_view digits) {
    // Refuses a version with a missing part, such as "2." or ".0".
    if (digits.empty()) {
        return std::nullopt;
    }
    // A version number far above any glTF has: past it the value stops growing, long before
    // value * 10 + 9 could pass 32 bits.
    constexpr std::uint32_t kSaturation = 100000;
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // The largest value that still grows is 100000, giving at most 1000009. "1234567" stops at
        // 123456, and its remaining characters are still checked to be digits.
        value = value > kSaturation ? value : value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::optional<Version> ParseVersion(std::string_view text) {
    // Splits at the first dot. "2" has none and is refused; "2.0.1" leaves "0.1" as the minor
    // part, whose dot is not a digit, so it is refused too.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> major = ParseNumber(text.substr(0, dot));
    const std::optional<std::uint32_t> minor = ParseNumber(text.substr(dot + 1));
    if (!major || !minor) {
        return std::nullopt;
    }
    return Version{*major, *minor};
}

// Extensions the options make this parser read.
bool IsRead(std::string_view name, const ParseOptions& options) {
    // Normalised and integer accessors, which AccessorReader reads as it reads any accessor.
    if (name == "KHR_mesh_quantization") {
        return options.acceptMeshQuantization;
    }
    // The null test has to come first, since options without a decoder have no extension name to
    // compare.
    return options.viewDecoder != nullptr && name == options.viewDecoder->extension;
}

// A version as a reason quotes it; a hostile file's long one is cut.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kMost = 24;
    std::string quoted = "\"";
    for (const char c : text.substr(0, kMost)) {
        // Only the characters a version is written in, so that the reason stays plain text.
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                           c == '-' || c == '+' || c == '_';
        // Works byte by byte: a character of two UTF-8 bytes becomes two question marks.
        quoted += plain ? c : '?';
    }
    quoted += text.size() > kMost ? "...\"" : "\"";
    return quoted;
}

ParseError Refuse(ParseFault& fault, std::string text) {
    fault = {FaultKind::AssetVersion, std::move(text)};
    return ParseError::InvalidOrMissingAsset;
}

}  // namespace

ParseError CheckAssetMember(const JsonValue& root, ParseFault& fault) {
    const JsonValue* asset = FindMember(root, "asset");
    if (asset == nullptr) {
        return Refuse(fault, "no \"asset\" member, which names the glTF version");
    }
    if (!asset->IsObject()) {
        return Refuse(fault, "its \"asset\" member is not an object");
    }
    const JsonValue* versionValue = FindMember(*asset, "version");
    if (versionValue == nullptr) {
        return Refuse(fault, "its \"asset\" member has no \"version\"");
    }
    if (!versionValue->IsString()) {
        return Refuse(fault, "its asset \"version\" is not a string");
    }
    // Takes the stored length instead of looking for a terminator, so a string with an embedded
    // null character is judged as a whole.
    const std::string_view versionText(versionValue->GetString(), versionValue->GetStringLength());
    const std::optional<Version> version = ParseVersion(versionText);
    if (!version) {
        return Refuse(fault, "its asset version " + Quoted(versionText) + " is not of the form 2.0");
    }
    // The minor number is not tested: "2.1" passes here, and a file that cannot do with 2.0 says
    // so through "minVersion".
    if (version->major != 2) {
        // No Quoted is needed, because a text that ParseVersion accepted holds only digits and one
        // dot. It can still be long, hence the cut to 24 characters.
        return Refuse(fault, "glTF " + std::string(versionText.substr(0, 24)) + " is not supported (only 2.0)");
    }
    std::optional<std::string_view> minVersionText;
    if (!ReadString(*asset, "minVersion", minVersionText)) {
        return Refuse(fault, "its asset \"minVersion\" is not a string");
    }
    if (minVersionText) {
        const std::optional<Version> minVersion = ParseVersion(*minVersionText);
        if (!minVersion) {
            return Refuse(fault, "its asset minVersion " + Quoted(*minVersionText) + " is not of the form 2.0");
        }
        // "1.5" and "2.0" pass, "2.1" and "3.0" are refused. A saturated minor number is still
        // above 0, so a very long one is refused as well.
        if (minVersion->major > 2 || (minVersion->major == 2 && minVersion->minor > 0)) {
            return Refuse(fault, "it requires glTF " + std::string(minVersionText->substr(0, 24)) +
                                     " (its minVersion), and only 2.0 is supported");
        }
    }
    return ParseError::None;
}

ParseError CheckRequiredExtensions(const JsonValue& root, const ParseOptions& options, Budget::ResourceBudget& budget,
                                   std::string& firstUnsupported, std::vector<std::string>& passed) {
    const JsonValue* required = FindMember(root, "extensionsRequired");
    if (required == nullptr) {
        return ParseError::None;
    }
    if (!required->IsArray()) {
        return ParseError::InvalidGltf;
    }
    // Charges one string slot per entry before reserving them; the characters are charged
    // separately as entries are appended. The count is an upper limit, as entries that IsRead
    // accepts are not appended. Without mayPass nothing can be appended, so nothing is charged.
    if (options.mayPass) {
        budget.ChargeArray(required->Size(), sizeof(std::string));
        passed.reserve(required->Size());
    }
    for (const JsonValue& entry : required->GetArray()) {
        if (!entry.IsString()) {
            return ParseError::MissingExtension;
        }
        const std::string_view name(entry.GetString(), entry.GetStringLength());
        // Comes before mayPass, so an extension this parser reads itself is neither offered to the
        // caller nor listed in `passed`.
        if (IsRead(name, options)) {
            continue;
        }
        // mayPass may be unset, so it is tested before it is called. On a refusal, `passed` keeps
        // the entries appended so far.
        if (!options.mayPass || !options.mayPass(name)) {
            firstUnsupported.assign(name);
            return ParseError::MissingExtension;
        }
        budget.Charge(name.size());
        passed.emplace_back(name);
    }
    return ParseError::None;
}

}  // namespace Gltf::Parsing
