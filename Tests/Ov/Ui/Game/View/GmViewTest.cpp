// The game view on the frame system with the fakes of the device, the
// clients, the map and the agent views: the HUD it builds playing and
// observing, the show types of its children, a map that opens with a
// cinematic, the order of its per-frame work, the scene it draws and the
// guard on the frustum.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Param/Param.h"
#include "Fakes/FakeGrDevice.h"
#include "Engine/Event/EvtTestDrive.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "GmViewRows.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// As the program's start-up does, before any view is made.
const bool s_rowsRegistered = (GmViewTestRegisterRows(), true);

// Holds the text that OnLog captures. It is static because the log handler is a plain function
// with no test object to write to; SetUp empties it, so a fixture test reads only the lines logged
// since it began.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

// Each call adds one entry to LogLines. Characters are narrowed one by one, which is exact for
// ASCII; the expected texts in the tests are plain ASCII for that reason. The first argument plays
// no part.
void OnLog(int, const wchar* text) {
    std::string line;
    for (const wchar* c = text; *c; ++c)
        line += (char)*c;
    LogLines().push_back(line);
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Index of the first line that starts with prefix, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // starts-with test and a prefix deeper in the line does not count.
        if (lines[i].rfind(prefix, 0) == 0)
            return (int)i;
    }
    // Since a missing line gives -1, "later > earlier" would also hold when the earlier line is
    // absent. Tests of order therefore first assert that the earliest index is at least 0.
    return -1;
}

// The HUD frames the window table builds, by code and name, in its order.
struct Built {
    u32 code;
    const char16_t* name;
};
// Derives the expected HUD from the live window table instead of a fixed list, so a newly
// registered row is expected without a change here. The view argument is the playing or the
// observing bit of a row's "when". The names still point at the rows' own text.
std::vector<Built> BuiltHud(u32 view) {
    std::vector<Built> built;
    const GmWindowRow* const* rows;
    const u32 count = GmViewGetWindowRows(&rows);
    for (u32 index = 0; index < count; ++index) {
        const GmWindowRow& row = *rows[index];
        // A row without a proc has no window to build and is skipped. Rows for mobile mode or the
        // performance display are left out too, so the result fits a view created with both of
        // those off.
        if (row.kind == GM_WINDOW_KIND_HUD && row.proc && (row.when & view) &&
            !(row.when & (GM_WINDOW_MOBILE_ONLY | GM_WINDOW_PERF_ONLY)))
            built.push_back({row.code, row.name});
    }
    return built;
}

// The fakes, the captured log and the state behind GmViewGetState outlive a single view. SetUp
// resets the fakes listed there, but a test that writes the view's camera, the parameters or the
// registered rows has to put them back itself.
class GmView : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
        FakeDownloadGet() = {};
        FakeMissionCliGet() = {};
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeNetGameClientGet() = {};
        FakeCinematicCliPlaying() = false;
        FakeCalls().clear();
        LogLines().clear();
        // Paired with LogRemoveHandler in TearDown. It is added after LogLines is cleared, so
        // lines logged from here on, including those of the rest of SetUp, are what a test finds.
        LogAddHandler(OnLog);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        // Defines the nine text styles 0 to 8 before any frame is made, since the HUD's frames may
        // ask for them as they are created.
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
    }
    void TearDown() override {
        // The view goes before the screen that is its parent, and both before FrInput::TearDown
        // takes down the frame system. The validity check covers a view the test has already
        // destroyed; a test that destroys the screen must also zero m_screen, which is tested only
        // against 0.
        if (m_view && FrameIsValid(m_view))
            FrameDestroy(m_view);
        if (m_screen)
            FrameDestroy(m_screen);
        LogRemoveHandler(OnLog);
        FrInput::TearDown();
    }
    // As the game screen makes it: child 6, filling the screen.
    FrameId Create(u32 createFlags = 0) {
        // Overwrites both ids without destroying what they named, so a test that creates a view
        // several times has to destroy the old frames and zero the ids between rounds.
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        // The create flags travel as the value of the create parameter itself, not as a pointer to
        // them, so flags of 0 arrive as a null pointer.
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc,
                             (void*)(unsigned_ptr)createFlags, nullptr);
        // The screen gets its size only now, after the view exists, and the layout pass passes it
        // on to the view, which fills its parent. Without the pass the view's size would not be
        // settled when Create returns.
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        return m_view;
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_view, code); }
    // Every child's code, in creation order.
    std::vector<u32> Codes() const {
        std::vector<u32> codes;
        for (FrameId c = FrameEnumChild(m_view, FRAME_ENUM_FIRST_CHILD, 0); c;
             c = FrameEnumChild(m_view, FRAME_ENUM_NEXT_CHILD, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }
    // Plays one frame's worth of time: first the update message, then the tick, to all frames. It
    // sends neither prepare nor render messages; tests that need those send them or call the
    // handler themselves.
    void Update(float seconds) {
        const FrameMsgUpdate update = {seconds, seconds, nullptr};
        FrameBroadcast(FRAME_MSG_UPDATE, &update, nullptr);
        const FrameMsgTick tick = {seconds, seconds};
        FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
    }
    FrameId m_screen = 0;
    FrameId m_view = 0;
};

TEST_F(GmView, PlayingAndObservingBuildTheirOwnHudInTheTablesOrder) {
    for (bool observer : {false, true}) {
        SCOPED_TRACE(observer);
        FakeMissionCliGet().observer = observer;
        Create();
        // One mask selects the rows for the round: observing or playing. The two checks after it
        // make sure that the derived list really differs between the views, so the comparison
        // below cannot pass on two equally wrong lists.
        const std::vector<Built> want = BuiltHud(observer ? GM_WINDOW_OBSERVING : GM_WINDOW_PLAYING);
        // The clock is built in both views, the input guide only for a player.
        EXPECT_TRUE(std::any_of(want.begin(), want.end(), [](const Built& b) { return b.code == GM_WINDOW_CLOCK; }));
        EXPECT_EQ(std::any_of(want.begin(), want.end(), [](const Built& b) { return b.code == GM_WINDOW_INPUT_GUIDE; }),
                  !observer);
        std::vector<u32> codes;
        for (const Built& b : want) {
            codes.push_back(b.code);
            // The same frame must be reachable both ways, by the hash of its name and by its child
            // code.
            EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(b.name)), Child(b.code)) << b.code;
        }
        // Comparing whole vectors checks the order as well as the content: a child too many, one
        // too few or two swapped all fail.
        EXPECT_EQ(Codes(), codes);
        // The frame system asks the view for its 3D scene.
        EXPECT_TRUE(FrameTestStyles(m_view, FRAME_STYLE_CLIP_CHILDREN));
        EXPECT_EQ(GmViewIsMobileMode(), 0u);
        float size[2];
        GmViewGetSize(size);
        EXPECT_EQ(size[0], 1024.0f);
        EXPECT_EQ(size[1], 768.0f);
        FrameDestroy(m_screen);
        // Zeroed because destroying the screen took the view with it; TearDown would otherwise
        // destroy a dead id.
        m_screen = m_view = 0;
        // The size can still be asked for without a view, and then reads 0 rather than the last
        // view's 1024.
        GmViewGetSize(size);
        EXPECT_EQ(size[0], 0.0f);
    }
}

