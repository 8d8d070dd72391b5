// Agents' shadows on the ground: a map overlay under each agent showing
// either the shared soft blob or a silhouette of its model drawn each frame
// along the sun into a render target of its own. The quality level decides
// how many render targets exist; the agents nearest the followed one get
// them, swapping through a short fade out and in.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"

struct HandleRec;
using HShadow = HandleRec*;

// The blob's texture, as a file reference (two characters: low and high
// word), and the far ends of the fade by quality.
constexpr u32 AV_SHADOW_BLOB_FILE = 0x0100247E;
constexpr u32 AV_SHADOW_QUALITY_MAX = 4;
constexpr float AV_SHADOW_FADE_NEAR = 1000.0f;
constexpr float AV_SHADOW_FAR_HIGH = 2500.0f;  // at quality 4
constexpr float AV_SHADOW_FAR = 1500.0f;
// A proximity swap fades out, then in, at this rate a second.
constexpr float AV_SHADOW_SWAP_RATE = 4.0f;
constexpr u32 AV_SHADOW_NONE = 0xFFFFFFFF;

// Module life: light values, the blob texture, the shared target, the
// current level's textures.
void AvShadowInit();
void AvShadowShutdown();
// 0..4; 0 and 1 draw blobs only. Another level is a broken invariant.
void AvShadowSetQuality(u32 level);
u32 AvShadowGetQuality();
// The range within which a character view keeps its shadow at the level.
float AvShadowRange();

// One shadow per model; priority sorts it before all others and regroups
// every shadow at once around its position.
HShadow AvShadowCreate(HModel model, const float position[3], u32 priority);
// One frame: fade by the time and distance, then the blob moves or the
// silhouette is drawn. rendered is set when the model was advanced by the
// seconds times timeScale into the shadow's texture.
void AvShadowUpdate(HShadow shadow, HModel model, const float position[3], u32 plane, float seconds,
                    float timeScale, float distance, u32* rendered);
// Fades the shadow away over seconds; 0 stops any fade where it stands.
void AvShadowFadeOut(HShadow shadow, float seconds);

// Per frame: the nearest shadows to the followed agent's view take the
// textures (the ignored word is the frame's elapsed time); a running swap
// completes once its fade-out ends.
void AvShadowUpdateProximity(float ignored, u32 followedAgent);
void AvShadowFinishTransitions();

// What a shadow holds now, for the tests and the views' diagnostics.
struct AvShadowInfo {
    u32 group;    // AV_SHADOW_NONE: a blob
    u32 texture;  // AV_SHADOW_NONE: none
    u32 targetGroup;
    bool inTransition;
    float fade, fadeRate;
    float extent, heightExtent;
    HMapOverlay overlay;
};
void AvShadowGetInfo(HShadow shadow, AvShadowInfo* out);
// Render-target textures of the installed configuration, and the groups'.
u32 AvShadowTextureCount();
u32 AvShadowGroupCount();
// Shadows that take part in the proximity grouping.
u32 AvShadowListedCount();
