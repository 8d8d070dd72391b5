// What a frame's content layers draw, read back from the recording back end.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Fakes/FakeGrScene.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace uictltest {

// The art files the layer's models draw from, in drawing order.
inline std::vector<std::u16string> LayerArt(FrameId id, u32 layer) {
    std::vector<std::u16string> files;
    const auto& layers = FrameFromId(id)->content.layers;
    if (layer >= layers.Count())
        return files;
    for (HGrModel model : layers[layer]) {
        const FakeGrMaterial* material = FakeGrMaterialOf(FakeGrModelOf(model)->material);
        for (HGrTexture texture : material->textures)
            files.push_back(FakeGrTextureOf(texture)->wideFile);
    }
    return files;
}

// The rectangle a model's quads cover, in the units its vertices are in.
inline FrameRect ModelBounds(HGrModel model) {
    const FakeGrGeoset* geoset = FakeGrGeosetOf(FakeGrModelOf(model)->geoset);
    FrameRect r = {1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i + 4 < geoset->vertices.size(); i += 5) {
        r.left = std::min(r.left, geoset->vertices[i]);
        r.bottom = std::min(r.bottom, geoset->vertices[i + 1]);
        r.right = std::max(r.right, geoset->vertices[i]);
        r.top = std::max(r.top, geoset->vertices[i + 1]);
    }
    return r;
}

inline std::u16string ArtFile(u32 art) {
    return UiCtlArtName(art).name;
}

// The files of the art ids, for comparing with LayerArt.
inline std::vector<std::u16string> ArtFiles(std::initializer_list<u32> arts) {
    std::vector<std::u16string> files;
    for (u32 art : arts)
        files.push_back(ArtFile(art));
    return files;
}

}  // namespace uictltest