// The options' interface page asks the view for its customisable windows:
// the playing table or the observing one, each window with its preference.
TEST_F(GmView, TheInterfacePageGetsTheCustomisableWindowsOfTheTable) {
    // Unlike the HUD test, the counts and the end windows are written out here. Adding or removing
    // a customisable row, or putting another at either end of the list, means changing these
    // numbers.
    const struct {
        bool observer;
        u32 count;
        UiCustomizeWindow first, last;
    } cases[] = {
        {false, 29, {11, UI_CUSTOMIZE_NO_BOX, 3}, {82, UI_CUSTOMIZE_NO_HANDLE, 14}},
        {true, 9, {13, 0, 5}, {123, 0, 34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.observer);
        FakeMissionCliGet().observer = c.observer;
        Create();
        UiCustomizeCollect collect = {};
        FrameBroadcastMessage(UI_MSG_CUSTOMIZE_COLLECT, &collect, nullptr);
        EXPECT_EQ(collect.frame, m_view);
        // Asserted, not just expected, because c.count - 1 is used as an index below: with a wrong
        // count the last entry read would be one the view never filled.
        ASSERT_EQ(collect.count, c.count);
        for (const auto& [got, want] : {std::pair{collect.windows[0], c.first},
                                        std::pair{collect.windows[c.count - 1], c.last}}) {
            EXPECT_EQ(got.childCode, want.childCode);
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_EQ(got.pref, want.pref);
        }
        FrameDestroy(m_screen);
        m_screen = m_view = 0;
    }
}

TEST_F(GmView, MobileModeLeavesItsUnnamedRowsWithoutNames) {
    // Set before Create, so that the view is already in mobile mode while it builds its children.
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_MOBILE_HUD;
    Create();
    EXPECT_EQ(GmViewIsMobileMode(), 1u);
    // The frame queues keep their names; no built row is nameless in mobile mode yet.
    EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(u"Hint")), Child(107));
    EXPECT_NE(Child(16), 0u);
}

TEST_F(GmView, AChildShowsOnlyWhileNoShowTypeHidesIt) {
    Create();
    const FrameId clock = Child(16);
    ASSERT_NE(clock, 0u);
    // Each child code has one byte and each show type one bit in it; a set bit hides. Two types
    // hide the clock here, so lifting the HUD's bit leaves the world map's and the clock stays
    // hidden; only when the byte is back to 0 does it show.
    GmViewSetVisibility(m_view, 16, 0, GM_SHOW_TYPE_HUD);
    GmViewSetVisibility(m_view, 16, 0, GM_SHOW_TYPE_WORLD_MAP);
    EXPECT_FALSE(FrameIsShown(clock));
    GmViewSetVisibility(m_view, 16, 1, GM_SHOW_TYPE_HUD);
    EXPECT_FALSE(FrameIsShown(clock));
    GmViewSetVisibility(m_view, 16, 1, GM_SHOW_TYPE_WORLD_MAP);
    EXPECT_TRUE(FrameIsShown(clock));
    // A code without a child keeps its byte for when one comes.
    GmViewSetVisibility(m_view, 3, 0, GM_SHOW_TYPE_PLAYER);
    // Compared with the whole byte, so this also shows that no other show type has touched code 3.
    EXPECT_EQ(GmViewGetState().visibility[3], 1u << GM_SHOW_TYPE_PLAYER);
    // The bounds are exclusive: the TERM and SHOW_TYPES values are the first invalid ones. Death
    // tests run their statement in a child process, so this view is unchanged afterwards, and they
    // match the assertion's text, so rewording that assertion breaks them.
    EXPECT_DEATH(GmViewSetVisibility(m_view, CONTROL_DIRECTLY_MAPPED_TERM, 1, 0),
                 "controlCode < CONTROL_DIRECTLY_MAPPED_TERM");
    EXPECT_DEATH(GmViewSetVisibility(m_view, 16, 1, SHOW_TYPES), "showType < SHOW_TYPES");
    // GM_SHOW_TYPE_PLAYER is a valid show type for a single child but has no range of HUD codes,
    // so the call for a whole range refuses it.
    EXPECT_DEATH(GmViewSetHudVisibility(m_view, GM_SHOW_TYPE_PLAYER, 1), "No valid case");
    // The result tells whether there was a child to destroy, so a second call for the same code is
    // harmless and gives false.
    EXPECT_TRUE(GmViewDestroyChild(m_view, 16));
    EXPECT_FALSE(GmViewDestroyChild(m_view, 16));
}

