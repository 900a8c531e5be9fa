#pragma once
// How the names command is asked to print the face target names.

namespace cli {

struct NamesRequest {
    bool json = false;
};

}  // namespace cli
