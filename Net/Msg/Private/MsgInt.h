// Inside the message layer.
#pragma once

#include "Net/Msg/Msg.h"

// Per-field byte limits of a channel's two directions.
void MsgFieldLimits(u32 channelId, u32 sideKey, u32* sendLimit, u32* recvLimit);
bool MsgChannelHasSendDef(const MsgChannel* channel, u32 messageId);
u32 MsgChannelGetId(const MsgChannel* channel);
u32 MsgChannelGetSideKey(const MsgChannel* channel);
MsgChannel* MsgChannelAcquireSide(u32 channelId, u32 sideKey, u32* maxRecvBytes);
// Rows registered in one direction of a channel (tests).
u32 MsgChannelCountDefs(u32 channelId, u32 sideKey, bool recv);
