#pragma once
// The files a host hands to the library, and what it finds in the animation file afterwards.

#include <filesystem>
#include <string>
#include <vector>

namespace windows_host {

struct ClipFiles {
    std::filesystem::path skeleton;
    std::filesystem::path clip;
};

// Writes a two-joint skeleton ("skeleton.glb") and a gzip-compressed clip named `clipName` into
// `folder`, which is created. The clip moves Hips along a straight line (keys a reduction removes)
// away from its rest position and turns Spine.
ClipFiles WriteClipFiles(const std::filesystem::path& folder, const std::wstring& clipName);

// The joints of the skeleton WriteClipFiles writes, in order, and the folder's entries once a call on
// its clip has succeeded or failed.
inline const std::vector<std::string> kJoints{"Hips", "Spine"};
inline const std::vector<std::wstring> kFolderAfterwards{L"clip.gltf", L"skeleton.glb"};

// The joint node names of the GLB that `file` holds as exactly one gzip member; empty when the file
// is not such an output.
std::vector<std::string> OutputJointNames(const std::filesystem::path& file);

// Names of the entries of `folder`, sorted.
std::vector<std::wstring> FolderEntries(const std::filesystem::path& folder);

}  // namespace windows_host
