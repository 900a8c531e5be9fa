#pragma once
// Readable details of the load and write errors the lower layers report.

#include "compressed_file/gzip_file_writer.h"
#include "serialization/import/gltf_import.h"

namespace cli {

// Null for None.
const char* LoadErrorDetail(Serialization::LoadError error);
const char* WriteErrorDetail(compressed_file::WriteError error);

}  // namespace cli
