// The game view's UI messages with the fakes of the clients, the agent views
// and the post-processing, on the frame system's stepped clock: the screen
// effects and the shakes, the trade button and what else the targets move,
// the error text's life, defeat and revival, the hint popup, and the texts
// the view writes to the chat log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameDraw.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCinematicCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakePostProc.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "GmViewRows.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiPlace.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace uimsgtest {

const bool s_rowsRegistered = (GmViewTestRegisterRows(), true);

constexpr u32 FOLLOWED = 2;
constexpr u32 OTHER = 7;
constexpr u32 OWN_PLAYER = 1;

std::vector<std::string>& LogLines() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnLog(int, const wchar* text) {
    std::string line;
    for (const wchar* c = text; *c; ++c)
        line += (char)*c;
    LogLines().push_back(line);
}

std::string Ascii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? (char)c : '#';
    return out;
}

// What the char client's chat line broadcast carried, as a window hears it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}
int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_CHAR_AGENT_CHAT) {
        const auto* chat = (const CharAgentChatMsg*)msg;
        Heard().push_back(std::to_string(chat->value) + " " + Ascii(chat->text) + " " + Ascii(chat->sender) + " " +
                          std::to_string(chat->agent) + " " + std::to_string(chat->reserved));
    }
    return FrameDefProc(hdr, msg, out);
}

// A trade window that says whether a trade is open.
u32 s_tradeOpen;
int TradeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == 86) {
        *(u32*)out = s_tradeOpen;
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A window that keeps the messages it gets: "<msg> <first word of the record>".
std::vector<std::string>& Got() {
    static std::vector<std::string> s_got;
    return s_got;
}
int RecorderProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == 85 || hdr->msgId == 90)
        Got().push_back(std::to_string(hdr->msgId) + " " + std::to_string(msg ? *(const u32*)msg : 0));
    return FrameDefProc(hdr, msg, out);
}

class GmViewUiMsg : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeTextReset();
        PrefInitialize();
        FakeMissionCliGet() = {};
        FakeMissionCliGet().playerId = OWN_PLAYER;
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        FakeGmDialogsGet() = {};
        FakeCinematicCliPlaying() = false;
        FakeCommCliGet() = {};
        FakePostProcReset();
        PostProcInit(0);
        Heard().clear();
        Got().clear();
        FakePartyCliGet() = {};
        LogLines().clear();
        LogAddHandler(OnLog);
        for (u32 style = 0; style <= 8; ++style)
            FrameDefineTextStyle(style, 0, 0, 0xFFFFFFFF, nullptr);
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        m_view = FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
        m_listener = FrameCreate(m_screen, 0, 2, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(m_listener, UI_MSG_CHAR_AGENT_CHAT);
        FramePlace(m_screen, {0, 0}, {1024, 768});
        FrameLayoutPass();
        FakeCalls().clear();
    }
    void TearDown() override {
        FrameDestroy(m_screen);
        LogRemoveHandler(OnLog);
        FrInput::TearDown();
    }
    void Place(u32 agent, float x, float y, float z) {
        FakeAgentViewGet().places[agent].position[0] = x;
        FakeAgentViewGet().places[agent].position[1] = y;
        FakeAgentViewGet().places[agent].position[2] = z;
    }
    void Broadcast(u32 msgId, const void* msg) { FrameBroadcastMessage(msgId, msg, nullptr); }
    std::vector<std::string> Chat() const {
        std::vector<std::string> lines;
        for (const FakeCommCli::Line& line : FakeCommCliGet().lines)
            lines.push_back(std::to_string(line.commType) + " " + Ascii(line.codedText));
        return lines;
    }
    bool Logged(const std::string& part) const {
        return std::any_of(LogLines().begin(), LogLines().end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    FrameId Child(u32 code) const { return FrameGetChild(m_view, code); }
    // One pass of the event loop on the stepped clock: the tick, then the
    // frame with its timers and fades.
    void Step(float seconds) {
        const u32 ms = (u32)(seconds * 1000 + 0.5f);
        u64 frameData = 0;
        EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
        EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, &frameData);
    }
    // The largest sideways step of the camera's eye from where it rests,
    // over many short frames: a jitter of amplitude a moves it up to a / 2.
    float JitterSeen(const std::function<void()>& shake) {
        Vec3 eye, target, rest;
        float fov;
        for (int frame = 0; frame < 300; ++frame)
            GmCamUpdate(0.05f, &rest, &target, &fov);
        shake();
        float most = 0;
        for (int frame = 0; frame < 400; ++frame) {
            GmCamUpdate(0.0001f, &eye, &target, &fov);
            most = std::max(most, std::fabs(eye.x - rest.x));
        }
        return most;
    }
    FrameId m_screen = 0;
    FrameId m_view = 0;
    FrameId m_listener = 0;
};

