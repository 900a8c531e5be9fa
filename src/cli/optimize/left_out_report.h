#pragma once
// What an optimised file left out, as the optimising run's report shows it: a note line for people
// and a "leftOut" member for JSON.

#include <string>

#include "cli/shared/json_text.h"
#include "serialization/import/left_out.h"

namespace Cli {

// "  note: left out 2 morph targets (Freckles, Smile), 1 animation after the first (Run), ...\n", or
// empty when nothing was left out. Every name list is cut short (NameList), so the line stays short
// whatever the file holds.
std::string LeftOutNote(const Serialization::LeftOut& leftOut);

// A dropped morph target near a face target's name reads "eyeClosed_L (did you mean eyeClosedL?)".
// {"morphTargets": [names], "suggestions": {dropped: face target} (only when one is near), "animations": [names, or indices of unnamed ones], "scaleChannels": N,
// "unmatchedJoints": [names, or node indices of unnamed ones], "unreadableChannels": {"count": N,
// "why": {reason: count}}}, with every name: the lists hold each name once, and no more of them than
// the loaded file held.
void WriteLeftOut(JsonWriter& writer, const Serialization::LeftOut& leftOut);

}  // namespace Cli
