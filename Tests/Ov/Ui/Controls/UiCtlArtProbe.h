// What a frame's content layers draw, read back from the recording back end,
// and the small checks the control tests share.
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

// The client rectangle the frame's insets make: a frame put straight at its
// rectangle has the whole of it as its client until a layout runs.
inline void InsetClient(FrameId id) {
    const FrameRect insets = FrameGetInsets(id);
    Frame* frame = FrameFromId(id);
    const FrameRect& r = frame->rect.frameRect;
    frame->rect.clientRect = {r.left + insets.left, r.bottom + insets.bottom, r.right - insets.right,
                              r.top - insets.top};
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

inline void ExpectRect(const FrameRect& r, const FrameRect& expected) {
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.bottom, expected.bottom);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.top, expected.top);
}

// What the class at `index` of the frame answers to a hit test at (x, y) of a
// w x h frame with the class flags; 1 when it leaves the point to the frame.
inline i32 HitTest(FrameProc proc, FrameId id, u32 flags, u32 index, float x, float y, float w, float h) {
    i32 result = 1;
    const FrameMsgHitTest hit = {x, y, w, h, &result};
    void* cell = nullptr;
    const FrameMsgHdr hdr = {id, FRAME_MSG_HIT_TEST, &cell, 0, flags, index};
    proc(&hdr, &hit, nullptr);
    return result;
}

}  // namespace uictltest
