// The pregame frame: its screens in turn and what they report, the slots of
// the account's characters and the one being created, the camera's presets,
// orbit, framing and mouse, and the chapter scene the preference picks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Frame/FrameLayout.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeUiPregame.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiServices.h"
#include "UiPregameFixture.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

UiChSummary Summary(u32 appearance) {
    UiChSummary summary;
    summary.appearance = appearance;
    summary.level = 3;
    return summary;
}

TEST_F(UiPregameTest, ASecondPregameIsFatal) {
    Create(true);
    EXPECT_DEATH(FrameCreate(m_parent, 0, 6, UiPregameProc, nullptr, nullptr), "!s_scene");
}

TEST_F(UiPregameTest, TheStateFollowsTheScreens) {
    Create(true);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_TRUE(Child(PREGAME_CHILD_DNSTAT));
    // The login is done: the login screen fades out and the selection opens.
    Send(PREGAME_MSG_LOGIN_DONE);
    EXPECT_FALSE(FrameIsEnabled(Child(PREGAME_CHILD_LOGIN)));
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_EQ(P()->m_cameraState, PREGAME_CAMERA_FREE);
    AddSlot(nullptr);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
    EXPECT_EQ(P()->m_cameraState, PREGAME_CAMERA_ORBIT);
    EXPECT_FALSE(FrameIsShown(Child(PREGAME_CHILD_SELECT)));
    // The choice's Back returns to the selection.
    Notify(PREGAME_CHILD_PVP_CHOICE, PVP_CHOICE_NOTIFY_BACK);
    EXPECT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
    EXPECT_TRUE(FrameIsShown(Child(PREGAME_CHILD_SELECT)));
    // A log-out from the selection: back to the login, with the servers left.
    PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 2);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_LOGOUT);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_LAST_LOGIN_METHOD), 0u);
    EXPECT_EQ(FakeNetGameClientGet().logouts, 1u);
    EXPECT_TRUE(P()->m_charSlots.empty());
    // The first login screen may still be fading out.
    while (const FrameId login = Child(PREGAME_CHILD_LOGIN))
        FrameDestroy(login);
    EXPECT_EQ(State(), UI_STATE_PREGAME);
}

TEST_F(UiPregameTest, ScreensReportToTheGameFrame) {
    Create(true);
    struct Case {
        u32 child, code, param;
        u32 parentCode, parentParam;
    };
    const Case login[] = {
        {PREGAME_CHILD_LOGIN, 7, 0, PREGAME_NOTIFY_LOGIN_DONE, 0},
        {PREGAME_CHILD_LOGIN, 8, 0, PREGAME_NOTIFY_ACCOUNT_CREATE, 0},
        {PREGAME_CHILD_LOGIN, 9, 5, PREGAME_NOTIFY_ACCOUNT_EDIT_ALT, 0},
    };
    for (const Case& c : login) {
        Notes().clear();
        Notify(c.child, c.code, c.param);
        ASSERT_EQ(Notes().size(), 1u) << c.code;
        EXPECT_EQ(Notes()[0].code, c.parentCode);
        EXPECT_EQ(Notes()[0].param, c.parentParam);
    }
    Send(PREGAME_MSG_LOGIN_DONE);
    const Case select[] = {
        {PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_PLAY, 0, PREGAME_NOTIFY_ACCOUNT_EDIT, 0},
        {PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_STORE, 4, PREGAME_NOTIFY_STORE, 4},
        {PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_PLAY_CHARACTER, 2, PREGAME_NOTIFY_PLAY, 2},
        {PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_ACCOUNT_NAME, 0, PREGAME_NOTIFY_ACCOUNT_NAME, 0},
    };
    for (const Case& c : select) {
        Notes().clear();
        Notify(c.child, c.code, c.param);
        ASSERT_EQ(Notes().size(), 1u) << c.code;
        EXPECT_EQ(Notes()[0].code, c.parentCode);
        EXPECT_EQ(Notes()[0].param, c.parentParam);
    }
    AddSlot(nullptr);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    Notes().clear();
    Notify(PREGAME_CHILD_PVP_CHOICE, PVP_CHOICE_NOTIFY_CHOSEN, 1);
    ASSERT_EQ(Notes().size(), 1u);
    EXPECT_EQ(Notes()[0].code, PREGAME_NOTIFY_CHAR_CREATE);
    EXPECT_EQ(Notes()[0].param, 1u);
}

