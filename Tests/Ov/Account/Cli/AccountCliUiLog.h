// The account client's UI messages as text lines, caught by a listener frame
// of the real frame system: "0x10000001 {7, 3, 1}" for a payload of words,
// "0x10000002 5" for a value passed as the message word, the text itself for
// 0x100000C6 and the decoded text of an unlock's description for 0x100000C0.
// Start and stop on the thread that broadcasts (the frame system's state is
// that thread's).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Frame/Frame.h"
#include "FrTestRoot.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace accountcli_test {

inline std::vector<std::string>& UiLog() {
    static std::vector<std::string> s_log;
    return s_log;
}

inline std::string Narrow(const wchar* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? (char)*text : '?';
    return out;
}

// Words of each message's payload record; -1: the message word is the value;
// 0: no payload.
inline int PayloadWords(u32 msgId) {
    switch (msgId) {
        case UI_MSG_ACCOUNT_FEATURE: return 3;
        case UI_MSG_TEMPLATE_ADDED:
        case UI_MSG_TEMPLATE_REMOVED:
        case UI_MSG_TEMPLATE_LOADED:
        case UI_MSG_TEMPLATE_CHANGED: return -1;
        case UI_MSG_HERO_UNLOCK_REMOVED:
        case UI_MSG_PVP_UNLOCK_REMOVED:
        case UI_MSG_SKILL_UNLOCK_REMOVED:
        case UI_MSG_SKILL_UNLOCKED:
        case UI_MSG_PROMOTION_ENDED: return 1;
        case UI_MSG_HERO_UNLOCKED:
        case UI_MSG_PROMOTION_STARTED: return 4;
        case UI_MSG_PROMOTION_WARNING: return 3;
        default: return 0;
    }
}

inline std::string Format(u32 msgId, const void* msg) {
    char head[16];
    std::snprintf(head, sizeof(head), "0x%08X", msgId);
    std::string line = head;
    if (msgId == UI_MSG_ACCOUNT_TEXT)
        return line + " \"" + Narrow((const wchar*)msg) + "\"";
    if (msgId == UI_MSG_PVP_UNLOCKED) {
        const auto* unlocked = (const AccountCliPvpUnlocked*)msg;
        return line + " {" + std::to_string(unlocked->unlockIndex) + ", \"" + Narrow(unlocked->text) + "\", " +
               std::to_string(unlocked->value) + ", " + std::to_string(unlocked->recordWord) + "}";
    }
    const int count = PayloadWords(msgId);
    if (count < 0)
        return line + " " + std::to_string((u32)(uintptr_t)msg);
    if (count == 0)
        return line;
    const u32* words = (const u32*)msg;
    line += " {";
    for (int i = 0; i < count; ++i)
        line += (i ? ", " : "") + std::to_string(words[i]);
    return line + "}";
}

inline int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId >= 0x10000001) {
        UiLog().push_back(Format(hdr->msgId, msg));
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// A root and a listener frame registered for every UI message of the
// account client; UiLogStop frees them.
inline void UiLogStart() {
    static constexpr u32 IDS[] = {
        UI_MSG_ACCOUNT_FEATURE,      UI_MSG_TEMPLATE_ADDED,      UI_MSG_TEMPLATE_REMOVED,
        UI_MSG_TEMPLATE_LOADED,      UI_MSG_TEMPLATE_CHANGED,    UI_MSG_HERO_UNLOCK_REMOVED,
        UI_MSG_PVP_UNLOCK_REMOVED,   UI_MSG_SKILL_UNLOCK_REMOVED, UI_MSG_HERO_UNLOCKED,
        UI_MSG_HERO_UNLOCKS,         UI_MSG_PVP_UNLOCKED,        UI_MSG_SKILL_UNLOCKED,
        UI_MSG_SKILL_UNLOCKS,        UI_MSG_ACCOUNT_TEXT,        UI_MSG_PVP_UNLOCKS_COMMITTED,
        UI_MSG_PROMOTION_ENDED,      UI_MSG_PROMOTION_STARTED,   UI_MSG_PROMOTION_WARNING,
    };
    UiLog().clear();
    frtest::RootCreate();
    const FrameId listener = FrameCreate(0, 0, 0, ListenerProc, nullptr, nullptr);
    for (const u32 id : IDS)
        FrameRegisterMessage(listener, id);
}

inline void UiLogStop() {
    frtest::RootFree();
}

// The lines caught since the last call.
inline std::vector<std::string> UiLogTake() {
    std::vector<std::string> lines;
    lines.swap(UiLog());
    return lines;
}

}  // namespace accountcli_test
