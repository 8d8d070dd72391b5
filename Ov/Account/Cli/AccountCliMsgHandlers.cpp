// The handlers of the account client's received messages.
#include "AccountCliMsgHandlers.h"

namespace {

constexpr std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> handlers{};
    constexpr u32 F = ACCOUNTCLI_MSG_RECV_FIRST;
    handlers[ACCOUNTCLI_S2C_FEATURE - F] = AccountCliOnFeature;
    handlers[ACCOUNTCLI_S2C_HERO_REMOVE - F] = AccountCliOnHeroRemove;
    handlers[ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE - F] = AccountCliOnPvpUnlockRemove;
    handlers[ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE - F] = AccountCliOnSkillUnlockRemove;
    handlers[ACCOUNTCLI_S2C_PROMOTION_END - F] = AccountCliOnPromotionEnd;
    handlers[ACCOUNTCLI_S2C_PROMOTION_START - F] = AccountCliOnPromotionStart;
    handlers[ACCOUNTCLI_S2C_PROMOTION_UPDATE - F] = AccountCliOnPromotionUpdate;
    handlers[ACCOUNTCLI_S2C_TEXT - F] = AccountCliOnText;
    handlers[ACCOUNTCLI_S2C_HERO_UNLOCK - F] = AccountCliOnHeroUnlock;
    handlers[ACCOUNTCLI_S2C_HERO_BITS - F] = AccountCliOnHeroBits;
    handlers[ACCOUNTCLI_S2C_PVP_UNLOCK - F] = AccountCliOnPvpUnlock;
    handlers[ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING - F] = AccountCliOnPvpUnlockPending;
    handlers[ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT - F] = AccountCliOnPvpUnlockCommit;
    handlers[ACCOUNTCLI_S2C_SKILL_UNLOCK - F] = AccountCliOnSkillUnlock;
    handlers[ACCOUNTCLI_S2C_SKILL_BITS - F] = AccountCliOnSkillBits;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> g_accountCliMsgHandlers = MakeHandlers();