TEST_F(UiPregameTest, ASlotOfTheListHoldsItsModelAndItsName) {
    Create(false);
    const CharacterInfo hero = Character(u"Ayla Stone", Summary(0));
    AddSlot(&hero);
    AddSlot(nullptr);
    ASSERT_EQ(P()->m_charSlots.size(), 2u);
    UiChModel* model = P()->m_charSlots[0].model;
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetModel(), nullptr);
    EXPECT_EQ(P()->m_charSlots[1].model, nullptr);

    // Selection by name focuses the scene on the slot; an unknown name does nothing.
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_SELECT, 0, (void*)u"Nobody");
    EXPECT_EQ(P()->m_selected, PREGAME_NONE);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_SELECT, 0, (void*)u"Ayla Stone");
    EXPECT_EQ(P()->m_selected, 0u);
    EXPECT_EQ(P()->m_scene->GetFocusModel(), model);

    PregameRename rename = {};
    StrCopy(rename.oldName, u"Ayla Stone", PREGAME_NAME_CHARS);
    StrCopy(rename.newName, u"Ayla Brook", PREGAME_NAME_CHARS);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_RENAME, 0, &rename);
    EXPECT_EQ(UiPregameFindSlot(P(), u"Ayla Brook"), 0u);

    // Hiding the selection forgets the selection until it shows again.
    Send(PREGAME_MSG_SHOW, 0u);
    EXPECT_EQ(P()->m_selected, PREGAME_NONE);
    EXPECT_EQ(P()->m_scene->GetFocusModel(), nullptr);
    Send(PREGAME_MSG_SHOW, 1u);
    EXPECT_EQ(P()->m_selected, 0u);

    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_REMOVE, 0, (void*)u"Ayla Brook");
    EXPECT_EQ(P()->m_charSlots[0].model, nullptr);
    EXPECT_EQ(P()->m_selected, PREGAME_NONE);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CLEAR_SLOTS);
    EXPECT_TRUE(P()->m_charSlots.empty());
}

TEST_F(UiPregameTest, ASummaryThatDoesNotDecodeIsLoggedAndTheSlotStays) {
    Create(false);
    CharacterInfo broken = {};
    StrCopy(broken.characterName, u"Old Timer", arrsize(broken.characterName));
    broken.summaryBytes = 0xFFFFFFFF;  // more than the record holds
    std::fill(std::begin(broken.summary), std::end(broken.summary), 0xEE);
    AddSlot(&broken);
    ASSERT_EQ(P()->m_charSlots.size(), 1u);
    EXPECT_NE(P()->m_charSlots[0].model, nullptr);
    const std::string line =
        "Character summary invalid for 'Old Timer'.  Please log in with this character to correct the problem.";
    EXPECT_NE(std::find(Log().begin(), Log().end(), line), Log().end());
}

TEST_F(UiPregameTest, WornItemsWaitForTheirFilesInStarterItems) {
    Create(false);
    FakeCompositeGet().kinds = {{501, 14}, {502, 17}};
    FakeCompositeGet().missingFiles = {{501, {90001}}};
    UiChSummary summary = Summary(0);
    summary.items = {{501, 3, 0}, {502, 4, 0}};
    const CharacterInfo hero = Character(u"Brann", summary);
    FakeCalls().clear();
    AddSlot(&hero);
    // The missing file is asked for; the model wears its chapter's starter items meanwhile.
    EXPECT_EQ(P()->m_listDeferred, std::vector<u32>{0});
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), "CompositeClearItems #1"), FakeCalls().end());
    EXPECT_EQ(std::count_if(FakeCalls().begin(), FakeCalls().end(),
                            [](const std::string& c) { return c.rfind("CompositeSetItem", 0) == 0; }),
              0);
    Timer(1);  // still missing
    EXPECT_EQ(P()->m_listDeferred, std::vector<u32>{0});
    // Once the files are there every worn item goes on, the flag-A kinds too.
    FakeCompositeGet().missingFiles.clear();
    FakeCalls().clear();
    Timer(1);
    EXPECT_TRUE(P()->m_listDeferred.empty());
    const std::vector<std::string> dressed = {"CompositeClearItems #1", "CompositeSetItem #1 501 3 0",
                                              "CompositeSetItem #1 502 4 0"};
    EXPECT_EQ(FakeCalls(), dressed);
}

