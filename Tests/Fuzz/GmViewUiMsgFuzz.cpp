// Sequences of the UI messages the game view turns into camera and walking
// calls, from any bytes: agents, markers and buffs of any id (unknown
// markers, buffs added twice, removed while absent), shakes of any size,
// cinematics begun and ended out of order, deaths and selections, with frame
// updates and ticks between them; and the skill bars' broadcasts (hot keys
// changed, recharges of any length, endless ones too, adrenaline, pending
// uses, a hero's disabled skills) to the player's bar and a hero's, over bars
// the input fills, with clicks and drops on their slots on a game map or in
// an outpost, a hero's hot key toggled, used or cancelled as its slot's state
// says; and the view's texts and effects: error texts, NPC speech, heroes'
// modes, guild invitations, party notices and searches with texts well
// formed or not and fields filled to their ends, screen effects of any kind,
// targets, hover, preferences, hint popups, examine mode, the skill log and
// the ignored ids, null records among them; the dialogs', vendor's, trade's,
// templates', party's and commanders' messages over commander slots and party
// heroes the input fills, the view rebuilt among them, and the queue entries
// without their rows. Nothing asserts and the view's camera stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameMsg.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Trade/TradeCli.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Tests/Engine/Frame/FrTestRoot.h"
#include "Tests/Ov/Ui/Game/View/GmViewRows.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

