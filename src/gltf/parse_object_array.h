#pragma once
// Walks an array of objects: a top-level collection of the document ("nodes", "meshes", ...), whose
// objects' extras go to the caller's callback, or an array inside an object (an animation's channels).

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "gltf/parse_members.h"
#include "gltf/parser.h"

namespace gltf::parse {

// What every collection parser needs besides the JSON: the caller's extras callback, and the file's
// budget, charged for each part of the model before it is allocated.
struct ParseContext {
    const ExtrasParseCallback& extras;
    budget::ResourceBudget& budget;
};

// Calls the callback when the object has an "extras" member. An exception the callback throws does
// not leave the parser: running out of memory (or budget) propagates to Parse, which reports it;
// anything else becomes CallbackFailed.
inline ParseError ReportExtras(const JsonValue& object, std::size_t index, Category category,
                               const ExtrasParseCallback& extras) {
    const JsonValue* value = extras ? FindMember(object, "extras") : nullptr;
    if (value == nullptr) {
        return ParseError::None;
    }
    try {
        extras(*value, index, category);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return ParseError::CallbackFailed;
    }
    return ParseError::None;
}

// Whether an array member may be left out, which gives no objects.
enum class Presence : std::uint8_t { Optional, Required };

// parent[key] as an array of objects, InvalidGltf when it is something else (or absent and Required).
// parseOne(object, element, budget) fills one element and returns its error; afterEach(object, index)
// follows each parsed element and returns its own. The first error stops the walk.
template <typename Element, typename ParseOne, typename AfterEach>
ParseError ParseObjects(const JsonValue& parent, const char* key, Presence presence, budget::ResourceBudget& budget,
                        std::vector<Element>& out, ParseOne parseOne, AfterEach afterEach) {
    const JsonValue* array = FindMember(parent, key);
    if (array == nullptr) {
        return presence == Presence::Optional ? ParseError::None : ParseError::InvalidGltf;
    }
    if (!array->IsArray()) {
        return ParseError::InvalidGltf;
    }
    // An element of the model is several times the size of the empty object it may come from.
    budget.ChargeArray(array->Size(), sizeof(Element));
    out.reserve(array->Size());
    for (const JsonValue& object : array->GetArray()) {
        if (!object.IsObject()) {
            return ParseError::InvalidGltf;
        }
        Element& element = out.emplace_back();
        if (const ParseError error = parseOne(object, element, budget); error != ParseError::None) {
            return error;
        }
        if (const ParseError error = afterEach(object, out.size() - 1); error != ParseError::None) {
            return error;
        }
    }
    return ParseError::None;
}

// The arrays inside an object (an animation's channels and samplers) report no extras.
template <typename Element, typename ParseOne>
ParseError ParseObjects(const JsonValue& parent, const char* key, Presence presence, budget::ResourceBudget& budget,
                        std::vector<Element>& out, ParseOne parseOne) {
    return ParseObjects(parent, key, presence, budget, out, parseOne,
                        [](const JsonValue&, std::size_t) { return ParseError::None; });
}

// A top-level collection: optional, each object's extras reported under `category`.
template <typename Element, typename ParseOne>
ParseError ParseObjectArray(const JsonValue& root, const char* key, Category category, ParseContext& context,
                            std::vector<Element>& out, ParseOne parseOne) {
    return ParseObjects(root, key, Presence::Optional, context.budget, out, parseOne,
                        [&](const JsonValue& object, std::size_t index) {
                            return ReportExtras(object, index, category, context.extras);
                        });
}

}  // namespace gltf::parse
