/*
 * Turns arbitrary bytes into a JSON string by decoding them one UTF-8 character at a time.
 * DecodeCharacter gives the length and code point, or 0 for a byte that starts no valid character;
 * JsonQuoted then copies, escapes or spells out what it found. NeedsEscape walks the bytes with
 * the same two tests, so a change to them reaches both.
 */
#include "cli/shared/name_escape.h"

#include <cstddef>

namespace Cli {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The length of the valid UTF-8 character that starts `text`, with its code point in `code`; 0 when the
// first byte starts none (a stray continuation byte, an overlong form, a surrogate, a truncated or too
// large sequence).
std::size_t DecodeCharacter(std::string_view text, char32_t& code) {
    const auto byte = [&text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t least = 0;
    // C0 and C1 could only start overlong forms, and leads above F4 only code points past
    // U+10FFFF, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // This check must precede the loop, which reads up to `length` bytes.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(index) & 0xC0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (byte(index) & 0x3Fu);
    }
    // The lead byte alone does not exclude these: E0 80 AF decodes to 0x2F, below 0x800, and ED A0
    // 80 to the surrogate 0xD800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Characters a terminal acts on, and those that reorder the text displayed around them.
bool IsEscapedCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

void AppendHex(std::string& text, unsigned value, int digits) {
    for (int digit = digits - 1; digit >= 0; --digit) {
        text += kHexDigits[(value >> (4 * digit)) & 0xFu];
    }
}

void AppendEscaped(std::string& text, char32_t code) {
    switch (code) {
        case '\b': text += "\\b"; return;
        case '\f': text += "\\f"; return;
        case '\n': text += "\\n"; return;
        case '\r': text += "\\r"; return;
        case '\t': text += "\\t"; return;
        // Four digits are enough, as the highest code point IsEscapedCharacter accepts is U+2069.
        default: text += "\\u"; AppendHex(text, static_cast<unsigned>(code), 4); return;
    }
}

}  // namespace

std::string JsonQuoted(std::string_view bytes) {
    std::string quoted;
    quoted.reserve(bytes.size() + 2);
    quoted += '"';
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeCharacter(bytes.substr(at), code);
        if (length == 0) {
            quoted += "\\\\x";
            AppendHex(quoted, static_cast<unsigned char>(bytes[at]), 2);
            // Skipping just one byte lets the next be decoded afresh: E2 41 gives the escape for
            // E2, then a plain A.
            ++at;
            continue;
        }
        if (code == '"' || code == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(code);
        } else if (IsEscapedCharacter(code)) {
            AppendEscaped(quoted, code);
        } else {
            quoted.append(bytes.substr(at, length));
        }
        at += length;
    }
    quoted += '"';
    return quoted;
}

bool NeedsEscape(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeCharacter(bytes.substr(at), code);
        if (length == 0 || IsEscapedCharacter(code)) {
            return true;
        }
        at += length;
    }
    return false;
}

}  // namespace Cli
