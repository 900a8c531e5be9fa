/*
 * Turns the codes of failed loads and writes into short phrases, and bounds the length of names
 * that are quoted in them. LoadErrorDetail passes an extension's name through ShortenedName, while
 * the parser's own words are added as they come. Both switches list their cases without a default,
 * so the empty return after each is reached only by a value outside those cases.
 */
#include "cli/shared/failure_text.h"

namespace Cli {

std::string LoadErrorDetail(Serialization::LoadError error, std::string_view missingExtension,
                            std::string_view parseFault) {
    switch (error) {
        case Serialization::LoadError::None: return {};
        case Serialization::LoadError::CannotRead: return "missing or unreadable";
        case Serialization::LoadError::NotRegularFile: return "not a regular file";
        case Serialization::LoadError::CorruptCompression: return "its gzip or zlib data is corrupt";
        case Serialization::LoadError::TooLarge: return "it would need far more memory than a file of its size may take";
        // Without a name the phrase is worded to stand without it, since the caller may leave
        // `missingExtension` empty.
        case Serialization::LoadError::MissingExtension:
            if (missingExtension.empty()) {
                return "requires an extension, which is not supported";
            }
            return "requires extension " + ShortenedName(missingExtension) + ", which is not supported";
        case Serialization::LoadError::NotGltf: {
            std::string detail = "not a glTF or GLB file the parser accepts";
            // The colon is added only with a fault to follow it, so the phrase never ends in a
            // dangling ": ".
            if (!parseFault.empty()) {
                detail += ": ";
                detail += parseFault;
            }
            return detail;
        }
        case Serialization::LoadError::TooManyOpenFiles: return "too many open files";
        // The command's one view decoder is EXT_meshopt_compression's.
        case Serialization::LoadError::UndecodableData: return "its EXT_meshopt_compression data does not decode";
    }
    return {};
}

std::string WriteErrorDetail(CompressedFile::WriteError error) {
    switch (error) {
        case CompressedFile::WriteError::None: return {};
        case CompressedFile::WriteError::CannotOpen:
            return "the target is read-only or not a file, or its directory is not writable";
        case CompressedFile::WriteError::WriteFailed: return "writing the new file failed";
        case CompressedFile::WriteError::CompressFailed: return "compression failed";
        case CompressedFile::WriteError::ReplaceFailed: return "the new file could not replace the target";
        case CompressedFile::WriteError::OutOfMemory: return "out of memory";
        case CompressedFile::WriteError::FileChanged: return "the file changed while it was optimised; nothing written";
    }
    return {};
}

std::string ShortenedName(std::string_view name, std::size_t most) {
    if (name.size() <= most) {
        return std::string(name);
    }
    // Cut before a UTF-8 continuation byte, never inside a character.
    std::size_t cut = most;
    // `name[cut]` is the first byte to be dropped, and it exists because the name is longer than
    // `most`. With `most` 4 and the bytes a, b, c, C3, A9, the cut starts at A9, a continuation
    // byte, and moves back to C3, giving "abc...". The mark comes on top of `most`, so a result
    // can be up to three bytes longer than it.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(name.substr(0, cut)) + "...";
}

}  // namespace Cli
