/*
 * One process-wide lock backs both kinds of turn: replaces hold it exclusively, opens and checks
 * share it.
 */
#ifdef _WIN32

#include <windows.h>

#include "compressed_file/replace_turns.h"

namespace CompressedFile {
namespace {

// Not recursive: a thread holding a turn must release it before taking another, or it can
// deadlock.
SRWLOCK turns = SRWLOCK_INIT;

}  // namespace

ReplaceTurn::ReplaceTurn() { AcquireSRWLockExclusive(&turns); }
ReplaceTurn::~ReplaceTurn() { ReleaseSRWLockExclusive(&turns); }

OpenTurn::OpenTurn() { AcquireSRWLockShared(&turns); }
OpenTurn::~OpenTurn() { ReleaseSRWLockShared(&turns); }

}  // namespace CompressedFile

#endif