// Every effect but the first grows with the square of its strength, the
// ripple's frequency and speed stay; strength 0 ends the effects and a kind
// out of the table is dropped.
TEST_F(GmViewUiMsg, ScreenEffectsScaleTheirKindsRowByTheirStrength) {
    const struct {
        u32 kind;
        float strength;
        std::vector<std::string> calls;
    } cases[] = {
        {2, 0.5f,
         {"PostProcSetZoomBlur 0.15 1.0025", "PostProcSetTint 0.25 439500 1", "PostProcSetDistortion 0.0025 2.5757 0.5",
          "PostProcFadeIn 1"}},
        {0, 0.5f,
         {"PostProcSetZoomBlur 0.3 1.005", "PostProcSetTint 0.375 005cff 1", "PostProcSetDistortion 0.0075 3.4 2",
          "PostProcFadeIn 1"}},
        {6, 1.0f,
         {"PostProcSetZoomBlur 0.7 1.04", "PostProcSetTint 0.75 125fed 1", "PostProcSetDistortion 0.02 1.6 1",
          "PostProcFadeIn 1"}},
        {4, 0.0f, {"PostProcFadeOut 1"}},
        {9, 1.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        FakeCalls().clear();
        const CharScreenEffectMsg effect = {c.kind, c.strength};
        Broadcast(UI_MSG_CHAR_SCREEN_EFFECT, &effect);
        EXPECT_EQ(FakeCalls(), c.calls);
    }
    EXPECT_TRUE(Logged("screen effect 9"));
    // Without post-processing there is nothing to drive.
    FakePostProcReset();
    FakeCalls().clear();
    const CharScreenEffectMsg effect = {2, 0.5f};
    Broadcast(UI_MSG_CHAR_SCREEN_EFFECT, &effect);
    EXPECT_TRUE(FakeCalls().empty());
}

// A shake weakens by 0.0032 a unit of distance from the followed agent (the
// point's only across the ground) and does nothing once spent or when an
// agent has no view.
TEST_F(GmViewUiMsg, ShakesWeakenWithTheDistanceFromTheFollowedAgent) {
    FakeAgentViewGet().viewAgent = FOLLOWED;
    Place(FOLLOWED, 0, 0, -1000);
    Place(OTHER, 3000, 4000, -1000);
    struct Case {
        const char* what;
        bool atPoint;
        float strength;
        float x, y;
        u32 agent;
        float jitter;
    };
    const Case cases[] = {
        {"agent 5000 away", false, 20, 0, 0, OTHER, 4},
        {"spent", false, 10, 0, 0, OTHER, 0},
        {"agent without a view", false, 20, 0, 0, 99, 0},
        {"point 500 across", true, 20, 300, 400, 0, 18.4f},
        {"point beyond its reach", true, 1, 3000, 4000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GmCamReset();
        GmCamSetAgent(FOLLOWED);
        const float seen = JitterSeen([&] {
            if (c.atPoint) {
                CharFloatPairMsg shake = {c.strength, 0.25f, {}};
                std::memcpy(&shake.words[0], &c.x, sizeof(float));
                std::memcpy(&shake.words[1], &c.y, sizeof(float));
                Broadcast(UI_MSG_CHAR_CAMERA_JITTER_AT, &shake);
            } else {
                const AvCharShakeMsg shake = {c.strength, 0.25f, c.agent};
                Broadcast(AV_UI_MSG_CHAR_SHAKE, &shake);
            }
        });
        EXPECT_LE(seen, c.jitter / 2 + 1e-3f);
        EXPECT_GE(seen, c.jitter / 2 * 0.9f);
    }
    // Nobody followed: no shake.
    FakeAgentViewGet().viewAgent = 0;
    GmCamReset();
    GmCamSetAgent(FOLLOWED);
    EXPECT_EQ(JitterSeen([&] {
                  const AvCharShakeMsg shake = {20, 0.25f, OTHER};
                  Broadcast(AV_UI_MSG_CHAR_SHAKE, &shake);
              }),
              0.0f);
}

// The trade button offers a trade with another player's character that is
// no foe, while no trade is open.
TEST_F(GmViewUiMsg, TheTradeButtonShowsForAnotherPlayerWhileNoTradeIsOpen) {
    const FrameId trade = FrameCreate(m_view, 0, GmWindowDialogCode(54), TradeProc, nullptr, nullptr);
    const struct {
        const char* what;
        u32 target, player, allegiance, tradeOpen;
        bool shown;
    } cases[] = {
        {"another player", OTHER, 5, 1, 0, true},
        {"no target", 0, 5, 1, 0, false},
        {"no player's", OTHER, 0, 1, 0, false},
        {"the player", OTHER, OWN_PLAYER, 1, 0, false},
        {"a foe", OTHER, 5, 3, 0, false},
        {"a trade open", OTHER, 5, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAgentViewGet().chars[OTHER] = {};
        FakeAgentViewGet().chars[OTHER].playerId = c.player;
        FakeAgentViewGet().chars[OTHER].allegiance = c.allegiance;
        s_tradeOpen = c.tradeOpen;
        const AvTargetsMsg targets = {c.target, 1, 0, 0, 0, 0};
        Broadcast(AV_UI_TARGETS, &targets);
        EXPECT_EQ(GmViewGetState().visibility[GM_WINDOW_BTN_TRADE] == 0, c.shown);
    }
    FrameDestroy(trade);
}

// A manual target is the hover agent and ends the cursor's own pick; its
// change lets the camera's focus go; a game master in examine mode examines
// every new target.
TEST_F(GmViewUiMsg, TheTargetsMoveTheHoverTheCameraFocusAndExamineMode) {
    GmViewGetState().flags |= GM_VIEW_FLAG_CURSOR_MOVED;
    FakeAgentViewGet().target = OTHER;
    const AvTargetsMsg targets = {OTHER, 1, 0, 0, OTHER, 1};
    Broadcast(AV_UI_TARGETS, &targets);
    EXPECT_EQ(FakeAgentViewGet().hover, OTHER);
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_CURSOR_MOVED, 0u);
    EXPECT_TRUE(FakeCommCliGet().sent.empty());

    // Examine mode is a game master's: for anyone else the switch does nothing.
    Broadcast(UI_MSG_EXAMINE_TOGGLE, nullptr);
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_EXAMINE, 0u);
    EXPECT_TRUE(Chat().empty());
    FakeMissionCliGet().gameMaster = true;
    Broadcast(UI_MSG_EXAMINE_TOGGLE, nullptr);
    Broadcast(AV_UI_TARGETS, &targets);
    Broadcast(UI_MSG_EXAMINE_TARGET, nullptr);
    Broadcast(UI_MSG_EXAMINE_TOGGLE, nullptr);
    Broadcast(AV_UI_TARGETS, &targets);
    EXPECT_EQ(Chat(), (std::vector<std::string>{"10 #8[7:Examine mode enabled.]", "10 #8[7:Examine mode disabled.]"}));
    ASSERT_EQ(FakeCommCliGet().sent.size(), 2u);
    EXPECT_EQ(Ascii(FakeCommCliGet().sent[0].codedText), "/.examine 7");
    EXPECT_EQ(Ascii(FakeCommCliGet().sent[1].codedText), "/.examine 7");
    // Losing the game master's rights ends examine mode with the new bindings.
    Broadcast(UI_MSG_EXAMINE_TOGGLE, nullptr);
    FakeMissionCliGet().gameMaster = false;
    Broadcast(MISSION_UI_PLAYER_FLAGS, nullptr);
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_EXAMINE, 0u);
}

