// The character client's queries that the composites make. They are
// declared here rather than included: the character client includes the
// composites' interface, and the modules may not include one another.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The packed appearance word's fields.
enum : u32 {
    COMPOSITE_APPEARANCE_FACE = 0,
    COMPOSITE_APPEARANCE_HAIR_COLOR = 1,
    COMPOSITE_APPEARANCE_HAIR_STYLE = 2,
    COMPOSITE_APPEARANCE_PROFESSION = 3,
    COMPOSITE_APPEARANCE_RACE = 4,
    COMPOSITE_APPEARANCE_HEIGHT = 5,  // signed, -8 to 7
    COMPOSITE_APPEARANCE_SEX = 6,
    COMPOSITE_APPEARANCE_SKIN_COLOR = 7,
    COMPOSITE_APPEARANCE_FIELDS = 8,
};
// The words of a class record the composites read.
enum : u32 {
    COMPOSITE_CLASS_WORD_MODEL_FILE = 0,
    COMPOSITE_CLASS_WORD_SKIN_FILE = 1,
    COMPOSITE_CLASS_WORD_FLAGS = 4,
};

i32 CharCliAppearanceUnpack(u32 slot, u32 appearance);
// Null for a class the client does not know.
const u32* CharCliClassFindRecord(u32 classId);
const u32* CharCliAgentGetClassData(u32 agent);
// Hue, saturation and lightness shifts and the size in percent, a byte each.
u32 CharCliAgentGetModelValue(u32 agent);
// The next extra geometry file of the agent's class: 1 with *fileId and
// *index moved past it, 0 at the end.
u32 CharCliAgentEnumModels(u32 agent, u32* index, u32* fileId);
