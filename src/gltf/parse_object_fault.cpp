/*
 * Builds one readable message from a fault's object path, member name and expected value, choosing
 * between an object that is wrong itself, a member that is absent and a member with a wrong value.
 */
#include "gltf/parse_object_array.h"

namespace Gltf::Parsing {

ParseFault DescribeObjectFault(const ObjectFault& fault) {
    std::string where;
    // Joined in stored order: a path of "a" then "b" reads "a of b".
    for (const std::string& object : fault.path) {
        where += where.empty() ? "" : " of ";
        where += object;
    }
    if (fault.member.empty()) {
        return {FaultKind::WrongMember, (where.empty() ? "the document" : where) + " is not " + fault.expected};
    }
    if (fault.missing) {
        return {FaultKind::MissingMember,
                (where.empty() ? "the document" : where) + " lacks \"" + fault.member + "\""};
    }
    return {FaultKind::WrongMember,
            "\"" + fault.member + "\"" + (where.empty() ? "" : " of " + where) + " is not " + fault.expected};
}

}  // namespace Gltf::Parsing
