// The post-processing of the rendered scene as other modules start and stop it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Effect bits of the requested, supported and enabled masks.
enum : u32 {
    POST_PROC_BLOOM = 0x01,
    POST_PROC_BLOOM_HD = 0x02,
    POST_PROC_ZOOM_BLUR = 0x08,
    POST_PROC_TINT = 0x10,
    POST_PROC_FXAA = 0x20,
    POST_PROC_SSAO = 0x40,
};

// Starts it with the requested effects that the device supports; it may be
// started again after a shutdown.
void PostProcInit(u32 requestedEffects);
// Releases its passes and forgets its settings; nothing when not started.
void PostProcShutdown();
// Whether it runs: started and not shut down since.
bool PostProcIsEnabled();

// --- what a scene that draws through the post-processing uses ---
struct HandleRec;
using HGrModel = HandleRec*;
using HGrTexture = HandleRec*;
// Forgets the scene's effect settings (a new scene starts plain).
void PostProcReset();
// Bloom of that intensity; mode 1 blooms the bright parts only.
void PostProcSetBloom(float intensity, u32 mode);
// A tint toward rgb by amount, with the colours' saturation scaled.
void PostProcSetBaseTint(float amount, const u8 rgb[3], float saturation);
void PostProcUpdate(float seconds);
// Draws the scene's models with the effects over the background colour
// (ARGB), then the overlay models, which read the effects' surfaces.
void PostProcRender(u32 sceneCount, const HGrModel* scene, u32 overlayCount, const HGrModel* overlay, u32 argb);
// One of the effects' render surfaces; null while it has none.
HGrTexture PostProcGetSurface(u32 index);
