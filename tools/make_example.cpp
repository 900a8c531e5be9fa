// Writes the example files: skeleton.glb (plain GLB), clip.glb.gz (a gzip-compressed GLB, the form
// the library itself writes) and face_model.glb (a skinned model with a face to preview clips on), into
// the directory given.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "animation/morph_target_names.h"
#include "compressed_file/gzip_file_writer.h"
#include "example_assets.h"
#include "example_face_model.h"
#include "example_rig.h"

namespace {

bool WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Every face target must be a name of the vocabulary, or the pipeline would drop it.
bool FaceTargetsKnown() {
    return std::all_of(example::FaceTargets().begin(), example::FaceTargets().end(), [](std::string_view name) {
        return std::find(Animation::kFaceMorphTargets.begin(), Animation::kFaceMorphTargets.end(), name) !=
               Animation::kFaceMorphTargets.end();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipwright_make_example OUTPUT_DIRECTORY\n");
        return 2;
    }
    if (!FaceTargetsKnown()) {
        std::fprintf(stderr, "clipwright_make_example: a face target is not in the face vocabulary\n");
        return 1;
    }
    const std::filesystem::path directory = argv[1];
    const std::optional<std::vector<std::byte>> skeleton = example::SkeletonGlb();
    const std::optional<std::vector<std::byte>> clip = example::ClipGlb();
    const std::optional<std::vector<std::byte>> faceModel = example::FaceModelGlb();
    if (!skeleton || !clip || !faceModel) {
        std::fprintf(stderr, "clipwright_make_example: the GLB writer refused an example asset\n");
        return 1;
    }
    const std::vector<std::byte> compressedClip = CompressedFile::GzipCompress(*clip);
    if (compressedClip.empty() || !WriteBytes(directory / "skeleton.glb", *skeleton) ||
        !WriteBytes(directory / "clip.glb.gz", compressedClip) || !WriteBytes(directory / "face_model.glb", *faceModel)) {
        std::fprintf(stderr, "clipwright_make_example: the files could not be written to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
