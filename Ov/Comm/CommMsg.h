// The comm client's messages on the game-server channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Client to server: a chat line with its target agent.
    COMM_MSG_SEND = 100,
    COMM_MSG_SEND_COUNT = 1,
    // Server to client: a request to forward a sent line.
    COMM_MSG_RECV_FIRST = 262,
    COMM_MSG_RECV_LAST = 262,
    COMM_MSG_RECV_COUNT = 1,
};

// The module's start-up step: registers its messages on the game-server
// channel.
void CommMsgStaticInit();

// Chat lines of the client's own.
enum : u32 {
    COMM_TYPE_NOTICE = 10,
};
// Shows a coded text as a chat line of the communication type.
void CommCliDisplayCodedText(u32 commType, const wchar* codedText);

// The chat log of a game session: started with the session, holding its new
// lines while a map loads, and the chat edit line under it.
void ChatLogStart();
void ChatLogStop();
void ChatLogAdd(const wchar* codedText, u32 channel);
// New lines wait until the release, which shows them in order.
void ChatLogHold();
void ChatLogRelease();
void ChatEditRefresh();
// Forgets the decoded texts of the last session.
void CommClearTextCache();
