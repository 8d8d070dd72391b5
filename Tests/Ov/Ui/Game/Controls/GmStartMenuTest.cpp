// The start menu's items over the clients' fakes: which are listed, enabled
// and usable where, their names and keys, and where a desktop icon lands and
// is kept when it is dropped, made again and removed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

namespace {

constexpr u32 ALL_ITEMS = (1u << START_MENU_ITEMS) - 1;
constexpr u32 ICON_SIZE = 40;

constexpr u32 Items(std::initializer_list<u32> items) {
    u32 mask = 0;
    for (u32 item : items)
        mask |= 1u << item;
    return mask;
}

template <typename Rule>
u32 Mask(Rule rule) {
    u32 mask = 0;
    for (u32 item = 0; item < START_MENU_ITEMS; ++item)
        mask |= rule(item) ? 1u << item : 0;
    return mask;
}

std::vector<u32>& IconsMade() {
    static std::vector<u32> s_items;
    return s_items;
}

// The desktop icon's stand-in: a fixed size, and the item it was made for.
int IconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        IconsMade().push_back((u32)(unsigned_ptr)((const FrameMsgCreate*)msg)->createParam);
    if (hdr->msgId == FRAME_MSG_MEASURE) {
        *((const FrameMsgMeasure*)msg)->out = {ICON_SIZE, ICON_SIZE};
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

class GmStartMenu : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        FakeMissionCliGet() = {};
        FakeCharCliGet() = {};
        FakePartyCliGet() = {};
        FakeNetGameClientGet().steamDeck = false;
        FakeTextReset();
        FakeGmViewRows().clear();
        IconsMade().clear();
        BindKeys({});
    }
    void TearDown() override {
        FakeGmViewRows().clear();
        FrInput::TearDown();
    }
    // Every OS key stands for itself but those bound to a key action here.
    static void BindKeys(std::initializer_list<std::pair<u32, u32>> bindings) {
        u32 remap[KEYS];
        for (u32 key = 0; key < KEYS; ++key)
            remap[key] = key;
        for (const auto& [osKey, action] : bindings)
            remap[osKey] = action;
        FrameSetKeyRemap(KEYS, remap);
    }
    // The view's icon rows, built for every item.
    void RegisterIcons() {
        for (u32 item = 0; item < START_MENU_ITEMS; ++item) {
            GmWindowRow row = {};
            row.version = GM_WINDOW_ROW_VERSION;
            row.code = GM_WINDOW_START_MENU_ICON_FIRST + item;
            row.proc = IconProc;
            FakeGmViewRows()[row.code] = row;
        }
    }
    FrameId MakeParent(float w, float h) {
        const FrameId parent = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        FramePlace(parent, {0, 0}, {w, h});
        FrameLayoutPass();
        return parent;
    }
};

TEST_F(GmStartMenu, EachPlaceListsEnablesAndOffersItsItems) {
    struct Place {
        const char* name;
        u32 mapKind;
        bool observer, steamDeck, campaign5;
        u32 mapFlags, mapType, partyId;
        std::vector<u32> scoreRows;
        u32 listed, enabled, usable;
    };
    const Place places[] = {
        // An outpost, alone: no observer's leave item, no party window, no
        // scores, and the party search only once in a party.
        {"outpost", MISSION_MAP_OUTPOST, false, false, false, 0, 0, 0, {},
         ALL_ITEMS & ~Items({11, 13}), ALL_ITEMS & ~Items({16}), ALL_ITEMS & ~Items({11, 13, 14, 16})},
        {"outpost in a party", MISSION_MAP_OUTPOST, false, false, false, 0, 0, 7, {},
         ALL_ITEMS & ~Items({11, 13}), ALL_ITEMS & ~Items({16}), ALL_ITEMS & ~Items({11, 13, 16})},
        // A fifth-campaign game map of type 4 without scores on a Steam Deck,
        // with score rows the character client holds.
        {"campaign 5 game", MISSION_MAP_GAME, false, true, true, 0x80000, 4, 7, {3},
         ALL_ITEMS & ~Items({0, 11, 14}), ALL_ITEMS & ~Items({0, 1, 7, 9, 10, 14}),
         ALL_ITEMS & ~Items({0, 1, 7, 9, 10, 11, 14})},
        // Observing a scored match: the observer's own items only.
        {"observer", MISSION_MAP_GAME, true, false, false, 0x40000, 0, 0, {},
         ALL_ITEMS & ~Items({10, 14}), ALL_ITEMS & ~Items({0, 1, 2, 7, 10, 15}),
         ALL_ITEMS & ~Items({0, 1, 2, 7, 10, 14, 15})},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        FakeMissionCliGet().mapKind = place.mapKind;
        FakeMissionCliGet().observer = place.observer;
        FakeMissionCliGet().mapCampaign5 = place.campaign5;
        FakeMissionCliGet().mapFlags = place.mapFlags;
        FakeMissionCliGet().mapTypes = {{FakeMissionCliGet().map, place.mapType}};
        FakeNetGameClientGet().steamDeck = place.steamDeck;
        FakePartyCliGet().playerPartyId = place.partyId;
        FakeCharCliGet().scoreRows = place.scoreRows;
        EXPECT_EQ(Mask(StartMenuItemIsListed), place.listed);
        EXPECT_EQ(Mask(StartMenuItemIsEnabled), place.enabled);
        EXPECT_EQ(Mask(StartMenuItemIsUsable), place.usable);
    }
}