constexpr u32 UI_MESSAGES[] = {AV_UI_MSG_CHAR_DESTROYED,
                               UI_MSG_CHAR_CONTROL_TAKEN,
                               UI_MSG_VIEW_AGENT,
                               UI_MSG_CHAR_BUFF_TARGET_ADD,
                               UI_MSG_CHAR_BUFF_TARGET_REMOVE,
                               UI_MSG_VIEW_MARKER,
                               CIN_UI_SCREEN_SCALE,
                               CIN_UI_SCREEN_EFFECT,
                               UI_MSG_CHAR_CAMERA_JITTER_AT,
                               CIN_UI_BEGIN,
                               CIN_UI_END,
                               AV_UI_MSG_CHAR_DYING_DONE,
                               AV_UI_MSG_CHAR_RESURRECTED,
                               UI_MSG_GAME_SELECT,
                               UI_MSG_GAME_SELECT_PLAYER,
                               UI_MSG_ADRENALINE_GAIN,
                               UI_MSG_ADRENALINE,
                               UI_MSG_HOTKEY_FLAG,
                               UI_MSG_PENDING_USE,
                               UI_MSG_HOTKEY_CURRENT,
                               UI_MSG_RECHARGE,
                               UI_MSG_SKILL_BAR,
                               UI_MSG_DECK_BUILDER_AGENT,
                               UI_MSG_HINT_ELEMENT,
                               UI_MSG_CHAR_SCREEN_EFFECT,
                               AV_UI_MSG_CHAR_SHAKE,
                               AV_UI_TARGETS,
                               PREF_UI_MSG_FLAG,
                               UI_MSG_PROMOTION_ENDED,
                               UI_MSG_PROMOTION_STARTED,
                               UI_MSG_PROMOTION_WARNING,
                               UI_MSG_EXAMINE_TOGGLE,
                               UI_MSG_EXAMINE_TARGET,
                               UI_MSG_AGENT_HOVER,
                               UI_MSG_PROXIMITY_PROMPT,
                               UI_MSG_CHAR_HALTED,
                               MISSION_UI_PLAYER_FLAGS,
                               MISSION_UI_DISTRICT,
                               GADGET_UI_AGENT_TEXT,
                               ITEM_UI_SIGNAL_FE,
                               ITEM_UI_SIGNAL_FF,
                               PARTY_UI_QUEUE_NOTICE,
                               UI_MSG_PARTY_ACTION_2,
                               UI_MSG_CHAT_FORWARD,
                               PARTY_UI_SEARCH_INCOMING,
                               UI_MSG_CHAR_SKILL_CANCELED,
                               AV_UI_MSG_CHAR_SKILL_DONE,
                               UI_MSG_CHAR_AGENT_EVENT_48,
                               AV_UI_MSG_CHAR_SKILL_STOPPED,
                               AV_UI_MSG_CHAR_SKILL_STARTED,
                               UI_MSG_CHAR_HINT_CLOSE,
                               // The dialogs', the vendor's, the trade's and the templates'.
                               UI_MSG_CHAR_VIEW_TEXT,
                               UI_MSG_CHAR_AGENT_NOTICE0,
                               UI_MSG_CHAR_AGENT_NOTICE1,
                               UI_MSG_CHAR_AGENT_NOTICE2,
                               UI_MSG_CHAR_AGENT_NOTICE3,
                               UI_MSG_CHAR_AGENT_NOTICE4,
                               UI_MSG_CHAR_AGENT_NOTICE5,
                               UI_MSG_CHAR_SKILL_LIST_OFFER,
                               UI_MSG_CHAR_STAT,
                               UI_MSG_CHAR_NAMED_VALUE,
                               UI_MSG_CHAR_SKILL_OWNED,
                               UI_MSG_CHAR_VENDOR_REPLY,
                               ITEM_UI_SIGNAL_F4,
                               AV_UI_ITEM_PICKED_UP,
                               ITEM_UI_SIGNAL_103,
                               ITEM_UI_SIGNAL_10A,
                               TRADE_UI_OPENED,
                               UI_MSG_TRADE_WITH,
                               UI_MSG_AUTO_TOURN_TOGGLE,
                               UI_MSG_AUTO_TOURN_OPEN,
                               UI_MSG_DECK_BUILDER_OPEN,
                               UI_MSG_DYE_OPEN,
                               UI_MSG_HELP_GUIDE_OPEN,
                               UI_MSG_HAIR_STYLE_OPEN,
                               UI_MSG_TEMPLATE_CLOSE,
                               UI_MSG_TEMPLATE_IS_OPEN,
                               UI_MSG_TEMPLATE_LOAD,
                               UI_MSG_TEMPLATE_MANAGE,
                               UI_MSG_TEMPLATE_SAVE,
                               UI_MSG_TEMPLATE_CODE,
                               UI_MSG_VIEW_REBUILD,
                               // The party's and the commanders'.
                               PARTY_UI_OWN_SET,
                               PARTY_UI_LOCKED,
                               PARTY_UI_HERO_REMOVE,
                               PARTY_UI_MEMBERSHIP_LOCK,
                               PARTY_UI_SERVER_NOTICE,
                               PARTY_UI_REDIRECT,
                               PARTY_UI_QUEUED,
                               UI_MSG_PARTY_BATTLE_SHOW,
                               UI_MSG_PARTY_SEARCH_TOGGLE,
                               UI_MSG_HERO_COMMANDER_CLOSE,
                               UI_MSG_HERO_COMMANDER_OPEN,
                               UI_MSG_HERO_COMMANDER_TOGGLE,
                               UI_MSG_PET_COMMANDER_CLOSE,
                               UI_MSG_PET_COMMANDER_OPEN,
                               UI_MSG_PET_COMMANDER_TOGGLE,
                               // The queues' entries, whose rows the program may not register.
                               MISSION_UI_CHAT_TEXT,
                               UI_MSG_HERO_UNLOCKED,
                               UI_MSG_PVP_UNLOCKED,
                               UI_MSG_SKILL_UNLOCKED,
                               CHAR_UI_MAP_BIT};
// The view's messages whose records hold texts and pointers: their senders
// fill them, so the fuzzer chooses among well-formed and broken texts and
// records instead of handing them raw words.
constexpr u32 RECORD_MESSAGES[] = {UI_MSG_COMM_LINE,     UI_MSG_CHAR_AGENT_DIALOG_TEXT, UI_MSG_HERO_AI_MODE,
                                   UI_MSG_GUILD_INVITE_ADDED, PARTY_UI_NOTICE,         UI_MSG_CHAR_DIALOG_OPEN,
                                   PARTY_UI_HERO_ADD,    PARTY_UI_PLAYER_ADD};
const wchar* const TEXTS[] = {nullptr, u"", u"x", u"\x0100\x0105", u"\x0100\x0105\x0102\x0107" u"abc\x0001"};
constexpr u32 MESSAGES = sizeof(UI_MESSAGES) / sizeof(UI_MESSAGES[0]);
// Selectors from here to the records' name ids no row has.
constexpr u8 UNKNOWN_FIRST = 0xC0;
constexpr u32 RECORD_BYTES = 1 + 24;
constexpr u32 RECORDS_MAX = 64;
constexpr u32 CONTROLLED = 5;
constexpr u32 HERO = 9;
constexpr u32 OWN_PLAYER = 3;

