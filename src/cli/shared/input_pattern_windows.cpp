/*
 * Expands a wildcard argument by walking it one path component at a time. MatchPattern keeps the
 * part before the first wildcard component as a fixed start, then lets each later component turn
 * the list of candidate paths into the next one: a wildcard component lists each candidate's
 * folder and filters the names with Matches, a plain one is appended and checked on disk.
 * Candidates are plain strings that carry the separators as typed, so joining them needs no path
 * logic.
 */
#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

#include "cli/shared/folder_listing.h"
#include "cli/shared/input_pattern.h"

namespace Cli {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasWildcard(std::wstring_view text) { return text.find_first_of(L"*?") != std::wstring_view::npos; }

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The ordinal comparison folds case by the system's own table, not by the user's locale.
bool SameIgnoringCase(wchar_t a, wchar_t b) { return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

// `*` any run of characters, `?` one character (a surrogate pair is one), anything else itself in
// either case. The names are matched here rather than by FindFirstFileExW, which also matches the
// short 8.3 names ("*.glb" would find "walk.glbx" through "WALK~1.GLB") and reads "*.*" and a
// trailing "?" as MS-DOS did.
bool Matches(std::wstring_view name, std::wstring_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    // `star` is the last `*` met and `resume` the place in the name where the run it covers ends
    // for now.
    std::size_t star = std::wstring_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == L'?') {
            // A high surrogate that ends the name has no partner and counts as one, which keeps
            // `n` within the name.
            n += IsHighSurrogate(name[n]) && n + 1 < name.size() ? 2 : 1;
            ++p;
        } else if (p < pattern.size() && SameIgnoringCase(pattern[p], name[n])) {
            ++n;
            ++p;
        } else if (star != std::wstring_view::npos) {
            // On a mismatch the last `*` takes one more character and the rest of the pattern is
            // tried again. For "*ab" on "aab", `b` fails at the second `a`, so `resume` becomes 1
            // and "ab" then matches from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing:
    // "walk*" matches "walk".
    while (p < pattern.size() && pattern[p] == L'*') {
        ++p;
    }
    return p == pattern.size();
}

// One component of the argument with the separators that follow it, as typed.
struct Component {
    std::wstring name;
    std::wstring separators;
};

std::vector<Component> Split(std::wstring_view text) {
    std::vector<Component> components;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        std::size_t next = end;
        while (next < text.size() && IsSeparator(text[next])) {
            ++next;
        }
        components.push_back({std::wstring(text.substr(at, end - at)), std::wstring(text.substr(end, next - end))});
        at = next;
    }
    return components;
}

bool Exists(const std::wstring& path, bool folder) {
    // The error_code overload reports a failed lookup through the status instead of throwing.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return folder ? std::filesystem::is_directory(status) : std::filesystem::exists(status);
}

bool IsFolder(FolderEntry::Kind kind) {
    return kind == FolderEntry::Kind::Folder || kind == FolderEntry::Kind::LinkedFolder;
}

}  // namespace

std::optional<std::vector<std::filesystem::path>> MatchPattern(const std::filesystem::path& argument) {
    const std::wstring& text = argument.native();
    // The "\\?\" and "\\.\" prefixes hold a question mark that is no wildcard.
    const std::size_t prefixLength =
        text.size() >= 4 && IsSeparator(text[0]) && IsSeparator(text[1]) && (text[2] == L'?' || text[2] == L'.') &&
                IsSeparator(text[3])
            ? 4
            : 0;
    const std::wstring_view rest = std::wstring_view(text).substr(prefixLength);
    if (!HasWildcard(rest) || Exists(text, false)) {
        return std::nullopt;
    }
    // A drive ("C:") and the separators after it (a rooted path, or "\\server") stay part of the
    // fixed start.
    std::size_t leading = rest.size() >= 2 && rest[1] == L':' ? 2 : 0;
    while (leading < rest.size() && IsSeparator(rest[leading])) {
        ++leading;
    }
    const std::vector<Component> components = Split(rest.substr(leading));
    std::size_t first = 0;
    // `leading` counts from the end of the prefix, hence the sum.
    std::wstring start = text.substr(0, prefixLength + leading);
    while (first < components.size() && !HasWildcard(components[first].name)) {
        start += components[first].name + components[first].separators;
        ++first;
    }
    // Reached when the wildcard stands where a drive letter would, as in "*:/a": it went into the
    // fixed start, and no component holds one.
    if (first == components.size()) {
        return std::nullopt;
    }

    std::vector<std::wstring> candidates{start};
    for (std::size_t index = first; index < components.size() && !candidates.empty(); ++index) {
        const Component& component = components[index];
        const bool folderOnly = index + 1 < components.size() || !component.separators.empty();
        std::vector<std::wstring> next;
        for (const std::wstring& candidate : candidates) {
            if (!HasWildcard(component.name)) {
                std::wstring path = candidate + component.name;
                if (Exists(path, folderOnly)) {
                    next.push_back(path + component.separators);
                }
                continue;
            }
            const std::optional<std::vector<FolderEntry>> entries = ListFolder(candidate);
            // A folder that cannot be listed adds no matches and does not stop the others.
            if (!entries) {
                continue;
            }
            for (const FolderEntry& entry : *entries) {
                if ((!folderOnly || IsFolder(entry.kind)) && Matches(entry.name.native(), component.name)) {
                    // The candidate is the fixed start or already ends in its separators, so the
                    // name is appended directly.
                    next.push_back(candidate + entry.name.native() + component.separators);
                }
            }
        }
        candidates = std::move(next);
    }
    // An empty list here means that nothing matched, which callers can tell from the empty
    // optional.
    return std::vector<std::filesystem::path>(candidates.begin(), candidates.end());
}

}  // namespace Cli

#endif
