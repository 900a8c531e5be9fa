/*
 * Maps the load and write errors of the lower layers to fixed phrases that callers put into their
 * own messages.
 */
#include "cli/failure_text.h"

namespace cli {

// None gives a null pointer, not an empty text, so a caller must rule it out before joining the
// result to a std::string. The phrases are string literals and need no freeing.
const char* LoadErrorDetail(Serialization::LoadError error) {
    switch (error) {
        case Serialization::LoadError::None: return nullptr;
        case Serialization::LoadError::CannotRead: return "missing or unreadable";
        case Serialization::LoadError::NotRegularFile: return "not a regular file";
        case Serialization::LoadError::CorruptCompression: return "its gzip or zlib data is corrupt";
        case Serialization::LoadError::TooLarge: return "it would need far more memory than a file of its size may take";
        case Serialization::LoadError::NotGltf: return "not a glTF or GLB file the parser accepts";
    }
    // Reached by a value without a case above; leaving out a default lets compilers that check
    // enum switches point out a forgotten one.
    return nullptr;
}

const char* WriteErrorDetail(compressed_file::WriteError error) {
    switch (error) {
        case compressed_file::WriteError::None: return nullptr;
        case compressed_file::WriteError::CannotOpen:
            return "the target is read-only or not a file, or its directory is not writable";
        case compressed_file::WriteError::WriteFailed: return "writing the new file failed";
        case compressed_file::WriteError::CompressFailed: return "compression failed";
        case compressed_file::WriteError::ReplaceFailed: return "the new file could not replace the target";
        case compressed_file::WriteError::OutOfMemory: return "out of memory";
    }
    return nullptr;
}

}  // namespace cli
