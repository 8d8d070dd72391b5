// The graphics device front end as the engine modules use it: device frames,
// clears, mode metrics, pixel read-back and image memory. A null device means
// the default (current) device.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrFormat.h"

using HGrDevice = HandleRec*;
using HGrTexture = HandleRec*;
using HGrMaterial = HandleRec*;
using HGrGeoset = HandleRec*;
using HGrModel = HandleRec*;

enum : u32 {
    GR_MODES = 3,
    GR_METRICS = 26,
};

enum : u32 {
    GR_CLEAR_COLOR = 1,
    GR_CLEAR_DEPTH = 2,
    GR_CLEAR_STENCIL = 4,
};

// Queues a clear; opens a sub-frame when none is open.
void GrDeviceClear(HGrDevice device, u32 clearFlags, const u32* argbColor);
// Closes the device's frame and presents the picture.
void GrDeviceEndFrame(HGrDevice device);
// Applies the pending settings; nonzero on success.
int GrDeviceValidate(HGrDevice device);
u32 GrDeviceGetModeMetric(HGrDevice device, u32 mode, u32 metric);
void GrDeviceSetModeMetric(HGrDevice device, u32 mode, u32 metric, u32 value);
void GrDeviceSetMode(HGrDevice device, u32 mode);
// Copies the back buffer into the caller's image memory (uncompressed formats).
void GrDeviceReadPixels(HGrDevice device, GR_FORMAT format, const u32 dims[2], void* bits);

// Image memory of a format, size and level count.
void* GrImageAlloc(GR_FORMAT format, const u32 dims[2], u32 levels, void** palette);
void GrImageFree(void* bits);
void GrImageBlt(void* destBits, void* destPalette, GR_FORMAT destFormat, const void* sourceBits,
                const void* sourcePalette, GR_FORMAT sourceFormat, const u32 dims[2], u32 levels, u32 flags);
// The file format follows the path's extension ("bmp"); true on success.
bool GrImageSave(const wchar* path, const void* bits, const void* palette, GR_FORMAT format, const u32 dims[2],
                 u32 levels);

// --- models, materials and textures ---
// Draws the models this frame in the current viewport with the current transforms.
void GrDeviceRenderModels(HGrDevice device, u32 count, const HGrModel models[], u32 flags);
// rect {x0, y0, x1, y1}: fractions 0..1 of the render target.
void GrDeviceSetViewport(HGrDevice device, const float rect[4]);
// The material holds its own references to the textures.
HGrMaterial GrMaterialCreate(u32 layerCount, const HGrTexture textures[], const u32 texOps[], const u32 layerFlags[],
                             const void* reserved1, const void* reserved2, u32 renderFlags, u32 sortOrder);
HGrTexture GrTextureCreate(const void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags);
// A small texture of one colour.
HGrTexture GrTextureCreateColorEx(const u32* argbColor, u32 flags);
// Shared by file name; null when the file cannot be loaded.
HGrTexture GrTextureCreateFromFile(const wchar* fileName, u32 flags);
