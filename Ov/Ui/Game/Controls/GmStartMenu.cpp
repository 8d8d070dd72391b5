// The start menu's items: what each is called, which key opens it, when it is
// offered and usable, and where its desktop icon sits.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

namespace {

// Bits that decide whether an item is listed.
enum : u32 {
    // List and enable bits share the one conditions word of an item, so no value may appear in
    // both enums.
    LIST_PRIVILEGED = 0x1,
    LIST_PRIVILEGED_OR_GM = 0x2,
    LIST_GAME_MAP = 0x10,
    LIST_NOT_OBSERVER = 0x80,
    LIST_OBSERVER = 0x100,
    LIST_OUTPOST = 0x200,
    LIST_NOT_STEAM_DECK = 0x4000,
};
// Bits that decide whether a listed item is enabled.
enum : u32 {
    ENABLE_NOT_MAP_TYPE_4 = 0x4,
    ENABLE_NOT_CAMPAIGN_5_GAME = 0x8,
    ENABLE_NOT_OBSERVER = 0x40,
    ENABLE_OUTPOST = 0x400,
    ENABLE_SCORED_GAME = 0x800,
    ENABLE_SCORE_MAP = 0x1000,
    ENABLE_SCORES = 0x2000,
};
constexpr u32 MAP_FLAG_SCORED = 0x40000;
constexpr u32 MAP_FLAG_NO_SCORES = 0x80000;
constexpr u32 MAP_TYPE_4 = 4;
constexpr TextId TEXT_SKILLS_CAMPAIGN_5 = 78943;

struct Item {
    TextId text;
    u32 keyAction;
    PrefId windowPref;
    u32 conditions;
};
// A row's place is its item number, and item n has its icon window at code 127 + n, so reordering
// rows breaks that pairing. Rows 10 and 11 share a key and a preference, but 0x480 holds
// LIST_NOT_OBSERVER and 0x100 is LIST_OBSERVER, so only one is listed at a time. Rows 13 and 14
// split the same way between game map and outpost.
constexpr Item ITEMS[START_MENU_ITEMS] = {
    {843, 184, 38, 0x4048},  {844, 138, 39, 0x48},  {35893, 143, 40, 0x40}, {846, 135, 41, 0},
    {847, 185, 42, 0},       {848, 186, 43, 0},     {69098, 228, 44, 0},    {849, 139, 45, 0x48},
    {850, 140, 46, 0},       {851, 182, 47, 0x4},   {852, 194, 48, 0x480},  {853, 194, 48, 0x100},
    {854, 141, 49, 0},       {855, 191, 50, 0x10},  {47732, 191, 50, 0x1200}, {856, 142, 52, 0x40},
    {1151, 189, 53, 0x2000},
};

// The range check for item numbers that callers pass in; StartMenuItemFromKey reads the table
// directly because its loop stays within bounds.
const Item& Get(u32 item) {
    ASSERTMSG(item < START_MENU_ITEMS, "item < START_MENU_ITEMS");
    return ITEMS[item];
}

bool IsGameMap() {
    return MissionCliGetMapKind() == MISSION_MAP_GAME;
}

bool IsScoredGame() {
    return IsGameMap() && (MissionCliGetMapFlags() & MAP_FLAG_SCORED);
}

bool HasScores() {
    u32 iterator = 0;
    return CharCliScoreEnum(&iterator) != 0;
}

// Each bit the item carries names a rule that must hold.
bool Holds(u32 bits, u32 bit, bool rule) {
    // A bit the item lacks makes its rule irrelevant: with bits 0x48, a false rule fails for 0x40
    // but passes for 0x80. An item with conditions 0 therefore passes everything.
    return !(bits & bit) || rule;
}

// The preference's flags name the edges its numbers measure from; a frame
// position names the same edges with other bits and keeps the vertical pair
// the other way round.
struct FlagPair {
    u32 pref;
    u32 anchor;
};
// Both conversions below walk this table, so a pair changed here changes loading and saving
// together.
constexpr FlagPair PREF_ANCHORS[] = {
    {PREF_WINDOW_NO_PLACEMENT, FRAME_ANCHOR_AUTO}, {PREF_WINDOW_H_FIRST, FRAME_ANCHOR_LEFT},
    {PREF_WINDOW_V_FIRST, FRAME_ANCHOR_TOP},       {PREF_WINDOW_H_SECOND, FRAME_ANCHOR_RIGHT},
    {PREF_WINDOW_V_SECOND, FRAME_ANCHOR_BOTTOM},
};

FramePosition PositionFromPref(const PrefWindow& window) {
    FramePosition position;
    // The loop only adds bits, so the flags must start at zero.
    position.anchorFlags = 0;
    for (const FlagPair& pair : PREF_ANCHORS) {
        if (window.flags & pair.pref)
            position.anchorFlags |= pair.anchor;
    }
    // The stored order is x1, y2, x2, y1. Numbers {10, 20, 30, 40} load as x1 10, y1 40, x2 30, y2
    // 20, and PrefFromPosition puts them back in the same order; change the two only together.
    position.x1 = window.number[0];
    position.y1 = window.number[3];
    position.x2 = window.number[2];
    position.y2 = window.number[1];
    return position;
}

PrefWindow PrefFromPosition(const FramePosition& position) {
    PrefWindow window = {PREF_WINDOW_OPEN, {position.x1, position.y2, position.x2, position.y1}};
    for (const FlagPair& pair : PREF_ANCHORS) {
        // The automatic anchor is skipped because its partner is PREF_WINDOW_NO_PLACEMENT, the
        // flag by which StartMenuIconIsShown takes an icon as absent.
        if (pair.anchor != FRAME_ANCHOR_AUTO && (position.anchorFlags & pair.anchor))
            window.flags |= pair.pref;
    }
    return window;
}

// The anchor of one axis: the near edge, the far edge when it is closer, and
// neither (centred) when the centre line is closer than both.
u32 NearestAnchor(float pos, float size, float parentSize, u32 nearAnchor, u32 farAnchor) {
    const float nearDistance = std::fabs(pos);
    const float farDistance = std::fabs(pos + size - parentSize);
    const float centreDistance = std::fabs(pos + size / 2 - parentSize / 2);
    const u32 anchor = farDistance < nearDistance ? farAnchor : nearAnchor;
    // With a parent of 1000 and a size of 50, position 100 gives the near edge (100 against 850
    // and 375), 900 the far edge (50), and 460 gives 0, as the centre is 15 away. On a tie the
    // near edge beats the far one, and an edge beats the centre.
    return std::fmin(nearDistance, farDistance) > centreDistance ? 0 : anchor;
}

// A fresh icon frame for the item at that code, or 0 while the icon's window
// is not built.
FrameId MakeIcon(u32 item, FrameId parent, u32 childCode) {
    const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_START_MENU_ICON_FIRST + item);
    if (!row || !row->proc)
        return 0;
    // The new frame takes the same child code, so the old one goes first. This comes after the row
    // check, so an existing icon stays when nothing can replace it.
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    // The item number itself travels in the create parameter's pointer; it is not an address to
    // read.
    return FrameCreate(parent, 0, childCode, row->proc, (void*)(unsigned_ptr)item, nullptr);
}

}  // namespace

