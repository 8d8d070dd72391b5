// The account client's UI messages as text lines (Engine/Frame/FrUiMsgLog.h):
// the id in hex, then "{7, 3, 1}" for a payload of words (UI_MSG_ACCOUNT_FEATURE),
// "5" for a value passed as the message word (UI_MSG_TEMPLATE_ADDED), the text
// itself for UI_MSG_ACCOUNT_TEXT and the decoded text of an unlock's
// description for UI_MSG_PVP_UNLOCKED.
#pragma once

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"

namespace accountcli_test {

using fr_test::Narrow;
using fr_test::UiLog;
using fr_test::UiLogStop;
using fr_test::UiLogTake;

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
    const std::string line = fr_test::UiLogHead(msgId);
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
    return fr_test::UiLogWords(msgId, msg, count);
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
    fr_test::UiLogStart(IDS, sizeof(IDS) / sizeof(IDS[0]), Format);
}

}  // namespace accountcli_test