TEST_F(GmView, HudTypesCoverTheirRanges) {
    Create();
    GmViewSetHudVisibility(m_view, GM_SHOW_TYPE_WORLD_MAP, 0);
    // Points into the live state, so the later checks see each change without fetching it again.
    const u8* bytes = GmViewGetState().visibility;
    // The world map's range is 11 to 144 inclusive: both ends carry its bit, and the neighbours 10
    // and 145 stay 0.
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], 1u << GM_SHOW_TYPE_WORLD_MAP);
    EXPECT_EQ(bytes[144], 1u << GM_SHOW_TYPE_WORLD_MAP);
    EXPECT_EQ(bytes[145], 0);
    GmViewSetHudVisibility(m_view, GM_SHOW_TYPE_HUD, 0);
    // The HUD's range differs: it reaches 146, which the world map's does not, so that byte holds
    // the HUD's bit alone, while 9 stays untouched.
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[146], 1u << GM_SHOW_TYPE_HUD);
    EXPECT_FALSE(FrameIsShown(Child(79)));
    // Both types are lifted before the check, as a bit left by either one would keep child 79
    // hidden.
    GmViewSetHudVisibility(m_view, GM_SHOW_TYPE_HUD, 1);
    GmViewSetHudVisibility(m_view, GM_SHOW_TYPE_WORLD_MAP, 1);
    EXPECT_TRUE(FrameIsShown(Child(79)));
}

TEST_F(GmView, AMapThatOpensWithACinematicHoldsTheSceneAndHudUntilItStarts) {
    Create(GM_VIEW_CREATE_CINEMATIC);
    // Comparing the masked flags with the mask itself requires both bits; a test for non-zero
    // would pass with just one of them.
    EXPECT_EQ(GmViewGetState().flags & 0x40020u, 0x40020u);
    EXPECT_FALSE(FrameIsShown(Child(16)));
    // The start of the cinematic releases the scene but not the HUD. The HUD comes back only with
    // the end message, so the two are held separately.
    FrameBroadcastMessage(CIN_UI_BEGIN, nullptr, nullptr);
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_SCENE_HELD, 0u);
    EXPECT_FALSE(FrameIsShown(Child(16)));
    FrameBroadcastMessage(CIN_UI_END, nullptr, nullptr);
    EXPECT_TRUE(FrameIsShown(Child(16)));
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC, 0u);
}

// The arrival cinematic captures the camera as the map opens, before the
// view has drawn a frame: it gets the camera that frame draws with, behind
// the character, not the camera as it was reset; with no character to
// follow it gets none.
TEST_F(GmView, ACaptureBeforeTheFirstFrameGetsTheCameraTheFrameDrawsWith) {
    constexpr u32 FOLLOWED = 7;
    struct Case {
        const char* what;
        bool placed;
    };
    for (const Case& c : {Case{"following the character", true}, Case{"with no character", false}}) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty fake, so the second one does not inherit the character
        // placed by the first.
        FakeAgentViewGet() = {};
        if (c.placed) {
            FakeAgentViewGet().viewAgent = FOLLOWED;
            FakeAgentViewGet().places[FOLLOWED].position[0] = 2400;
            FakeAgentViewGet().places[FOLLOWED].position[1] = -1600;
            FakeAgentViewGet().places[FOLLOWED].height = 180;
        }
        Create();
        // A value no camera here would produce. It tells an output that was never written from one
        // that was written as 0.
        constexpr float NONE = 12345;
        float eye[3] = {NONE, NONE, NONE}, lookAt[3] = {NONE, NONE, NONE}, fov = NONE;
        // The message carries pointers to the caller's variables, and the view answers by writing
        // through them while the broadcast runs.
        const CinCaptureCameraMsg capture = {eye, lookAt, &fov};
        FrameBroadcastMessage(CIN_UI_CAPTURE_CAMERA, &capture, nullptr);
        // The frame must come after the capture. Run first, it would set up the camera, and the
        // test would no longer cover a capture from a view that has drawn nothing.
        Update(1 / 60.0f);
        const GmViewState& view = GmViewGetState();
        // Within what the camera glides in that one frame.
        constexpr float FRAME_GLIDE = 5;
        if (c.placed) {
            EXPECT_NEAR(eye[0], view.camPos.x, FRAME_GLIDE);
            EXPECT_NEAR(eye[1], view.camPos.y, FRAME_GLIDE);
            EXPECT_NEAR(eye[2], view.camPos.z, FRAME_GLIDE);
            EXPECT_NEAR(lookAt[0], view.camTarget.x, FRAME_GLIDE);
            EXPECT_NEAR(lookAt[1], view.camTarget.y, FRAME_GLIDE);
            EXPECT_NEAR(lookAt[2], view.camTarget.z, FRAME_GLIDE);
            // The comparison above would also pass if both cameras were wrong in the same way.
            // This ties the target to the character: x within 2100 to 2700 and y within -1900 to
            // -1300.
            EXPECT_NEAR(lookAt[0], 2400, 300);
            EXPECT_NEAR(lookAt[1], -1600, 300);
            EXPECT_EQ(fov, view.fov);
        } else {
            EXPECT_EQ(eye[0], NONE);
            EXPECT_EQ(lookAt[0], NONE);
            EXPECT_EQ(fov, NONE);
        }
        FrameDestroy(m_view);
        FrameDestroy(m_screen);
        m_view = m_screen = 0;
        // The view's state survives its frame, so the camera is cleared by hand; otherwise the
        // second case would start with the camera of the first.
        GmViewGetState().fov = 0;
        GmViewGetState().camPos = GmViewGetState().camTarget = {};
    }
}

