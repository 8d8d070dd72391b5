// The friend list's UI messages and the chat lines as text lines:
// the id in hex, then "{#3 cat 1 status 4 "Aria" "Aria Quill" guid a1 extra 0}"
// for UI_MSG_FRIEND_ADDED, a change with the category and status before it,
// the removed id, the rename's name and result, and a chat line as its channel
// and coded words (ASCII as it is, other words in hex).
#pragma once

#include <cstdio>
#include <string>

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Friend/Friend.h"

namespace friend_test {

inline std::string Describe(const FriendRecord* r) {
    char guid[8];
    std::snprintf(guid, sizeof(guid), "%02x", r->guid[0]);
    return "#" + std::to_string(r->friendId) + " cat " + std::to_string(r->category) + " status " +
           std::to_string(r->status) + " \"" + fr_test::Narrow(r->friendName) + "\" \"" +
           fr_test::Narrow(r->characterName) + "\" guid " + guid + " extra " + std::to_string(r->extra);
}

inline std::string CodedWords(const wchar* text) {
    std::string out;
    for (; text && *text; ++text) {
        if (*text >= 0x20 && *text < 0x7F) {
            out += (char)*text;
        } else {
            char word[12];
            std::snprintf(word, sizeof(word), "<%x>", (unsigned)*text);
            out += word;
        }
    }
    return out;
}

inline std::string Format(u32 msgId, const void* msg) {
    const std::string line = fr_test::UiLogHead(msgId);
    switch (msgId) {
        case UI_MSG_FRIEND_ADDED: return line + " {" + Describe((const FriendRecord*)msg) + "}";
        case UI_MSG_FRIEND_REMOVED: return line + " {" + std::to_string(((const FriendRemovedMsg*)msg)->friendId) + "}";
        case UI_MSG_FRIEND_RENAMED: {
            const auto* renamed = (const FriendRenamedMsg*)msg;
            return line + " {\"" + fr_test::Narrow(renamed->name) + "\", " + std::to_string(renamed->result) +
                   "}";
        }
        case UI_MSG_FRIEND_CHANGED: {
            const auto* changed = (const FriendChangedMsg*)msg;
            return line + " {" + Describe(changed->record) + ", was cat " + std::to_string(changed->oldCategory) +
                   " status " + std::to_string(changed->oldStatus) + "}";
        }
        case UI_MSG_COMM_LINE: {
            const auto* chat = (const CommLineMsg*)msg;
            return line + " {" + std::to_string(chat->commType) + ", " + CodedWords(chat->codedText) + "}";
        }
        default: return line;
    }
}

inline void UiLogStart() {
    static constexpr u32 IDS[] = {UI_MSG_FRIEND_ADDED, UI_MSG_FRIEND_REFUSED, UI_MSG_FRIEND_REMOVED,
                                  UI_MSG_FRIEND_RENAMED, UI_MSG_FRIEND_CHANGED, UI_MSG_COMM_LINE};
    fr_test::UiLogStart(IDS, arrsize(IDS), Format);
}

}  // namespace friend_test