TEST_F(UiPregameTest, ItemsOfFlagAKindsShowOnlyWithTheFlag) {
    Create(false);
    FakeCompositeGet().kinds = {{501, 14}, {502, 17}, {503, 19}, {504, 3}};
    UiChSummary summary = Summary(0);
    summary.items = {{501, 1, 0}, {502, 2, 0}, {503, 3, 0}, {504, 4, 0}};
    const CharacterInfo plain = Character(u"Plain", summary);
    summary.flagA = 1;
    const CharacterInfo flagged = Character(u"Flagged", summary);
    FakeCalls().clear();
    AddSlot(&plain);
    AddSlot(&flagged);
    std::vector<std::string> added;
    for (const std::string& call : FakeCalls()) {
        if (call.rfind("CompositeSetItem", 0) == 0)
            added.push_back(call);
    }
    const std::vector<std::string> expected = {"CompositeSetItem #1 501 1 0", "CompositeSetItem #2 501 1 0",
                                               "CompositeSetItem #2 502 2 0",
                                               "CompositeSetItem #2 503 3 0"};
    EXPECT_EQ(added, expected);
}

TEST_F(UiPregameTest, CreationGoesIntoTheFirstEmptySlotWhenTheChosenOneIsTaken) {
    Create(false);
    const CharacterInfo a = Character(u"Anna", Summary(0));
    const CharacterInfo b = Character(u"Bert", Summary(0));
    AddSlot(&a);
    AddSlot(nullptr);
    AddSlot(&b);
    AddSlot(nullptr);
    // No slot chosen yet: nothing begins.
    Send(PREGAME_MSG_CREATE_BEGIN);
    EXPECT_EQ(P()->m_charCreation, PREGAME_NONE);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 2);
    Send(PREGAME_MSG_CREATE_BEGIN);
    u32 slot = 0;
    Send(PREGAME_MSG_GET_CREATE_SLOT, nullptr, &slot);
    EXPECT_EQ(slot, 1u);
    ASSERT_NE(P()->m_charSlots[1].model, nullptr);
    EXPECT_EQ(UiChModel::GetFocus(), P()->m_charSlots[1].model);
    EXPECT_FALSE(FrameIsShown(Child(PREGAME_CHILD_PVP_CHOICE)));
    EXPECT_FALSE(FrameIsEnabled(Child(PREGAME_CHILD_SELECT)));

    // Cancelled: the choice shows again and the new model goes.
    Send(PREGAME_MSG_CREATE_CANCEL);
    EXPECT_EQ(P()->m_charCreation, PREGAME_NONE);
    EXPECT_EQ(P()->m_charSlots[1].model, nullptr);
    EXPECT_TRUE(FrameIsShown(Child(PREGAME_CHILD_PVP_CHOICE)));

    // A free slot chosen: that one.
    Notify(PREGAME_CHILD_PVP_CHOICE, PVP_CHOICE_NOTIFY_BACK);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 3);
    Send(PREGAME_MSG_CREATE_BEGIN);
    EXPECT_EQ(P()->m_charCreation, 3u);
}

// Create takes the selection's character away for the one to be made; back
// from the choice (at once, or after creation was cancelled) the selection
// has it again: Play is on and plays the character the player had picked,
// not the account's current one.
TEST_F(UiPregameTest, LeavingCreationGivesTheSelectionItsCharacterBack) {
    FakeMissionCliGet().pveChapterMask = FakeMissionCliGet().pvpChapterMask = 0x3F;
    FakeNetGameClientGet().characters = {Character(u"Anna", Summary(0)), Character(u"Bert", Summary(0))};
    FakeNetGameClientGet().upgrades[1] = 1;        // a free slot to create in
    FakeNetGameClientGet().accountTerritory = -1;  // no store
    m_pregame = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, 5, UiPregameProc, nullptr, u"Pregame");
    const FrameId select = Child(PREGAME_CHILD_SELECT);
    ASSERT_TRUE(select);
    const auto screen = [&](u32 code) { return FrameGetChild(select, code); };
    for (const bool created : {false, true}) {
        SCOPED_TRACE(created ? "creation cancelled" : "straight back");
        const UiChSelectorChosen bert{u"Bert", 0, 1};
        FrameNotifyParent(screen(UI_CH_SELECT_CHILD_SELECTOR), UI_CH_SELECTOR_NOTIFY_CHOSEN, 0, (void*)&bert);
        FrameNotifyParent(screen(UI_CH_SELECT_CHILD_CREATE), FRAME_NOTIFY_EX, 0, nullptr);
        ASSERT_EQ(State(), UI_STATE_PREGAME_CHAR_CREATE_PREPARE);
        if (created) {
            Send(PREGAME_MSG_CREATE_BEGIN);
            Send(PREGAME_MSG_CREATE_CANCEL);
        }
        Notify(PREGAME_CHILD_PVP_CHOICE, PVP_CHOICE_NOTIFY_BACK);
        ASSERT_EQ(State(), UI_STATE_PREGAME_CHAR_SELECT);
        EXPECT_EQ(P()->m_selected, 1u);
        const FrameId play = screen(UI_CH_SELECT_CHILD_PLAY);
        ASSERT_TRUE(FrameIsShown(play) && FrameIsEnabled(play));
        FakeNetGameClientGet().characterCalls.clear();
        FrameNotifyParent(play, FRAME_NOTIFY_EX, 0, nullptr);
        EXPECT_EQ(FakeNetGameClientGet().characterCalls, (std::vector<std::string>{"select Bert"}));
        // The player cancels the wait for the server's selection.
        NetCharacterSelectEvent cancelled{};
        cancelled.result = 1;
        EventTestPost(NET_EVENT_CHARACTER_SELECT, &cancelled, sizeof(cancelled));
        ASSERT_TRUE(FrameIsEnabled(select));
    }
}