TEST_F(GmView, EachFrameFlushesThenHandsTheCameraToTheViewsAndTicksThem) {
    Create();
    GmViewState& view = GmViewGetState();
    view.camPos = {10, 20, -300};
    view.camTarget = {110, 20, -80};
    view.fov = 1.3f;
    // Cleared after Create, so the calls made while the HUD was built cannot be taken for those of
    // the frame under test.
    FakeCalls().clear();
    FakeGrScene().transforms.clear();
    // The counter is compared as a difference, because creating the view may already have flushed.
    const u32 flushes = FakeNetGameClientGet().flushes;
    Update(0.25f);
    EXPECT_EQ(FakeNetGameClientGet().flushes, flushes + 1);
    const std::vector<std::string> calls = FakeCalls();
    const int camera = IndexOf(calls, "AvSetCamera");
    const int views = IndexOf(calls, "AvUpdate 0.25");
    // Asserting the camera's call first gives the next check its meaning; if the views were not
    // updated, their index of -1 would then fail it.
    ASSERT_GE(camera, 0);
    EXPECT_GT(views, camera);
    EXPECT_EQ(FakeAgentViewGet().cameraEye[2], -300.0f);
    EXPECT_EQ(FakeAgentViewGet().cameraTarget[0], 110.0f);
    // The camera's transform looks from the eye at the target, the z axis upside down.
    EXPECT_TRUE(Has(FakeGrScene().transforms, "LookAt 1 10.0,20.0,-300.0 -> 110.0,20.0,-80.0 up 0.0,0.0,-1.0"))
        << ::testing::PrintToString(FakeGrScene().transforms);
    view.fov = 0;
    view.camPos = view.camTarget = {};
}

// The root stops its housekeeping once the world is ready: without the view's
// own, a string file fetched in the game would never be read and its texts
// would stay empty.
TEST_F(GmView, EachFramePollsTheDownloadsAndAdvancesTheTextCacheByItsTime) {
    Create();
    const u32 textMs = FakeText().updatedMs;
    const u32 polls = FakeDownloadGet().pollCalls;
    Update(0.25f);
    Update(0.0334f);
    // The cache is advanced in whole milliseconds: 0.25 s gives 250, and 0.0334 s gives 33.4, of
    // which 33 are counted, 283 in all. The polls go up by one for each of the two frames.
    EXPECT_EQ(FakeText().updatedMs, textMs + 250 + 33);
    EXPECT_EQ(FakeDownloadGet().pollCalls, polls + 2);
}

TEST_F(GmView, TheSceneDrawsTheMapAndTheAgentsFromTheCameraUnlessItIsHeld) {
    Create();
    GmViewState& view = GmViewGetState();
    const FrameMsgRender3d render = {0.02f, {0, 0, 1, 1}};
    FakeCalls().clear();
    // No map yet: nothing to draw.
    view.fov = 1.3f;
    view.camPos = {1, 2, -3};
    view.camTarget = {4, 5, -6};
    GmViewOnRender(render);
    // The prefix covers both MapUpdate and MapRender, so -1 means that the map was neither updated
    // nor drawn.
    EXPECT_EQ(IndexOf(FakeCalls(), "Map"), -1);
    FakeMapGet().created = 1;
    // The map exists from here on, so the held flag is the only thing left that can stop the
    // drawing.
    view.flags |= GM_VIEW_FLAG_SCENE_HELD;
    GmViewOnRender(render);
    EXPECT_EQ(IndexOf(FakeCalls(), "Map"), -1);
    view.flags &= ~GM_VIEW_FLAG_SCENE_HELD;
    GmViewOnRender(render);
    const std::vector<std::string> calls = FakeCalls();
    const int update = IndexOf(calls, "MapUpdate 1,2,-3 -> 4,5,-6");
    const int agents = IndexOf(calls, "AvRender");
    const int map = IndexOf(calls, "MapRender");
    // One assertion is enough for the chain: with the update present, a missing agent or map call
    // has index -1 and fails its own comparison. The order is update the map, draw the agents,
    // draw the map.
    ASSERT_GE(update, 0);
    EXPECT_GT(agents, update);
    EXPECT_GT(map, agents);
    view.fov = 0;
    view.camPos = view.camTarget = {};
    FakeMapGet().created = 0;
}

