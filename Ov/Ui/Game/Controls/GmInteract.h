// What the in-game interaction windows offer the controls: whether a skill
// may be used here, the skill tooltip, and the texts that describe a skill.
#pragma once

#include "Engine/Frame/FrameLayout.h"
#include "Engine/Text/Text.h"

// 1 when the skill may be used or equipped in the current mission.
u32 GmSkIsSkillAllowed(u32 skillId);

// The skill tooltip; its create record.
enum : u32 {
    GM_TIP_SKILL_FLAG_SHOW_KEY_HINT = 1,        // a hero's enabled skill: names the key that toggles it
    GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT = 2,  // a hero's disabled skill
};
enum : u32 {
    GM_TIP_SKILL_POWER_OWN = 0,    // numbers at the agent's own rank
    GM_TIP_SKILL_POWER_RANGE = 1,  // the whole range of ranks
    GM_TIP_SKILL_POWER_RANK = 2,   // numbers at the record's rank
};
struct GmTipSkillRecord {
    u32 skillId;
    u32 flags;      // GM_TIP_SKILL_FLAG_*, never both
    u32 powerType;  // GM_TIP_SKILL_POWER_*
    u32 agentId;    // whose rank counts for GM_TIP_SKILL_POWER_OWN
    u32 rank;       // for GM_TIP_SKILL_POWER_RANK
};
int GmTipSkillProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---- Skill texts. Every text is a coded string of the text engine's scratch
// buffers; a skill the table lacks, or a combination of type and flags no
// text describes, gives the placeholder text 3 with a log line.

// Ranks run from 0 to 15; the whole range of an attribute's skill is shown
// from 0 to 12, of a title's from 0 to 15.
constexpr u32 GM_SK_RANK_TOP = 12;
constexpr u32 GM_SK_RANK_TOP_TITLE = 15;
// One scaled number between two ranks, into buffer (emptied first): a single
// value when both ranks give the same one, else the range (text 859); a
// number that grows with rank is coloured (text 99100 around it).
void GmSkFormatScaledValue(TGrowArray<wchar>* buffer, i32 valueFrom, i32 valueTo, u32 rankLow, u32 rankHigh);
// The skill's coded description with its numbers for the ranks rankLow to
// rankHigh (shown as ranges when they differ); the concise text when asked.
// The type line leads, the line of the attribute or title that scales the
// skill follows.
CodedString GmSkillGetDescription(u32 skillId, u32 rankLow, u32 rankHigh, bool concise);
// The description over the whole range of ranks, and at one rank, in the
// texts the concise-descriptions preference asks for.
CodedString GmSkGetRangeDescription(u32 skillId);
CodedString GmSkGetRankDescription(u32 skillId, u32 rank);
// The agent's rank in the attribute (or title) that scales the skill; 0
// without one, for an agent that is neither the controlled character nor a
// hero (title skills), and for a title without points per rank.
u32 GmSkGetAttributeRank(u32 skillId, u32 agent);
// The skill's activation time in seconds; 0 for an unknown skill.
float GmSkGetActivationTime(u32 skillId);
// seconds in quarters: the whole seconds (text 4, text 1 below one second)
// and then the quarter's fraction character; any time above 0 shows at least
// a quarter. 0, a negative or a non-finite time gives text 1.
CodedString GmSkFormatQuarterSeconds(float seconds);
// The text id of the skill's type line: 1 when it has none, 3 when no text
// fits. plain leaves out the elite, touch and half-range forms; without the
// concise preference touch and half range are left out anyway (the full
// description states them).
TextId GmSkGetTypeTextId(u32 skillId, u32 plain);
// The plain name text of the skill's type (GmSkGetTypeTextId with plain).
TextId GmSkGetTypeName(u32 skillId);
CodedString GmSkGetTypeText(u32 skillId);
// The name of the attribute that scales the skill; text 1 without one.
CodedString GmSkGetAttributeText(u32 skillId);

// The item tooltips: an item of the item client, the same with a count, a
// PvP item and a PvP unlock; their create records.
struct ItemTipRecord {
    u32 itemId;
    u32 flags;  // 255
};
struct ItemTipCountedRecord {
    u32 itemId;
    u32 count;
    u32 flags;  // 255
};
int ItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int ItemTipCountedProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int PvpItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int PvpUnlockTipProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Confirming by name: a dialog whose child 1 is an edit where the player
// types the name, child 2 the button that confirms and child 3 the one that
// cancels. The typed text is normalised (GmNameNormalize) before it is
// compared with name, so case and spacing need not match.
enum : u32 {
    GM_CONFIRM_NAME_CHILD_TEXT = 0,
    GM_CONFIRM_NAME_CHILD_EDIT = 1,
    GM_CONFIRM_NAME_CHILD_OK = 2,
    GM_CONFIRM_NAME_CHILD_CANCEL = 3,
    GM_CONFIRM_NAME_NOTIFY_OK = 7,      // data: name
    GM_CONFIRM_NAME_NOTIFY_CANCEL = 8,
};
// The dialog's child notification; the buttons notify the parent and destroy the dialog.
void GmConfirmNameChildNotify(FrameId dialog, const wchar* name, const FrameMsgNotify& notify);
// The dialog's size: text and edit over the taller button.
void GmConfirmNameMeasure(FrameId dialog, const FrameMsgMeasure& measure);