// The character being made is lit as its grid cells are, by the shared
// character lights, in every scene: also in those whose own light zone lights
// the standing characters. The hold ends with creation.
TEST_F(UiPregameTest, TheCreationModelStandsInTheCharacterLightsInEveryScene) {
    Create(false);
    AddSlot(nullptr);
    for (u32 pref = 0; pref < 4; ++pref) {
        SCOPED_TRACE(pref);
        PrefSetValue(PREF_VALUE_PREGAME_SCENE, pref);
        Prepare(0.1f);
        const u32 sceneUsers = UiCharLightsGetUsers();
        Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
        Send(PREGAME_MSG_CREATE_BEGIN);
        Send(PREGAME_MSG_SET_CREATE_APPEARANCE, 0x42u);
        Prepare(0.1f);
        EXPECT_EQ(UiCharLightsGetUsers(), sceneUsers + 1);
        Send(PREGAME_MSG_CREATE_CANCEL);
        Prepare(0.1f);
        EXPECT_EQ(UiCharLightsGetUsers(), sceneUsers);
    }
}

TEST_F(UiPregameTest, CreationWithEverySlotTakenIsFatal) {
    Create(false);
    const CharacterInfo a = Character(u"Anna", Summary(0));
    AddSlot(&a);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    EXPECT_DEATH(Send(PREGAME_MSG_CREATE_BEGIN), "m_charCreation != \\(unsigned\\)-1");
}

TEST_F(UiPregameTest, TheCreationModelTakesItsLookAndItsHeight) {
    Create(false);
    AddSlot(nullptr);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    float height = -1;
    Send(PREGAME_MSG_GET_CREATE_HEIGHT, nullptr, &height);
    EXPECT_EQ(height, 0);
    Send(PREGAME_MSG_CREATE_BEGIN);
    FakeModelGet().boundHalfHeight = 36;
    FakeCompositeGet().scaleOf = [](u32) { return 1.0f; };
    Send(PREGAME_MSG_SET_CREATE_APPEARANCE, 0x42u);
    UiChModel* model = P()->m_charSlots[0].model;
    EXPECT_EQ(model->GetAppearance(), 0x42u);
    Send(PREGAME_MSG_GET_CREATE_HEIGHT, nullptr, &height);
    EXPECT_FLOAT_EQ(height, 72);
    const u32 equipment[2] = {1234, 5};
    Send(PREGAME_MSG_SET_CREATE_EQUIPMENT, equipment);
    EXPECT_EQ(model->GetSlotItem(5), 1234u);
    Send(PREGAME_MSG_FOCUS_CREATE, 1u);
    EXPECT_EQ(P()->m_selected, 0u);
    EXPECT_EQ(P()->m_scene->GetFocusModel(), model);
    Send(PREGAME_MSG_FOCUS_CREATE, 0u);
    EXPECT_EQ(P()->m_scene->GetFocusModel(), nullptr);
    // The screen heights of the head at both body scales, smaller first.
    Send(PREGAME_MSG_SET_CAMERA, PREGAME_CAMERA_FREE);
    float range[2] = {-9, -9};
    Send(PREGAME_MSG_GET_CREATE_SCREEN_RANGE, nullptr, range);
    EXPECT_LE(range[0], range[1]);
    EXPECT_NE(range[0], -9);
}

