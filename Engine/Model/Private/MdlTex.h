// Material calls that the animation code makes.
#pragma once

#include "Engine/Model/Private/MdlModel.h"

void MdlTexUpdate(i32 units);
u32 MdlInstanceMaterialsLoaded(CModel* model);
