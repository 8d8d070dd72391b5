// The doll cell: a small frame that shows a character of a given appearance
// as an animated model, from one of a few views; and the agent label.
#pragma once

#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"

enum : u32 {
    GM_DOLL_MSG_HOLD = 85,            // const float* seconds: the animation stands still that long
    GM_DOLL_MSG_SET_APPEARANCE = 86,  // the packed appearance in the pointer
    GM_DOLL_MSG_SET_SIZE = 88,        // const float*: the model's scale, 1 its natural size
    GM_DOLL_MSG_GET_VIEW = 92,        // out u32
    GM_DOLL_MSG_SET_VIEW = 97,        // the view in the pointer
};

// The views the choice grids use: upper body, face, hair; the other views
// past these close-ups show the whole body.
enum : u32 {
    GM_DOLL_VIEW_BUST = 3,
    GM_DOLL_VIEW_FACE = 4,
    GM_DOLL_VIEW_HAIR = 5,
};

// The cell's frame: 64 x 64, a rim of 12 around a dark well.
enum : u32 { GM_ART_DOLL_FRAME = 164435 };

// The create argument is the view in the pointer.
int GmDollProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The agent label
// ---------------------------------------------------------------------------
// One line that says who an agent is: a profession-and-level text and, 6 to
// its right, the agent's name. Told an agent or a player once, it follows
// the name, professions and level on its own (the UI messages of the agent
// views and the character client) until it is frozen.
enum : u32 {
    GM_AGENT_LABEL_STYLE_NO_LEVEL = 0x1000,    // the profession text leaves the level out
    GM_AGENT_LABEL_STYLE_NO_NAME = 0x2000,     // no name text, and name changes are not followed
    GM_AGENT_LABEL_STYLE_DIM = 0x4000,         // drawn at half opacity
    GM_AGENT_LABEL_STYLE_CHARACTER = 0x8000,   // a character even while it has no view
    GM_AGENT_LABEL_STYLE_LEVEL_ONLY = 0x10000, // the profession text is the level alone
};

enum : u32 {
    GM_AGENT_LABEL_MSG_SET_AGENT = 85,        // agent id by value; 0 empties the label
    GM_AGENT_LABEL_MSG_SET_COLOR = 86,        // ARGB by value, to both texts
    GM_AGENT_LABEL_MSG_SET_LIVE = 87,         // by value: 0 freezes the texts, else they follow again
    GM_AGENT_LABEL_MSG_SET_FONT_FLAGS = 88,   // by value, to both texts
    GM_AGENT_LABEL_MSG_SET_PLAYER = 89,       // player id by value; 0 empties the label
    GM_AGENT_LABEL_MSG_SET_NAME = 90,         // const wchar* coded name
    GM_AGENT_LABEL_MSG_SET_PROFESSIONS = 91,  // const GmAgentLabelProfessions*
    GM_AGENT_LABEL_MSG_SET_TEXT_STYLE = 92,   // text style by value, to both texts
};

// The label's children: its two mark-up texts.
enum : u32 {
    GM_AGENT_LABEL_CHILD_NAME = 0,
    GM_AGENT_LABEL_CHILD_PROFESSION = 1,
};

struct GmAgentLabelProfessions {
    u32 primary;
    u32 secondary;
    i32 level;  // -1: none
};

// The texts of the profession line: the level alone (no profession), one
// profession's abbreviation and the level, two abbreviations and the level.
enum : u32 {
    GM_AGENT_TEXT_LEVEL = 705,
    GM_AGENT_TEXT_PROFESSION = 825,
    GM_AGENT_TEXT_PROFESSIONS = 826,
};

int GmAgentLabelProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The profession line as a coded text: profession 0 is none, level -1 none;
// both missing give the empty text. A profession past the table shows the
// unknown text (with a log line).
CodedString GmAgentProfessionText(u32 primary, u32 secondary, i32 level);
// The same from the agent's view, with its level when asked.
CodedString GmAgentGetProfessionText(u32 agentId, bool withLevel);
