// Inside the account client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCli.h"

constexpr u32 ACCOUNTCLI_MSG_RECV_SPAN = ACCOUNTCLI_MSG_RECV_LAST - ACCOUNTCLI_MSG_RECV_FIRST + 1;
// Indexed by id - ACCOUNTCLI_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> g_accountCliMsgHandlers;

// The receivers: each takes the decoded record (message id first) and
// returns 1; a message with a value out of range is logged and dropped.
u32 AccountCliOnFeature(const u32* record, void* context);
u32 AccountCliOnPromotionEnd(const u32* record, void* context);
u32 AccountCliOnPromotionStart(const u32* record, void* context);
u32 AccountCliOnPromotionUpdate(const u32* record, void* context);
u32 AccountCliOnText(const u32* record, void* context);
u32 AccountCliOnHeroRemove(const u32* record, void* context);
u32 AccountCliOnHeroUnlock(const u32* record, void* context);
u32 AccountCliOnHeroBits(const u32* record, void* context);
u32 AccountCliOnPvpUnlockRemove(const u32* record, void* context);
u32 AccountCliOnPvpUnlock(const u32* record, void* context);
u32 AccountCliOnPvpUnlockPending(const u32* record, void* context);
u32 AccountCliOnPvpUnlockCommit(const u32* record, void* context);
u32 AccountCliOnSkillUnlockRemove(const u32* record, void* context);
u32 AccountCliOnSkillUnlock(const u32* record, void* context);
u32 AccountCliOnSkillBits(const u32* record, void* context);
