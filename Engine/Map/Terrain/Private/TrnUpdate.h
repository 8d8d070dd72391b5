// The per-frame update state.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 TRN_VIEW_RADIUS_DEFAULT = 8;
constexpr u32 TRN_VIEW_RADIUS_MIN = 3;
constexpr u32 TRN_WINDOW_RADIUS_MAX = 12;

struct TrnUpdateState {
    u32 viewRadius = TRN_VIEW_RADIUS_DEFAULT;  // half-width of the active window, in chunks
};

// The view radius of a view distance in world units: whole chunks, at least 3.
u32 TrnViewRadius(float distance);
// The active window's half-width: the radius times the factor, at most 12.
inline u32 TrnWindowRadius(u32 viewRadius, u32 factor) {
    const u64 r = (u64)viewRadius * factor;
    return r < TRN_WINDOW_RADIUS_MAX ? (u32)r : TRN_WINDOW_RADIUS_MAX;
}
// The view radius that TrnSetViewDistance set last.
u32 TrnGetViewRadius();
