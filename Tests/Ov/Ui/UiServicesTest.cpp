// The UI's frame-rate limiter, its tuning profile and its small services, on
// the fake graphics device with the frame system and the preferences up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/GrTestLog.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeOsInput.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiTuning.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "UiFrameFixture.h"
#include "UiLocal.h"

namespace {

// With the preferences up and no "fps" option.
class UiServices : public UiFrameTest {
protected:
    void SetUp() override {
        UiFrameTest::SetUp();
        PrefInitialize();
        ParamSetValue(PARAM_VALUE_FPS, 0);
    }
    void TearDown() override {
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, 0);
        ParamSetValue(PARAM_VALUE_FPS, 0);
        UiFrameTest::TearDown();
    }
};

TEST_F(UiServices, FrameRateFollowsTheLimitTheDisplayAndTheOption) {
    struct Case {
        i32 fpsLimit;
        u32 refresh;  // the display's, 0: not reported (60 then)
        u32 vsync;
        u32 fpsOption;
        u32 request;
        u32 want;
    } cases[] = {
        {0, 0, 0, 0, 0, 400},     // no cap of the UI's own
        {1, 0, 0, 0, 0, 30},
        {2, 0, 0, 0, 0, 60},
        {3, 75, 0, 0, 0, 75},     // the display's refresh
        {3, 0, 0, 0, 0, 60},      // none reported: 60
        {0, 0, 0, 0, 10, 15},     // never below 15
        {0, 0, 0, 0, 1000, 400},  // nor above 400
        {1, 0, 0, 0, 20, 20},     // a cap only lowers
        {0, 60, 1, 0, 60, 0},     // vertical sync paces at the display's rate
        {0, 60, 1, 0, 0, 0},
        {0, 60, 1, 0, 59, 59},    // below the refresh the UI paces
        {0, 60, 0, 0, 60, 60},
        {1, 60, 1, 144, 10, 144},  // the option wins over everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.fpsLimit << " request " << c.request);
        PrefSetEnum(PREF_ENUM_FPS_LIMIT, c.fpsLimit);
        FakeGrDevice().metrics[0][GR_METRIC_DESKTOP_REFRESH] = c.refresh;
        FakeGrDevice().metrics[0][GR_METRIC_VSYNC] = c.vsync;
        ParamSetValue(PARAM_VALUE_FPS, c.fpsOption);
        EXPECT_EQ(UiComputeFrameRate(c.request), c.want);
    }
}

// A profile of "key = value" lines, UTF-16 with its byte-order mark, as a
// standalone file of the fake file layer.
std::u16string WriteProfile(const std::vector<std::pair<const char16_t*, const char16_t*>>& keys) {
    std::u16string text = u"\xFEFF";
    for (const auto& [key, value] : keys)
        text += std::u16string(key) + u" = " + value + u"\n";
    const std::u16string path = u"/ui/Tuning.txt";
    FakeStandalonePut(path, std::string((const char*)text.data(), text.size() * sizeof(char16_t)));
    return path;
}

TEST_F(UiServices, TuningKeepsTheDefaultOfEveryBadKey) {
    // Every key present and good.
    UiLoadTuning(WriteProfile({{u"GamepadAutorunCancelAngle", u"60"},
                               {u"GamepadCursorAccelerationTime", u"0.25"},
                               {u"GamepadCursorDiameter", u"48"},
                               {u"GamepadCursorSpeeds", u"0.5,2,3"},
                               {u"GameViewSwipeZoneUnitConfig", u"1,2,3,4,5"}})
                     .c_str());
    const UiTuning* t = UiGetTuning();
    EXPECT_NEAR(t->autorunCancelCos, 0.5f, 1e-6f);
    EXPECT_EQ(t->cursorAccelerationTime, 0.25f);
    EXPECT_EQ(t->cursorDiameter, 48u);
    EXPECT_EQ(t->cursorSpeeds[0], 0.5f);
    EXPECT_EQ(UiGetDefaultCursorSpeed(), 2.0f);
    EXPECT_EQ(t->swipeZone[4], 5.0f);
    EXPECT_EQ(t->cursorOverlaySize, 14u);  // absent: its default

    // Text, numbers that are not finite, a diameter no screen needs and a
    // list of the wrong length: each keeps its default, with a log line.
    LogLines log;
    UiLoadTuning(WriteProfile({{u"GamepadAutorunCancelAngle", u"wide"},
                               {u"GamepadCursorAccelerationTime", u"nan"},
                               {u"GamepadFlickThreshold", u"1e999"},
                               {u"GamepadCursorDiameter", u"4000000000"},
                               {u"GamepadCursorSpeeds", u"1,inf"},
                               {u"GameViewSwipeZoneUnitConfig", u"1,2,3,4"},
                               {u"CtlViewSwipeUnitConfig", u"1,2,x,4,5"},
                               {u"GameViewTapDragDistance", u"-3"},
                               {u"GameViewTapHoldTime", u"-0.5"}})
                     .c_str());
    EXPECT_NEAR(t->autorunCancelCos, std::cos(45 * 3.14159265f / 180), 1e-6f);
    EXPECT_EQ(t->cursorAccelerationTime, 0.5f);
    EXPECT_EQ(t->flickThreshold, 0.8f);
    EXPECT_EQ(t->cursorDiameter, 40u);
    EXPECT_EQ(t->cursorSpeeds[1], 1.0f);
    EXPECT_EQ(t->swipeZone[0], 3.0f);
    EXPECT_EQ(t->swipeZone[4], 1.0f);
    EXPECT_EQ(t->tapDragDistance, 3.0f);
    EXPECT_EQ(t->tapHoldTime, 0.2f);
    EXPECT_GE(log.Count(u"The profile string"), 8u);

    // A missing profile is named by its archive id and leaves the tuning as it was.
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_TUNING_FILE_ID, name);
    UiLoadTuning(name);
    EXPECT_EQ(log.Count(u"Frame: Failed to load form file 0x05d4ad"), 1u);
    EXPECT_EQ(t->cursorDiameter, 40u);
}