// The error text shows 1.5 s on the stepped clock, then fades out over
// 1.5 s and is gone; a new one starts the time over; other channels are not
// the view's.
TEST_F(GmViewUiMsg, TheErrorTextShowsForASecondAndAHalfThenFades) {
    const std::u16string text = TextFromId(5000);
    const CommLineMsg other = {10, text.c_str()};
    Broadcast(UI_MSG_COMM_LINE, &other);
    EXPECT_EQ(Child(GM_WINDOW_ERROR_TEXT), 0u);

    const CommLineMsg line = {7, text.c_str()};
    Broadcast(UI_MSG_COMM_LINE, &line);
    const FrameId shown = Child(GM_WINDOW_ERROR_TEXT);
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(FrameFindChildByName(m_view, StrHashI(u"TxtError")), shown);
    EXPECT_EQ(FrameGetLayer(shown), 1);
    u32 colour = 0;
    FrameSendMessage(shown, CTLTEXT_MSG_GET_COLOR, nullptr, &colour);
    EXPECT_EQ(colour, 0xFFFC423Bu);
    TGrowArray<wchar> coded;
    CtlTextGetCoded(shown, &coded);
    EXPECT_EQ(std::u16string(coded.Ptr()), text);

    Step(1.0f);
    // Another error restarts the time and replaces the text.
    Broadcast(UI_MSG_COMM_LINE, &line);
    const FrameId again = Child(GM_WINDOW_ERROR_TEXT);
    EXPECT_FALSE(FrameIsValid(shown));
    Step(1.4f);
    EXPECT_EQ(FrameGetOpacity(again), 1.0f);
    Step(0.2f);
    Step(0.75f);
    EXPECT_LT(FrameGetOpacity(again), 1.0f);
    EXPECT_GT(FrameGetOpacity(again), 0.0f);
    Step(0.8f);
    EXPECT_EQ(FrameGetOpacity(again), 0.0f);
    // The faded text goes with the next pass.
    Step(0.1f);
    EXPECT_EQ(Child(GM_WINDOW_ERROR_TEXT), 0u);

    // Server text that is not well formed never becomes a window.
    const CommLineMsg broken = {7, u"x"};
    Broadcast(UI_MSG_COMM_LINE, &broken);
    EXPECT_EQ(Child(GM_WINDOW_ERROR_TEXT), 0u);
    EXPECT_TRUE(Logged("an error text without a valid text"));
}