// The message ids whose payload is a word in the pointer.
bool WordInPointer(u32 id) {
    return id == AV_UI_MSG_CHAR_DESTROYED || id == UI_MSG_VIEW_AGENT || id == UI_MSG_CHAR_BUFF_TARGET_REMOVE ||
           id == UI_MSG_AGENT_HOVER || id == UI_MSG_CHAR_STAT;
}

bool HasRow(u32 id) {
    for (const GmViewUiMsgRow& row : GmViewUiMsgRows()) {
        if (row.msgId == id)
            return true;
    }
    return false;
}

const wchar* Text(u32 word) {
    return TEXTS[word % (sizeof(TEXTS) / sizeof(TEXTS[0]))];
}

// One of the view's record messages, its record built from the words.
void SendRecord(u32 which, const u32 words[6], bool null) {
    const u32 id = RECORD_MESSAGES[which % (sizeof(RECORD_MESSAGES) / sizeof(RECORD_MESSAGES[0]))];
    switch (id) {
        case UI_MSG_COMM_LINE: {
            const CommLineMsg line = {words[0] % 2 ? 7 : words[0] % 16, Text(words[1])};
            FrameBroadcastMessage(id, null ? nullptr : &line, nullptr);
            break;
        }
        case UI_MSG_CHAR_AGENT_DIALOG_TEXT: {
            const CharAgentDialogTextMsg line = {words[0], Text(words[1]), Text(words[2]), words[3], words[4] % 3};
            FrameBroadcastMessage(id, null ? nullptr : &line, nullptr);
            break;
        }
        case UI_MSG_HERO_AI_MODE: {
            const HeroActive hero = {words[0], words[1] % 2 ? CONTROLLED : words[1], 0, words[2] % 5, {}, 0};
            FrameBroadcastMessage(id, null ? nullptr : &hero, nullptr);
            break;
        }
        case UI_MSG_GUILD_INVITE_ADDED: {
            // Names without their ends, as a server may fill the fields.
            GuildCliInvite invite;
            std::memset(&invite, 0x41 + words[0] % 26, sizeof(invite));
            invite.kind = words[1] % 5;
            const GuildCliUiInvite added = {words[2] % 4 ? &invite : nullptr};
            FrameBroadcastMessage(id, null ? nullptr : &added, nullptr);
            break;
        }
        case UI_MSG_CHAR_DIALOG_OPEN: {
            const CharDialogOpenMsg open = {1, words[0], Text(words[1])};
            FrameBroadcastMessage(id, null ? nullptr : &open, nullptr);
            break;
        }
        case PARTY_UI_HERO_ADD: {
            // A hero of the player's or another's, with a slot or without.
            const PartyHero row = {words[0] % 2 ? HERO : words[0], words[1] % 2 ? OWN_PLAYER : words[1], words[2] % 4,
                                   {}, 0};
            const PartyUiHero added = {words[3] % 2, words[4] % 4 ? &row : nullptr};
            FrameBroadcastMessage(id, null ? nullptr : &added, nullptr);
            break;
        }
        case PARTY_UI_PLAYER_ADD: {
            const PartyPlayer row = {words[0] % 3, 0, words[1], words[2] % 2 ? CONTROLLED : words[2]};
            const PartyUiPlayer added = {words[3] % 2, words[4] % 4 ? &row : nullptr};
            FrameBroadcastMessage(id, null ? nullptr : &added, nullptr);
            break;
        }
        default: {
            const PartyUiResult notice = {words[0], Text(words[1])};
            FrameBroadcastMessage(id, null ? nullptr : &notice, nullptr);
            break;
        }
    }
}

// The commander slots and the own party's heroes, from one record's words:
// a hero of any number in a slot of any index (the slots' end too), listed
// in the party as the player's or not.
void FillCommander(const u32 words[6]) {
    GmHeroCommander& slot = FakeGmDialogsGet().commanders[words[0] % GM_CONTEXT_HEROES];
    slot = {words[1] % 8, words[2] % (DLG_AGENT_COMMANDERS + 2), words[3] % 4};
    std::vector<PartyHero>& heroes = FakePartyCliGet().heroes[PARTY_OWN];
    if (words[4] % 3 == 0)
        heroes.clear();
    else
        heroes.push_back({words[4] % 2 ? HERO : words[4], words[5] % 2 ? OWN_PLAYER : words[5], words[3] % 4, {}, 0});
}

