// A character's body: its composite model, the weapons in its hands with
// the stance they give, and the models hung on it at link points (arrows,
// auras, emote props, markers, status and weapon-effect models).
#pragma once

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Model.h"

class CAvChar;

namespace IAgentView {

// A model or a pair of models hung on the body; it may fade out before it goes.
struct LinkObject {
    u32 type = 0;
    u32 key = 0;     // the caller's key (aura id, marker id, 0 ...)
    u32 fading = 0;  // 1 while its models finish before removal
    HModel models[2] = {};
    TLink<LinkObject> link;
    // The body they hang on (a handle of the record's own) and where.
    HModel parent = nullptr;
    u32 linkKeys[2] = {};
};

}  // namespace IAgentView

// Link object types.
enum : u32 {
    AV_LINK_ARROW = 0,
    AV_LINK_AURA = 1,
    AV_LINK_TEAM = 2,
    AV_LINK_NPC_MARKER = 3,
    AV_LINK_HAND_PAIR = 4,
    AV_LINK_EMOTE_PROPS = 5,
    AV_LINK_STATUS = 6,
    AV_LINK_WEAPON_PAIR = 7,
    AV_LINK_OFFHAND_EFFECT = 8,
    AV_LINK_MAINHAND_EFFECT = 9,
    AV_LINK_OFFHAND_SECOND = 10,
    AV_LINK_KEEP = 11,
    AV_LINK_NONE = 0xFFFFFFFF,  // keeps no type
};
// AvCharAttachLink flags: REUSE returns a live link of the same type and key;
// ANY_TIME attaches a file that is not loaded yet.
enum : u32 {
    AV_LINK_FLAG_REUSE = 0x2,
    AV_LINK_FLAG_ANY_TIME = 0x4,
};
// Link keys of the body.
enum : u32 {
    AV_LINK_KEY_OFFHAND = 0x0932B878,
    AV_LINK_KEY_MAINHAND = 0x5F19EA9B,
    AV_LINK_KEY_OVERHEAD = 36543,
    AV_LINK_KEY_TEAM = 39456,
    AV_LINK_KEY_OFFHAND_SECOND = 2810767,
};
// Item kinds the hands know (the item data's type byte).
enum : u32 {
    AV_ITEM_KIND_SWORD = 2,
    AV_ITEM_KIND_BOW = 5,
    AV_ITEM_KIND_BUNDLE = 6,
    AV_ITEM_KIND_WAND = 22,
    AV_ITEM_KIND_SHIELD = 24,
    AV_ITEM_KIND_STAFF = 26,
    AV_ITEM_KIND_AXE = 27,
    AV_ITEM_KIND_DAGGERS = 32,
    AV_ITEM_KIND_SCYTHE = 35,
    AV_ITEM_KIND_SPEAR = 36,
    AV_ITEM_KIND_NONE = 46,
};
// Shown status: the weapon-effect codes and the off-hand code bit.
enum : u32 {
    CHAR_STATUS_OFFHAND_CODE = 0x8000,
    CHAR_STATUS_WEAPON_CODE_SHIFT = 16,
    CHAR_STATUS_WEAPON_CODE_MASK = 0xFF,
    CHAR_STATUS_SECOND_CODE_SHIFT = 24,
    CHAR_STATUS_SECOND_CODE_MASK = 0x7F,
};
constexpr u32 AV_CHAR_EQUIP_SLOTS = 9;
// Files the body shows by itself.
constexpr u32 AV_TEAM_MODEL_FILE = 14930;
constexpr u32 AV_STATUS_MODEL_FILE = 195371;
// Maps of these mission types show every player's team model.
constexpr u32 AV_MAP_TYPE_TEAM_A = 3;
constexpr u32 AV_MAP_TYPE_TEAM_B = 19;

// The stance and impact sound class of a main-hand kind (the item's bundle
// variant and weapon variant decide kinds 6, 22 and 26), before the
// off-hand rule; exposed for the tests of the table.
void AvCharStanceOfKind(u32 kind, u32 itemId, u8* stance, u8* impactClass);

void AvCharBuildBody(CAvChar* view);
void AvCharRebuildBody(CAvChar* view);
// Once a frame: a player's body takes the detail level it should have; at
// most one body is rebuilt in one millisecond tick.
void AvCharUpdateBodyDetail(CAvChar* view);
void AvCharMorph(CAvChar* view, u32 classId);
void AvCharUnmorph(CAvChar* view);
// A new model (and composite) for the interface's model views; the caller
// closes both.
void AvCharGetPreviewModel(CAvChar* view, HModel* model, HandleRec** composite);
// The agent's extra composite geometry goes into the body.
void AvCharAttachParts(CAvChar* view);

void AvCharSetWeapons(CAvChar* view, u32 mainItem, u32 offhandItem);
void AvCharEquip(CAvChar* view, u32 slot, u32 itemId);
void AvCharUnequip(CAvChar* view, u32 slot);
// The item goes into the slot of the composite and, for the hands, of the
// replacement composite.
void AvCharSetSlot(CAvChar* view, u32 slot, u32 itemId);
void AvCharShowWeaponCodes(CAvChar* view);
void AvCharShowOffhandCode(CAvChar* view);

// The record, or null when nothing was attached (shown dead, file not loaded).
IAgentView::LinkObject* AvCharAttachLink(CAvChar* view, u32 type, u32 key, u32 fileId, float scale, u32 flags);
void AvCharRemoveLink(CAvChar* view, u32 type, u32 key);
void AvCharRemoveLinksExcept(CAvChar* view, int atOnce, u32 keepType);
u32 AvCharLinkKey(CAvChar* view, u32 type, HModel model, u32 index);
// Trigger 21: the fading links of that type and key go.
void AvCharOnLinkFade(CAvChar* view, u32 type, u32 key);
u32 AvCharLinkCount(const CAvChar* view);

// A player's view on a map of a team type carries the team model.
void AvCharAttachTeamModel(CAvChar* view);

void AvCharShowNpcMarker(CAvChar* view, u32 markerId);
void AvCharHideNpcMarker(CAvChar* view);

// The pooled link records; freed at the views' shutdown.
void AvCharBodyShutdown();
