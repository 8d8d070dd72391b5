// The UI messages that change what the view holds: the targets (and with
// them the trade button and the gamepad prompt), the hover agent, examine
// mode, the flag preferences it follows, its key bindings, the district
// selector's district and the item client's signals.
#include <algorithm>
#include <cstddef>
#include <string>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

// The trade window answers its message 86 with whether a trade is open.
constexpr u32 TRADE_MSG_IS_OPEN = 86;

// The gamepad prompts: interact over the target, the proximity list's
// choice over its agent.
constexpr u32 KEY_PROMPT_TARGET = GM_KEY_INTERACT;
constexpr u32 KEY_PROMPT_PROXIMITY = 311;

// The flag preferences the view follows while it lives.

void SetFlag(u32 flag, bool on) {
    GmViewState& view = GmViewGetState();
    view.flags = on ? view.flags | flag : view.flags & ~flag;
}

bool TradeIsOpen(FrameId view) {
    const FrameId trade = FrameGetChild(view, GmWindowDialogCode(DLG_TRADE));
    u32 open = 0;
    if (trade)
        FrameSendMessage(trade, TRADE_MSG_IS_OPEN, nullptr, &open);
    return open != 0;
}

void ExamineTarget() {
    if (!MissionCliIsGameMaster())
        return;
    wchar command[32];
    StrPrintf(command, arrsize(command), u"/.examine %u", AvGetTarget());
    CommCliSend(command, 0);
}

void OnTargets(FrameId view, u32, const void* msg, void*) {
    AvTargetsMsg targets{};
    if (!GmViewRead(msg, &targets) || !view)
        return;
    GmViewSetVisibility(view, GM_WINDOW_BTN_TRADE,
                        GmViewCanTradeWith(targets.target) && !TradeIsOpen(view) ? 1 : 0, GM_SHOW_TYPE_LAYOUT);
    if (targets.manual) {
        SetFlag(GM_VIEW_FLAG_CURSOR_MOVED, false);
        AvSelectHover(targets.manual);
    }
    if (targets.manualChanged)
        GmCamSetFocusAgent(0);
    if (GmViewGetState().flags & GM_VIEW_FLAG_EXAMINE)
        ExamineTarget();
    GmViewShowGamepadPrompt(view, targets.target, GM_WINDOW_GAMEPAD_PROMPT_TARGET, KEY_PROMPT_TARGET);
}

void OnHover(FrameId, u32, const void* msg, void*) {
    const u32 agent = (u32)(unsigned_ptr)msg;
    SetFlag(GM_VIEW_FLAG_AGENT_HOVERED, agent != 0);
    if (agent)
        AvSelectHover(agent);
}

void OnFlagPref(FrameId, u32, const void* msg, void*) {
    PrefUiMsg pref{};
    if (!GmViewRead(msg, &pref))
        return;
    switch (pref.pref) {
        case GM_VIEW_PREF_FLAG_HIDE_A:
            SetFlag(GM_VIEW_FLAG_PREF21_OFF, !pref.value);
            break;
        case GM_VIEW_PREF_FLAG_INVERT_CAMERA_Y:
            GmCamSetInvertY(pref.value);
            break;
        case GM_VIEW_PREF_FLAG_HIDE_B:
            SetFlag(GM_VIEW_FLAG_PREF23_OFF, !pref.value);
            break;
        case GM_VIEW_PREF_FLAG_DOUBLE_TAP_WALK:
            GmWalkSetDoubleTap(pref.value);
            break;
        case GM_VIEW_PREF_FLAG_HIGHLIGHT_A:
            SetFlag(GM_VIEW_FLAG_HIGHLIGHT_A, pref.value != 0);
            GmViewApplyHighlights();
            break;
        case GM_VIEW_PREF_FLAG_HIGHLIGHT_B:
            SetFlag(GM_VIEW_FLAG_HIGHLIGHT_B, pref.value != 0);
            GmViewApplyHighlights();
            break;
        default:
            break;
    }
}

void OnPlayerFlags(FrameId view, u32, const void*, void*) {
    if (!view)
        return;
    FrameUnregisterAllKeys(view);
    GmViewRegisterKeys(view);
    GmViewCreateStartMenuIcons(view);
    if (!MissionCliIsGameMaster())
        SetFlag(GM_VIEW_FLAG_EXAMINE, false);
}

void OnHalted(FrameId view, u32, const void*, void*) {
    if (view && AvGetTarget() != GmViewGetState().npcDialogAgent)
        GmViewCloseInteractionDialogs(view);
}

