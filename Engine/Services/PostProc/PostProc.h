// The post-processing of the rendered scene: bloom, tint and saturation, zoom
// blur, distortion, FXAA and ambient occlusion over the finished 3D picture.
// Render thread only.
#pragma once

#include "Base/Rtl/Rtl.h"

// Effect bits of the requested, supported, enabled and active masks.
enum : u32 {
    POST_PROC_BLOOM = 0x01,
    POST_PROC_BLOOM_HD = 0x02,
    POST_PROC_OVERLAY = 0x04,  // set per frame when overlay models are drawn
    POST_PROC_ZOOM_BLUR = 0x08,
    POST_PROC_TINT = 0x10,
    POST_PROC_FXAA = 0x20,
    POST_PROC_SSAO = 0x40,
};

using HGrModel = HandleRec*;
using HGrTexture = HandleRec*;

// Starts it with the requested effects that the device supports; it may be
// started again after a shutdown.
void PostProcInit(u32 requestedEffects);
// Releases its passes and forgets its settings.
void PostProcShutdown();
// Started and not shut down since (with or without supported effects).
bool PostProcIsInitialized();

// --- the base look of a scene, independent of the gameplay fader ---
// Forgets the base look and the gameplay effects.
void PostProcReset();
// addSmooth nonzero: the bloom is blended by the screen formula instead of added.
void PostProcSetBloom(float intensity, int addSmooth);
// Tint toward the ARGB colour's red, green and blue by amount, and saturation.
void PostProcSetBaseTint(float amount, const u32* argb, float saturation);

// --- gameplay effects, mixed in by the master fader (times in seconds) ---
void PostProcFadeIn(float smoothTime);
// 0: at once.
void PostProcFadeOut(float smoothTime);
void PostProcSetBloomFade(float intensity);
void PostProcSetDistortion(float amplitude, float frequency, float speed);
void PostProcSetZoomBlur(float amount, float scale);
void PostProcSetTint(float amount, const u32* argb, float saturation);

// --- per frame ---
void PostProcUpdate(float seconds);
// Clears (colour too when clearColour), draws the scene with the effects, then
// the overlay models (null or empty: none), which may read the effects'
// surfaces. The scene array may gain the fallback's glow quad.
void PostProcRender(TGrowArray<HGrModel>* scene, const TGrowArray<HGrModel>* overlay, bool clearColour,
                    const u32* clearArgb);
// A render surface by number (6: the full-size scene picture); null while there is none.
HGrTexture PostProcGetSurface(int surface);