TEST_F(UiServices, CursorSpeedPreferenceRoundTrips) {
    for (float speed : {0.0f, 0.01f, 1.5f, 2.37f}) {
        const u32 pref = UiCursorSpeedToPref(speed);
        EXPECT_NEAR(UiCursorSpeedFromPref(pref), speed, 0.005f) << speed;
    }
    EXPECT_EQ(UiCursorSpeedToPref(1.5f), 151u);
}

TEST_F(UiServices, StateTerritoriesAndMockDevices) {
    // Nothing answers the state without a game frame.
    EXPECT_EQ(UiGetState(), UI_STATE_NONE);
    EXPECT_EQ(UiGetTerritoryTextId(-1), CONST_TEXT_ID_NONE);
    EXPECT_EQ(UiGetTerritoryTextId(-2), 2575u);
    EXPECT_EQ(UiGetTerritoryTextId(6), 2577u);
    EXPECT_EQ(UiGetTerritoryTextId(7), CONST_TEXT_ID_NONE);
    EXPECT_TRUE(UiFindMockDevice(u"sTEAMdECK"));
    EXPECT_FALSE(UiFindMockDevice(u"SteamDeckX"));
    EXPECT_FALSE(UiFindMockDevice(u""));
    EXPECT_TRUE(UiIsWikiUrl("https://wiki.orvane.example/Page"));
    EXPECT_FALSE(UiIsWikiUrl("https://www.orvane.example/wiki"));
}

// The icon of a skill for the account and the preferences: the alternate
// for the territories that see it, the high-definition one where the caller,
// the account and the player all allow it; each only where the record has one.
TEST_F(UiServices, SkillIconFollowsTerritoryAndHighDefinition) {
    constexpr u32 SKILL = 3435;  // the table's last
    constexpr u32 ICON = 100, ALT = 200, HD = 300;
    struct Case {
        i32 territory;
        bool alt;      // the record has an alternate icon
        bool hd;       // the record has a high-definition icon
        bool allowHd;  // the caller's
        bool feature;  // account feature HdUi
        bool flag;     // preference flag HdUi
        u32 want;
    } cases[] = {
        {0, true, true, false, true, true, ICON},
        {5, true, true, false, true, true, ALT},
        {6, true, false, false, false, false, ALT},
        {4, true, false, false, false, false, ICON},
        {7, true, false, false, false, false, ICON},
        {-2, true, false, false, false, false, ICON},
        {5, false, false, false, false, false, ICON},
        {0, true, true, true, true, true, HD},
        {5, true, true, true, true, true, HD},  // over the alternate
        {5, true, true, true, false, true, ALT},
        {5, true, true, true, true, false, ALT},
        {5, true, false, true, true, true, ALT},
        {0, false, false, true, true, true, ICON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "territory " << c.territory << " alt " << c.alt << " hd " << c.hd
                                        << " allow " << c.allowHd << " feature " << c.feature << " flag "
                                        << c.flag);
        SkillData& skill = FakeConstSkills()[SKILL] = {};
        skill.iconFileId = ICON;
        skill.iconAltFileId = c.alt ? ALT : 0;
        skill.iconHdFileId = c.hd ? HD : 0;
        FakeNetGameClientGet().accountTerritory = c.territory;
        FakeDownloadGet().featureMask = c.feature ? 1u << CLIENT_FEATURE_HD_UI : 0;
        PrefSetFlag(PREF_FLAG_HD_UI, c.flag);
        EXPECT_EQ(UiGetSkillIconFileId(SKILL, c.allowHd), c.want);
    }
    FakeConstSkills().clear();
    PrefSetFlag(PREF_FLAG_HD_UI, false);
    FakeDownloadGet() = {};
    FakeNetGameClientGet() = {};

    // Ids come from the servers: one past the table has no icon, and says so.
    LogLines log;
    EXPECT_EQ(UiGetSkillIconFileId(CONST_SKILLS, true), 0u);
    EXPECT_EQ(UiGetSkillIconFileId(~0u, false), 0u);
    EXPECT_EQ(log.Count(u"not in the skill table"), 2u);
    EXPECT_EQ(UiGetSkillIconFileId(0, true), 0u);  // a record without icons
    EXPECT_EQ(log.Count(u"not in the skill table"), 2u);
}

