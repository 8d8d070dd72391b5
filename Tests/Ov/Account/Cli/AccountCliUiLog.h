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

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace accountcli_test {

inline std::vector<std::string>& UiLog() {
    return fr_test::UiMsgLogLines();
}

inline std::string Narrow(const wchar* text) {
    return fr_test::UiMsgLogNarrow(text);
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
    std::string line = fr_test::UiMsgLogId(msgId);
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
    fr_test::UiMsgLogStart(IDS, arrsize(IDS), Format);
}

inline void UiLogStop() {
    fr_test::UiMsgLogStop();
}

// The lines caught since the last call.
inline std::vector<std::string> UiLogTake() {
    return fr_test::UiMsgLogTake();
}

}  // namespace accountcli_test
