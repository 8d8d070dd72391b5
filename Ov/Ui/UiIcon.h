// Icon textures and the image lists of skill and file icons.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameDraw.h"

// Icon textures from small least-recently-used caches; each call hands out a
// new reference the caller closes (null where no icon could be made). Ids
// are nonzero.
HGrTexture UiIconGetItem(u32 itemId);
HGrTexture UiIconGetPvpItem(u32 pvpIndex, u32 second);
HGrTexture UiIconGetUnlock(u32 unlockIndex);
// An icon file's texture as icons load them; the caller closes it.
HGrTexture UiIconCreateFileTexture(u32 fileId);
// Drops an item's cached icon (its look changed); the notifying form tells
// the windows with UI_MSG_ICON_RELEASED.
void UiIconRelease(u32 itemId);
void UiIconReleaseAndNotify(u32 itemId);
// Frees every cached icon.
void UiIconShutdown();

// Skill icons in image lists of 56 x 56 cells: the icon in the first layer,
// the overlays of UI_ART_SKILL_OVERLAYS (frame, empty slot, elite border and
// two marks) in the second.
enum : u32 {
    UI_ART_SKILL_OVERLAYS = 104946,  // 256 x 128: five 56 x 56 overlays
    UI_ICON_SIZE = 56,
    UI_ICON_OVERLAYS = 5,
};
enum : u32 {
    UI_ICON_OVERLAY_FRAME = 0,
    UI_ICON_OVERLAY_EMPTY = 1,
    UI_ICON_OVERLAY_ELITE = 2,
    UI_ICON_OVERLAY_MARK_A = 3,
    UI_ICON_OVERLAY_MARK_B = 4,
};
// UiIconSetSkill's flags.
enum : u32 {
    UI_ICON_SKILL_DISABLED = 0x1,  // drained of colour
    UI_ICON_SKILL_UNKNOWN = 0x4,   // the unknown skill's icon in place of the skill's
    UI_ICON_SKILL_MARK_A = 0x8,
    UI_ICON_SKILL_MARK_B = 0x10,
};
// Makes the overlays' list; once, before the first icon is set.
void UiIconInitialize();
// A list for icons; small lists keep their first layer compressed. count is
// how many icons the caller expects: cells are made as they are written.
HFrameImageList UiIconCreateImageList(u32 count, bool small);
// Fills the image at index with a skill's icon (skill 0: an empty slot) and
// the overlays the flags ask for.
void UiIconSetSkill(HFrameImageList imageList, u32 index, u32 skillId, u32 flags);
// Fills the image at index with the icon of an archive file, framed.
void UiIconSetFile(HFrameImageList imageList, u32 index, const wchar* fileName);
