#pragma once
// Walks one top-level collection of the document ("nodes", "meshes", ...) and reports each object's
// extras to the caller's callback.

#include <cstddef>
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

// root[key] absent gives no objects; present, it must be an array of objects.
// parseOne(object, element, budget) fills one element and returns its error; the first error stops the
// walk.
template <typename Element, typename ParseOne>
ParseError ParseObjectArray(const JsonValue& root, const char* key, Category category, ParseContext& context,
                            std::vector<Element>& out, ParseOne parseOne) {
    const JsonValue* array = FindMember(root, key);
    if (array == nullptr) {
        return ParseError::None;
    }
    if (!array->IsArray()) {
        return ParseError::InvalidGltf;
    }
    // An element of the model is several times the size of the empty object it may come from.
    context.budget.ChargeArray(array->Size(), sizeof(Element));
    out.reserve(array->Size());
    for (const JsonValue& object : array->GetArray()) {
        if (!object.IsObject()) {
            return ParseError::InvalidGltf;
        }
        Element& element = out.emplace_back();
        if (const ParseError error = parseOne(object, element, context.budget); error != ParseError::None) {
            return error;
        }
        if (const ParseError error = ReportExtras(object, out.size() - 1, category, context.extras);
            error != ParseError::None) {
            return error;
        }
    }
    return ParseError::None;
}

}  // namespace gltf::parse
