// The composite service's operations by their own names.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

// Declares the calls that create composites, dress and query them, and load their icons. A create
// call returns the composite's handle and passes its model out through a pointer; later calls take
// the composite's handle back. The four handle names alias one pointer type, so the compiler
// accepts a model or texture where a composite is meant.
struct HandleRec;
struct GuildCape;
using HComposite = HandleRec*;
using HCompositePlayer = HandleRec*;
using HModel = HandleRec*;
using HGrTexture = HandleRec*;

// Seventeen u32 words, 1 + 1 + 3 * 5, as many as CICompositePlayer::GetSummary fills, so the two
// sizes must change together.
struct CompositeSummary {
    u32 appearance;
    u32 count;
    u32 ids[5];
    u32 dyeWords[5];
    u32 colors[5];
};

// The composite keeps its own model handle and the caller receives a duplicate, which it closes
// separately; model and scale may be null.
HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale);
HComposite CompositeCreateFromFile(u32 modelFileId, u32 geometryId, const Vec3* position, HModel* model,
                                   float* scale);
// Asserts a non-null model, unlike the two calls above; scale stays optional.
HCompositePlayer CompositeCreatePlayer(u32 flags, u32 resolution, u32 appearance, const Vec3* position,
                                       HModel* model, float* scale);

// Asserts on a null composite, which CompositeSetItem answers with 0.
void CompositeSetSlotItem(HComposite composite, u32 slot, u32 itemId, u32 dyeWord);
u32 CompositeGetSlotItem(HComposite composite, u32 slot);
HModel CompositeGetSlotLinkModel(HComposite composite, u32 slot, u32 linkChoice);
u32 CompositeGetSlotClassFlags(HComposite composite, u32 slot);
void CompositeRefreshItem(u32 itemId);
HModel CompositeGetModel(HComposite composite);
HModel CompositeCreateItemModel(u32 itemId, const Vec3* position);

u32 CompositeSetItem(HCompositePlayer composite, u32 id, u32 dyeWord, u32 dyeByte);
void CompositeClearItems(HCompositePlayer composite);
int CompositeSetAppearance(HCompositePlayer composite, u32 appearance, float* scale);
void CompositeSetVisibility(HCompositePlayer composite, u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear);
void CompositeSetTeamColor(HCompositePlayer composite, u32 teamColorId);
void CompositeSetEmblem(HCompositePlayer composite, u32 teamColorId, const GuildCape* tabard);
void CompositeClearEmblem(HCompositePlayer composite);
int CompositeGetSummary(HCompositePlayer composite, CompositeSummary* summary);
void CompositeSetControlledPlayer(HCompositePlayer composite);
void CompositeAttachAgentParts(HComposite composite, u32 agent);

// Overloads the loader that takes a file id. This one registers CompositeRefreshItem and
// CompositeGetManifestFiles with the item client, which ties their signatures to its callbacks.
void CompositeDataLoad();
const u16* CompositeDataGetIds(u32 type, u32 race, u32 profession, u32* count);
u32 CompositeGetItemType(u32 id);
u32 CompositeIsItem(u32 id);
u32 CompositeItemMatches(u32 id, u32 profession, u32 type);
u32 CompositeGetGeometry(u32 id);
void CompositeGetManifestFiles(u32 count, const u32* ids, TGrowArray<u32>* files);
void CompositeGetMissingFiles(TGrowArray<u32>* files);

// CpsComposite.h declares this too; changing a parameter type in one place alone would silently
// declare a second overload.
HGrTexture LoadUiTexture(u32 id, u32 itemFlags, u32 dyeWord, u32 dyeByte);
HGrTexture CompositeLoadItemUiTexture(u32 itemId);
HGrTexture CompositeLoadUiTexture(u32 fileId, u32 itemFlags);
HGrTexture CompositeLoadUiTextureDyed(u32 fileId, u32 itemFlags, u32 dyeWord, u32 dyeByte);
// Null for file id 0 or one past FILE_ID_MAX.
HGrTexture CompositeLoadUiTextureById(u32 fileId);

void CompositePollPending();
void CompositeDestroy();