// Defeat greys the world in over 4 s, without the blur and ripple an
// earlier screen effect left, and turns the camera to the fallen; revival
// fades the effects out over 1 s and stops walking. An observer sees no post
// effects.
TEST_F(GmViewUiMsg, DefeatGreysTheWorldAndRevivalBringsItBack) {
    const CharScreenEffectMsg effect = {2, 0.8f};
    Broadcast(UI_MSG_CHAR_SCREEN_EFFECT, &effect);
    const CharScreenEffectMsg ended = {2, 0};
    Broadcast(UI_MSG_CHAR_SCREEN_EFFECT, &ended);
    FakeCalls().clear();
    Broadcast(AV_UI_MSG_CHAR_DYING_DONE, nullptr);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"PostProcSetZoomBlur 0 1", "PostProcSetDistortion 0 0 0",
                                                     "PostProcSetTint 0 000000 0.4", "PostProcFadeIn 4"}));
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_DEATH), 1u);
    FakeCalls().clear();
    Broadcast(AV_UI_MSG_CHAR_RESURRECTED, nullptr);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"PostProcFadeOut 1"}));
    EXPECT_EQ(GmCamGetMode(GM_CAM_MODE_DEATH), 0u);

    GmViewGetState().observing = 1;
    FakeCalls().clear();
    Broadcast(AV_UI_MSG_CHAR_DYING_DONE, nullptr);
    Broadcast(AV_UI_MSG_CHAR_RESURRECTED, nullptr);
    EXPECT_TRUE(FakeCalls().empty());
    GmViewGetState().observing = 0;
}