TEST_F(GmStartMenu, ItemsAreNamedAndKeyedByTheirTable) {
    const u32 texts[START_MENU_ITEMS] = {843, 844, 35893, 846, 847, 848, 69098, 849, 850,
                                         851, 852, 853, 854, 855, 47732, 856, 1151};
    const u32 keys[START_MENU_ITEMS] = {184, 138, 143, 135, 185, 186, 228, 139, 140,
                                        182, 194, 194, 141, 191, 191, 142, 189};
    const u32 prefs[START_MENU_ITEMS] = {38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 48, 49, 50, 50, 52, 53};
    for (u32 item = 0; item < START_MENU_ITEMS; ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(std::u16string(StartMenuItemGetText(item)), FakeTextId(texts[item]));
        EXPECT_EQ(StartMenuItemGetWindowPref(item), prefs[item]);
        u32 keyAction = 0, osKey = 0;
        StartMenuItemGetKey(item, &keyAction, &osKey);
        EXPECT_EQ(keyAction, keys[item]);
        EXPECT_EQ(osKey, KEYS);  // nothing bound to a key action
    }
    FakeMissionCliGet().mapCampaign5 = true;
    EXPECT_EQ(std::u16string(StartMenuItemGetText(2)), FakeTextId(78943));
    EXPECT_EQ(std::u16string(StartMenuItemGetText(1)), FakeTextId(844));
}

TEST_F(GmStartMenu, AKeySharedByItemsYieldsThemInTurnAndItsFirstBoundKey) {
    const struct {
        u32 keyAction;
        std::vector<u32> items;
    } cases[] = {{194, {10, 11}}, {191, {13, 14}}, {138, {1}}, {300, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyAction);
        std::vector<u32> items;
        u32 index = 0;
        for (u32 item; (item = StartMenuItemFromKey(c.keyAction, &index)) < START_MENU_ITEMS;)
            items.push_back(item);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(index, c.items.size());
    }
    // Key 194 as the view meets it: an observer gets the leave item, a
    // player the observe item.
    const auto firstUsable = [] {
        u32 index = 0;
        u32 item = StartMenuItemFromKey(194, &index);
        while (item < START_MENU_ITEMS && !StartMenuItemIsUsable(item))
            item = StartMenuItemFromKey(194, &index);
        return item;
    };
    EXPECT_EQ(firstUsable(), 10u);
    FakeMissionCliGet().observer = true;
    EXPECT_EQ(firstUsable(), 11u);
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakeMissionCliGet().observer = false;
    EXPECT_EQ(firstUsable(), START_MENU_ITEMS);  // observing from a game map needs an outpost
    // The first OS key in key order that the remap binds to the action.
    BindKeys({{60, 194}, {40, 194}});
    u32 osKey = 0;
    StartMenuItemGetKey(11, nullptr, &osKey);
    EXPECT_EQ(osKey, 40u);
    StartMenuItemGetKey(1, nullptr, &osKey);
    EXPECT_EQ(osKey, KEYS);
}

