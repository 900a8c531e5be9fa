/*
 * Turns read and write error codes into their names as text. Both functions are plain switches
 * over their enum that return string literals, so the caller never frees the result and may keep
 * the pointer for as long as the program runs.
 */
#include "compressed_file/file_reader.h"
#include "compressed_file/gzip_file_writer.h"

namespace compressed_file {

const char* ReadErrorName(ReadError error) {
    switch (error) {
        case ReadError::None: return "None";
        case ReadError::CannotOpen: return "CannotOpen";
        case ReadError::NotRegularFile: return "NotRegularFile";
        case ReadError::ReadFailed: return "ReadFailed";
        case ReadError::CorruptStream: return "CorruptStream";
        case ReadError::TruncatedStream: return "TruncatedStream";
        case ReadError::OutOfMemory: return "OutOfMemory";
        case ReadError::TooLarge: return "TooLarge";
    }
    // Reached by a value that no case lists, so the result is never null.
    return "Unknown";
}

const char* WriteErrorName(WriteError error) {
    switch (error) {
        case WriteError::None: return "None";
        case WriteError::CannotOpen: return "CannotOpen";
        case WriteError::WriteFailed: return "WriteFailed";
        case WriteError::CompressFailed: return "CompressFailed";
        case WriteError::ReplaceFailed: return "ReplaceFailed";
        case WriteError::OutOfMemory: return "OutOfMemory";
    }
    return "Unknown";
}

}  // namespace compressed_file