// A promotion's popup stands at code 296 in hint chrome: a plain offer in
// the middle of the view, the timed ones low on the left; a new one
// replaces the old and fades in over half a second.
TEST_F(GmViewUiMsg, TheHintPopupReplacesTheLastAndFadesIn) {
    const struct {
        u32 msgId;
        u32 style;
        FramePoint at;
    } cases[] = {
        {UI_MSG_PROMOTION_ENDED, 816, {(1024 - 350) / 2.0f, (768 - 128) / 2.0f}},
        {UI_MSG_PROMOTION_STARTED, 800, {25, 768 - 198}},
        {UI_MSG_PROMOTION_WARNING, 800, {25, 768 - 198}},
    };
    FrameId last = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msgId);
        const u32 words[4] = {3, 60, 0, 0};
        Broadcast(c.msgId, words);
        const FrameId popup = Child(296);
        ASSERT_NE(popup, 0u);
        EXPECT_NE(popup, last);
        if (last) {
            EXPECT_FALSE(FrameIsValid(last));
        }
        last = popup;
        EXPECT_TRUE(FrameTestStyles(popup, c.style));
        EXPECT_EQ(FrameTestStyles(popup, 816 & ~800) != 0, c.style == 816);
        FrameLayoutPass();
        const FrameRect rect = FrameGetFrameRect(popup);
        EXPECT_EQ(rect.left, c.at.x);
        EXPECT_EQ(rect.bottom, c.at.y);
        EXPECT_EQ(FrameGetOpacity(popup), 0.0f);
        Step(0.25f);
        EXPECT_GT(FrameGetOpacity(popup), 0.0f);
        Step(0.3f);
        EXPECT_EQ(FrameGetOpacity(popup), 1.0f);
    }
}

// NPC speech whose queue the player hid goes to the chat log as the
// speaker's line: {11, text, name, agent, 0}.
TEST_F(GmViewUiMsg, NpcSpeechOfAHiddenQueueGoesToTheChatLog) {
    const std::u16string text = TextFromId(6000);
    const std::u16string name = TextFromId(6001);
    GmViewSetVisibility(m_view, GM_WINDOW_NPC_DIALOGUE_2, 0, GM_SHOW_TYPE_PLAYER);
    const CharAgentDialogTextMsg first = {OTHER, name.c_str(), text.c_str(), 0, 0};
    Broadcast(UI_MSG_CHAR_AGENT_DIALOG_TEXT, &first);
    // The other queue is shown: its line stays out of the chat log.
    const CharAgentDialogTextMsg second = {OTHER, name.c_str(), text.c_str(), 0, 1};
    Broadcast(UI_MSG_CHAR_AGENT_DIALOG_TEXT, &second);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"11 #6000 #6001 7 0"}));
}

