#pragma once
// The document-level rules checked before any collection is read.

#include <string>
#include <vector>

#include "gltf/json_value.h"

#include "budget/resource_budget.h"
#include "gltf/parse_fault.h"
#include "gltf/parser.h"

namespace Gltf::Parsing {

// "asset" must be an object with a "version" string "<major>.<minor>" of major version 2; a
// "minVersion", when present, must be of the same form and not above 2.0. `fault` receives what is wrong.
ParseError CheckAssetMember(const JsonValue& root, ParseFault& fault);

// Each extension listed under "extensionsRequired" must be one `options` accepts, else the document is
// refused with MissingExtension and `firstUnsupported` receives the first entry not accepted (empty when
// that entry is not a string). With the default options every entry is refused. The extensions the
// options let pass are appended to `passed`, charged to `budget`.
ParseError CheckRequiredExtensions(const JsonValue& root, const ParseOptions& options, Budget::ResourceBudget& budget,
                                   std::string& firstUnsupported, std::vector<std::string>& passed);

}  // namespace Gltf::Parsing
