// The contents of the skeleton chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// A bounding cylinder of a skeleton slot.
struct MdlCylinder {
    float radius, top, bottom;
};

// Placeholder until the skeleton chunk's own reader lands: a stub chunk is the
// version, the sequence count and the flags word.
struct MdlSkeletonData {
    MdlCylinder cylinders[3];
    u32 flags;
    u32 sequenceCount;
};

u32 MdlSkeletonParse(MdlSkeletonData* data, const u8* chunk, u32 bytes);
// Frees the arrays that differ from the parent's (parent null: all), leaves it zeroed.
void MdlSkeletonFree(MdlSkeletonData* data, const MdlSkeletonData* parent);
u32 MdlSkeletonSequenceCount(const MdlSkeletonData* data);
// The header's flags word (MODEL_SKELETON_FLAG_*).
u32 MdlSkeletonFlags(const MdlSkeletonData* data);
void MdlSkeletonSetFlags(MdlSkeletonData* data, u32 flags);
