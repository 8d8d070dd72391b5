// Materials inside the front end: texture sets, material shaders and the
// material objects that bind them, shared by content.
#pragma once

#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrTexture.h"

class CIGrMaterial;

// The object-level twin of GrMaterialCreate for callers that hold texture
// objects: no trimming of layers and no argument checks of its own. One
// added reference on the result.
CIGrMaterial* IGrMaterialCreate(u32 layerCount, CIGrTexture* const textures[], const u32 texOps[],
                                const u32 texFlags[], const int texArray[], const int texTransform[], u32 flags,
                                u32 sortOrder);
void IGrMaterialAddRef(CIGrMaterial* material);
void IGrMaterialRelease(CIGrMaterial* material);
