// Pixel formats and blit flags shared by the image library, the graphics
// device front end and the render back ends. They live with the image
// library, the lowest of the three.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum GR_FORMAT : u32 {
    GR_FORMAT_ARGB8888 = 0,
    GR_FORMAT_XRGB8888 = 1,
    GR_FORMAT_ARGB4444 = 2,
    GR_FORMAT_ARGB1555 = 3,
    GR_FORMAT_RGB888 = 4,
    GR_FORMAT_RGB565 = 5,
    GR_FORMAT_RGB555 = 6,
    GR_FORMAT_R32F = 7,
    GR_FORMAT_AL88 = 8,
    GR_FORMAT_AL44 = 9,
    GR_FORMAT_AL8 = 10,
    GR_FORMAT_L8 = 11,
    GR_FORMAT_A8 = 12,
    GR_FORMAT_P8 = 13,
    GR_FORMAT_VU88 = 14,
    GR_FORMAT_DXT1 = 15,
    GR_FORMAT_DXT2 = 16,
    GR_FORMAT_DXT3 = 17,
    GR_FORMAT_DXT4 = 18,
    GR_FORMAT_DXT5 = 19,
    GR_FORMAT_DXTA = 20,
    GR_FORMAT_DXTL = 21,
    GR_FORMAT_DXTN = 22,
    GR_FORMAT_INTZ = 23,
    GR_FORMAT_ABGR8888 = 24,
    GR_FORMAT_BGR888 = 25,
    GR_FORMAT_UV88 = 26,
    // The count, and the answer of a query that finds no format.
    GR_FORMATS = 27,
};

// Blit flags; PRESERVE_DEST_ALPHA and PRESERVE_DEST_RGB exclude each other.
enum : u32 {
    GR_BLT_BLEND = 1,
    GR_BLT_PRESERVE_DEST_ALPHA = 2,
    GR_BLT_PRESERVE_DEST_RGB = 4,
};
