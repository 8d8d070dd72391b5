// Composite models as the other modules use them.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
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

// --- a player character's composite model (the character previews) ---
// A character's body and worn items put together into one model; closed with
// HandleClose. Every call but the first asserts "composite".
using HCompositePlayer = HandleRec*;
using HModel = HandleRec*;
enum : u32 { COMPOSITE_PLAYER_KIND_PREVIEW = 3 };
// The composite of a packed appearance at a position and its model (both
// null when it cannot be made); zero and reserved are 0.
HCompositePlayer CompositePlayerCreate(u32 kind, u32 zero, u32 appearance, const Vec3* position, HModel* model,
                                       u32 reserved);
// True when the composite takes the appearance in place (its model stays);
// anchor (may be null) is the point the appearance's height puts the head at.
bool CompositePlayerSetAppearance(HCompositePlayer composite, u32 appearance, Vec3* anchor);
void CompositePlayerAddItem(HCompositePlayer composite, u32 itemId, u32 color, u32 second);
void CompositePlayerClearItems(HCompositePlayer composite);
// One equipment slot: item 0 empties it.
void CompositePlayerSetSlot(HCompositePlayer composite, u32 slot, u32 itemId, u32 color);
// The composite the service treats as the player's own character (null: none).
void CompositeSetFocus(HCompositePlayer composite);
// A composite's summary (null: the default composite), 68 bytes whose first
// word is the equipment value a hero takes: 1 when filled, 0 with it zeroed
// when there is no such composite.
struct CompositeSummary {
    u32 equipValue;
    u32 words[16];
};
static_assert(sizeof(CompositeSummary) == 68);
u32 CompositeGetSummary(HCompositePlayer composite, CompositeSummary* out);
// The number of choices of a kind of body part (10 and 11 faces of sex 1 and
// 0, 12 and 13 hair styles) for a race (0 to 2) and profession.
void CompositeGetChoiceCount(u32 kind, u32 race, u32 profession, u32* count);
// Runs the steps of pending composite-model jobs.
void CompositePollPending();
// The composites that hold the item copy its data again.
void CompositeRefreshItem(u32 itemId);
// A composite's kind: the top 10 bits of its first word; 20 for 0 or an
// unknown id. Kinds 14 and above are items.
enum : u32 {
    COMPOSITE_KIND_UNKNOWN = 20,
    COMPOSITE_KIND_FIRST_ITEM = 14,
};
u32 CompositeGetKind(u32 compositeId);
bool CompositeIsItem(u32 compositeId);
// Appends the ids of the files of the item composites that are not in the
// archive yet.
void CompositeGetManifestFiles(u32 count, const u32* compositeIds, TGrowArray<u32>* fileIds);
// The id of the player's composite geometry for a file; 0 when there is none.
u32 CpsGetCompositeFileId(u32 fileId);

// --- a character's composite made from its class ---
// The body of a monster or NPC (and, until player bodies are built, of a
// player by its class): the class record's model file at the position, on
// model layer 1. model takes a new handle on the body and scale its scale
// (either may be null); null when the character client does not know the
// class. Closed with HandleClose.
using HComposite = HandleRec*;
HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale);

// --- guild capes (tabards) ---
// A modifiable texture for a cape picture; resolution 1 is the full size, 0
// half of it. The caller closes it.
struct GuildCape;
enum : u32 {
    CPS_CAPE_RESOLUTION_LOW = 0,
    CPS_CAPE_RESOLUTION_FULL = 1,
};
HandleRec* CpsCreateCapeTexture(u32 resolution);
// Draws a guild's cape (null: the default cape) into a texture of
// CpsCreateCapeTexture; firstWord is the caller's key word (0 for the own guild).
void CpsRenderCape(HandleRec* texture, u32 resolution, u32 firstWord, const GuildCape* cape);
