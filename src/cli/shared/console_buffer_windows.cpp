#ifdef _WIN32

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/shared/console_buffer.h"
#include "cli/shared/wide_text.h"

namespace Cli {
namespace {

// Consoles of older Windows versions refuse single writes of much more than this.
constexpr std::size_t kMostUnitsPerWrite = 8192;

// The bytes a sequence starting with `lead` takes; 1 for a byte that starts no multi-byte sequence.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

bool WriteWide(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        std::size_t count = std::min(text.size(), kMostUnitsPerWrite);
        if (count < text.size() && IS_HIGH_SURROGATE(text[count - 1])) {
            --count;  // a surrogate pair goes in one write
        }
        DWORD written = 0;
        if (WriteConsoleW(console, text.data(), static_cast<DWORD>(count), &written, nullptr) == 0 || written == 0) {
            return false;
        }
        text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
    return true;
}

// The bytes of `text` that make whole characters: all of them but a multi-byte UTF-8 sequence at its
// end that lacks bytes. Anything that is no UTF-8 counts as whole (it is written as U+FFFD).
std::size_t WholeCharacterBytes(std::string_view text) {
    // A sequence is at most 4 bytes, so only its last 3 can belong to one that lacks bytes.
    const std::size_t earliest = text.size() > 3 ? text.size() - 3 : 0;
    for (std::size_t start = text.size(); start > earliest; --start) {
        const auto byte = static_cast<unsigned char>(text[start - 1]);
        if ((byte & 0xC0) != 0x80) {
            return SequenceLength(byte) > text.size() - (start - 1) ? start - 1 : text.size();
        }
    }
    return text.size();
}

}  // namespace

ConsoleBuffer::ConsoleBuffer(void* console) : console_(console) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ConsoleBuffer::~ConsoleBuffer() { WriteOut(true); }

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type character) {
    if (!WriteOut(false)) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        // At most 3 bytes are held back, so there is room.
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int ConsoleBuffer::sync() { return WriteOut(false) ? 0 : -1; }

bool ConsoleBuffer::WriteOut(bool whole) {
    const std::string_view text(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const std::size_t ready = whole ? text.size() : WholeCharacterBytes(text);
    const bool written = WriteWide(static_cast<HANDLE>(console_), WideFromUtf8(text.substr(0, ready)));
    const std::size_t held = text.size() - ready;
    std::memmove(buffer_.data(), text.data() + ready, held);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    pbump(static_cast<int>(held));
    return written;
}

}  // namespace Cli

#endif