// The texts the view writes to the chat log, from heroes, guilds and
// parties; a record the view cannot read is dropped with a log line.
TEST_F(GmViewUiMsg, HeroGuildAndPartyNewsBecomeChatLines) {
    FakeCharCliGet().agentNames[OTHER] = u"Koss";
    HeroActive hero = {30, OTHER, 0, 1, {}, 0};
    Broadcast(UI_MSG_HERO_AI_MODE, &hero);
    hero.agent = 99;
    hero.aiMode = 2;
    Broadcast(UI_MSG_HERO_AI_MODE, &hero);
    hero.aiMode = 3;
    Broadcast(UI_MSG_HERO_AI_MODE, &hero);
    Broadcast(UI_MSG_HERO_AI_MODE, nullptr);

    GuildCliInvite invite = {};
    std::u16string(u"Wardens").copy(invite.guildName, GUILD_NAME_CHARS);
    std::u16string(u"WRD").copy(invite.tag, GUILD_TAG_CHARS);
    for (u32 kind : {GUILD_INVITE_GUILD, GUILD_INVITE_GUEST, GUILD_INVITE_MEMBER, GUILD_INVITE_KINDS}) {
        invite.kind = kind;
        const GuildCliUiInvite added = {&invite};
        Broadcast(UI_MSG_GUILD_INVITE_ADDED, &added);
    }
    const std::u16string notice = TextFromId(7000);
    const PartyUiResult result = {0, notice.c_str()};
    Broadcast(PARTY_UI_NOTICE, &result);

    EXPECT_EQ(Chat(), (std::vector<std::string>{
                          "11 #1643[10:#8[7:Koss]][11:#56360]",
                          "11 #1643[10:#3][11:#56361]",
                          "10 #32919[7:Wardens]",
                          "10 #1844[7:WRD][8:Wardens]",
                          "10 #32920[7:WRD][8:Wardens]",
                          "7 #7000",
                      }));
    EXPECT_TRUE(Logged("hero mode 3"));
    EXPECT_TRUE(Logged("a hero's mode without its hero"));
    EXPECT_TRUE(Logged("a guild invitation without its record"));
}

// The gadget client's agent texts have no window in the view: one log line,
// no assertion.
TEST_F(GmViewUiMsg, AGadgetsAgentTextIsDroppedWithALogLine) {
    const u32 words[4] = {1, 2, 3, 4};
    Broadcast(GADGET_UI_AGENT_TEXT, words);
    EXPECT_TRUE(Logged("gadget"));
}

// The preferences the view follows as they change.
TEST_F(GmViewUiMsg, FlagPreferencesTurnTheViewsFlagsAndOptions) {
    const struct {
        PrefId pref;
        u32 value;
        u32 flag;
        bool set;
    } cases[] = {
        {21, 0, GM_VIEW_FLAG_PREF21_OFF, true},  {21, 1, GM_VIEW_FLAG_PREF21_OFF, false},
        {23, 0, GM_VIEW_FLAG_PREF23_OFF, true},  {23, 1, GM_VIEW_FLAG_PREF23_OFF, false},
        {89, 1, GM_VIEW_FLAG_HIGHLIGHT_A, true}, {90, 1, GM_VIEW_FLAG_HIGHLIGHT_B, true},
        {89, 0, GM_VIEW_FLAG_HIGHLIGHT_A, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pref);
        const PrefUiMsg pref = {c.pref, c.value};
        Broadcast(PREF_UI_MSG_FLAG, &pref);
        EXPECT_EQ((GmViewGetState().flags & c.flag) != 0, c.set);
    }
    // The hero bars ask whether actions are held back.
    u32 held = 0;
    FrameBroadcastMessage(UI_MSG_HERO_SKILL_TOGGLE_HELD, nullptr, &held);
    EXPECT_EQ(held, 0u);
    GmViewGetState().flags |= GM_VIEW_FLAG_NO_ACTIONS;
    FrameBroadcastMessage(UI_MSG_HERO_SKILL_TOGGLE_HELD, nullptr, &held);
    EXPECT_EQ(held, 1u);
    // The agent texts' hover.
    Broadcast(UI_MSG_AGENT_HOVER, (const void*)(unsigned_ptr)OTHER);
    EXPECT_NE(GmViewGetState().flags & GM_VIEW_FLAG_AGENT_HOVERED, 0u);
    EXPECT_EQ(FakeAgentViewGet().hover, OTHER);
    Broadcast(UI_MSG_AGENT_HOVER, nullptr);
    EXPECT_EQ(GmViewGetState().flags & GM_VIEW_FLAG_AGENT_HOVERED, 0u);
}