// The in-game context lives with the UI's: a new session key resets it and
// restarts the session's times; the same key, the zero key of a new context
// among them, changes nothing.
TEST_F(UiServices, UiContextCarriesTheGameContext) {
    FakeCalls().clear();
    UiContextCreate();
    EXPECT_TRUE(FakeGmContextExists());
    const u8 zero[16] = {};
    UiContextSetSessionKey(zero);
    const u8 first[16] = {1};
    TimeContextAdvance(5 * 60000);
    UiContextSetSessionKey(first);
    const u32 start = UiContextGet()->sessionStartMinutes;
    TimeContextAdvance(5 * 60000);
    UiContextSetSessionKey(first);
    EXPECT_EQ(UiContextGet()->sessionStartMinutes, start);
    const u8 second[16] = {2};
    UiContextSetSessionKey(second);
    EXPECT_EQ(UiContextGet()->sessionStartMinutes, start + 5);
    EXPECT_EQ(UiContextGet()->lastReminderMinutes, start + 5);
    UiContextDestroy();
    UiContextDestroy();  // without a context: nothing
    EXPECT_FALSE(FakeGmContextExists());
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"GmContextCreate", "GmContextReset", "GmContextReset",
                                                     "GmContextDestroy"}));
}

// A row of the font table as the registry takes it: its set, level, variant
// and cell, the archive names of its five Latin files, no file for the East
// Asian ranges, and the ranges' ends made inclusive.
TEST(UiFonts, RowsMapToTheirDefinitions) {
    const struct {
        u32 row, fontSet, level, variant, height, firstFileId;
    } cases[] = {
        {0, 0, 0, 0, 12, 359000},   // body text, regular
        {1, 0, 0, 1, 12, 359050},   // its emphasis, bold
        {32, 0, 4, 0, 26, 359035},  // body text at the largest level
        {7, 0, 0, 7, 52, 359135},   // the banner
        {39, 0, 4, 7, 97, 359160},
        {40, 1, 0, 0, 12, 359000},  // the East Asian sets share the Latin files
        {199, 8, 4, 7, 97, 359160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        UiFontDefinition font;
        UiFontDefinitionOf(c.row, &font);
        EXPECT_EQ(font.fontSet, c.fontSet);
        EXPECT_EQ(font.level, c.level);
        EXPECT_EQ(font.variant, c.variant);
        EXPECT_EQ(font.flags, 0u);
        EXPECT_EQ(font.extents[0], 2 * c.height);
        EXPECT_EQ(font.extents[1], c.height);
        EXPECT_EQ(font.baselineOffset, 0);
        for (u32 range = 0; range < CONST_GLYPH_RANGES; ++range) {
            if (range >= 5) {
                EXPECT_EQ(font.fileNames[range], nullptr) << range;
                continue;
            }
            wchar name[FILE_ID_PATH_CHARS];
            FileIdToPath(c.firstFileId + range, name);
            ASSERT_NE(font.fileNames[range], nullptr) << range;
            EXPECT_EQ(std::u16string(font.fileNames[range]), std::u16string(name)) << range;
        }
        const struct {
            u32 range, first, last;
        } ranges[] = {{0, 33, 126}, {4, 8208, 9834}, {5, 12288, 12319}, {12, 65281, 65510}};
        for (const auto& r : ranges) {
            EXPECT_EQ(font.ranges[r.range].first, r.first);
            EXPECT_EQ(font.ranges[r.range].last, r.last);
        }
    }
}

}  // namespace