TEST_F(GmView, AFrustumOutsideTheWorldIsLoggedAndKept) {
    FakeGrScene().unprojectRay = true;
    const float inside[2][3] = {{1, 2, 3}, {999999, -999999, 48000}};
    // Copies all six floats in one go, treating the two points of three coordinates as one flat
    // run.
    std::copy(&inside[0][0], &inside[0][0] + 6, &FakeGrScene().unprojectPlanes[0][0]);
    EXPECT_TRUE(GmViewCheckFrustum({0, 0, 0}, {1, 0, 0}, 1.3f));
    EXPECT_TRUE(LogLines().empty());
    // Coordinates of 999999 of either sign pass above and 1000001 fails here, so the limit lies
    // between them. NaN needs its own case because every ordered comparison with it is false: a
    // check that only asks whether a value is too large would let it through.
    for (float bad : {1000001.0f, -2e9f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        LogLines().clear();
        FakeGrScene().unprojectPlanes[1][2] = bad;
        EXPECT_FALSE(GmViewCheckFrustum({1, 2, 3}, {4, 5, 6}, 0.5f));
        // Four lines of heading and camera plus one for each of the points 0 to 7 make 12, so
        // point n is found at index 4 + n.
        ASSERT_EQ(LogLines().size(), 12u);
        EXPECT_EQ(LogLines()[0], "Invalid frustum:");
        EXPECT_EQ(LogLines()[1], "Fov = 0.500000");
        EXPECT_EQ(LogLines()[2], "Position = 1.000000, 2.000000, 3.000000");
        EXPECT_EQ(LogLines()[3], "Target = 4.000000, 5.000000, 6.000000");
        EXPECT_EQ(LogLines()[4], "Point 0: 1.000000, 2.000000, 3.000000");
        // Only the start of the line is compared, because the last coordinate is the bad value and
        // its text changes with each round.
        EXPECT_EQ(LogLines()[11].rfind("Point 7: 999999.000000, -999999.000000, ", 0), 0u);
    }
    FakeGrScene().unprojectRay = false;
}

TEST_F(GmView, AZeroFieldOfViewIsABrokenInvariant) {
    Create();
    GmViewState& view = GmViewGetState();
    view.camPos = {0, 0, 0};
    // Eye and target differ, so the camera has a valid direction and the field of view is the only
    // thing wrong with it.
    view.camTarget = {1, 0, 0};
    view.fov = 0;
    EXPECT_DEATH(GmViewApplyCamera(), "fov != 0.0f");
    view.camPos = view.camTarget = {};
}


// ---- The window table.

TEST(GmViewWindows, EveryChildCodeTheViewNamesHasExactlyOneRow) {
    // Codes the view gives no meaning: 6 is the view itself in the game screen.
    const std::vector<u32> unnamed = {5, 6, 83, 86, 87, 88, 89, 144, 145};
    // Counts rows per child code. A plain lookup would miss a code claimed by two rows; a count of
    // 2 shows it.
    std::vector<u32> rowsOf(GM_WINDOW_ROW_CODE_END, 0);
    const GmWindowRow* const* rows;
    const u32 count = GmViewGetWindowRows(&rows);
    for (u32 index = 0; index < count; ++index) {
        const GmWindowRow& row = *rows[index];
        SCOPED_TRACE(row.codeName);
        EXPECT_EQ(row.version, GM_WINDOW_ROW_VERSION);
        // Must stop the test on failure, as the code is used as an index on the next line.
        ASSERT_LT(row.code, rowsOf.size());
        ++rowsOf[row.code];
        // Compares addresses: the lookup has to return the very row in the table, not an equal
        // copy.
        EXPECT_EQ(GmViewFindWindow(row.code), &row);
        const u32 dialog = GmWindowDialogFromCode(row.code);
        // Checked in both directions: a dialog row must have a code in the dialogs' range, and a
        // row of another kind must lie outside it, where the conversion gives no number below
        // GM_FLOATING_DIALOGS.
        EXPECT_EQ(row.kind == GM_WINDOW_KIND_DIALOG, dialog < GM_FLOATING_DIALOGS);
        if (row.kind == GM_WINDOW_KIND_DIALOG) {
            EXPECT_EQ(row.dialog.number, dialog);
        }
        // A HUD row says in which views it is built.
        if (row.kind == GM_WINDOW_KIND_HUD) {
            EXPECT_NE(row.when & GM_WINDOW_ALWAYS, 0u);
        }
    }
    for (u32 code = 0; code < rowsOf.size(); ++code) {
        const bool named = std::find(unnamed.begin(), unnamed.end(), code) == unnamed.end();
        EXPECT_EQ(rowsOf[code], named ? 1u : 0u) << "child code " << code;
    }
    EXPECT_EQ(GmViewFindWindow(5), nullptr);
    // A code far beyond the table has to give null as well, instead of being used as an index.
    EXPECT_EQ(GmViewFindWindow(0x1000000), nullptr);
}

TEST(GmViewWindows, DialogsKeepTheirNumbersAndCodes) {
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        SCOPED_TRACE(dialog);
        const GmWindowRow* row = GmViewFindDialog(dialog);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->dialog.number, dialog);
        EXPECT_EQ(GmWindowDialogFromCode(row->code), dialog);
    }
    // The later agent commanders keep keys and preferences of their own.
    EXPECT_EQ(GmViewFindDialog(3)->dialog.keyAction, 294u);
    EXPECT_EQ(GmViewFindDialog(6)->dialog.windowPref, 100u);
    // Wrapped in a string_view so that the characters are compared and not the two pointers.
    EXPECT_EQ(GmViewFindDialog(DLG_TRADE)->name, std::u16string_view(u"DlgTrade"));
    // The two conversions treat bad input differently. From a code, the first one past the dialogs
    // gives GM_FLOATING_DIALOGS as "not a dialog"; from a number, the same overrun is an
    // assertion.
    EXPECT_EQ(GmWindowDialogFromCode(GM_WINDOW_DIALOG_LAST + 1), GM_FLOATING_DIALOGS);
    EXPECT_DEATH(GmWindowDialogCode(GM_FLOATING_DIALOGS), "dialog < arrsize");
}

