/*
 * Locates the sample assets and keeps copies of outputs, steered by two environment variables that
 * are read anew on each call. Both treat an empty value like an unset one. CorpusName undoes the
 * prefix that CorpusFiles puts on its paths through CorpusDir.
 */
#include "support/corpus_files.h"

#include <algorithm>
#include <cstdlib>

#include "support/temp_files.h"

namespace fixture {

std::filesystem::path CorpusDir() {
    const char* setting = std::getenv("CLIPWRIGHT_CORPUS_DIR");
    const std::filesystem::path corpus = setting != nullptr && *setting != '\0' ? setting : "../shared/corpus";
    // An absolute setting replaces the root.
    return (std::filesystem::path(CLIPWRIGHT_PROJECT_ROOT) / corpus).lexically_normal();
}

std::vector<std::filesystem::path> CorpusFiles(const std::string& group) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path directory = CorpusDir() / group;
    // The directory iterator would throw on a missing folder.
    if (!std::filesystem::is_directory(directory)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".gltf" || extension == ".glb")) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting keeps runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string CorpusName(const std::filesystem::path& file) {
    return std::filesystem::relative(file, CorpusDir()).generic_string();
}

void KeepForValidation(const std::filesystem::path& output, const std::string& name) {
    const char* dir = std::getenv("CLIPWRIGHT_VALIDATION_DIR");
    if (dir == nullptr || *dir == '\0') {
        return;
    }
    std::filesystem::create_directories(dir);
    // Without overwriting, a second run into the same folder would throw.
    std::filesystem::copy_file(output, std::filesystem::path(dir) / (name + ".glb.gz"),
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace fixture
