#pragma once
// Standard output or error on a Windows console.

#ifdef _WIN32

#include <array>
#include <streambuf>

namespace Cli {

// Writes the UTF-8 text put into it to a console as UTF-16 (WriteConsoleW): bytes written to a console
// are read in its code page, which holds few of the names a report prints. A character whose bytes
// arrive in two writes is held back until it is whole. A failed write fails the stream.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(void* console);
    ~ConsoleBuffer() override;
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    // Writes what is put so far but for the bytes of a character cut short (all of it when `whole`).
    bool WriteOut(bool whole);

    void* console_;
    std::array<char, 4096> buffer_{};
};

}  // namespace Cli

#endif