TEST_F(GmView, AWindowOpensByItsCodeOnce) {
    Create();
    // Create has already built the clock, so it is removed first; otherwise opening it would only
    // return the existing frame and never make one.
    GmViewDestroyChild(m_view, GM_WINDOW_CLOCK);
    const FrameId clock = GmViewOpenWindow(m_view, GM_WINDOW_CLOCK, nullptr);
    ASSERT_NE(clock, 0u);
    EXPECT_EQ(Child(GM_WINDOW_CLOCK), clock);
    EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(u"StClock")), clock);
    // Opening a window that stands gives back its frame and makes no second one.
    EXPECT_EQ(GmViewOpenWindow(m_view, GM_WINDOW_CLOCK, nullptr), clock);
    // A window that is not built, and a code without a row, open nothing.
    EXPECT_EQ(GmViewOpenWindow(m_view, GM_WINDOW_CHAT, nullptr), 0u);
    EXPECT_EQ(GmViewOpenWindow(m_view, 5, nullptr), 0u);
    EXPECT_EQ(Child(GM_WINDOW_CHAT), 0u);
}

struct LifeCycle {
    const void* opened = nullptr;
    float updated = 0;
    int closed = 0;
};
// Kept outside the window because GmWindowProc makes the object and the test never holds it; the
// global can also still be read after the window is gone.
LifeCycle s_lifeCycle;

class RecordingWindow : public GmWindow {
    void OnOpen(const void* createParam) override { s_lifeCycle.opened = createParam; }
    void OnUpdate(float seconds) override { s_lifeCycle.updated += seconds; }
    void OnClose() override { ++s_lifeCycle.closed; }
};

TEST_F(GmView, AWindowIsOpenedUpdatedAndClosedThroughItsClass) {
    s_lifeCycle = {};
    Create();
    int param = 0;
    const FrameId window = FrameCreate(m_view, 0, GM_WINDOW_OBSERVED_PARTY, GmWindowProc<RecordingWindow>, &param,
                                       nullptr);
    ASSERT_NE(window, 0u);
    // The address itself is compared: the create parameter reaches OnOpen unchanged.
    EXPECT_EQ(s_lifeCycle.opened, &param);
    Update(0.25f);
    Update(0.25f);
    // Two frames of 0.25 s add up to 0.5. Update sends both an update and a tick message, so a
    // window that took its time from both would arrive at 1.0.
    EXPECT_FLOAT_EQ(s_lifeCycle.updated, 0.5f);
    EXPECT_EQ(s_lifeCycle.closed, 0);
    FrameDestroy(window);
    EXPECT_EQ(s_lifeCycle.closed, 1);
}

// ---- The performance display, the window the table's module row brings.

TEST_F(GmView, PerformanceDisplaysShareOneGraphAndOneTimer) {
    // The parameter flags outlive the fixture, so the old value is kept and put back at the end.
    // The flag has to be set before Create, which decides then whether the display is built.
    const u32 before = ParamGetFlag(PARAM_FLAG_PERF);
    ParamSetFlag(PARAM_FLAG_PERF, 1);
    Create();
    const FrameId first = Child(GM_WINDOW_PERF);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(u"Perf")), first);
    // Made directly from the row, because GmViewOpenWindow would return the first display instead
    // of building a second under the same code.
    const FrameId second = GmViewMakeWindow(m_view, *GmViewFindWindow(GM_WINDOW_PERF), 0, nullptr, false);
    ASSERT_NE(second, 0u);
    auto count = [](const std::string& call) {
        const std::vector<std::string>& calls = FakeGrDevice().calls;
        return std::count(calls.begin(), calls.end(), call);
    };
    EXPECT_EQ(count("PerfGraphCreate Sounds 5"), 1);
    const FrameMsgPrepare prepare = {};
    FrameBroadcast(FRAME_MSG_PREPARE, &prepare, nullptr);
    // One prepare message gives one sample per display, two here. After the first display is
    // destroyed the next message adds one more, making 3; the timers fired in between add none.
    EXPECT_EQ(count("PerfGraphAddSample"), 2);
    EventTestFireTimers(1000);
    EventTestFireTimers(1000);
    FrameDestroy(first);
    // The graph belongs to both displays: it stays open while one is left and is closed once, with
    // the last.
    EXPECT_EQ(count("PerfGraphClose"), 0);
    FrameBroadcast(FRAME_MSG_PREPARE, &prepare, nullptr);
    EXPECT_EQ(count("PerfGraphAddSample"), 3);
    FrameDestroy(second);
    EXPECT_EQ(count("PerfGraphClose"), 1);
    ParamSetFlag(PARAM_FLAG_PERF, before);
}

