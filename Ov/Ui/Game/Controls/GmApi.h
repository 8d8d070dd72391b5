// The game API's texture cache of skill icons and its entry points.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The skill icons' texture cache, shared by reference; Flush drops what no
// window holds.
void GmApiSkillIconCacheAddRef();
void GmApiSkillIconCacheRelease();
void GmApiSkillIconCacheFlush();
// UI message 0x10000113 {a, b}, forwarded by the game frame.
void GmApiOnUiMessage(u32 a, u32 b);
