// The channel registry: the message definitions each kind of server
// connection speaks, assembled from the tables of many modules.
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "MsgInt.h"

// Keeps one pair of message tables for each channel id and side key in a shared list, and lends it
// out by reference count. Registering fills the tables, which are indexed directly by message id.
// Acquiring hands out a counted pointer, and the lookups read through it without taking the lock.
// That works because tables are added only while the list holds the sole reference, so
// registration has to come before the first acquire. Dropping a channel from the list gives up
// that one reference, and the object lives until its last holder releases it.
struct MsgChannel {
    u32 refCount = 1;  // the registry's
    u32 channelId = 0;
    u32 sideKey = 0;
    u32 maxRecvBytes = 0;
    std::vector<MsgSendDef> m_sendMsgs;
    std::vector<MsgRecvDef> recvMsgs;

    // ReleaseLocked deletes at zero; a delete at any other count would leave some holder with a
    // dangling pointer.
    ~MsgChannel() { ASSERTMSG(!refCount, "!m_refCount"); }
};

namespace {

CCritSect& ChannelLock() {
    static CCritSect s_lock;
    return s_lock;
}

std::vector<MsgChannel*>& Registry() {
    static std::vector<MsgChannel*> s_channels;
    return s_channels;
}

// The caller must hold ChannelLock, because registering and unregistering change the list being
// walked.
MsgChannel* Find(u32 channelId, u32 sideKey) {
    for (MsgChannel* channel : Registry())
        if (channel->channelId == channelId && channel->sideKey == sideKey)
            return channel;
    return nullptr;
}

// The rows' largest id sizes the table; every row must land in an empty slot.
template <typename Def>
void AddTable(MsgChannel* channel, std::vector<Def>& dst, const Def* src, u32 rows, u32 maxFieldBytes, bool recv) {
    if (!rows)
        return;
    u32 largestId = 0;
    for (u32 i = 0; i < rows; ++i) {
        ASSERTMSG(src[i].count, "msgs[i].count");
        if constexpr (requires { src[i].dispatch; })
            ASSERTMSG(src[i].dispatch, "src->dispatch");
        if (src[i].cmds[0] > largestId)
            largestId = src[i].cmds[0];
    }
    // Ids 3 and 7 need 8 slots; the unused ones keep count 0, which is what marks a slot as empty.
    // A table that is already larger keeps its size, so several modules can add to one channel.
    if (dst.size() < largestId + 1u)
        dst.resize(largestId + 1u, Def{});
    for (u32 i = 0; i < rows; ++i) {
        Def& slot = dst[src[i].cmds[0]];
        // An id that is already taken, by this table or an earlier one, stops here instead of
        // replacing the definition.
        ASSERTMSG(!slot.count, "!dst->count");
        slot = src[i];
        const u32 bytes = MsgDescriptorMaxBytes(src[i].cmds, src[i].count, maxFieldBytes);
        ASSERTMSG(bytes <= MSG_MAX_BUFFER_SIZE, "bytes <= MSG_MAX_BUFFER_SIZE");
        // MsgConnCreate sizes its record buffer from this maximum, so it has to cover the receive
        // rows of every table added.
        if (recv && bytes > channel->maxRecvBytes)
            channel->maxRecvBytes = bytes;
    }
}

void ReleaseLocked(MsgChannel* channel) {
    ASSERT(channel->refCount);
    if (--channel->refCount == 0)
        delete channel;
}

}  // namespace

// The two limits swap with the side key, so what one side may send is what the other may receive.
// Channel ids with bit 0x80 set use 4096 both ways, whatever the side.
void MsgFieldLimits(u32 channelId, u32 sideKey, u32* sendLimit, u32* recvLimit) {
    if (channelId & 0x80) {
        *sendLimit = *recvLimit = 4096;
    } else if (sideKey == 0) {
        *sendLimit = MSG_FIELD_LIMIT_SEND;
        *recvLimit = MSG_FIELD_LIMIT_RECV;
    } else {
        *sendLimit = MSG_FIELD_LIMIT_RECV;
        *recvLimit = MSG_FIELD_LIMIT_SEND;
    }
}

