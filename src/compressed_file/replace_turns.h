#pragma once
// Turns that the process's reads and replaces of files take, so that calls on several threads never
// see a file half-replaced by another.
//
// On Windows a replace is two renames (the target goes to a backup name, then the new file takes its
// name), and between them no file has the target's name: an open of the target, a check of it or a
// second replace of it that falls in between fails. Replaces therefore take turns, one at a time, and
// opening or checking a file waits for a replace under way. Only the renames and opens take turns,
// never the reading, compressing or writing around them. Elsewhere a rename is atomic and the turns
// cost nothing. The lock is a slim reader/writer lock: constant-initialised, it holds no handle and
// needs no clean-up when the library is unloaded.

namespace CompressedFile {

#if defined(_WIN32)

// Held while a file is replaced: no other replace, open or check runs meanwhile.
class ReplaceTurn {
public:
    ReplaceTurn();
    ~ReplaceTurn();
    ReplaceTurn(const ReplaceTurn&) = delete;
    ReplaceTurn& operator=(const ReplaceTurn&) = delete;
};

// Held while a file is opened or checked: any number at once, but never during a replace.
class OpenTurn {
public:
    OpenTurn();
    ~OpenTurn();
    OpenTurn(const OpenTurn&) = delete;
    OpenTurn& operator=(const OpenTurn&) = delete;
};

#else

class ReplaceTurn {
public:
    ReplaceTurn() {}
};

class OpenTurn {
public:
    OpenTurn() {}
};

#endif

}  // namespace CompressedFile
