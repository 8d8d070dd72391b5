// Flush queues: connections with messages pending are flushed together at a
// fixed interval instead of one write per message.
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlTime.h"
#include "MsgConnInt.h"

// Keeps connections with unsent messages in a doubly linked list threaded through the connections
// themselves, so marking and leaving need no search or allocation. Nothing here runs on a timer:
// the caller asks MsgQueueTimeUntilFlush and then calls MsgQueueFlushAll. Freeing the queue
// detaches the pending connections without flushing them.
struct MsgQueue {
    MsgConn* head;  // pending connections, oldest first
    MsgConn* tail;
    u32 lastFlushMs;
    u32 intervalMs;
};

namespace {

void Unlink(MsgQueue* queue, MsgConn* conn) {
    (conn->queuePrev ? conn->queuePrev->queueNext : queue->head) = conn->queueNext;
    (conn->queueNext ? conn->queueNext->queuePrev : queue->tail) = conn->queuePrev;
    conn->queuePrev = conn->queueNext = nullptr;
    conn->queued = false;
}

}  // namespace

void MsgQueueMarkPending(MsgConn* conn) {
    MsgQueue* queue = conn->queue;
    if (!queue)
        return;
    // A connection already listed moves to the tail, so the order follows the latest message of
    // each.
    if (conn->queued)
        Unlink(queue, conn);
    conn->queued = true;
    conn->queuePrev = queue->tail;
    (queue->tail ? queue->tail->queueNext : queue->head) = conn;
    queue->tail = conn;
}

void MsgQueueLeave(MsgConn* conn) {
    if (conn->queued)
        Unlink(conn->queue, conn);
    conn->queue = nullptr;
}

MsgQueue* MsgQueueCreate(u32 intervalMs) {
    MsgQueue* queue = static_cast<MsgQueue*>(MEMALLOC(sizeof(MsgQueue), MEM_FLAG_ZERO));
    queue->intervalMs = intervalMs;
    // The first flush is due at once.
    queue->lastFlushMs = TimeGetMs() - intervalMs - 1;
    return queue;
}

void MsgQueueFree(MsgQueue* queue) {
    if (!queue)
        return;
    while (MsgConn* conn = queue->head) {
        Unlink(queue, conn);
        conn->queue = nullptr;
    }
    MemFree(queue);
}

void MsgQueueSetInterval(MsgQueue* queue, u32 intervalMs) {
    queue->intervalMs = intervalMs;
}

void MsgQueueFlushAll(MsgQueue* queue) {
    ASSERTMSG(queue, "msgQ");
    if (!queue->head)
        return;
    queue->lastFlushMs = TimeGetMs();
    while (MsgConn* conn = queue->head) {
        // Unlinking first moves the head on, so the loop advances whatever the flush does.
        Unlink(queue, conn);
        MsgConnFlushIfPending(conn);
    }
}

float MsgQueueTimeUntilFlush(const MsgQueue* queue) {
    if (!queue->head)
        return std::numeric_limits<float>::infinity();
    // The signed view of the difference survives the clock's wrap and turns negative when overdue:
    // last flush 1000, interval 50 and now 1060 give -10 ms.
    const i32 ms = i32(queue->lastFlushMs + queue->intervalMs - TimeGetMs());
    return float(ms) * 0.001f;
}
