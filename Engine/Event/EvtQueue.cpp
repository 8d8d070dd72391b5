/*
 * Stores events as packed records in a chain of memory blocks, which any thread may write under
 * the queue's lock. A reader takes over the whole chain with Attach, walks it with Read, may step
 * back once with Unread, and returns what is left with Detach; emptied blocks go to a free list
 * for reuse. A quit event closes the queue to later writes. The posting functions below wrap a
 * caller's data in a header for a context's posted queue, and the two EventPosted functions unpack
 * it again with size checks.
 */
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "EvtLocal.h"

namespace {

// Two 16-bit words: the id with its source and secret flags, then the payload size without
// padding.
constexpr u32 RECORD_HEADER_BYTES = 4;
constexpr i32 BLOCK_LINK = LINK_OFFSET(EvtQueueBlock, link);

// Rounds up to a multiple of 4 so that every record starts aligned within its block. A payload of
// 5 bytes takes (4 + 5 + 3) & ~3 = 12. Write and Read must both step by this, or the reader loses
// the record boundaries.
u32 RecordBytes(u32 payloadBytes) {
    return (RECORD_HEADER_BYTES + payloadBytes + 3) & ~3u;
}

bool IsExhausted(const EvtQueueBlock* block) {
    return block->readPos >= block->writePos;
}

}  // namespace

EvtQueueReader::EvtQueueReader() : m_blocks(BLOCK_LINK) {}

EvtQueue::EvtQueue() : m_filled(BLOCK_LINK), m_free(BLOCK_LINK) {}

// The blocks were built by placement new in raw memory, so each is destroyed by hand before its
// memory is freed.
EvtQueue::~EvtQueue() {
    for (TList<EvtQueueBlock>* list : {&m_filled, &m_free}) {
        while (EvtQueueBlock* block = list->Head()) {
            list->Unlink(block);
            block->~EvtQueueBlock();
            MemFree(block);
        }
    }
}

void EvtQueue::SetLiveSource() {
    std::lock_guard<CCritSect> guard(m_lock);
    m_flags |= EVT_QUEUE_LIVE_SOURCE;
}

// Called with m_lock held. Only the last filled block may take more data, since filling a gap in
// an earlier one would put the new event ahead of older ones.
EvtQueueBlock* EvtQueue::GetBlock(u32 bytes) {
    EvtQueueBlock* last = m_filled.Tail();
    if (last && last->writePos + bytes <= last->dataSize)
        return last;
    for (EvtQueueBlock* block = m_free.Head(); block; block = m_free.Next(block)) {
        if (block->dataSize >= bytes) {
            m_filled.Link(block);
            return block;
        }
    }
    const u32 dataSize = EvtBlockBytes(bytes);
    EvtQueueBlock* block = new (MEMALLOC(sizeof(EvtQueueBlock) + dataSize, 0)) EvtQueueBlock;
    block->readPos = 0;
    block->writePos = 0;
    block->dataSize = dataSize;
    m_filled.Link(block);
    return block;
}

// Needs m_lock held. Both positions go back to 0 so that GetBlock can hand the block out as empty;
// its capacity stays for the size test there.
void EvtQueue::FreeBlock(EvtQueueBlock* block) {
    block->readPos = 0;
    block->writePos = 0;
    m_free.Link(block);
}

// Joins two pieces into one payload, which spares callers from building header and tail in one
// buffer. A negative source means that the queue's live-source flag decides the mark. Returns 0
// only when the queue is closed.
int EvtQueue::Write(u32 id, u32 bytes, const void* data, u32 bytes2, const void* data2, int source, bool secret) {
    ASSERT(!bytes || data);
    ASSERT(!bytes2 || data2);
    struct {
        u32 id;
    } hdr = {id};
    ASSERT(hdr.id < SOURCE_FLAG);
    // Ids share their 16-bit word with the flags, so an id that reached a flag bit would be read
    // back as another event.
    ASSERT(id < SECRET_FLAG);
    const u32 payloadBytes = bytes + bytes2;
    // The record keeps its size in 16 bits; posters size their events below that.
    ASSERT(bytes <= 0xFFFF && payloadBytes <= 0xFFFF);

    std::lock_guard<CCritSect> guard(m_lock);
    if (m_flags & EVT_QUEUE_CLOSED)
        return 0;
    const bool sourceFlag = source < 0 ? (m_flags & EVT_QUEUE_LIVE_SOURCE) != 0 : source != 0;
    const u32 recordBytes = RecordBytes(payloadBytes);
    EvtQueueBlock* block = GetBlock(recordBytes);
    u8* record = block->Data() + block->writePos;
    const u16 idWord = (u16)(id | (sourceFlag ? SOURCE_FLAG : 0) | (secret ? SECRET_FLAG : 0));
    const u16 sizeWord = (u16)payloadBytes;
    std::memcpy(record, &idWord, 2);
    std::memcpy(record + 2, &sizeWord, 2);
    if (bytes)
        std::memcpy(record + RECORD_HEADER_BYTES, data, bytes);
    if (bytes2)
        std::memcpy(record + RECORD_HEADER_BYTES + bytes, data2, bytes2);
    block->writePos += recordBytes;
    // Set under the same lock as the write, so no other thread can slip an event in behind the
    // quit.
    if (id == EVENT_QUIT)
        m_flags |= EVT_QUEUE_CLOSED;
    return 1;
}