// A friend or a guild member who comes online or goes offline is told to
// the person notifications; other changes, ignored people and the player's
// own character are not.
TEST_F(GmViewUiMsg, FriendsAndGuildMembersComingAndGoingAreTold) {
    const struct {
        u32 category, oldStatus, status;
        const char* told;
    } friends[] = {
        {FRIEND_CATEGORY_FRIEND, FRIEND_STATUS_OFFLINE, FRIEND_STATUS_ONLINE, "PersonNotifyFriend 1 Ana Anaxa"},
        {FRIEND_CATEGORY_FRIEND, FRIEND_STATUS_AWAY, FRIEND_STATUS_OFFLINE, "PersonNotifyFriend 0 Ana Anaxa"},
        {FRIEND_CATEGORY_FRIEND, FRIEND_STATUS_UNKNOWN, FRIEND_STATUS_OFFLINE, nullptr},
        {FRIEND_CATEGORY_FRIEND, FRIEND_STATUS_ONLINE, FRIEND_STATUS_BUSY, nullptr},
        {FRIEND_CATEGORY_IGNORED, FRIEND_STATUS_OFFLINE, FRIEND_STATUS_ONLINE, nullptr},
    };
    for (const auto& c : friends) {
        FakeCalls().clear();
        FriendRecord record = {};
        record.category = c.category;
        record.status = c.status;
        std::u16string(u"Ana").copy(record.friendName, FRIEND_NAME_CHARS);
        std::u16string(u"Anaxa").copy(record.characterName, FRIEND_NAME_CHARS);
        const FriendChangedMsg changed = {&record, c.category, c.oldStatus};
        Broadcast(UI_MSG_FRIEND_CHANGED, &changed);
        EXPECT_EQ(FakeCalls(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.oldStatus;
    }
    FakeMissionCliGet().charName = u"Me";
    const struct {
        const char16_t* character;
        u32 was, now;
        const char* told;
    } members[] = {
        {u"Bren", 0, 1, "PersonNotifyGuildMember 1 Bren Brenna"},
        {u"Bren", 1, 0, "PersonNotifyGuildMember 0 Bren Brenna"},
        {u"Bren", 1, 1, nullptr},
        {u"Me", 0, 1, nullptr},
    };
    for (const auto& c : members) {
        FakeCalls().clear();
        GuildCliMember member = {};
        std::u16string(u"Bren").copy(member.name, GUILD_CHAR_NAME_CHARS);
        std::u16string(c.character == std::u16string(u"Me") ? u"Me" : u"Brenna").copy(member.charName,
                                                                                      GUILD_CHAR_NAME_CHARS);
        member.value3 = c.now;
        const GuildCliUiMemberUpdated updated = {member.name, 0, c.was};
        Broadcast(UI_MSG_GUILD_MEMBER_UPDATED, &updated);
        EXPECT_EQ(FakeCalls(), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.was;
    }
    const FriendChangedMsg none = {nullptr, 0, 0};
    Broadcast(UI_MSG_FRIEND_CHANGED, &none);
    EXPECT_TRUE(Logged("a friend's change without its record"));
}

// The developer's skill log hears the skills' messages only while it is on:
// the agent's name, what befell the skill, then the skill's name.
TEST_F(GmViewUiMsg, TheSkillLogWritesWhatAgentsDoWithSkillsWhileItIsOn) {
    FakeCharCliGet().agentNames[OTHER] = u"Koss";
    const u32 started[4] = {OTHER, 1, 0, 0};
    Broadcast(AV_UI_MSG_CHAR_SKILL_STARTED, started);
    EXPECT_TRUE(Chat().empty());
    EXPECT_TRUE(GmViewToggleSkillLog(m_view));
    Broadcast(AV_UI_MSG_CHAR_SKILL_STARTED, started);
    const u32 used[2] = {99, 1};
    Broadcast(UI_MSG_CHAR_AGENT_EVENT_48, used);
    const u32 unknown[2] = {OTHER, 0xFFFFFF};
    Broadcast(AV_UI_MSG_CHAR_SKILL_DONE, unknown);
    EXPECT_FALSE(GmViewToggleSkillLog(m_view));
    Broadcast(AV_UI_MSG_CHAR_SKILL_STARTED, started);
    const std::vector<std::string> chat = Chat();
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[0].rfind("5 #8[7:Koss]#8[7: is warming up ]#", 0), 0u) << chat[0];
    EXPECT_EQ(chat[1].rfind("5 #3#8[7: used ]#", 0), 0u) << chat[1];
    EXPECT_TRUE(Logged("skill 16777215 is unknown"));
}

// The hint queue takes hints back when the server closes them; a hint for
// a queue the player hid is nobody's, one for a missing queue is dropped
// with a log line.
TEST_F(GmViewUiMsg, HintsReachTheHintQueueUnlessThePlayerHidIt) {
    const FrameId queue = Child(GM_WINDOW_HINT);
    ASSERT_NE(queue, 0u);
    const UiPlaceItem item = {0, 42, FrameDefProc, nullptr};
    FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_ADD, &item, nullptr);
    const FrameId entry = FrameGetChild(queue, 42);
    ASSERT_NE(entry, 0u);
    ASSERT_TRUE(FrameIsShown(entry));
    GmViewSetVisibility(m_view, GM_WINDOW_HINT, 0, GM_SHOW_TYPE_PLAYER);
    const u32 hintId = 42;
    Broadcast(UI_MSG_CHAR_HINT_CLOSE, &hintId);
    EXPECT_TRUE(FrameIsShown(entry));
    GmViewSetVisibility(m_view, GM_WINDOW_HINT, 1, GM_SHOW_TYPE_PLAYER);
    Broadcast(UI_MSG_CHAR_HINT_CLOSE, &hintId);
    EXPECT_FALSE(FrameIsValid(entry) && FrameIsShown(entry));

    const UiMsgHint hint = {7, {}, {}, 0, 0};
    Broadcast(UI_MSG_CHAR_HINT, &hint);
    EXPECT_FALSE(Logged("hint queue"));
    FrameDestroy(queue);
    Broadcast(UI_MSG_CHAR_HINT, &hint);
    Broadcast(UI_MSG_CHAR_HINT_CLOSE, &hintId);
    EXPECT_TRUE(Logged("a hint without its hint queue"));
}

// What the view hands on: the district to the district selector, the
// friends' and guilds' lines to the chat window, a party's request to join
// to the chat log (its name as long as its field); NPC speech without its
// queue is dropped with a log line.
TEST_F(GmViewUiMsg, MessagesForOtherWindowsAreHandedOn) {
    FrameCreate(m_view, 0, GM_WINDOW_DISTRICT, RecorderProc, nullptr, nullptr);
    FrameCreate(m_view, 0, GM_WINDOW_CHAT, RecorderProc, nullptr, nullptr);
    FakeMissionCliGet().map = 148;
    const u32 district = 3;
    Broadcast(MISSION_UI_DISTRICT, &district);
    const u32 line[2] = {12, 0};
    Broadcast(UI_MSG_CHAT_FORWARD, line);
    EXPECT_EQ(Got(), (std::vector<std::string>{"85 148", "90 12"}));

    PartySearchEntry entry = {};
    std::fill(std::begin(entry.name), std::end(entry.name), u'Z');
    FakePartyCliGet().search[4] = entry;
    for (u32 index : {4u, 5u})
        Broadcast(PARTY_UI_SEARCH_INCOMING, &index);
    EXPECT_EQ(Chat(), (std::vector<std::string>{"10 #57793[7:" + std::string(PARTY_NAME_CHARS, 'Z') + "]"}));
    EXPECT_TRUE(Logged("party search entry 5 is unknown"));

    GmViewDestroyChild(m_view, GM_WINDOW_NPC_DIALOGUE_1);
    const std::u16string text = TextFromId(6000);
    const CharAgentDialogTextMsg speech = {OTHER, text.c_str(), text.c_str(), 0, 1};
    Broadcast(UI_MSG_CHAR_AGENT_DIALOG_TEXT, &speech);
    EXPECT_TRUE(Logged("NPC speech without its dialogue queue"));
    EXPECT_TRUE(Heard().empty());
}

}  // namespace uimsgtest
