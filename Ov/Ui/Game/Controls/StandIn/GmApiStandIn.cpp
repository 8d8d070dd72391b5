// Stand-in for the game API until it is built: no skill icons are cached.
#include "Ov/Ui/Game/Controls/GmApi.h"

void GmApiSkillIconCacheAddRef() {}
void GmApiSkillIconCacheRelease() {}
void GmApiSkillIconCacheFlush() {}
void GmApiOnUiMessage(u32, u32) {}
