#pragma once
// Readable details of the load and write errors the lower layers report.

#include <cstddef>
#include <string>
#include <string_view>

#include "compressed_file/gzip_file_writer.h"
#include "serialization/import/gltf_import.h"

namespace Cli {

// Each is empty for None. `missingExtension` names the extension of MissingExtension; `parseFault`
// says what the parser found wrong for NotGltf ("...the parser accepts: a JSON syntax error at ...").
std::string LoadErrorDetail(Serialization::LoadError error, std::string_view missingExtension = {},
                            std::string_view parseFault = {});
std::string WriteErrorDetail(CompressedFile::WriteError error);

// A name from a file as a reason quotes it: one longer than `most` bytes (a hostile file's) is cut at a
// character boundary, "..." marking the cut. The default is longer than any real name, and short enough
// that a reason quoting it stays readable.
std::string ShortenedName(std::string_view name, std::size_t most = 200);

}  // namespace Cli