// The height slider stands beside the new character's top: while its body is
// not drawn and so has no size of its own, the screen range is that of a body
// of the framing's height, its builds apart, in the screen, smaller first.
TEST_F(UiPregameTest, TheScreenRangeOfACreationModelOfNoSizeYetIsThatOfTheFramedBody) {
    Create(false);
    AddSlot(nullptr);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    float range[2] = {-9, -9};
    Send(PREGAME_MSG_GET_CREATE_SCREEN_RANGE, nullptr, range);
    EXPECT_EQ(range[0], 0) << "no creation model yet";
    EXPECT_EQ(range[1], 0);
    Send(PREGAME_MSG_CREATE_BEGIN);
    float height = -1;
    Send(PREGAME_MSG_GET_CREATE_HEIGHT, nullptr, &height);
    ASSERT_EQ(height, 0) << "the body has no size yet";
    for (const u32 state : {PREGAME_CAMERA_TURN, PREGAME_CAMERA_FREE}) {
        Send(PREGAME_MSG_SET_CAMERA, state);
        Send(PREGAME_MSG_GET_CREATE_SCREEN_RANGE, nullptr, range);
        EXPECT_LT(range[0], range[1]) << state;
        EXPECT_GT(range[0], -1) << state;
        EXPECT_LT(range[1], 1) << state;
    }
}

struct Preset {
    u32 state;
    float pitch, distance, fov, yaw;
};

TEST_F(UiPregameTest, CameraPresetsSetTheTargets) {
    Create(true);
    UiPregame* p = P();
    p->m_yaw.target = 0.5f;
    // From the orbit each state starts from its preset; yaw changes only where it says.
    const Preset presets[] = {
        {PREGAME_CAMERA_TURN, 0.0190058f, 120.00001f, 1.3089970f, 0.5f},
        {PREGAME_CAMERA_CLOSE, 0.0190058f, 85, 0.8726647f, 0},
        {PREGAME_CAMERA_ORBIT, 0, 100, 1.3089970f, 0},
        {PREGAME_CAMERA_FREE, 0.0190058f, 100, 1.3089970f, 0},
    };
    for (const Preset& preset : presets) {
        Send(PREGAME_MSG_SET_CAMERA, preset.state);
        EXPECT_EQ(p->m_cameraState, preset.state);
        EXPECT_FLOAT_EQ(p->m_pitch.target, preset.pitch) << preset.state;
        EXPECT_FLOAT_EQ(p->m_distance.target, preset.distance) << preset.state;
        EXPECT_FLOAT_EQ(p->m_fov.target, preset.fov) << preset.state;
        EXPECT_FLOAT_EQ(p->m_yaw.target, preset.yaw) << preset.state;
    }
    // State 3 from another state keeps pitch, distance and yaw.
    p->m_pitch.target = 0.3f;
    p->m_distance.target = 200;
    p->m_yaw.target = 1;
    p->m_fov.target = 0.2f;
    Send(PREGAME_MSG_SET_CAMERA, PREGAME_CAMERA_FREE);
    EXPECT_FLOAT_EQ(p->m_pitch.target, 0.3f);
    EXPECT_FLOAT_EQ(p->m_distance.target, 200);
    EXPECT_FLOAT_EQ(p->m_yaw.target, 1);
    EXPECT_FLOAT_EQ(p->m_fov.target, 1.3089970f);
}

TEST_F(UiPregameTest, TheOrbitCameraCirclesThePlacement) {
    Create(true);
    UiPregame* p = P();
    p->m_pitch = {1, 0.5f, 0.1f, 0};
    p->m_yaw = {1, 0.3f, -1, 0};
    p->m_distance = {1, 100, 150, 0};
    p->m_offset = {1, {-50, 75}, {0, 35}, {0, 0}};
    Vec3 camera, lookAt;
    UiPregameGetCamera(p, false, &camera, &lookAt);
    EXPECT_NEAR(lookAt.x, -50 * std::sin(0.3f), 1e-4);
    EXPECT_NEAR(lookAt.y, -50 * std::cos(0.3f), 1e-4);
    EXPECT_NEAR(lookAt.z, -75, 1e-4);
    EXPECT_NEAR(camera.x, lookAt.x + 100 * std::cos(0.5f) * std::sin(0.3f), 1e-3);
    EXPECT_NEAR(camera.y, lookAt.y + 100 * std::cos(0.5f) * std::cos(0.3f), 1e-3);
    // The world's z points down: a camera above the look-at point has a smaller z.
    EXPECT_NEAR(camera.z, lookAt.z - 100 * std::sin(0.5f), 1e-3);
    UiPregameGetCamera(p, true, &camera, &lookAt);
    EXPECT_NEAR(lookAt.x, 0, 1e-4);
    EXPECT_NEAR(lookAt.z, -35, 1e-4);
    EXPECT_NEAR(camera.x, 150 * std::cos(0.1f) * std::sin(-1.0f), 1e-3);
    EXPECT_NEAR(camera.z, -35 - 150 * std::sin(0.1f), 1e-3);
}

