// The communication client: the chat lines the player sends to the game
// server, the server's requests to forward one of them, the notice texts and
// the chat lines shown to the UI.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server: a chat line with its target agent.
    COMM_MSG_SEND = 100,
    COMM_MSG_SEND_COUNT = 1,
    // Server to client: a request to forward a sent line.
    COMM_MSG_FORWARD = 262,
    COMM_MSG_RECV_FIRST = COMM_MSG_FORWARD,
    COMM_MSG_RECV_LAST = COMM_MSG_FORWARD,
    COMM_MSG_RECV_COUNT = 1,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void CommMsgStaticInit();

// The lines the server may ask to have forwarded: the last COMM_SENT_SLOTS sent.
constexpr u32 COMM_SENT_SLOTS = 16;
// Characters of a sent line that reach the game server (its field holds one more).
constexpr u32 COMM_SEND_TEXT_CHARS = 137;

// Chat lines carry a communication type (channel), below COMM_TYPES; the chat
// window gives most of them their meaning. These are the client's own.
enum : u32 {
    COMM_TYPE_FRIEND = 7,         // friend-list messages, never logged
    COMM_TYPE_NOTICE = 10,        // system notices
    COMM_TYPE_NOTICE_PLAIN = 13,  // a notice without arguments
    COMM_TYPE_WHISPER = 14,       // received whispers
    COMM_TYPES = 15,
};

// Every chat line shown: {commType, coded text with the player names filled in}.
constexpr u32 UI_MSG_COMM_LINE = 0x1000007F;
struct CommLineMsg {
    u32 commType;
    const wchar* codedText;  // valid during the broadcast
};

// Keeps a copy of text in the sent ring and sends it to the game server with
// the target agent (0 for none).
void CommCliSend(const wchar* text, u32 agentId);
// Empties the sent ring (a game ends); FreeSent at UI shutdown.
void CommCliReset();
void CommCliFreeSent();
// Shows a coded text as a chat line of the communication type; the text must
// be valid coded text.
void CommCliDisplayCodedText(u32 commType, const wchar* codedText);
// The lookup that fills a shown line's player names: the character client
// hands its own over at start-up; until then every player reads as unknown.
using CommPlayerNameProc = const wchar* (*)(u32 playerId);
void CommCliSetPlayerNameProc(CommPlayerNameProc proc);
// The text id that describes a notice type.
u32 CommGetNoticeTextId(u32 type);

// The UI shell's call when a session starts or ends: the comm client keeps
// no decoded texts of its own, so there is nothing to forget.
void CommClearTextCache();
