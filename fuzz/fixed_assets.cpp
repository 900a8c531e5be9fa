/*
 * Keeps two small glTF documents as JSON text and returns each as a new byte vector, in the form a
 * loader would get from a file. The skeleton has nodes only, while the clip carries its keys in an
 * embedded data URI, so neither needs another file. The numbers inside the clip depend on each
 * other: its four views of 12, 48, 36 and 24 bytes fill the 120-byte buffer, and the accessors and
 * samplers refer to them by position.
 */
#include "fixed_assets.h"

#include <string_view>

namespace fuzz {
namespace {

// The view's length leaves out the literal's terminating null, so the bytes end with the closing
// brace of the JSON.
std::vector<std::byte> Bytes(std::string_view text) {
    const auto* begin = reinterpret_cast<const std::byte*>(text.data());
    return {begin, begin + text.size()};
}

// Spine has a rest rotation, so additive deltas differ from the keys; a second "Spine" node repeats a
// joint name.
constexpr std::string_view kSkeleton = R"({"asset":{"version":"2.0"},"nodes":[
{"name":"Hips","translation":[0,1,0]},
{"name":"Spine","translation":[0,0.2,0],"rotation":[0,0,0.6,0.8]},
{"name":"Head","translation":[0,0.3,0],"scale":[2,2,2]},
{"name":"Spine","translation":[9,9,9]}]})";

// Buffer: times {0, 0.5, 1}, three rotations, three translations, and the weights of two targets at
// the three times.
constexpr std::string_view kClip = R"({"asset":{"version":"2.0"},
"buffers":[{"byteLength":120,"uri":"data:application/octet-stream;base64,AAAAAAAAAD8AAIA/AAAAAAAAAAAAAAAAAACAPwAAAAAV78M+AAAAAF6DbD8AAAAA8wQ1PwAAAADzBDU/AAAAAAAAgD8AAAAAAAAAAM3MjD8AAAAAAAAAAGZmpj8AAAAAAAAAAAAAAD8AAAA/AAAAPwAAgD8AAAA/"}],
"bufferViews":[{"buffer":0,"byteLength":12},{"buffer":0,"byteOffset":12,"byteLength":48},
{"buffer":0,"byteOffset":60,"byteLength":36},{"buffer":0,"byteOffset":96,"byteLength":24}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[1]},
{"bufferView":1,"componentType":5126,"count":3,"type":"VEC4"},
{"bufferView":2,"componentType":5126,"count":3,"type":"VEC3"},
{"bufferView":3,"componentType":5126,"count":6,"type":"SCALAR"}],
"meshes":[{"primitives":[{"attributes":{"POSITION":2}}],"extras":{"targetNames":["jawOpen","browLowererL"]}}],
"nodes":[{"name":"Hips"},{"name":"Spine","translation":[0,0.25,0]},{"name":"neck","extras":{"original_name":"Head"}},
{"name":"Face","mesh":0}],
"animations":[{"samplers":[{"input":0,"output":1},{"input":0,"output":2},{"input":0,"output":3}],
"channels":[{"sampler":0,"target":{"node":0,"path":"rotation"}},{"sampler":1,"target":{"node":0,"path":"translation"}},
{"sampler":1,"target":{"node":2,"path":"translation"}},{"sampler":2,"target":{"node":3,"path":"weights"}}]}]})";

}  // namespace

std::vector<std::byte> FixedSkeletonFile() { return Bytes(kSkeleton); }

// Channels 1 and 2 share a sampler, so Hips and the node with original name Head get the same
// translation keys.
std::vector<std::byte> FixedClipFile() { return Bytes(kClip); }

}  // namespace fuzz
