// How a character view presents itself beside its animation: the display
// colour of its rings, name and bar, its overhead name, its team colours,
// cape and glow, its fade, and the health bar with the target pointer drawn
// above its head.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"

class CAvChar;

// The bar above the head and the pointer over the target.
struct AvCharHealthBar {
    HGrDynaset quads = nullptr;
    HGrModel bar = nullptr;
    HGrModel pointer = nullptr;
    float fraction = 1.0f;
    u32 highlighted = 0;
};

// Four quads of four vertices: position and two texture pairs (fill, frame).
constexpr u32 AV_HEALTH_BAR_FVF = 769;
constexpr u32 AV_HEALTH_BAR_QUADS = 4;
constexpr u32 AV_HEALTH_BAR_VERTICES = 16;
constexpr u32 AV_HEALTH_BAR_VERTEX_FLOATS = 7;
struct AvHealthBarVertex {
    float x, y, z;
    float u0, v0;  // fill
    float u1, v1;  // frame
};
static_assert(sizeof(AvHealthBarVertex) == AV_HEALTH_BAR_VERTEX_FLOATS * sizeof(float));
// The quads of a fraction (0..1): left cap, body, right cap, empty part.
void AvCharHealthBarGeometry(float fraction, u32 highlighted, AvHealthBarVertex out[AV_HEALTH_BAR_VERTICES]);

// Module life: the bar's material (bar texture file) and the pointer model.
void AvCharLookInitialize();
void AvCharLookShutdown();
// A bar of the view (or of a picture): quads for the fraction, the bar model
// and a pointer of its own.
void AvCharHealthBarCreate(AvCharHealthBar* bar);
void AvCharHealthBarDestroy(AvCharHealthBar* bar);
void AvCharBuildHealthBar(AvCharHealthBar* bar);
// The bar and the pointer take the view's display colour.
void AvCharColorHealthBar(CAvChar* view);
// Draws the bar at the point (over the head) facing the camera, bigger when
// highlighted (the view's state bits 0x190), and the pointer bobbing over it
// for the target (bit 0x80) unless a gamepad plays; the models join the list.
void AvCharDrawHealthBar(AvCharHealthBar* bar, const float point[3], u32 highlightBits,
                         TGrowArray<HGrModel>* models);

// The per-frame parts of the view: the bar follows the shown health, and is
// drawn for damaged or highlighted characters at a sensible distance.
void AvCharUpdateHealthBar(CAvChar* view);
void AvCharCollectHealthBar(CAvChar* view, TGrowArray<HGrModel>* models);

// Display colours.
enum : u32 {
    AV_CHAR_COLOR_DEAD = 0xFFA0A0A0,
    AV_CHAR_COLOR_HOSTILE = 0xFFFF0000,
    AV_CHAR_COLOR_NEUTRAL_6 = 0xFFA0FF00,
    AV_CHAR_COLOR_FRIEND = 0xFF00FF00,
    AV_CHAR_COLOR_OWN = 0xFF40FF40,
    AV_CHAR_COLOR_PLAYER = 0xFF9BBEFF,
    AV_CHAR_COLOR_PLAYER_OTHER = 0xFF6060FF,
};
// Variant 1 asks for the pale team colour.
u32 AvCharGetColor(const CAvChar* view, u32 variant);
CodedString AvCharGetDisplayName(const CAvChar* view);

void AvCharApplyTeamAppearance(CAvChar* view);
void AvCharShowTeamAppearance(CAvChar* view, int show);
void AvCharSetGlow(CAvChar* view, u32 glowId);
void AvCharSetFade(CAvChar* view, float target, u32 milliseconds);
