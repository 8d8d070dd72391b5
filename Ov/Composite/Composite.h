// Composite models as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

void CompositeStartup();
// Releases the composite caches and loaded handles.
void CompositeShutdown();
// Drops the focus composite and the cached ones (the player's character).
void CompositeReleaseAll();

// Icon textures painted from the items' composites; null when there is none.
// The caller closes the texture.
struct HandleRec;
HandleRec* CompositeCreateItemIcon(u32 itemId);
// The PvP item's record from the constant PvP item table, in its variant second.
HandleRec* CompositeCreatePvpItemIcon(u32 pvpIndex, u32 second);
// The record from the constant unlock table.
HandleRec* CompositeCreateUnlockIcon(u32 unlockIndex);