// Whether the hero toggle key is held, as the frame that answers says.
u32 s_toggleHeld;
int ToggleProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_HERO_SKILL_TOGGLE_HELD && out)
        *(u32*)out = s_toggleHeld;
    return FrameDefProc(hdr, msg, out);
}

// The bars' state in the character client, from one record's words: a hot
// key of the player's or the hero's bar gets a skill of any id (the table's
// or not), a copy, a recharge (0x7FFFFFFF held), adrenaline, and its flags
// (disabled, pending, activated, the skill known); and the toggle key held.
void FillHotKey(const u32 words[6]) {
    FakeCharCli& fake = FakeCharCliGet();
    const std::pair<u32, u32> key = {words[0] & 1 ? HERO : CONTROLLED, words[0] >> 1 & 7};
    const u32 skill = words[1] & 0x100 ? words[1] : words[1] % (FAKE_SKILL_COUNT + 1);
    if (skill)
        fake.hotKeySkills[key] = skill;
    else
        fake.hotKeySkills.erase(key);
    fake.hotKeyCopies[key] = words[2] % 4;
    fake.recharges[key] = words[3] & 0x1000 ? CHAR_RECHARGE_LEFT_HELD : words[3] % 20000;
    fake.adrenaline[key] = words[4];
    const std::pair<std::set<std::pair<u32, u32>>*, u32> flags[] = {
        {&fake.disabledHotKeys, 1}, {&fake.pendingHotKeys, 2}, {&fake.activeHotKeys, 8}};
    for (const auto& [set, bit] : flags) {
        if (words[5] & bit)
            set->insert(key);
        else
            set->erase(key);
    }
    if (words[5] & 4)
        fake.knownSkills[skill] = words[5] >> 8 & 3;
    s_toggleHeld = words[5] >> 4 & 1;
}

// A click, a drag over and a drop on a slot of one of the bars.
void PointAtSlot(FrameId bar, const u32 words[6]) {
    const FrameId slot = FrameGetChild(bar, words[0] % GM_SKILL_BAR_HOTKEYS);
    if (!slot)
        return;
    const GmSkDragRecord record = {words[1] % (FAKE_SKILL_COUNT + 1), words[2] & 1 ? HERO : CONTROLLED,
                                   words[3] % (GM_SKILL_BAR_HOTKEYS + 1)};
    i32 result = 0;
    FrameDragEvent drag = {};
    drag.dragType = GM_SK_DRAG_SKILL;
    drag.data = &record;
    drag.resultOut = &result;
    FrameMouseEvent click = {};
    click.button = words[4] % 2;
    auto* frame = FrameFromId(slot);
    switch (words[5] % 4) {
        case 0: frame->msg.Send(FRAME_MSG_MOUSE_DOWN, &click, nullptr); break;
        case 1: frame->msg.Send(FRAME_MSG_DRAG_OVER, &drag, nullptr); break;
        case 2: frame->msg.Send(FRAME_MSG_DROP, &drag, nullptr); break;
        default: frame->msg.Send(FRAME_MSG_MOUSE_HOVER, words[4] & 1 ? &click : nullptr, nullptr); break;
    }
    if (FrameIsDragging())
        FrameCancelDrag();
}