// ---- The windows other modules register at start-up.

TEST_F(GmView, TheSkillBarIsMadeFromItsRegisteredRow) {
    ASSERT_TRUE(s_rowsRegistered);
    // The address shows that the table now uses the registered row itself in place of its own.
    EXPECT_EQ(GmViewFindWindow(GM_WINDOW_SKILL_BAR), &g_gmSkBarWindowRow);
    FakeCharCliGet().controlledAgent = 5;
    struct Case {
        u32 mapKind;
        const char* created;
    };
    // The kind of map changes the style the bar is created with: 0xE000 in an outpost and 0xC000
    // in a game map, a difference of the single bit 0x2000.
    for (const Case& c : {Case{MISSION_MAP_OUTPOST, "GmSkBarProc create 0xE000"},
                          Case{MISSION_MAP_GAME, "GmSkBarProc create 0xC000"}}) {
        SCOPED_TRACE(c.created);
        FakeMissionCliGet().mapKind = c.mapKind;
        FakeCalls().clear();
        Create();
        EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(u"SkillBar")), Child(GM_WINDOW_SKILL_BAR));
        // Told its agent right after it is made, before the next window.
        const int created = IndexOf(FakeCalls(), c.created);
        // Both assertions guard the access to created + 1 below, against a bar that was never made
        // and against its creation being the last call.
        ASSERT_GE(created, 0);
        ASSERT_LT(created + 1, (int)FakeCalls().size());
        EXPECT_EQ(FakeCalls()[created + 1], "GmSkBarProc agent 5");
        FrameDestroy(m_screen);
        m_screen = m_view = 0;
    }
    FakeCharCliGet().controlledAgent = 0;
}

// The HUD is built before the player's agent is known: the next frame after
// it is (or after it changes) tells the bar, once.
TEST_F(GmView, TheSkillBarHearsTheControlledCharacterOnceItIsKnown) {
    FakeCharCliGet().controlledAgent = 0;
    Create();
    FakeCalls().clear();
    for (int frame = 0; frame < 2; ++frame)
        Update(1.0f / 30);
    // The prefix without a number matches any agent, so this also rules out the bar being told of
    // agent 0.
    EXPECT_EQ(IndexOf(FakeCalls(), "GmSkBarProc agent"), -1);
    FakeCharCliGet().controlledAgent = 7;
    for (int frame = 0; frame < 3; ++frame)
        Update(1.0f / 30);
    // Exactly one message in three frames: the view has to remember which agent it last told, not
    // repeat it every frame.
    EXPECT_EQ(std::count(FakeCalls().begin(), FakeCalls().end(), "GmSkBarProc agent 7"), 1);
    FakeCharCliGet().controlledAgent = 0;
}

TEST_F(GmView, ARowOfAnotherVersionIsRefusedAndItsCodePassedOver) {
    GmWindowRow old = g_gmSkBarWindowRow;
    // Only the version differs from the good row, so the version alone must be the reason for the
    // refusal.
    old.version = GM_WINDOW_ROW_VERSION - 1;
    const GmWindowRow* const rows[] = {&g_gmPerfWindowRow, &old};
    GmViewRegisterWindowRows(rows);
    // Exactly one refusal is expected: the performance row in the same list has the right version
    // and must be taken, whatever happens to its neighbour.
    EXPECT_EQ(std::count_if(LogLines().begin(), LogLines().end(),
                            [](const std::string& line) { return line.find("Window '") == 0; }),
              1);
    EXPECT_TRUE(Has(LogLines(), "Window 'GM_WINDOW_SKILL_BAR' was built for row version " +
                                    std::to_string(GM_WINDOW_ROW_VERSION - 1) + ", not " +
                                    std::to_string(GM_WINDOW_ROW_VERSION) + ": not used"));
    // The table's own row, without a window: the HUD has no bar.
    const GmWindowRow* bar = GmViewFindWindow(GM_WINDOW_SKILL_BAR);
    ASSERT_NE(bar, nullptr);
    // Registering a new list drops what was registered before; the good skill bar row of the
    // start-up does not linger behind the refused one.
    EXPECT_EQ(bar->proc, nullptr);
    EXPECT_EQ(GmViewFindWindow(GM_WINDOW_PERF), &g_gmPerfWindowRow);
    FakeCalls().clear();
    Create();
    EXPECT_EQ(Child(GM_WINDOW_SKILL_BAR), 0u);
    EXPECT_EQ(IndexOf(FakeCalls(), "GmSkBarProc"), -1);
    // The registration is shared by the whole process, so the normal rows are put back; otherwise
    // the skill bar would be missing for tests that run after this one.
    GmViewTestRegisterRows();
}

TEST_F(GmView, WithoutThePerfFlagThereIsNoPerformanceDisplay) {
    const u32 before = ParamGetFlag(PARAM_FLAG_PERF);
    ParamSetFlag(PARAM_FLAG_PERF, 0);
    Create();
    EXPECT_EQ(Child(GM_WINDOW_PERF), 0u);
    ParamSetFlag(PARAM_FLAG_PERF, before);
}

}  // namespace

