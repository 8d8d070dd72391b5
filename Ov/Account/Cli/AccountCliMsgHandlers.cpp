// The handlers of the account client's received messages.
#include "AccountCliMsgHandlers.h"

// Pairs each received message id with its handler in an array that starts at
// ACCOUNTCLI_MSG_RECV_FIRST. AccountCliMsgStaticInit registers it together with the field layouts,
// and the handlers read their records by those layouts, so a changed layout needs its handler
// changed too. constinit requires the table to be complete before dynamic initialisation, so
// start-up code can use it in any order.
constinit const std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> g_accountCliMsgHandlers =
    MsgHandlersFromRows<ACCOUNTCLI_MSG_RECV_FIRST, ACCOUNTCLI_MSG_RECV_SPAN>(nullptr, {
        {ACCOUNTCLI_S2C_FEATURE, AccountCliOnFeature},
        {ACCOUNTCLI_S2C_HERO_REMOVE, AccountCliOnHeroRemove},
        {ACCOUNTCLI_S2C_PVP_UNLOCK_REMOVE, AccountCliOnPvpUnlockRemove},
        {ACCOUNTCLI_S2C_SKILL_UNLOCK_REMOVE, AccountCliOnSkillUnlockRemove},
        {ACCOUNTCLI_S2C_PROMOTION_END, AccountCliOnPromotionEnd},
        {ACCOUNTCLI_S2C_PROMOTION_START, AccountCliOnPromotionStart},
        {ACCOUNTCLI_S2C_PROMOTION_UPDATE, AccountCliOnPromotionUpdate},
        {ACCOUNTCLI_S2C_TEXT, AccountCliOnText},
        {ACCOUNTCLI_S2C_HERO_UNLOCK, AccountCliOnHeroUnlock},
        {ACCOUNTCLI_S2C_HERO_BITS, AccountCliOnHeroBits},
        {ACCOUNTCLI_S2C_PVP_UNLOCK, AccountCliOnPvpUnlock},
        {ACCOUNTCLI_S2C_PVP_UNLOCK_PENDING, AccountCliOnPvpUnlockPending},
        {ACCOUNTCLI_S2C_PVP_UNLOCK_COMMIT, AccountCliOnPvpUnlockCommit},
        {ACCOUNTCLI_S2C_SKILL_UNLOCK, AccountCliOnSkillUnlock},
        {ACCOUNTCLI_S2C_SKILL_BITS, AccountCliOnSkillBits},
    });
