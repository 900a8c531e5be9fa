#pragma once
// Walks an array of objects: a top-level collection of the document ("nodes", "meshes", ...), whose
// objects' extras go to the caller's callback, or an array inside an object (an animation's channels).

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "gltf/parse_fault.h"
#include "gltf/parse_members.h"
#include "gltf/parser.h"

namespace Gltf::Parsing {

// Which member of which object a refusal found wrong, filled in as the refusal returns through the
// walks: the member where it is read, the objects around it by each walk it passes.
struct ObjectFault {
    bool recorded = false;
    std::string member;    // empty: the object itself is wrong
    bool missing = false;  // the member is absent
    std::string expected;  // what it should be: "a non-negative integer", "an array"
    std::vector<std::string> path;  // the objects it lies in, innermost first: "channel 1", "animation 0"
};

// What every collection parser needs besides the JSON: the caller's extras callback, the file's
// budget, charged for each part of the model before it is allocated, and the record of a refusal.
struct ParseContext {
    const ExtrasParseCallback& extras;
    Budget::ResourceBudget& budget;
    ObjectFault fault;
};

// What the member reads expect, as a refusal says it.
inline constexpr const char* kSize = "a non-negative integer";
inline constexpr const char* kBool = "true or false";
inline constexpr const char* kString = "a string";
inline constexpr const char* kNumbers = "an array of numbers";

// Records the first member found wrong: `ok` is the result of reading `key` of `object`, expected to
// be `expected`. Returns `ok`, for chains of reads.
inline bool Member(ParseContext& context, bool ok, const JsonValue& object, const char* key, const char* expected) {
    if (!ok && !context.fault.recorded) {
        context.fault.recorded = true;
        context.fault.member = key;
        context.fault.missing = FindMember(object, key) == nullptr;
        context.fault.expected = expected;
    }
    return ok;
}

// After a refusal inside member `key` of an object, names the member found wrong from that object:
// "count" becomes "sparse.count". Returns `error`.
inline ParseError Within(ParseContext& context, const char* key, ParseError error) {
    if (error != ParseError::None && context.fault.recorded) {
        context.fault.member = context.fault.member.empty() ? key : std::string(key) + "." + context.fault.member;
    }
    return error;
}

// The object itself (not one of its members) is wrong.
inline void WrongObject(ParseContext& context, const char* expected) {
    if (!context.fault.recorded) {
        context.fault.recorded = true;
        context.fault.expected = expected;
    }
}

// The refusal as a phrase: "node 3 lacks \"mesh\"", "\"count\" of accessor 0 is not a non-negative integer".
ParseFault DescribeObjectFault(const ObjectFault& fault);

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
// parseOne(object, element, context) fills one element and returns its error; afterEach(object, index)
// follows each parsed element and returns its own. The first error stops the walk, and names the
// element in the context's fault.
template <typename Element, typename ParseOne, typename AfterEach>
ParseError ParseObjects(const JsonValue& parent, const char* key, Presence presence, ParseContext& context,
                        std::vector<Element>& out, ParseOne parseOne, AfterEach afterEach) {
    const JsonValue* array = FindMember(parent, key);
    if (array == nullptr) {
        return Member(context, presence == Presence::Optional, parent, key, "an array")
                   ? ParseError::None
                   : ParseError::InvalidGltf;
    }
    if (!Member(context, array->IsArray(), parent, key, "an array")) {
        return ParseError::InvalidGltf;
    }
    // An element of the model is several times the size of the empty object it may come from.
    context.budget.ChargeArray(array->Size(), sizeof(Element));
    out.reserve(array->Size());
    for (rapidjson::SizeType index = 0; index < array->Size(); ++index) {
        const JsonValue& object = (*array)[index];
        ParseError error = ParseError::InvalidGltf;
        if (!object.IsObject()) {
            WrongObject(context, "an object");
        } else {
            Element& element = out.emplace_back();
            error = parseOne(object, element, context);
            if (error == ParseError::None) {
                error = afterEach(object, index);
            }
        }
        if (error != ParseError::None) {
            context.fault.path.push_back(std::string(SingularName(key)) + " " + std::to_string(index));
            return error;
        }
    }
    return ParseError::None;
}

// The arrays inside an object (an animation's channels and samplers) report no extras.
template <typename Element, typename ParseOne>
ParseError ParseObjects(const JsonValue& parent, const char* key, Presence presence, ParseContext& context,
                        std::vector<Element>& out, ParseOne parseOne) {
    return ParseObjects(parent, key, presence, context, out, parseOne,
                        [](const JsonValue&, std::size_t) { return ParseError::None; });
}

// A top-level collection: optional, each object's extras reported under `category`.
template <typename Element, typename ParseOne>
ParseError ParseObjectArray(const JsonValue& root, const char* key, Category category, ParseContext& context,
                            std::vector<Element>& out, ParseOne parseOne) {
    return ParseObjects(root, key, Presence::Optional, context, out, parseOne,
                        [&](const JsonValue& object, std::size_t index) {
                            return ReportExtras(object, index, category, context.extras);
                        });
}

}  // namespace Gltf::Parsing
