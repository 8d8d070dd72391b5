// A picture stretched over the whole screen of a device and flushed: the back
// buffer that the screenshot test and benchmark read.
#pragma once

#include <vector>

#include "Engine/Gr/GrScene.h"

inline void UiScreenDrawPicture(HGrDevice device, const std::vector<u32>& argb, u32 width, u32 height) {
    u8* levels[1] = {(u8*)argb.data()};
    const u32 dims[2] = {width, height};
    HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    // A quarter turn across: at depth 2 the quad spans the screen.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, 3.14159265f / 2, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const float vertices[4][5] = {{-2, 2, 2, 0, 0}, {2, 2, 2, 1, 0}, {-2, -2, 2, 0, 1}, {2, -2, 2, 1, 1}};
    const u16 indices[6] = {0, 1, 2, 2, 1, 3};
    const u32 op = GR_TEXOP_LOAD, texFlags = 0, white = 0xFFFFFFFF, black = 0xFF000000;
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &op, &texFlags, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 1);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, &white);
    GrModelSetTransform(model, 0);
    GrModelAttachViewState(model);
    GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &black);
    GrDeviceRenderModels(device, 1, &model, 0);
    GrDeviceFlush(device);
    for (HHandle handle : {(HHandle)model, (HHandle)material, (HHandle)geoset, (HHandle)texture})
        HandleClose(handle);
}
