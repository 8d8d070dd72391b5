// The handlers of the gadget client's received messages: the gadget table,
// the dialogs passed to the UI, the gadget records, and the map's props. The
// decoder has terminated every string; values that name nothing the client
// knows are dropped with a log line.
#include "GadgetCliContext.h"
#include "Ov/Gadget/GadgetMsgTable.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"

using namespace GadgetClient;

namespace {

// Turns each received gadget message into a change of the gadget table, a call on an agent's
// record, a UI broadcast or a call on a map prop. In a record, word 0 is the message id and the
// fields start at word 1. Dialog text arrives in pieces that gather in the shared context until
// the show message takes them. Every handler returns 1, also when it drops the message, and the
// table at the end ties ids to handlers.
constexpr u32 NAME_CHARS = 32;
constexpr u32 TEXT_CHARS = 122;

// Sequence keys of the props' animations, by the index 0x10E sends.
constexpr u32 s_propAnimKeys[GADGET_PROP_ANIMS] = {
    0x0,        0x35E6AE29, 0x3D1F8A72, 0x31D3EDC8, 0x30502BC2, 0x30B261B9, 0x311497B0,
    0x3176CDA7, 0x31D9039E, 0x36F05E31, 0xF76334BD, 0xCC893A74, 0x30141DF7, 0x6EBF21C4,
    0x3036B0EC, 0x3036B0EC, 0x303419C9, 0x4AB1F342, 0xB303D4B2, 0x8B83B5DE, 0x33DCAD77,
    0x3CAF86A8, 0x45825FD9, 0x316D40A5, 0x3A4019D6, 0x4312F307,
};

// Prop sequence play flags that bits 0 and 1 of the message's flags add.
constexpr u32 PROP_PLAY_FLAG_BIT0 = 3;
constexpr u32 PROP_PLAY_FLAG_BIT1 = 4;

// The prop messages act on the current map; without one they are dropped.
bool HaveMap(u32 msgId) {
    // Takes the message id only for the log line, so callers pass word 0 of their record.
    if (MapIsCreated())
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: message 0x%x without a map", msgId);
    return false;
}

u32 OnGadgetSet(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32();
    const u32 modelFileId = reader.U32();
    const u32 flags = reader.U32();
    const u32 scale = reader.U32();
    const wchar* name = reader.Str(NAME_CHARS);
    Entry* entry = GrowTo(GetContext(), index);
    // GrowTo has already logged the bad index.
    if (!entry)
        return 1;
    entry->modelFileId = modelFileId;
    entry->flags = flags;
    // Only the low byte counts: 0x164 becomes 0x64, which is 100 percent.
    entry->scalePercent = scale & 0xFF;
    // An empty name leaves the entry's earlier name in place.
    if (*name)
        entry->name = name;
    return 1;
}

// Replaces all flags of the entry and keeps its model, scale and name. An index past the table
// grows it. Agents that already exist keep the flags copied at their creation.
u32 OnGadgetNoView(const u32* record, void*) {
    if (Entry* entry = GrowTo(GetContext(), record[1]))
        entry->flags = GADGET_FLAG_NO_VIEW;
    return 1;
}

// Goes straight to the UI and leaves the gathered dialog text alone.
u32 OnAgentText(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    GadgetTextMsg msg{0, agent, reader.Str(TEXT_CHARS)};
    FrameBroadcastMessage(GADGET_UI_AGENT_TEXT, &msg, nullptr);
    return 1;
}

u32 OnDialogOption(const u32* record, void*) {
    MsgRecordReader reader(record);
    CharNpcDialogMsg option{};
    // The kind is cut to its low byte, and value2 below to its low 16 bits.
    option.kind = reader.U32() & 0xFF;
    option.text = reader.Str(TEXT_CHARS);
    option.value1 = reader.U32();
    option.value2 = reader.U32() & 0xFFFF;
    CharCliPostDialogOption(option);
    return 1;
}

u32 OnTextAppend(const u32* record, void*) {
    MsgRecordReader reader(record);
    const std::u16string_view text = reader.Str(TEXT_CHARS);
    std::u16string& buffer = GetContext()->text;
    // Cannot wrap below zero, because the append below never lets the buffer pass the maximum.
    // With 4000 characters stored there is room for 96, so a piece of 120 loses its last 24 and is
    // logged.
    const size_t room = GADGET_TEXT_MAX - buffer.size();
    if (text.size() > room)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: dialog text past %u characters cut",
                         GADGET_TEXT_MAX);
    buffer.append(text.substr(0, room));
    return 1;
}

u32 OnDialogShow(const u32* record, void*) {
    Context* context = GetContext();
    // The buffer goes before the UI hears of it, so a handler that sends
    // more text starts a dialog of its own.
    const std::u16string text = std::move(context->text);
    // A moved-from string has unspecified content, so it is emptied explicitly before the next
    // dialog's text is added.
    context->text.clear();
    // A dialog without text is sent as null, not as an empty string. The text is a local, so a
    // listener that needs it after the broadcast must copy it.
    GadgetTextMsg msg{0, record[1], text.empty() ? nullptr : text.c_str()};
    FrameBroadcastMessage(UI_MSG_CHAR_DIALOG_OPEN, &msg, nullptr);
    return 1;
}

u32 OnLaunch(const u32* record, void*) {
    GadgetCliLaunch(record[1]);
    return 1;
}