void MsgChannelRegister(u32 channelId, u32 sideKey, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                        u32 recvCount) {
    std::lock_guard lock(ChannelLock());
    MsgChannel* channel = Find(channelId, sideKey);
    if (!channel) {
        channel = new MsgChannel;
        channel->channelId = channelId;
        channel->sideKey = sideKey;
        Registry().push_back(channel);
    }
    // Adding rows can resize the vectors and move their contents, which would invalidate
    // definition pointers a connection already holds.
    ASSERTMSG(channel->refCount == 1, "channel->GetRefCount() == 1");
    u32 sendLimit;
    u32 recvLimit;
    MsgFieldLimits(channelId, sideKey, &sendLimit, &recvLimit);
    AddTable(channel, channel->m_sendMsgs, send, sendCount, sendLimit, false);
    AddTable(channel, channel->recvMsgs, recv, recvCount, recvLimit, true);
}

const MsgSendDef* MsgChannelGetSendDef(const MsgChannel* channel, u32 messageId) {
    ASSERTMSG(messageId < channel->m_sendMsgs.size(), "messageId < channel->m_sendMsgs.Count()");
    const MsgSendDef* sendMsg = &channel->m_sendMsgs[messageId];
    ASSERTMSG(sendMsg->count, "sendMsg->count");
    return sendMsg;
}

// An id from the stream may be unknown, so this returns null for one beyond the table or in an
// empty slot. The send lookup asserts instead, as its id comes from the caller.
const MsgRecvDef* MsgChannelGetRecvDef(const MsgChannel* channel, u32 messageId) {
    if (messageId >= channel->recvMsgs.size() || !channel->recvMsgs[messageId].count)
        return nullptr;
    return &channel->recvMsgs[messageId];
}

bool MsgChannelHasSendDef(const MsgChannel* channel, u32 messageId) {
    return messageId < channel->m_sendMsgs.size() && channel->m_sendMsgs[messageId].count;
}

u32 MsgChannelGetId(const MsgChannel* channel) {
    return channel->channelId;
}

u32 MsgChannelGetSideKey(const MsgChannel* channel) {
    return channel->sideKey;
}

MsgChannel* MsgChannelAcquireSide(u32 channelId, u32 sideKey, u32* maxRecvBytes) {
    std::lock_guard lock(ChannelLock());
    MsgChannel* channel = Find(channelId, sideKey);
    if (!channel)
        return nullptr;
    // Counting under the same lock as the search keeps another thread from deleting the channel in
    // between.
    ++channel->refCount;
    if (maxRecvBytes)
        *maxRecvBytes = channel->maxRecvBytes;
    return channel;
}

MsgChannel* MsgChannelAcquire(u32 channelId, u32* maxRecvBytes) {
    return MsgChannelAcquireSide(channelId, 0, maxRecvBytes);
}

void MsgChannelRelease(MsgChannel* channel) {
    std::lock_guard lock(ChannelLock());
    ReleaseLocked(channel);
}

void MsgChannelUnregister(u32 channelId) {
    std::lock_guard lock(ChannelLock());
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if ((*it)->channelId == channelId && (*it)->sideKey == 0) {
            // The pointer is copied out first because erase invalidates the iterator, which is
            // also why the loop is left at once.
            MsgChannel* channel = *it;
            registry.erase(it);
            ReleaseLocked(channel);
            return;
        }
    }
}

void MsgChannelDestroyAll() {
    std::lock_guard lock(ChannelLock());
    auto& registry = Registry();
    // Channels that are still acquired survive this and are deleted by their last
    // MsgChannelRelease.
    for (MsgChannel* channel : registry)
        ReleaseLocked(channel);
    registry.clear();
}

u32 MsgChannelCountDefs(u32 channelId, u32 sideKey, bool recv) {
    std::lock_guard lock(ChannelLock());
    const MsgChannel* channel = Find(channelId, sideKey);
    if (!channel)
        return 0;
    // The table size would count the gaps too: ids 3 and 7 give 2 here, not 8.
    u32 rows = 0;
    if (recv) {
        for (const MsgRecvDef& def : channel->recvMsgs)
            rows += def.count != 0;
    } else {
        for (const MsgSendDef& def : channel->m_sendMsgs)
            rows += def.count != 0;
    }
    return rows;
}
