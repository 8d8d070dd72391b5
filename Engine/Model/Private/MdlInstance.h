// Instance calls that the animation code makes.
#pragma once

#include "Engine/Model/Private/MdlModel.h"

void MdlSetCurrentOpacity(CModel* model, u32 opacity);
void MdlUnlinkChild(CModel* parent, u32 key, CModel* child);
// Links child (a handle the call duplicates) at key; flags 0x1 unlinks it when it is done.
void MdlLinkChild(CModel* parent, u32 key, HModel child, u32 flags);
