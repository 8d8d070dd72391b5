// The shell's frame classes on the game's controls: the connection status
// icon, the map image and the tabards.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameMsg.h"

// "DnStat": the connection's quality by colour, a download icon while data
// files come in, and a tip with the figures; 16 x 16.
int UiDnStatProc(const FrameMsgHdr* hdr, const void* msg, void* out);
enum : u32 {
    UI_ART_DNSTAT_ICONS = 277147,  // three 16 x 16 lights: good, medium, bad
    UI_ART_DNSTAT_ICONS_WIDTH = 64,
    UI_ART_DNSTAT_DOWNLOAD = 8976,  // 16 x 16: the download arrow
};
// Whether the icon may show the download icon; the game frame disallows it
// while a map loads. Switching it off ends the icon's download tracking.
void UiDnStatEnable(bool enable);
bool UiDnStatIsEnabled();
// The state a ping gives: 0 good (below 250 ms), 1 medium (below 750 ms), 2 bad,
// 3 unknown (no ping).
u32 UiDnStatStateFromPing(u32 lastPing, u32 averagePing);
// Whether the download icon shows: while enabled, a rate that changed, a
// change less than 3 s ago, or downloads pending.
bool UiDnStatDownloadShown(bool enabled, bool rateChanged, float idleSeconds, bool pending);
// The tip: the frame rate; the last and average ping when a ping is known;
// the server's address (null: none); the download rate (0: none).
void UiDnStatBuildTip(u32 perf, u32 lastPing, u32 averagePing, const wchar* address, u32 rate,
                      TGrowArray<wchar>* tip);

// UiMapImageProc: the picture of a map (create parameter: the map id in the
// pointer), square, under a caption.
enum : u32 {
    UI_MAP_IMAGE_STYLE_NO_CHROME = 0x1000,
    UI_MAP_IMAGE_STYLE_NO_CAPTION = 0x2000,
};
enum : u32 { UI_MAP_IMAGE_MSG_SET_MAP = 85 };  // map id in the msg pointer
enum : u32 {
    UI_MAP_IMAGE_CHILD_IMAGE = 0,
    UI_MAP_IMAGE_CHILD_CAPTION = 1,
};
// The picture of map 0, which its record does not name.
constexpr u32 UI_MAP_IMAGE_FILE_MAP0 = 164483;
// A map without a picture shows this colour.
constexpr u32 UI_MAP_IMAGE_MISSING_COLOR = 0xFFFF00FF;
int UiMapImageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The picture file of a map (0: none), and the material of a picture file;
// the caller closes it.
u32 UiMapImageFileId(u32 mapId);
HGrMaterial UiMapImageCreateMaterial(u32 fileId);

// UiTabardProc: a guild's cape, drawn 1:2 in the frame. Create parameter: a
// UiTabardCape or null; with UI_TABARD_STYLE_OWN_GUILD the own guild's cape
// instead, followed as it changes.
enum : u32 {
    UI_TABARD_STYLE_OWN_GUILD = 0x1000,
    UI_TABARD_STYLE_LOW_RES = 0x2000,
    UI_TABARD_STYLE_OVERLAY = 0x4000,
};
enum : u32 { UI_TABARD_MSG_SET_CAPE = 85 };  // const UiTabardCape*
// The overlay drawn over capes with UI_TABARD_STYLE_OVERLAY.
constexpr u32 UI_TABARD_OVERLAY_FILE = 107270;
struct GuildCape;
struct UiTabardCape {
    u32 firstWord;          // handed to the cape renderer; 0 for the own guild
    const GuildCape* cape;  // null: the default cape
};
int UiTabardProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The key of a shared cape: compared word by word.
enum : u32 {
    UI_TABARD_KEY_NO_CAPE = 0x1,
    UI_TABARD_KEY_LOW_RES = 0x2,
    UI_TABARD_KEY_OVERLAY = 0x4,
};
struct UiTabardKey {
    u32 firstWord;
    u32 flags;
    u32 cape[7];
};
static_assert(sizeof(UiTabardKey) == 36);
u32 HashKey36(const UiTabardKey& key);
// Ids count the controls that show a cape; 0 is never handed out.
u32 UiTabardAcquire(const UiTabardKey& key);
void UiTabardRelease(u32 tabardId);
// A new handle on the cape's material, made on first use; the caller closes it.
HGrMaterial UiTabardGetMaterial(u32 tabardId);
// The references an id holds (0 for a free id) and the records alive.
u32 UiTabardGetRefCount(u32 tabardId);
u32 UiTabardCount();
// The empty cache; the first acquire makes it, the program's exit frees it.
void UiTabardCacheInit();
// The picture's rectangle in a frame of dims: 1:2, as large as fits, centred.
FrameRect UiTabardPictureRect(FramePoint dims);
// The size the control asks for within the space offered.
FramePoint UiTabardMeasure(FramePoint offered);