u32 StartMenuItemGetWindowPref(u32 item) {
    return Get(item).windowPref;
}

CodedString StartMenuItemGetText(u32 item) {
    // Item 2 alone changes its name with the campaign; its key, preference and conditions stay
    // those of its row.
    const TextId text = item == 2 && MissionCliIsMapCampaign5() ? TEXT_SKILLS_CAMPAIGN_5 : Get(item).text;
    return TextFromId(text);
}

bool StartMenuItemIsListed(u32 item) {
    const u32 bits = Get(item).conditions;
    const bool privileged = MissionCliHasPrivilege();
    const u32 mapKind = MissionCliGetMapKind();
    const bool observer = MissionCliIsObserver();
    return Holds(bits, LIST_PRIVILEGED, privileged) &&
           Holds(bits, LIST_PRIVILEGED_OR_GM, privileged || MissionCliIsGameMaster()) &&
           Holds(bits, LIST_GAME_MAP, mapKind == MISSION_MAP_GAME) &&
           Holds(bits, LIST_OUTPOST, mapKind == MISSION_MAP_OUTPOST) && Holds(bits, LIST_OBSERVER, observer) &&
           Holds(bits, LIST_NOT_OBSERVER, !observer) && Holds(bits, LIST_NOT_STEAM_DECK, !GcPlatformIsSteamDeck());
}

