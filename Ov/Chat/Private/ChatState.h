// All the chat module keeps between calls, on the game context's worker: the
// edit line's lines and names, the filter files' lists and the log.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "ChatFilterInt.h"
#include "Ov/Chat/Chat.h"

constexpr u32 CHAT_EDIT_NONE = ~0u;

struct ChatEditFragment {
    TGrowArray<wchar> text;  // terminated once set
    u32 hadFocus = 0;
};

struct ChatEditState {
    // Oldest first. The cursor sits before entry `cursor` (history.Count() at
    // the newest end); the entry before it is the current one.
    TGrowArray<wchar*> history;
    u32 cursor = CHAT_EDIT_NONE;
    u32 lastEntry = CHAT_EDIT_NONE;
    wchar whisperNames[CHAT_EDIT_WHISPER_NAMES][CHAT_EDIT_NAME_CHARS] = {};  // most recent first
    u32 whisperCount = 0;
    ChatEditFragment fragmentMessage;
    ChatEditFragment fragmentWhisperName;
    TGrowArray<wchar> nameSet;
    bool active = false;
    bool registered = false;
};

struct ChatFilterFile {
    ChatFilterLists lists;
    u32 checkMs = 0;  // the player's file only
    u64 time = 0;     // the player's file: last-write time of the file the lists came from
    bool loaded = false;
};

struct ChatLogState;  // ChatLog.cpp

struct ChatState {
    ChatEditState edit;
    ChatFilterFile userFilter;
    ChatFilterFile serverFilter;
    ChatLogState* log = nullptr;  // from ChatInit to ChatShutdown
};
ChatState& IChatState();

// Tests: back to the program's start, the filter files forgotten too (the
// chat's own shutdown keeps them).
void IChatTestReset();