TEST_F(UiPregameTest, AModelOfZeroHeightsIsFramedAsSeventyUnitsTall) {
    Create(false);
    const CharacterInfo hero = Character(u"Short", Summary(0));
    AddSlot(&hero);
    FakeModelGet().loaded = 0;  // its heights read as zeros
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_SELECT, 0, (void*)u"Short");
    UiPregame* p = P();
    EXPECT_EQ(p->m_modelHeight, 70);
    EXPECT_EQ(p->m_modelHeightMin, 70);
    EXPECT_EQ(p->m_modelHeightMax, 70);
    EXPECT_EQ(p->m_offset.target[0], 0);
    // The look-at height: half the model, or its top less half the view.
    EXPECT_GE(p->m_offset.target[1], 35);
    EXPECT_LE(p->m_offset.target[1], 70);
    // At the login the framing keeps the orbit's offset.
    Send(PREGAME_MSG_SET_CAMERA, PREGAME_CAMERA_ORBIT);
    EXPECT_EQ(p->m_offset.target[0], -50);
    EXPECT_EQ(p->m_offset.target[1], 75);
}

// The close-up is where faces and hair are chosen: the head stands under
// creation's step strip and title (the top 110 rows), not behind them.
TEST_F(UiPregameTest, TheCloseUpFramesTheHeadUnderCreationsStrip) {
    Create(false);
    const CharacterInfo hero = Character(u"Tall", Summary(0));
    AddSlot(&hero);
    FakeModelGet().boundHalfHeight = 40;
    FakeCompositeGet().scaleOf = [](u32) { return 1.0f; };
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_SELECT, 0, (void*)u"Tall");
    UiPregame* p = P();
    Prepare(0.1f);
    Prepare(0.1f);
    FrameLayoutPass();
    Send(PREGAME_MSG_SET_CAMERA, PREGAME_CAMERA_CLOSE);
    ASSERT_FLOAT_EQ(p->m_modelHeight, 80);
    // The head's top on the screen, seen from where the camera comes to rest.
    Vec3 camera, lookAt;
    UiPregameGetCamera(p, true, &camera, &lookAt);
    GrTransPush(GR_TRANS_PROJECTION);
    GrTransPush(GR_TRANS_VIEW);
    FrameSetProjection(m_pregame, p->m_fov.target, 48000, GR_PERSPECTIVE_VERTICAL);
    GrTransIdentity(GR_TRANS_VIEW);
    const Vec3 up{0, 0, -1};
    GrTransLookAt(GR_TRANS_VIEW, &camera, &lookAt, &up);
    Vec3 placement;
    p->m_scene->GetPlacement(&placement, nullptr);
    const Vec3 top{placement.x, placement.y, placement.z - 80};
    Vec2 screen;
    GrTransProjectPoint(&screen, &top);
    GrTransPop(GR_TRANS_PROJECTION, 1);
    GrTransPop(GR_TRANS_VIEW, 1);
    const FrameRect client = FrameGetClientRect(m_pregame);
    const float areaTop = 1 - 2 * 110 / (client.top - client.bottom);
    EXPECT_NEAR(screen.y, areaTop, 0.02f);
}

// Between two gatherings of its parts a body measures nothing; a frame then
// keeps the height it had, or the camera would swing to the fallback and back.
TEST_F(UiPregameTest, AFrameThatMeasuresNothingKeepsTheFramedHeight) {
    Create(false);
    const CharacterInfo hero = Character(u"Tall", Summary(0));
    AddSlot(&hero);
    FakeModelGet().boundHalfHeight = 40;
    FakeCompositeGet().scaleOf = [](u32) { return 1.0f; };
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_SELECT, 0, (void*)u"Tall");
    UiPregame* p = P();
    Prepare(0.1f);
    Prepare(0.1f);
    ASSERT_FLOAT_EQ(p->m_modelHeight, 80);
    const float lookAt = p->m_offset.target[1];
    FakeModelGet().loaded = 0;
    Prepare(0.1f);
    EXPECT_FLOAT_EQ(p->m_modelHeight, 80);
    EXPECT_EQ(p->m_offset.target[1], lookAt);
}