TEST_F(GmStartMenu, ADroppedIconAnchorsToItsNearestEdgesAndComesBackThere) {
    RegisterIcons();
    const FrameId parent = MakeParent(800, 600);
    const struct {
        FramePoint drop;
        u32 anchors;
        FramePosition position;
        PrefWindow stored;
    } cases[] = {
        // Near the left and bottom edges.
        {{10, 20}, FRAME_ANCHOR_LEFT | FRAME_ANCHOR_BOTTOM, {0, 10, 20, 50, 60}, {0x25, {10, 60, 50, 20}}},
        // Nearer the right edge than the left, and not nearer the centre line.
        {{750, 20}, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_BOTTOM, {0, 50, 20, 10, 60}, {0x31, {50, 60, 10, 20}}},
        // On the vertical centre line and near the top.
        {{380, 550}, FRAME_ANCHOR_TOP, {0, 20, 50, 20, 10}, {0x09, {20, 10, 20, 50}}},
        // Nearer the top and the right than either centre line.
        {{700, 500}, FRAME_ANCHOR_RIGHT | FRAME_ANCHOR_TOP, {0, 100, 100, 60, 60}, {0x19, {100, 60, 60, 100}}},
    };
    const u32 item = 13, code = GM_WINDOW_START_MENU_ICON_FIRST + item;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop.x);
        StartMenuIconMove(item, parent, code, c.drop);
        const FrameId icon = FrameGetChild(parent, code);
        ASSERT_TRUE(icon);
        FramePosition position;
        FrameGetPosition(icon, &position);
        EXPECT_EQ(position.anchorFlags, c.anchors);
        EXPECT_EQ((std::vector<float>{position.x1, position.y1, position.x2, position.y2}),
                  (std::vector<float>{c.position.x1, c.position.y1, c.position.x2, c.position.y2}));
        PrefWindow stored;
        PrefGetWindow(StartMenuItemGetWindowPref(item), &stored);
        EXPECT_EQ(stored.flags, c.stored.flags);
        EXPECT_EQ((std::vector<float>(stored.number, stored.number + 4)),
                  (std::vector<float>(c.stored.number, c.stored.number + 4)));
        // Made again from the preference, it takes the same position.
        StartMenuIconCreate(item, parent, code);
        const FrameId again = FrameGetChild(parent, code);
        ASSERT_TRUE(again);
        FramePosition restored;
        FrameGetPosition(again, &restored);
        EXPECT_EQ(restored.anchorFlags, c.anchors);
        EXPECT_EQ((std::vector<float>{restored.x1, restored.y1, restored.x2, restored.y2}),
                  (std::vector<float>{c.position.x1, c.position.y1, c.position.x2, c.position.y2}));
    }
    // The icon shares item 14's preference, and each icon was made for its item.
    EXPECT_EQ(StartMenuItemGetWindowPref(14), StartMenuItemGetWindowPref(item));
    EXPECT_EQ(IconsMade(), std::vector<u32>(8, item));
}

TEST_F(GmStartMenu, AnIconAnchoredRightKeepsItsDistanceWhenTheViewWidens) {
    RegisterIcons();
    const FrameId parent = MakeParent(800, 600);
    const u32 code = GM_WINDOW_START_MENU_ICON_FIRST + 4;
    StartMenuIconMove(4, parent, code, {750, 20});
    FramePlace(parent, {0, 0}, {1000, 600});
    FrameLayoutPass();
    FramePoint pos = {}, dims = {};
    FrameGetPlacement(FrameGetChild(parent, code), &pos, &dims, nullptr, nullptr);
    EXPECT_EQ(pos.x, 950);  // 10 from the right edge, as before
    EXPECT_EQ(pos.y, 20);
    EXPECT_EQ(dims.x, ICON_SIZE);
}

TEST_F(GmStartMenu, ARemovedIconIsHiddenAndAnUnbuiltOneIsNeverMade) {
    const FrameId parent = MakeParent(800, 600);
    const u32 code = GM_WINDOW_START_MENU_ICON_FIRST + 6;
    // Without the icon's window nothing is made and nothing stored.
    PrefWindow before;
    PrefGetWindow(StartMenuItemGetWindowPref(6), &before);
    StartMenuIconMove(6, parent, code, {10, 10});
    StartMenuIconCreate(6, parent, code);
    EXPECT_FALSE(FrameGetChild(parent, code));
    PrefWindow after;
    PrefGetWindow(StartMenuItemGetWindowPref(6), &after);
    EXPECT_TRUE(PrefWindowEqual(before, after));
    // Built, then removed: hidden in its preference, with no edges.
    RegisterIcons();
    StartMenuIconMove(6, parent, code, {10, 10});
    EXPECT_TRUE(StartMenuIconIsShown(6));
    StartMenuIconRemove(6, parent, code);
    EXPECT_FALSE(FrameGetChild(parent, code));
    EXPECT_FALSE(StartMenuIconIsShown(6));
    PrefGetWindow(StartMenuItemGetWindowPref(6), &after);
    EXPECT_EQ(after.flags, (u32)(PREF_WINDOW_OPEN | PREF_WINDOW_NO_PLACEMENT));
    EXPECT_EQ((std::vector<float>(after.number, after.number + 4)), (std::vector<float>{0, 0, 0, 0}));
    // A hidden preference gives a form-placed icon.
    StartMenuIconCreate(6, parent, code);
    FramePosition position;
    FrameGetPosition(FrameGetChild(parent, code), &position);
    EXPECT_EQ(position.anchorFlags, (u32)FRAME_ANCHOR_AUTO);
}

}  // namespace