void OnDistrict(FrameId view, u32, const void* msg, void*) {
    u32 district = 0;
    if (!GmViewRead(msg, &district) || !view)
        return;
    // The client keeps no territory of its own.
    const UiCtlDistrictRecord record = {MissionCliGetMapId(), UI_DISTRICT_NO_TERRITORY,
                                        MissionCliGetDistrictLanguage(), (i32)district};
    GmViewSendToChild(view, GM_WINDOW_DISTRICT, UI_DISTRICT_MSG_SET, &record);
}

// The text of a fixed-size field that the server may have filled to the end.
template <size_t N>
std::u16string PersonField(const wchar (&chars)[N]) {
    return std::u16string(chars, std::find(chars, chars + N, u'\0'));
}

// A friend came online (type 1: it was offline and now has a status) or
// went offline (type 0: it had a status, not the unknown one, and now none).
void OnFriendChanged(FrameId, u32, const void* msg, void*) {
    FriendChangedMsg changed{};
    if (!GmViewRead(msg, &changed))
        return;
    if (!changed.record) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a friend's change without its record: dropped");
        return;
    }
    const FriendRecord& record = *changed.record;
    if (record.category != FRIEND_CATEGORY_FRIEND)
        return;
    const bool present = record.status != FRIEND_STATUS_OFFLINE;
    u32 type;
    if (changed.oldStatus == FRIEND_STATUS_OFFLINE && present)
        type = 1;
    else if (changed.oldStatus != FRIEND_STATUS_OFFLINE && changed.oldStatus != FRIEND_STATUS_UNKNOWN && !present)
        type = 0;
    else
        return;
    PersonNotifyFriend(type, PersonField(record.friendName).c_str(), PersonField(record.characterName).c_str());
}

// The guild client names the member by its record's first field; its value 3
// is the member's online word, the message's the one before.
static_assert(offsetof(GuildCliMember, name) == 0, "a member's name leads its record");
void OnGuildMemberUpdated(FrameId, u32, const void* msg, void*) {
    GuildCliUiMemberUpdated updated{};
    if (!GmViewRead(msg, &updated))
        return;
    if (!updated.name) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a guild member's change without its record: dropped");
        return;
    }
    const GuildCliMember& member = *(const GuildCliMember*)updated.name;
    const std::u16string name = PersonField(member.name);
    const std::u16string character = PersonField(member.charName);
    const wchar* own = MissionCliGetPlayerCharName();
    if (own && StrCmp(character.c_str(), own) == 0)
        return;
    const bool online = member.value3 != 0;
    const bool wasOnline = updated.previousValue3 != 0;
    if (online == wasOnline)
        return;
    PersonNotifyGuildMember(online ? 1 : 0, name.c_str(), character.c_str());
}

void Ignored(FrameId, u32, const void*, void*) {}

const GmViewUiMsgRow STATE_ROWS[] = {
    {AV_UI_TARGETS, OnTargets},
    {UI_MSG_FRIEND_CHANGED, OnFriendChanged},
    {UI_MSG_GUILD_MEMBER_UPDATED, OnGuildMemberUpdated},
    {UI_MSG_CHAR_HALTED, OnHalted},
    {MISSION_UI_PLAYER_FLAGS, OnPlayerFlags},
    {MISSION_UI_DISTRICT, OnDistrict},
    {ITEM_UI_SIGNAL_FE,
     [](FrameId view, u32, const void*, void*) {
         if (view)
             GmViewOpenDialog(view, DLG_SALVAGE, 0, nullptr);
     }},
    {ITEM_UI_SIGNAL_FF, Ignored},
    {PARTY_UI_QUEUE_NOTICE, Ignored},
    {UI_MSG_PARTY_ACTION_2, Ignored},
    {PREF_UI_MSG_FLAG, OnFlagPref},
    {UI_MSG_PROXIMITY_PROMPT,
     [](FrameId view, u32, const void* msg, void*) {
         u32 agent = 0;
         if (view && GmViewRead(msg, &agent))
             GmViewShowGamepadPrompt(view, agent, GM_WINDOW_GAMEPAD_PROMPT_PROXIMITY, KEY_PROMPT_PROXIMITY);
     }},
    {UI_MSG_AGENT_HOVER, OnHover},
    {UI_MSG_EXAMINE_TARGET, [](FrameId, u32, const void*, void*) { ExamineTarget(); }},
    {UI_MSG_HERO_SKILL_TOGGLE_HELD,
     [](FrameId, u32, const void*, void* out) {
         // The hero bars ask whether the player holds actions back.
         if (out && (GmViewGetState().flags & GM_VIEW_FLAG_NO_ACTIONS))
             *(u32*)out = 1;
     }},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgStateRows() {
    return STATE_ROWS;
}
