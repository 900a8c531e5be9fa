#pragma once
// One parsed input file with the extras gathered while parsing it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "budget/resource_budget.h"
#include "compressed_file/file_reader.h"
#include "gltf/document.h"
#include "serialization/import/target_renames.h"

namespace Serialization {

struct LoadedGLTF {
    Gltf::Asset asset;
    // Node index to its "original_name" extras string.
    std::map<std::size_t, std::string> nodeNameOverrides;
    // How the file was stored, and its size so (0 when it could not be told); for reports.
    CompressedFile::Compression compression = CompressedFile::Compression::None;
    std::uintmax_t storedBytes = 0;
    // Required extensions the file was read without, as it lists them (the parse options let them
    // pass); charged to the budget.
    std::vector<std::string> passedExtensions;
    // The file read, with its links resolved; empty for content loaded from memory. What replacing the
    // file in place checks it against.
    std::optional<CompressedFile::FileSource> source;
    // What this file may make the library hold, from its decompressed size. Loading charges the JSON
    // document (given back once parsed) and the document model; import refuses a clip whose keys would
    // pass what is left, before making room for them, so no clip is larger than the budget allowed.
    Budget::ResourceBudget budget = Budget::ResourceBudget::ForContent(0);
    // How import reads the target names of the file's meshes; null: each by its own name. Owned by the
    // caller, and set by the command alone.
    const TargetRenames* targetRenames = nullptr;
};

// The name a node's joint goes by: its "original_name" extras string where it has one (the name the
// exporter renamed), else the node's own name. `node` is an index into file.asset.nodes.
inline const std::string& JointName(const LoadedGLTF& file, std::size_t node) {
    const auto override = file.nodeNameOverrides.find(node);
    return override != file.nodeNameOverrides.end() ? override->second : file.asset.nodes[node].name;
}

}  // namespace Serialization
