// Composite models as the other modules use them: the bodies of characters
// and monsters put together from parts, the items they wear and hold, and
// the icons and capes painted from the same parts.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

struct HandleRec;
struct GuildCape;
using HModel = HandleRec*;
using HGrTexture = HandleRec*;
// Monster and plain-model composites, and player composites. Both are
// closed with HandleClose; a null handle where one is needed is a failed
// assertion ("composite").
using HComposite = HandleRec*;
using HCompositePlayer = HandleRec*;

enum : u32 {
    COMPOSITE_EQUIP_SLOTS = 9,
    COMPOSITE_LINKS = 4,
    COMPOSITE_COMPONENT_COUNT = 8,
};

// Texture resolutions of a player composite and of tabard textures.
enum : u32 {
    COMPOSITE_RESOLUTION_FULL = 0,
    COMPOSITE_RESOLUTION_HALF = 1,
};

// Creation flags of a player composite.
enum : u32 {
    COMPOSITE_CREATE_ALT_SKELETON = 0x1,
    COMPOSITE_CREATE_MODEL_FLAGS_ALT = 0x2,
    COMPOSITE_CREATE_LINK_WHEN_LOADED = 0x4,
    // The character screens' previews.
    COMPOSITE_CREATE_PREVIEW = COMPOSITE_CREATE_ALT_SKELETON | COMPOSITE_CREATE_MODEL_FLAGS_ALT,
};

// Composite item types: the top 10 bits of a record's first word; 20 for
// id 0 or an id past the table. Types 14 and above are items.
enum : u32 {
    COMPOSITE_TYPE_UNKNOWN = 20,
    COMPOSITE_TYPE_FIRST_ITEM = 14,
};

// --- lifetime ---

// Loads the composite data file (file 13290) at the client's start-up.
void CompositeDataLoad();
// Empties the texture caches and drops the controlled player's composite.
void CompositeDestroy();
// Runs the pending model work of changed composites, once a frame.
void CompositePollPending();

// --- creation: each returns a new handle and, optionally, a new handle on
// the composite's model and its scale ---

HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale);
// geometryId (0: none) is combined into the model file's skeleton.
HComposite CompositeCreateFromFile(u32 modelFileId, u32 geometryId, const Vec3* position, HModel* model,
                                   float* scale);
// appearance is the packed appearance word; resolution 0 full, 1 half.
HCompositePlayer CompositeCreatePlayer(u32 flags, u32 resolution, u32 appearance, const Vec3* position,
                                       HModel* model, float* scale);

// --- equipment (every kind) ---

// Item 0 empties the slot; dyeWord 0 keeps the item's own colour.
void CompositeSetSlotItem(HComposite composite, u32 slot, u32 itemId, u32 dyeWord);
u32 CompositeGetSlotItem(HComposite composite, u32 slot);
// A new handle on the model linked for the slot (null: none); an item held
// in two links answers link 0 for choice 0 and link 1 otherwise.
HModel CompositeGetSlotLinkModel(HComposite composite, u32 slot, u32 linkChoice);
u32 CompositeGetSlotClassFlags(HComposite composite, u32 slot);
// The composites that hold the item copy its data again.
void CompositeRefreshItem(u32 itemId);
// A new handle on the composite's model.
HModel CompositeGetModel(HComposite composite);
// A composite item shown alone, as the controlled player would wear it.
HModel CompositeCreateItemModel(u32 itemId, const Vec3* position);

// --- player composites (null: the controlled player's) ---

// 0 when there is no composite to change.
u32 CompositeSetItem(HCompositePlayer composite, u32 compositeItemId, u32 dyeWord, u32 dyeByte);
void CompositeClearItems(HCompositePlayer composite);
// 1 when the appearance was taken in place, 0 when race, sex or profession
// differ (the caller makes a new composite); scale takes the model's scale.
u32 CompositeSetAppearance(HCompositePlayer composite, u32 appearance, float* scale);
// Bit i of each mask is component i: shows or hides its base and item parts.
void CompositeSetVisibility(HCompositePlayer composite, u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear);
void CompositeSetTeamColor(HCompositePlayer composite, u32 teamColorId);
void CompositeSetEmblem(HCompositePlayer composite, u32 teamColorId, const GuildCape* tabard);
void CompositeClearEmblem(HCompositePlayer composite);
// The worn composite items for the character screens: slots 4, 2, 6, 3, 5.
struct CompositeSummary {
    u32 appearance;
    u32 count;
    u32 ids[5];
    u32 dyeWords[5];
    u32 colors[5];
};
static_assert(sizeof(CompositeSummary) == 68);
// 0, with the record zeroed, when there is no composite.
u32 CompositeGetSummary(HCompositePlayer composite, CompositeSummary* summary);
// The composite treated as the controlled character's (null: none); it holds
// a reference of its own.
void CompositeSetControlledPlayer(HCompositePlayer composite);
// Combines the agent's extra composite geometry into the model.
void CompositeAttachAgentParts(HComposite composite, u32 agent);

// --- the composite data and its files ---

// The ids of a list type for a race and profession (count 0: none).
const u16* CompositeDataLookup(u32 type, u32 race, u32 profession, u32* count);
u32 CompositeGetItemType(u32 compositeItemId);
bool CompositeIsItem(u32 compositeItemId);
bool CompositeItemMatches(u32 compositeItemId, u32 profession, u32 type);
// The geometry file of a composite item for the controlled player; 0: none.
u32 CompositeGetGeometry(u32 compositeItemId);
// Appends the files of the item composites that the archive lacks.
void CompositeGetManifestFiles(u32 count, const u32* compositeIds, TGrowArray<u32>* fileIds);
void CompositeGetMissingFiles(TGrowArray<u32>* fileIds);

// --- UI textures and tabards (the caller closes the texture) ---

HGrTexture CompositeLoadItemUiTexture(u32 itemId);
HGrTexture CompositeLoadUiTexture(u32 fileId, u32 itemFlags);
HGrTexture CompositeLoadUiTextureDyed(u32 fileId, u32 itemFlags, u32 dyeWord, u32 dyeByte);
HGrTexture CompositeLoadUiTextureById(u32 fileId);
// The PvP item's record from the constant PvP item table, in its variant
// second; the record from the constant unlock table. Null: none.
HGrTexture CompositeCreatePvpItemIcon(u32 pvpIndex, u32 second);
HGrTexture CompositeCreateUnlockIcon(u32 unlockIndex);
// An empty emblem texture and a guild's tabard drawn into it (null tabard:
// the team colour alone).
HGrTexture CompositeCreateTabardTexture(u32 resolution);
void CompositeDrawTabard(HGrTexture texture, u32 resolution, u32 teamColorId, const GuildCape* tabard);
