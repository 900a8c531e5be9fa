#pragma once
// A value of a parsed JSON document, as the parser and the extras callback see it. Its memory comes
// from a pool whose blocks are charged to the file's budget.

#include <rapidjson/document.h>

#include "gltf/json_budget_allocator.h"

namespace Gltf {

using JsonPool = rapidjson::MemoryPoolAllocator<JsonBudgetAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonPool>;

}  // namespace Gltf