// Looks only at the blocks the queue holds; records that an attached reader has taken are not
// counted.
bool EvtQueue::IsEmpty() {
    std::lock_guard<CCritSect> guard(m_lock);
    for (EvtQueueBlock* block = m_filled.Head(); block; block = m_filled.Next(block)) {
        if (!IsExhausted(block))
            return false;
    }
    return true;
}

bool EvtQueue::IsClosed() {
    std::lock_guard<CCritSect> guard(m_lock);
    return (m_flags & EVT_QUEUE_CLOSED) != 0;
}

// Once the blocks are moved, writers can no longer reach them and start on others, so Read can
// walk them without the lock.
void EvtQueue::Attach(EvtQueueReader* reader) {
    std::lock_guard<CCritSect> guard(m_lock);
    reader->m_blocks.MoveRange(&m_filled, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    reader->m_lastBlock = nullptr;
}

// The payload points into the block and is not copied. A block is recycled by the call after the
// one that emptied it, so the payload lasts until the next Read or Detach, and Unread can still go
// back to the record.
bool EvtQueue::Read(EvtQueueReader* reader, EvtRecord* record) {
    while (EvtQueueBlock* block = reader->m_blocks.Head()) {
        if (IsExhausted(block)) {
            // The block may be refilled by a writer as soon as it is freed, so the step-back
            // position must not refer to it any more.
            if (reader->m_lastBlock == block)
                reader->m_lastBlock = nullptr;
            std::lock_guard<CCritSect> guard(m_lock);
            FreeBlock(block);
            continue;
        }
        const u8* data = block->Data() + block->readPos;
        u16 idWord;
        u16 sizeWord;
        std::memcpy(&idWord, data, 2);
        std::memcpy(&sizeWord, data + 2, 2);
        record->id = idWord & ~(SOURCE_FLAG | SECRET_FLAG);
        record->source = (idWord & SOURCE_FLAG) != 0;
        record->secret = (idWord & SECRET_FLAG) != 0;
        record->bytes = sizeWord;
        record->payload = data + RECORD_HEADER_BYTES;
        reader->m_lastBlock = block;
        reader->m_lastPos = block->readPos;
        block->readPos += RecordBytes(sizeWord);
        return true;
    }
    return false;
}

// Goes back one record only. The position is forgotten afterwards, so a second call without a Read
// between them fails the assertion.
void EvtQueue::Unread(EvtQueueReader* reader) {
    ASSERT(reader->m_lastBlock);
    reader->m_lastBlock->readPos = reader->m_lastPos;
    reader->m_lastBlock = nullptr;
}

void EvtQueue::Detach(EvtQueueReader* reader) {
    std::lock_guard<CCritSect> guard(m_lock);
    while (EvtQueueBlock* block = reader->m_blocks.Head()) {
        if (!IsExhausted(block))
            break;
        FreeBlock(block);
    }
    // Unread blocks go in front of those written since Attach, which keeps the events in order.
    m_filled.MoveRange(&reader->m_blocks, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    reader->m_lastBlock = nullptr;
}

// Writes the event under its own id, without the EVENT_POSTED header that EventPost adds, and in
// playback too.
int EventPostOwn(u32 id, u32 bytes, const void* data, u32 bytes2, const void* data2) {
    ASSERT(!bytes || data);
    ASSERT(!bytes2 || data2);
    return EventGetContext()->posted.Write(id, bytes, data, bytes2, data2);
}

namespace {

// Returns 1 in playback for an event it leaves out, so the poster cannot tell it from a delivered
// one. A context that is not interactive is woken after the write, when the event is already there
// to be found.
int Post(EventContext* context, u32 source, u32 type, const void* data, u32 bytes, bool secret) {
    ASSERT(context);
    const u32 flags = context->flags;
    // In playback, the events of live sources come from the stream.
    if ((flags & EVT_FLAG_PLAYBACK) && !source)
        return 1;
    const EventPostHeader header = {type, source, bytes};
    if (!context->posted.Write(EVENT_POSTED, sizeof(header), &header, bytes, data, -1, secret))
        return 0;
    if (!(flags & EVT_FLAG_INTERACTIVE))
        EventWake(context, ExeTimeGetMs());
    return 1;
}

}  // namespace

int EventPost(EventContext* context, u32 source, u32 type, const void* data, u32 bytes) {
    return Post(context, source, type, data, bytes, false);
}

int EventPostSecret(EventContext* context, u32 source, u32 type, const void* data, u32 bytes) {
    return Post(context, source, type, data, bytes, true);
}

bool EventPostedHeader(const EventInfo* info, const void* data, EventPostHeader* header) {
    if (info->bytes < sizeof(*header))
        return false;
    std::memcpy(header, data, sizeof(*header));
    return true;
}

bool EventPostedPayload(const EventInfo* info, const void* data, const EventPostHeader& header, void* out,
                        u32 bytes, const char* who) {
    // The header's count is what the poster claimed and info->bytes is what arrived; both must
    // cover the request. The subtraction relies on EventPostedHeader having succeeded, as a
    // shorter record would wrap it to a huge value.
    if (header.bytes < bytes || info->bytes - sizeof(header) < bytes) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s: event %u of %u bytes dropped", who, header.type,
                         header.bytes);
        return false;
    }
    std::memcpy(out, (const u8*)data + sizeof(header), bytes);
    return true;
}
