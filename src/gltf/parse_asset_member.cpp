#include "gltf/parse_asset_member.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "gltf/parse_members.h"

namespace gltf::parse {
namespace {

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

// Digits only, saturating so a very long number still compares as large.
std::optional<std::uint32_t> ParseNumber(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value > 100000 ? value : value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::optional<Version> ParseVersion(std::string_view text) {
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

}  // namespace

ParseError CheckAssetMember(const JsonValue& root) {
    const JsonValue* asset = FindMember(root, "asset");
    std::string_view versionText;
    if (asset == nullptr || !asset->IsObject() || !RequireString(*asset, "version", versionText)) {
        return ParseError::InvalidOrMissingAsset;
    }
    const std::optional<Version> version = ParseVersion(versionText);
    if (!version || version->major != 2) {
        return ParseError::InvalidOrMissingAsset;
    }
    std::optional<std::string_view> minVersionText;
    if (!ReadString(*asset, "minVersion", minVersionText)) {
        return ParseError::InvalidOrMissingAsset;
    }
    if (minVersionText) {
        const std::optional<Version> minVersion = ParseVersion(*minVersionText);
        if (!minVersion || minVersion->major > 2 || (minVersion->major == 2 && minVersion->minor > 0)) {
            return ParseError::InvalidOrMissingAsset;
        }
    }
    return ParseError::None;
}

ParseError CheckRequiredExtensions(const JsonValue& root, std::string& firstRequired) {
    const JsonValue* required = FindMember(root, "extensionsRequired");
    if (required == nullptr) {
        return ParseError::None;
    }
    if (!required->IsArray()) {
        return ParseError::InvalidGltf;
    }
    if (required->Empty()) {
        return ParseError::None;
    }
    const JsonValue& first = (*required)[0];
    if (first.IsString()) {
        firstRequired.assign(first.GetString(), first.GetStringLength());
    }
    return ParseError::MissingExtension;
}

}  // namespace gltf::parse
