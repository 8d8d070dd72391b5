// The gadget client: the server's table of gadget kinds, one record per
// gadget agent, the gadget dialogs passed to the UI, the gadget views it
// drives, and the state of the map's props that the server switches.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// A gadget kind as the server described it.
struct GadgetEntry {
    u32 modelFileId;
    u32 flags;         // GADGET_FLAG_*; the rest belongs to the view
    u32 scalePercent;  // 100 = 1.0
    const wchar* name; // null when none; valid until the next gadget message
};
enum : u32 {
    GADGET_FLAG_NO_VIEW = 0x1,
};
// A gadget record's state bits that the client reads.
enum : u32 {
    GADGET_STATE_ACTIVE = 0x1,
    GADGET_STATE_UNTARGETABLE = 0x20,
};

// UI messages: a gadget's line of text. Its dialog (UI_MSG_CHAR_DIALOG_OPEN)
// and the dialog option (UI_MSG_CHAR_NPC_DIALOG) are the character client's.
enum : u32 {
    GADGET_UI_AGENT_TEXT = 0x100000A4,  // GadgetTextMsg
};
struct GadgetTextMsg {
    u32 zero;
    u32 agent;
    const wchar* text;
};

// Limits on what the server may name.
constexpr u32 GADGET_TABLE_MAX = 65536;   // gadget indexes stay below
constexpr u32 GADGET_TEXT_MAX = 4096;     // characters of one dialog's text
constexpr u32 GADGET_PROP_ANIMS = 26;     // animation indexes of 0x10E

// The client's slot: its create and destroy procedures (the start-up of the
// message tables calls it).
void GadgetCliRegister();
// The entry of a gadget index; false, with *out zeroed, past the table.
bool GadgetCliGetGadget(u32 index, GadgetEntry* out);
// A gadget agent's name: its override when set, else its entry's; null for
// an agent that is not a gadget or has no name.
const wchar* GadgetCliAgentGetName(u32 agent);
// The record operations (also what the server's messages do); an agent that
// is not a gadget is left alone.
void GadgetCliLaunch(u32 agent);
void GadgetCliSetColor(u32 agent, u32 colorId);
void GadgetCliSetName(u32 agent, const wchar* name);
void GadgetCliSetTeam(u32 agent, u32 teamToken);
void GadgetCliSetState(u32 agent, u32 state);
// A gadget record's state, 0 for an agent that is not a gadget.
u32 GadgetCliGetState(u32 agent);
