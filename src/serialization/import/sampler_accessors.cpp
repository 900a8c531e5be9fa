/*
 * Decides which accessors can serve as channel data, and traces a sampler's accessors through
 * their buffer views to a buffer whose bytes were not loaded. The search goes sampler, accessor,
 * view, buffer, and an index out of range at any stage counts as not external. The uri found is
 * returned as a pointer into the asset, so it is valid only while the asset is unchanged.
 */
#include "serialization/import/sampler_accessors.h"

#include <initializer_list>
#include <optional>
#include <variant>

namespace Serialization {
namespace {

const std::string* ExternalBufferOfView(const Gltf::Asset& asset, std::size_t viewIndex) {
    if (viewIndex >= asset.bufferViews.size()) {
        return nullptr;
    }
    const std::size_t bufferIndex = asset.bufferViews[viewIndex].bufferIndex;
    if (bufferIndex >= asset.buffers.size()) {
        return nullptr;
    }
    const Gltf::Buffer& buffer = asset.buffers[bufferIndex];
    // A data URI is decoded while parsing; a uri left without bytes names a file.
    const bool external = buffer.uri && std::holds_alternative<std::monostate>(buffer.data);
    return external ? &*buffer.uri : nullptr;
}

const std::string* ExternalBufferOfAccessor(const Gltf::Asset& asset, std::size_t accessorIndex) {
    if (accessorIndex >= asset.accessors.size()) {
        return nullptr;
    }
    const Gltf::Accessor& accessor = asset.accessors[accessorIndex];
    std::optional<std::size_t> views[3];
    views[0] = accessor.bufferViewIndex;
    // With a sparse count of 0 no element is replaced, so those views do not matter to the data.
    if (accessor.sparse && accessor.sparse->count > 0) {
        views[1] = accessor.sparse->indicesBufferView;
        views[2] = accessor.sparse->valuesBufferView;
    }
    for (const std::optional<std::size_t>& view : views) {
        if (view) {
            if (const std::string* uri = ExternalBufferOfView(asset, *view)) {
                return uri;
            }
        }
    }
    return nullptr;
}

}  // namespace

const Gltf::AccessorReader* ChannelReader(const Gltf::Asset& asset, AccessorReaderCache& readers,
                                          std::size_t accessor, std::size_t components) {
    // The range check comes first because the type lookup indexes the list; an index past the end
    // is passed on to the cache.
    if (accessor < asset.accessors.size() && Gltf::IsMatrix(asset.accessors[accessor].type)) {
        return nullptr;
    }
    return readers.Reader(accessor, components);
}

const std::string* ExternalBufferOf(const Gltf::Asset& asset, const Gltf::AnimationSampler& sampler) {
    // The input is searched first, so when both accessors are external the uri of the key times is
    // the one returned.
    for (const std::size_t accessor : {sampler.inputAccessor, sampler.outputAccessor}) {
        if (const std::string* uri = ExternalBufferOfAccessor(asset, accessor)) {
            return uri;
        }
    }
    return nullptr;
}

}  // namespace Serialization