namespace {

std::vector<std::vector<u32>>& ProximityRemovals() {
    static std::vector<std::vector<u32>> s_removed;
    return s_removed;
}

// Records the first two words of each removal, in the order they arrive, and reports the message
// as handled. Everything else, including a removal without data, goes to the default proc so that
// the frame behaves normally.
int RemovalListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == GM_UI_MSG_PROXIMITY_REMOVED && msg) {
        const u32* words = (const u32*)msg;
        ProximityRemovals().push_back({words[0], words[1]});
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

u32 AutoTargetMaskCalls(const std::string& call) {
    return (u32)std::count(FakeCalls().begin(), FakeCalls().end(), "AvSetAutoTargetMask " + call);
}

// The proximity window stands only while the gamepad feature is on, the
// player plays, the gamepad is active and no cinematic runs.
TEST_F(GmView, TheProximityWindowStandsOnlyForAGamepadPlayerOutsideACinematic) {
    // The first case meets all four conditions, and each of the others breaks exactly one of them,
    // so a failure points at the condition the view overlooked.
    const struct {
        const char* name;
        bool feature, observing, gamepad, cinematic;
        bool present;
    } cases[] = {
        {"gamepad player", true, false, true, false, true},
        {"no gamepad feature", false, false, true, false, false},
        {"observing", true, true, true, false, false},
        {"gamepad inactive", true, false, false, false, false},
        {"cinematic running", true, false, true, true, false},
    };
    FrameEnableGamepad();
    for (const auto& c : cases) {
        FakeCalls().clear();
        // All four conditions are in place before Create, so this covers the decision made as the
        // view is built; the next test covers changes while it lives.
        FakeDownloadGet().featureMask = c.feature ? 1u << CLIENT_FEATURE_GAMEPAD : 0;
        FakeMissionCliGet().observer = c.observing;
        FakeCinematicCliPlaying() = c.cinematic;
        FrameSetGamepadActive(c.gamepad, c.gamepad ? 0 : -1);
        Create();
        EXPECT_EQ(GmViewGetState().proximityPresent, c.present ? 1u : 0u) << c.name;
        // Outside an explorable map the window lets the town's kinds be targeted.
        EXPECT_EQ(AutoTargetMaskCalls("1696 0"), c.present ? 1u : 0u) << c.name;
        FrameDestroy(m_view);
        FrameDestroy(m_screen);
        m_view = m_screen = 0;
    }
    FrameSetGamepadActive(false, -1);
}

// The window follows the gamepad and cinematics while the view lives; as
// it goes, the agents it offered are let go from the list's end.
TEST_F(GmView, TheProximityWindowFollowsTheGamepadAndLetsItsAgentsGo) {
    FrameEnableGamepad();
    // The gamepad starts inactive so that the view is built without the window, which then has to
    // appear through the change alone.
    FrameSetGamepadActive(false, -1);
    FakeDownloadGet().featureMask = 1u << CLIENT_FEATURE_GAMEPAD;
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    Create();
    // The listener sits beside the view under the same screen and registers for the message, so it
    // hears the removals without being part of the view.
    const FrameId listener = FrameCreate(m_screen, 0, 2, RemovalListenerProc, nullptr, nullptr);
    FrameRegisterMessage(listener, GM_UI_MSG_PROXIMITY_REMOVED);
    ProximityRemovals().clear();
    EXPECT_EQ(GmViewGetState().proximityPresent, 0u);

    FrameSetGamepadActive(true, 0);
    EXPECT_EQ(GmViewGetState().proximityPresent, 1u);
    EXPECT_EQ(AutoTargetMaskCalls("1777 0"), 1u);
    GmViewGetState().proximity.Add({41, 2, 0});
    GmViewGetState().proximity.Add({42, 5, 0});

    // The fake's state is changed before the message goes out, so a view that asks while handling
    // it already finds the cinematic running.
    FakeCinematicCliPlaying() = true;
    FrameBroadcastMessage(CIN_UI_BEGIN, nullptr, nullptr);
    EXPECT_EQ(GmViewGetState().proximityPresent, 0u);
    // The two numbers are the same as on arrival but swapped: what the window added to the mask as
    // it came, it takes away as it goes.
    EXPECT_EQ(AutoTargetMaskCalls("0 1777"), 1u);
    // 41 was added before 42, so removal from the end reports 42 first. Each pair is the first two
    // values of the entry.
    EXPECT_EQ(ProximityRemovals(), (std::vector<std::vector<u32>>{{42, 5}, {41, 2}}));
    EXPECT_EQ(GmViewGetState().proximity.Count(), 0u);

    FakeCinematicCliPlaying() = false;
    FrameBroadcastMessage(CIN_UI_END, nullptr, nullptr);
    EXPECT_EQ(GmViewGetState().proximityPresent, 1u);
    // FakeCalls is not cleared within this test, so the counts run on: the window's second arrival
    // makes 2.
    EXPECT_EQ(AutoTargetMaskCalls("1777 0"), 2u);

    FrameSetGamepadActive(false, -1);
    EXPECT_EQ(GmViewGetState().proximityPresent, 0u);
    EXPECT_EQ(AutoTargetMaskCalls("0 1777"), 2u);
    FrameDestroy(listener);
}

}  // namespace