// Tests only the enable bits, so an unlisted item can still pass; StartMenuItemIsUsable combines
// both tests.
bool StartMenuItemIsEnabled(u32 item) {
    const u32 bits = Get(item).conditions;
    return Holds(bits, ENABLE_SCORED_GAME, IsScoredGame()) &&
           Holds(bits, ENABLE_OUTPOST, MissionCliGetMapKind() == MISSION_MAP_OUTPOST) &&
           Holds(bits, ENABLE_NOT_OBSERVER, !MissionCliIsObserver()) &&
           Holds(bits, ENABLE_NOT_MAP_TYPE_4, MissionCliGetMapType(MissionCliGetMapId()) != MAP_TYPE_4) &&
           Holds(bits, ENABLE_SCORE_MAP, !(MissionCliGetMapFlags() & MAP_FLAG_NO_SCORES)) &&
           Holds(bits, ENABLE_SCORES, IsScoredGame() || HasScores()) &&
           Holds(bits, ENABLE_NOT_CAMPAIGN_5_GAME, !(IsGameMap() && MissionCliIsMapCampaign5()));
}

bool StartMenuItemIsUsable(u32 item) {
    if (!StartMenuItemIsListed(item) || !StartMenuItemIsEnabled(item))
        return false;
    return item != START_MENU_ITEM_PARTY_SEARCH || PartyCliGetPlayerPartyId() != 0;
}

void StartMenuItemGetKey(u32 item, u32* keyAction, u32* osKey) {
    const u32 action = Get(item).keyAction;
    if (keyAction)
        *keyAction = action;
    if (!osKey)
        return;
    // Starting the enumeration at 0 asks for the action's first key; KEYS stands for no key at
    // all.
    u32 enumIndex = 0;
    if (!FrameEnumOsKeys(action, &enumIndex, osKey))
        *osKey = KEYS;
}

u32 StartMenuItemFromKey(u32 keyAction, u32* index) {
    ASSERT(index);
    u32 matches = 0;
    for (u32 item = 0; item < START_MENU_ITEMS; ++item) {
        if (ITEMS[item].keyAction != keyAction)
            continue;
        // The index counts matches, not items. Action 194 with index 0 returns item 10 and leaves
        // 1, the next call returns item 11 and leaves 2, and a third returns START_MENU_ITEMS with
        // the index unchanged. Conditions are not checked here.
        if (matches++ == *index) {
            ++*index;
            return item;
        }
    }
    return START_MENU_ITEMS;
}

// Items that share a preference, such as 10 and 11, also share this answer and the saved place.
bool StartMenuIconIsShown(u32 item) {
    PrefWindow window;
    PrefGetWindow(Get(item).windowPref, &window);
    return !(window.flags & PREF_WINDOW_NO_PLACEMENT);
}

void StartMenuIconCreate(u32 item, FrameId parent, u32 childCode) {
    const PrefId pref = Get(item).windowPref;
    const FrameId icon = MakeIcon(item, parent, childCode);
    if (!icon)
        return;
    PrefWindow window;
    PrefGetWindow(pref, &window);
    const FramePosition position = PositionFromPref(window);
    FrameSetPosition(icon, &position);
}

void StartMenuIconMove(u32 item, FrameId parent, u32 childCode, FramePoint point) {
    const PrefId pref = Get(item).windowPref;
    const FrameId icon = MakeIcon(item, parent, childCode);
    if (!icon)
        return;
    // The anchor choice needs the icon's size, so the frame has to exist before it can be placed.
    const FramePoint size = FrameMeasureUnbounded(icon);
    const FrameRect client = FrameGetClientRect(parent);
    // Height is top minus bottom, so y grows upwards and the bottom is the near edge in the
    // vertical call below.
    const float parentW = client.right - client.left, parentH = client.top - client.bottom;
    const u32 anchors = NearestAnchor(point.x, size.x, parentW, FRAME_ANCHOR_LEFT, FRAME_ANCHOR_RIGHT) |
                        NearestAnchor(point.y, size.y, parentH, FRAME_ANCHOR_BOTTOM, FRAME_ANCHOR_TOP);
    FramePlaceAnchored(icon, point, size, anchors);
    FramePosition position;
    // The position is read back after placing, so that the numbers saved are those that belong to
    // the chosen anchors. If no icon could be made, the function has already returned and the old
    // preference stands.
    FrameGetPosition(icon, &position);
    PrefSetWindow(pref, PrefFromPosition(position));
}

void StartMenuIconRemove(u32 item, FrameId parent, u32 childCode) {
    const PrefId pref = Get(item).windowPref;
    if (const FrameId icon = FrameGetChild(parent, childCode))
        FrameDestroy(icon);
    // Written even when no icon frame existed, so the item counts as not shown from here on.
    PrefSetWindow(pref, {PREF_WINDOW_OPEN | PREF_WINDOW_NO_PLACEMENT, {0, 0, 0, 0}});
}
