#pragma once
// How the names command is asked to print the face target names.

namespace Cli {

struct NamesRequest {
    bool json = false;
};

}  // namespace Cli
