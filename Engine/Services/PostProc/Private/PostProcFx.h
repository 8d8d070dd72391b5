// The effect records the post-process passes draw with: QMAT material data
// carrying one technique, "high", of one pass with its vertex and pixel
// programs. They are constant data of the program, handed to
// GrMaterialCreateFromData with their sizes.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum PostProcFx : u32 {
    POST_FX_COPY,
    POST_FX_TRANSFER,
    POST_FX_BLUR_H,
    POST_FX_BLUR_V,
    POST_FX_DOWNSAMPLE,
    POST_FX_DOWNSAMPLE_HD,
    POST_FX_DOWNSAMPLE_HD_LUMINANCE,
    POST_FX_UPSAMPLE_HD,
    POST_FX_UPSAMPLE_HD_LUMINANCE,
    POST_FX_COMBINE_ADD,
    POST_FX_COMBINE_SCREEN,
    POST_FX_COMBINE_SATURATION,
    POST_FX_COMBINE_TINT,
    POST_FX_COMBINE_DISTORT,
    POST_FX_FXAA,
    POST_FX_ZOOM_BLUR,
    POST_FX_SSAO,
    POST_FX_COUNT
};

struct PostProcFxRecord {
    const void* data;
    u32 bytes;
};

// The record of an effect; the same address every call, so that the pass
// cache can key on it.
PostProcFxRecord PostProcFxGet(PostProcFx fx);