TEST_F(UiPregameTest, TheLoginOrbitTurnsByItselfAndTheMouseDoesNothing) {
    Create(true);
    UiPregame* p = P();
    ASSERT_EQ(p->m_cameraState, PREGAME_CAMERA_ORBIT);
    for (int i = 0; i < 10; ++i)
        Prepare(0.5f);
    EXPECT_NEAR(p->m_yaw.value, 0.05f, 1e-5);
    EXPECT_EQ(p->m_yaw.target, p->m_yaw.value);
    FrameMouseEvent drag = {};
    drag.x = 100;
    drag.y = 50;
    drag.buttonState = 1u << 2;
    Deliver(FRAME_MSG_MOUSE_DELTA, &drag);
    drag.buttonState = 1u << 1;
    Deliver(FRAME_MSG_MOUSE_DELTA, &drag);
    FrameMouseEvent wheel = {};
    wheel.wheelDelta = -240;
    Deliver(FRAME_MSG_WHEEL, &wheel);
    EXPECT_NEAR(p->m_yaw.value, 0.05f, 1e-5);
    EXPECT_EQ(p->m_pitch.value, 0);
    EXPECT_EQ(p->m_distance.value, 100);
    // Past pi the turn wraps.
    p->m_yaw.value = PI - 0.001f;
    Prepare(0.5f);
    EXPECT_NEAR(p->m_yaw.value, 0.004f - PI, 1e-4);

    // On the selection the mouse turns, tilts (within limits) and zooms (within limits).
    Send(PREGAME_MSG_LOGIN_DONE);
    p->m_yaw.value = 0;
    p->m_pitch.value = 0;
    drag.buttonState = 1u << 2;
    drag.x = 100;
    drag.y = -10000;
    Deliver(FRAME_MSG_MOUSE_DELTA, &drag);
    EXPECT_NEAR(p->m_yaw.value, 0.13962634f, 1e-5);
    EXPECT_FLOAT_EQ(p->m_pitch.value, 0.94247788f);
    Deliver(FRAME_MSG_WHEEL, &wheel);
    EXPECT_FLOAT_EQ(p->m_distance.value, p->m_distance.target);
    EXPECT_FLOAT_EQ(p->m_distance.target, 127.5f);
    drag.buttonState = 1u << 1;
    drag.y = 1;
    Deliver(FRAME_MSG_MOUSE_DELTA, &drag);
    EXPECT_FLOAT_EQ(p->m_distance.value, 85);
}

TEST_F(UiPregameTest, AScenePreferenceOfThreeOrMoreLoadsTheFourthChapter) {
    struct Case {
        u32 pref;
        u32 firstModel;  // the chapter's environment
        u32 models;      // its models and birds
    };
    const Case cases[] = {{0, 386733, 15}, {1, 386797, 15}, {2, 164364, 19}, {3, 301007, 9}};
    Create(true);
    for (const Case& c : cases) {
        FakeModelGet().createdFiles.clear();
        PrefSetValue(PREF_VALUE_PREGAME_SCENE, c.pref);
        EXPECT_EQ(P()->m_sceneIndex, c.pref);
        ASSERT_FALSE(FakeModelGet().createdFiles.empty()) << c.pref;
        EXPECT_EQ(FakeModelGet().createdFiles[0], c.firstModel) << c.pref;
        // The scene before is gone: only this one's models live.
        EXPECT_EQ(FakeModelLiveCount(), c.models) << c.pref;
    }
}

TEST_F(UiPregameTest, TheFirstChaptersCameraLeadsAtTheLogin) {
    PrefSetValue(PREF_VALUE_PREGAME_SCENE, 0);
    FakeModelGet().cameraPosition = {10, -20, 30};
    Create(true);
    const FrameMsgRender3d render{0.1f, {0, 0, 1, 1}};
    Deliver(FRAME_MSG_RENDER_3D, &render);
    EXPECT_EQ(P()->m_cameraPos.x, -10);
    EXPECT_EQ(P()->m_cameraPos.y, 20);
    EXPECT_EQ(P()->m_cameraTarget.y, 19);
    // Other states orbit the placement.
    Send(PREGAME_MSG_SET_CAMERA, PREGAME_CAMERA_FREE);
    Deliver(FRAME_MSG_RENDER_3D, &render);
    Vec3 camera, lookAt;
    UiPregameGetCamera(P(), false, &camera, &lookAt);
    EXPECT_EQ(P()->m_cameraPos.x, camera.x);
    EXPECT_EQ(P()->m_cameraPos.z, camera.z);
}

