#pragma once
// Walks one top-level collection of the document ("nodes", "meshes", ...) and reports each object's
// extras to the caller's callback.

#include <cstddef>
#include <new>
#include <vector>

#include <rapidjson/document.h>

#include "gltf/parse_members.h"
#include "gltf/parser.h"

namespace gltf::parse {

// Calls the callback when the object has an "extras" member. An exception the callback throws does
// not leave the parser: running out of memory propagates to Parse, which reports it; anything else
// becomes CallbackFailed.
inline ParseError ReportExtras(const rapidjson::Value& object, std::size_t index, Category category,
                               const ExtrasParseCallback& extras) {
    const rapidjson::Value* value = extras ? FindMember(object, "extras") : nullptr;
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

// root[key] absent gives no objects; present, it must be an array of objects. parseOne(object, element)
// fills one element and returns its error; the first error stops the walk.
template <typename Element, typename ParseOne>
ParseError ParseObjectArray(const rapidjson::Value& root, const char* key, Category category,
                            const ExtrasParseCallback& extras, std::vector<Element>& out, ParseOne parseOne) {
    const rapidjson::Value* array = FindMember(root, key);
    if (array == nullptr) {
        return ParseError::None;
    }
    if (!array->IsArray()) {
        return ParseError::InvalidGltf;
    }
    // The JSON array already exists in memory, so its size is backed by the input.
    out.reserve(array->Size());
    for (const rapidjson::Value& object : array->GetArray()) {
        if (!object.IsObject()) {
            return ParseError::InvalidGltf;
        }
        Element& element = out.emplace_back();
        if (const ParseError error = parseOne(object, element); error != ParseError::None) {
            return error;
        }
        if (const ParseError error = ReportExtras(object, out.size() - 1, category, extras); error != ParseError::None) {
            return error;
        }
    }
    return ParseError::None;
}

}  // namespace gltf::parse
