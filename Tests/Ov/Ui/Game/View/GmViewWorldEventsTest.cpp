// The demo world's timed events as the program meets them: a copy of the
// world whose town holds an event line of each action, played by the
// loopback game server on the stepped clock against the real clients and
// the game view with the UI started (GmViewWorldUi.h). Each action reaches
// the UI as the message the clients broadcast for it, at its time after the
// ready on the server's clock; the player's agent really falls and rises.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Text/Text.h"
#include "GmViewWorldUi.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Item/ItemCli.h"

// Named: the test's files are compiled together.
namespace gm_world_events {

using namespace GcScenario;

constexpr u32 ERROR_CHANNEL = 7;
constexpr u32 SHOWN_DEAD = 0x10;  // of the agent view's shown status
constexpr u32 HERO_AGENT = 64;  // hero 1's
constexpr u32 ITEM = 101;

// Times from the ready, once the arrival's cinematic is over.
constexpr u32 EFFECT_MS = 8000, REPEAT_MS = 8500, EVERY_MS = 1000, ERROR_MS = 9000, DEFEAT_MS = 9250,
              REVIVE_MS = 11250, HERO_MS = 11500, GOLD_MS = 12000, QUANTITY_MS = 12250, END_MS = 13000;
// The dying and rising play out on the agent's animation after the status.
constexpr u32 ANIMATION_MS_MAX = 3000;

const std::string EVENTS =
    "event = after " + std::to_string(EFFECT_MS) + " effect 2 0.4\n" +
    "event = after " + std::to_string(REPEAT_MS) + " every " + std::to_string(EVERY_MS) + " effect 0 0\n" +
    "event = after " + std::to_string(ERROR_MS) + " error \"The [gate] is shut\"\n" +
    "event = after " + std::to_string(DEFEAT_MS) + " defeat\n" +
    "event = after " + std::to_string(REVIVE_MS) + " revive\n" +
    "event = after " + std::to_string(HERO_MS) + " heromode 1 2\n" +
    "event = after " + std::to_string(GOLD_MS) + " gold 999\n" +
    "event = after " + std::to_string(QUANTITY_MS) + " quantity 101 7\n";

// The committed world with the events under the town's map line.
void WithEvents(DemoWorld* world) {
    std::ifstream file(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t town = text.find("\nmap = 1 ");
    CHECK(town != std::string::npos);
    if (town == std::string::npos)
        return;
    text.insert(text.find('\n', town + 1) + 1, EVENTS);
    std::string error;
    if (!DemoWorldParse(text, world, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        CHECK(!"the world with the events is read");
    }
}

// A UI message as the listener heard it: its id, the ms after the ready by
// the server's clock, and the words it carried.
struct Heard {
    u32 msgId;
    u32 ms;
    u32 words[4];
    float fraction;
};
std::vector<Heard> s_heard;

int ListenProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    Heard heard{hdr->msgId, AgentGetTime() - SERVER_PEER_START_TIME, {}, 0};
    switch (hdr->msgId) {
        case UI_MSG_CHAR_SCREEN_EFFECT: {
            const auto* effect = (const CharScreenEffectMsg*)msg;
            heard.words[0] = effect->kind;
            heard.fraction = effect->strength;
            break;
        }
        case UI_MSG_COMM_LINE: {
            const auto* line = (const CommLineMsg*)msg;
            if (line->commType != ERROR_CHANNEL)
                return FrameDefProc(hdr, msg, out);
            heard.words[0] = line->commType;
            heard.words[1] = line->codedText && TextValidateCoded(line->codedText);
            break;
        }
        case UI_MSG_HERO_AI_MODE: {
            const auto* hero = (const HeroActive*)msg;
            heard.words[0] = hero->agent;
            heard.words[1] = hero->aiMode;
            break;
        }
        case ITEM_UI_GOLD:
            heard.words[0] = ((const u32*)msg)[1];
            break;
        case ITEM_UI_ITEM_CHANGED:
            if (((const u32*)msg)[0] != ITEM)
                return FrameDefProc(hdr, msg, out);
            heard.words[0] = ItemCliGetQuantity(ITEM);
            break;
        case AV_UI_MSG_CHAR_DYING_DONE:
        case AV_UI_MSG_CHAR_RESURRECTED:
            heard.words[0] = (AvCharGetFlags(GM_WORLD_PLAYER_AGENT) & SHOWN_DEAD);
            break;
        default:
            return FrameDefProc(hdr, msg, out);
    }
    s_heard.push_back(heard);
    return FrameDefProc(hdr, msg, out);
}

std::vector<Heard> HeardOf(u32 msgId) {
    std::vector<Heard> of;
    for (const Heard& heard : s_heard) {
        if (heard.msgId == msgId)
            of.push_back(heard);
    }
    return of;
}

void EachActionReachesTheUi() {
    OnContext([] {
        const FrameId listener = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 2, ListenProc, nullptr, u"Listener");
        for (u32 msgId : {(u32)UI_MSG_CHAR_SCREEN_EFFECT, (u32)UI_MSG_COMM_LINE, (u32)UI_MSG_HERO_AI_MODE, (u32)ITEM_UI_GOLD,
                          (u32)ITEM_UI_ITEM_CHANGED, (u32)AV_UI_MSG_CHAR_DYING_DONE, (u32)AV_UI_MSG_CHAR_RESURRECTED})
            FrameRegisterMessage(listener, msgId);
    });
    if (!GmWorldArrive())
        return;
    u32 now = 0;
    OnContext([&] { now = AgentGetTime() - SERVER_PEER_START_TIME; });
    // The arrival is over before the first event.
    CHECK(now < EFFECT_MS);
    u32 dead = 0;
    StepPeerClocks(DEFEAT_MS + 500 - now, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([&] { dead = (AvCharGetFlags(GM_WORLD_PLAYER_AGENT) & SHOWN_DEAD); });
    CHECK(dead);
    OnContext([&] { now = AgentGetTime() - SERVER_PEER_START_TIME; });
    StepPeerClocks(END_MS - now, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([&] { dead = (AvCharGetFlags(GM_WORLD_PLAYER_AGENT) & SHOWN_DEAD); });
    CHECK(!dead);

    // The screen effects: kind 2 at 0.4, then the repeating one at 0 each second.
    const std::vector<Heard> effects = HeardOf(UI_MSG_CHAR_SCREEN_EFFECT);
    CHECK(effects.size() == 6);
    if (effects.size() == 6) {
        CHECK(effects[0].ms == EFFECT_MS && effects[0].words[0] == 2 && effects[0].fraction == 0.4f);
        for (u32 i = 1; i < 6; ++i)
            CHECK(effects[i].ms == REPEAT_MS + (i - 1) * EVERY_MS && effects[i].words[0] == 0 &&
                  effects[i].fraction == 0.0f);
    }
    const std::vector<Heard> errors = HeardOf(UI_MSG_COMM_LINE);
    CHECK(errors.size() == 1 && errors[0].ms == ERROR_MS && errors[0].words[1]);
    const std::vector<Heard> fell = HeardOf(AV_UI_MSG_CHAR_DYING_DONE);
    CHECK(fell.size() == 1 && fell[0].ms >= DEFEAT_MS && fell[0].ms < DEFEAT_MS + ANIMATION_MS_MAX && fell[0].words[0]);
    const std::vector<Heard> rose = HeardOf(AV_UI_MSG_CHAR_RESURRECTED);
    CHECK(rose.size() == 1 && rose[0].ms >= REVIVE_MS && rose[0].ms < REVIVE_MS + ANIMATION_MS_MAX &&
          !rose[0].words[0]);
    const std::vector<Heard> modes = HeardOf(UI_MSG_HERO_AI_MODE);
    CHECK(modes.size() == 1 && modes[0].ms == HERO_MS && modes[0].words[0] == HERO_AGENT && modes[0].words[1] == 2);
    // The world's gold (1250) comes before the ready.
    const std::vector<Heard> gold = HeardOf(ITEM_UI_GOLD);
    CHECK(!gold.empty() && gold.back().ms == GOLD_MS && gold.back().words[0] == 999);
    const std::vector<Heard> changed = HeardOf(ITEM_UI_ITEM_CHANGED);
    CHECK(!changed.empty() && changed.back().ms == QUANTITY_MS && changed.back().words[0] == 7);
    // No client refused what the server sent.
    for (const char16_t* refusal : {u"Invalid coded string", u"the message is dropped", u"Health non-zero"})
        CHECK(!Logged(refusal));
    for (const Heard& heard : s_heard)
        std::fprintf(stderr, "heard 0x%X at %u ms: %u %u\n", heard.msgId, heard.ms, heard.words[0], heard.words[1]);
}

TEST(GmViewWorldEvents, EachActionOfAnEventLineReachesTheUiAtItsTime) {
    EXPECT_SCENARIO_CHILD(240,
                          GcPeerRunOnWorld(GmWorldCreateWithUi, EachActionReachesTheUi, GmWorldEnd,
                                           GmWorldUseArchiveWithUi, WithEvents));
}

}  // namespace gm_world_events