TEST_F(UiPregameTest, ASceneChangeWhileTheChoiceIsOpenWaitsUntilItCloses) {
    Create(false);
    AddSlot(nullptr);
    EXPECT_EQ(P()->m_sceneIndex, 3u);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    PrefSetValue(PREF_VALUE_PREGAME_SCENE, 1);
    EXPECT_EQ(P()->m_sceneIndex, 3u);
    Notify(PREGAME_CHILD_PVP_CHOICE, PVP_CHOICE_NOTIFY_BACK);
    EXPECT_EQ(P()->m_sceneIndex, 1u);
    // Outside the choice a change applies at once.
    PrefSetValue(PREF_VALUE_PREGAME_SCENE, 0);
    EXPECT_EQ(P()->m_sceneIndex, 0u);
}

TEST_F(UiPregameTest, ASceneOfAnotherTextureQualityRemakesTheCharacters) {
    PrefSetValue(PREF_VALUE_PREGAME_SCENE, 1);
    Create(false);
    const CharacterInfo hero = Character(u"Cara", Summary(0));
    AddSlot(&hero);
    // The selection screen, opened again, lists her from the account.
    FakeNetGameClientGet().characters = {hero};
    EXPECT_EQ(FakeModelGet().textureQuality, 0u);
    FakeCalls().clear();
    PrefSetValue(PREF_VALUE_PREGAME_SCENE, 2);
    EXPECT_EQ(FakeModelGet().textureQuality, 1u);
    ASSERT_NE(P()->m_charSlots[0].model, nullptr);
    // Its old composite went and a new one came, at the scene's place.
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), "CompositeCreatePlayer #2 3 0"), FakeCalls().end());
    EXPECT_EQ(FakeCompositeLivePlayers(), 1u);
    EXPECT_TRUE(Child(PREGAME_CHILD_SELECT));
}

TEST_F(UiPregameTest, AForwardedLoginGoesToTheLoginDialogOrRunsWithoutOne) {
    Create(true);
    wchar password[16] = u"secret";
    const PregameLoginForward forward{u"demo@orvane.example", password, 16, u"Ayla"};
    // The login screen has no dialog: the login runs by itself once the auth server is ready.
    Send(PREGAME_MSG_LOGIN_FORWARD, &forward);
    EXPECT_TRUE(FakeNetGameClientGet().portalCalls.empty());
    UiPregameLoginStop();
    // With a dialog the password is handed on and the start record's copy wiped.
    FrameCreate(Child(PREGAME_CHILD_LOGIN), 0, 10, [](const FrameMsgHdr* h, const void* m, void* o) {
        return FrameDefProc(h, m, o);
    }, nullptr, nullptr);
    Send(PREGAME_MSG_LOGIN_FORWARD, &forward);
    EXPECT_TRUE(std::all_of(std::begin(password), std::end(password), [](wchar c) { return c == 0; }));
}

TEST_F(UiPregameTest, TheGameBeingLeftReturnsToTheLogin) {
    Create(false);
    AddSlot(nullptr);
    Notify(PREGAME_CHILD_SELECT, PREGAME_SELECT_NOTIFY_CREATE, 0);
    const u32 leaving[2] = {1, 0};
    FrameBroadcastMessage(UI_MSG_GAME_LEAVING, leaving, nullptr);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
    EXPECT_FALSE(Child(PREGAME_CHILD_PVP_CHOICE));
    EXPECT_FALSE(Child(PREGAME_CHILD_SELECT));
    // A cancelled connection tells everyone the game is left, with nothing to leave.
    FrameBroadcastMessage(UI_MSG_CONNECT_CANCELLED, nullptr, nullptr);
    EXPECT_EQ(State(), UI_STATE_PREGAME_LOGIN);
}

}  // namespace

namespace {

TEST_F(UiPregameTest, TheMusicPlaysOnceItsFileIsThere) {
    Create(true);
    const std::string chime = "SndPlay " + SoundName(96693) + " 65";
    const std::string music = "SndPlay " + SoundName(134812) + " 67";
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), chime), FakeCalls().end());
    Timer(2);  // no archive holds it yet
    EXPECT_EQ(std::find(FakeCalls().begin(), FakeCalls().end(), music), FakeCalls().end());

    const std::u16string path = u"/pregame-test/Ov.dat";
    u32 error = 0;
    HArchive archive = FileArchiveOpen(path.c_str(), 0, &error, nullptr);
    ASSERT_NE(archive, nullptr);
    FakeArchivePut(FakeArchiveGet(path), 134812, 0, "music");
    // The default archive is the program's, set from its default context.
    const auto setDefault = [this](HArchive a) {
        PropContextSet(nullptr);
        FileArchiveSetDefault(a);
        PropContextSet(m_prop.Get());
    };
    setDefault(archive);
    Timer(2);
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), music), FakeCalls().end());
    setDefault(nullptr);
    HandleClose(archive);
    FakeArchiveReset();
}

}  // namespace
