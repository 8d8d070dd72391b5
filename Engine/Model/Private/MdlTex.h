// The material layer's calls that the build makes.
#pragma once

#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"

void MdlTexLoadTextures(CModelGeometry* geom, u32 instFlags, HGrTexture blitTexs[6]);
void MtlSetGet(CModelGeometry* geom, u32 key, HGrTexture blitTexs[6], u32 effectTransformIndex, MtlSet** set,
               u32* instFlags);
HGrMaterial MtlSetMaterial(const MtlSet* set, u32 index);
u32 MtlSetCount(const MtlSet* set);
void MdlTexSetEffectModel(CModel* model, u32 kind);