void StepFrame(FrameId view, float seconds) {
    const FrameMsgUpdate update = {seconds, seconds, nullptr};
    FrameSendMessage(view, FRAME_MSG_EX, nullptr, nullptr);  // the lazy transform
    GmViewOnUpdate(update);
    GmViewOnTick({seconds, seconds});
    const GmViewState& state = GmViewGetState();
    for (float v : {state.camPos.x, state.camPos.y, state.camPos.z, state.camTarget.x, state.camTarget.y,
                    state.camTarget.z, state.fov}) {
        if (!std::isfinite(v))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(1);
    PrefInitialize();
    GmViewTestRegisterRows();
    FakeSkillTableInstall();
    FakeMissionCliGet().mapKind = size && (data[0] & 1) ? MISSION_MAP_OUTPOST : MISSION_MAP_GAME;
    FakeCharCliGet().controlledAgent = CONTROLLED;
    FakeCharCliGet().heroes.push_back({1, HERO, 0, 0, {}, 0});
    FakeAgentViewGet().viewAgent = CONTROLLED;
    FakeAgentViewGet().places[CONTROLLED] = {};
    FakeMissionCliGet().gameMaster = size > 1 && (data[1] & 1);
    FakeMissionCliGet().playerId = OWN_PLAYER;
    FakeGmDialogsGet() = {};
    // A search entry whose name fills its field to the end.
    PartySearchEntry entry;
    std::memset(&entry, 0x42, sizeof(entry));
    FakePartyCliGet().search[1] = entry;
    const FrameId screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    const FrameId view = FrameCreate(screen, 0, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
    // The player's bar as the view makes it, and a hero's as a commander does.
    FrameId bars[2] = {GmViewOpenWindow(view, GM_WINDOW_SKILL_BAR, nullptr),
                       FrameCreate(screen, SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND, 2, GmSkBarProc,
                                   nullptr, nullptr)};
    FrameSendMessage(bars[1], SKILL_BAR_MSG_SET_AGENT, (const void*)(uintptr_t)HERO, nullptr);
    // The developer's skill log hears the skills' messages.
    if (size > 1 && (data[1] & 2))
        GmViewToggleSkillLog(view);
    s_toggleHeld = 0;
    FrameRegisterMessage(FrameCreate(screen, 0, 3, ToggleProc, nullptr, nullptr), UI_MSG_HERO_SKILL_TOGGLE_HELD);
    for (u32 n = 0; n < RECORDS_MAX && size >= RECORD_BYTES; ++n, data += RECORD_BYTES, size -= RECORD_BYTES) {
        const u8 selector = data[0];
        u32 words[6];
        std::memcpy(words, data + 1, sizeof(words));
        if (selector >= 0xE0 && selector < 0xE8) {
            FillHotKey(words);
            continue;
        }
        if (selector >= 0xE8 && selector < 0xF0) {
            if (bars[selector & 1] && FrameIsValid(bars[selector & 1]))
                PointAtSlot(bars[selector & 1], words);
            continue;
        }
        if (selector >= 0xD0 && selector < 0xD8) {
            FillCommander(words);
            continue;
        }
        if (selector >= 0xD8 && selector < 0xE0) {
            SendRecord(words[5], words, selector & 1);
            continue;
        }
        if (selector >= 0xF0) {
            float seconds = 0;
            std::memcpy(&seconds, &words[0], sizeof(seconds));
            // The frame system hands at most a second, never a negative one.
            StepFrame(view, std::isfinite(seconds) ? std::fmin(std::fabs(seconds), 1.0f) : 0.0f);
            continue;
        }
        // Unknown ids reach the view too and must be left alone; ids the view
        // has rows for come with their own payloads above.
        u32 id = selector < UNKNOWN_FIRST ? UI_MESSAGES[selector % MESSAGES] : 0x10000000u + words[5] % 0x200;
        if (selector >= UNKNOWN_FIRST && HasRow(id))
            id = 0x10000000u + 0x1F0 + words[5] % 0x10;
        if (id == UI_MSG_CHAR_BUFF_TARGET_ADD) {
            // The buff record lives in the message's own words.
            const struct {
                u32 agent;
                const u32* record;
            } buff = {words[0] % 2 ? CONTROLLED : words[0], &words[1]};
            FrameBroadcastMessage(id, &buff, nullptr);
        } else if (id >= UI_MSG_ADRENALINE_GAIN && id <= UI_MSG_SKILL_BAR) {
            // The bars' broadcasts name the player, a hero or anyone.
            words[0] = words[0] % 3 == 0 ? CONTROLLED : words[0] % 3 == 1 ? HERO : words[0];
            FrameBroadcastMessage(id, words, nullptr);
        } else if (WordInPointer(id)) {
            FrameBroadcastMessage(id, (const void*)(uintptr_t)words[0], nullptr);
        } else {
            FrameBroadcastMessage(id, (selector & 0x80) ? nullptr : words, nullptr);
        }
    }
    StepFrame(view, 0.016f);
    FrameDestroy(screen);
    FakeAgentViewGet() = {};
    FakeCharCliGet() = {};
    FakeMissionCliGet() = {};
    FakePartyCliGet() = {};
    FakeGmDialogsGet() = {};
    FuzzFramesEndInput();
    return 0;
}
