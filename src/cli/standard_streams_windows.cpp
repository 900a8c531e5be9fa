#ifdef _WIN32

#include "cli/standard_streams.h"

namespace cli {

// Windows raises no signal for a pipe whose reader has gone (the write fails), and the files the command
// writes are opened as handles of their own, never on the numbers of the standard streams.
void PrepareStandardStreams() {}

}  // namespace cli

#endif
