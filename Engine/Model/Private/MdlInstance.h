// Instance creation, links and the current opacity, as the build, animation,
// sequence and composite code of the module use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Private/MdlModel.h"

// A new instance, built, with no reference yet (a handle or a link takes the first) of a file's records, built; the
// blit textures are duplicated where given (textures may be null).
CModel* MdlModelCreate(const wchar* fileName, const Vec3* position, u32 flags, const HGrTexture* textures);
// The same on records that an instance already holds (the impostor's picture).
CModel* MdlModelCreateFromRecords(CModelGeometry* geometry, CModelSkeleton* skeleton, const Vec3* position,
                                  u32 flags);
// The handle of a new instance; the handle owns the instance's reference.
HModel MdlModelHandle(CModel* model);
// The references that links hold; the last one destroys the instance.
void MdlModelAddRef(CModel* model);
void MdlModelRelease(CModel* model);
// Sets the current opacity: swaps the material sets when the value crosses
// 255 and passes it on to the children that inherit it.
void MdlSetCurrentOpacity(CModel* model, u32 opacity);
// Sets the target opacity of a loaded instance and of its inheriting children.
void MdlSetTargetOpacity(CModel* model, u32 opacity);
// The material set the current opacity draws with: opaque at 255, else translucent.
const MtlSet* MdlModelMaterialSet(const CModel* model);
// Link flags.
enum : u32 {
    MODEL_LINK_LOADED_ONLY = 0x1,     // only a loaded child; it plays once and unlinks when done
    MODEL_LINK_OWN_OPACITY = 0x2,     // the child keeps its own opacity
    MODEL_LINK_ALWAYS_UPDATE = 0x4,   // updated even when its action point is disabled
    MODEL_LINK_WORLD_PLACED = 0x8,    // placed at the point's world position, not drawn through the parent
    MODEL_LINK_OWN_SEQUENCE = 0x10,   // the child keeps its own sequences
};
void MdlLinkChild(CModel* parent, u32 key, CModel* child, u32 flags);
void MdlUnlinkChild(CModel* parent, u32 key, CModel* child);
// Live instances.
u32 MdlInstanceCount();
u32 MdlRetainUnused();