u32 OnPropAnimate(const u32* record, void*) {
    const u32 prop = record[1] & 0xFFFF;
    const u32 index = record[2] & 0xFF;
    const u32 flags = record[3];
    // Guards the read of s_propAnimKeys below: with 26 keys, 25 is the last valid index.
    if (index >= GADGET_PROP_ANIMS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: prop %u: no animation %u", prop, index);
        return 1;
    }
    if (!HaveMap(record[0]))
        return 1;
    // Maps two message bits to play flags: 1 gives 3, 2 gives 4, and both together give 7. Other
    // bits of the message's flags are ignored.
    const u32 playFlags = ((flags & 0x1) ? PROP_PLAY_FLAG_BIT0 : 0) | ((flags & 0x2) ? PROP_PLAY_FLAG_BIT1 : 0);
    MapPropPlaySequence(prop, s_propAnimKeys[index], playFlags);
    return 1;
}

u32 OnPropColor(const u32* record, void*) {
    const u32 prop = record[1] & 0xFFFF;
    const u32 colorId = record[2] & 0xFF;
    if (!HaveMap(record[0]))
        return 1;
    // Colour 0 means no colour: the prop's textures are reset and no colour is looked up.
    if (!colorId) {
        MapPropResetTexture(prop, 1);
        MapPropResetTexture(prop, 2);
        return 1;
    }
    const ColorShift* shift = ConstColorGetTeamColorShift(colorId);
    // An id without a team colour leaves the prop as it was.
    if (!shift) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: prop %u: no team colour %u", prop, colorId);
        return 1;
    }
    // The values are passed by position, so this order is part of the call and must not be changed
    // to follow the struct.
    const float values[5] = {shift->brightness, shift->amount, shift->hue, shift->saturation, shift->value};
    MapPropSetColorAdjust(prop, values);
    return 1;
}

// The map's props take no colouring callback yet: the team colours of props
// are not drawn.
u32 OnPropTeamColor(const u32* record, void*) {
    LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "GadgetCli: prop %u team colours are not drawn",
                     record[1] & 0xFFFF);
    return 1;
}

// The mask selects which of the 32 prop maps change, and the states word gives their new setting.
// With mask 0x5 and states 0x4, map 0 is switched off, map 2 is switched on and the others are
// left alone.
u32 OnPropBlockers(const u32* record, void*) {
    const u32 prop = record[1] & 0xFFFF;
    const u32 states = record[2];
    const u32 mask = record[3];
    // An empty mask is tested first, so a message that changes nothing is not logged when there is
    // no map.
    if (!mask || !HaveMap(record[0]))
        return 1;
    for (u32 bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        const bool on = (states & (1u << bit)) != 0;
        MapSetPropMapEnabled(prop, bit, on);
        // Sent along with each selected bit, using 2 for on and 1 for off.
        MapSetSightPlacementState(prop, on ? 2 : 1);
    }
    return 1;
}

u32 OnSetColor(const u32* record, void*) {
    GadgetCliSetColor(record[1], record[2] & 0xFF);
    return 1;
}

// An empty name changes nothing, as GadgetCliSetName ignores it.
u32 OnSetName(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 agent = reader.U32();
    GadgetCliSetName(agent, reader.Str(NAME_CHARS));
    return 1;
}

// The token is passed on unchecked here; GadgetCliSetTeam validates it and logs an unknown team.
u32 OnSetTeam(const u32* record, void*) {
    GadgetCliSetTeam(record[1], record[2]);
    return 1;
}

// The word replaces the whole state, so a bit missing from it is cleared.
u32 OnSetState(const u32* record, void*) {
    GadgetCliSetState(record[1], record[2]);
    return 1;
}

}  // namespace

// Built from id and handler pairs, with MsgRecvNotHandled given for ids without a row, so a new
// message needs a row here as well as its id. The first id, 0x107, is 263 and the last, 0x115, is
// 277. As constinit data the table is ready before any start-up code runs.
constinit const std::array<MsgHandler, GADGET_MSG_RECV_SPAN> g_gadgetMsgHandlers =
    MsgHandlersFromRows<GADGET_MSG_RECV_FIRST, GADGET_MSG_RECV_SPAN>(MsgRecvNotHandled, {
        {GADGET_MSG_GADGET_SET, OnGadgetSet},
        {GADGET_MSG_GADGET_NO_VIEW, OnGadgetNoView},
        {GADGET_MSG_AGENT_TEXT, OnAgentText},
        {GADGET_MSG_DIALOG_OPTION, OnDialogOption},
        {GADGET_MSG_TEXT_APPEND, OnTextAppend},
        {GADGET_MSG_DIALOG_SHOW, OnDialogShow},
        {GADGET_MSG_LAUNCH, OnLaunch},
        {GADGET_MSG_PROP_ANIMATE, OnPropAnimate},
        {GADGET_MSG_PROP_COLOR, OnPropColor},
        {GADGET_MSG_PROP_TEAM_COLOR, OnPropTeamColor},
        {GADGET_MSG_PROP_BLOCKERS, OnPropBlockers},
        {GADGET_MSG_SET_COLOR, OnSetColor},
        {GADGET_MSG_SET_NAME, OnSetName},
        {GADGET_MSG_SET_TEAM, OnSetTeam},
        {GADGET_MSG_SET_STATE, OnSetState},
    });
