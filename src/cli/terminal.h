#pragma once
// Whether a standard stream is an interactive terminal, the one platform query the command needs.

#include <cstdio>

namespace cli {

bool IsTerminal(std::FILE* stream);

}  // namespace cli
