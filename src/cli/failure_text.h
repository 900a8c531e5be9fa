#pragma once
// Readable details of the load and write errors the lower layers report.

#include <string>
#include <string_view>

#include "compressed_file/gzip_file_writer.h"
#include "serialization/import/gltf_import.h"

namespace cli {

// Each is empty for None. `missingExtension` names the extension of MissingExtension.
std::string LoadErrorDetail(Serialization::LoadError error, std::string_view missingExtension = {});
std::string WriteErrorDetail(compressed_file::WriteError error);

// A name from a file as a reason quotes it: one longer than a line (a hostile file's) is cut short.
std::string ShortenedName(std::string_view name);

}  // namespace cli
