// A guild's tabard (cape) drawn into a texture of the emblem blit: the cape
// shape in the team or background colour, then the tabard's pattern,
// finish and emblem.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct GuildCape;

// The tabard record's values, in order.
enum : u32 {
    TABARD_BACKGROUND_COLOR = 0,
    TABARD_PATTERN_COLOR = 1,
    TABARD_EMBLEM_COLOR = 2,
    TABARD_SHAPE = 3,
    TABARD_PATTERN = 4,
    TABARD_EMBLEM = 5,
    TABARD_FINISH = 6,
};
constexpr u32 TABARD_FINISHES = 14;  // 0 is none

// An empty texture of the emblem blit at a resolution (0 full, 1 half).
HGrTexture CompositeCreateTabardTexture(u32 resolution);
// teamColorId and tabard may not both be 0. Values of the tabard past their
// tables draw nothing of their kind (a shape past the table draws shape 0).
void CompositeTexDrawTabard(HGrTexture target, u32 resolution, u32 teamColorId, const GuildCape* tabard);
// The same; the interface's name for it.
void CompositeDrawTabard(HGrTexture target, u32 resolution, u32 teamColorId, const GuildCape* tabard);
