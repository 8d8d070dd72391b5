// The game window's message queue: a byte array of fixed-size records that the
// window hook appends to and the input pump reads once a pass. Records leave
// at most two frames after they were queued, read or not.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsMem.h"
#include "OsInputPrivate.h"

namespace {

class COsMsgQueue {
public:
    void Append(const void* record, u32 size, bool isClose) {
        ASSERT(size);
        ASSERT(!m_size || (size == m_size));
        m_size = size;
        if (m_count + size > m_alloc) {
            const u32 alloc = m_alloc ? m_alloc * 2 : 64 * size;
            m_data = (u8*)MemRealloc(m_data, alloc, 0, __FILE__, __LINE__);
            m_alloc = alloc;
        }
        if (isClose)
            m_closePos = (i32)m_count;
        std::memcpy(m_data + m_count, record, size);
        m_count += size;
    }

    // Copies the next record out; false when none is left.
    bool Read(void* record, u32 size) {
        if (m_readPos >= m_count)
            return false;
        ASSERT(!m_size || (size == m_size));
        std::memcpy(record, m_data + m_readPos, size);
        // A close request that was read needs no second closing at the trim.
        if ((i32)m_readPos == m_closePos)
            m_closePos = -1;
        m_readPos += size;
        if (m_readPos == m_count) {
            m_count = 0;
            m_readPos = 0;
            m_closePos = -1;
            m_mark[0] = m_mark[1] = 0;
        }
        return true;
    }

    void EndFrame(u32 window) {
        m_toggle ^= 1;
        const u32 cut = m_mark[m_toggle] > m_readPos ? m_mark[m_toggle] : m_readPos;
        m_mark[m_toggle] = m_count;
        if (!cut)
            return;

        // Unread records that fall off still own their payloads.
        for (u32 pos = m_readPos; pos + sizeof(OsWinMsg) <= cut; pos += sizeof(OsWinMsg)) {
            OsWinMsg msg;
            std::memcpy(&msg, m_data + pos, sizeof(msg));
            if (msg.payload)
                MemFree(msg.payload);
        }

        std::memmove(m_data, m_data + cut, m_count - cut);
        auto sub = [cut](u32 v) { return v > cut ? v - cut : 0u; };
        m_count -= cut;
        m_readPos = sub(m_readPos);
        m_mark[0] = sub(m_mark[0]);
        m_mark[1] = sub(m_mark[1]);
        if (m_closePos >= 0) {
            if ((u32)m_closePos > cut) {
                m_closePos -= (i32)cut;
            } else {
                // A close request is honoured even when nobody reads it.
                m_closePos = -1;
                if (const OsInputPlatform* platform = OsInputGetPlatform())
                    platform->closeWindow(window);
            }
        }
    }

private:
    u8* m_data = nullptr;
    u32 m_alloc = 0;
    u32 m_size = 0;  // record size, fixed by the first append
    u32 m_count = 0;
    u32 m_readPos = 0;
    i32 m_closePos = -1;
    u32 m_mark[2] = {};
    u32 m_toggle = 0;
};

COsMsgQueue s_queue;
const OsInputPlatform* s_platform;

}  // namespace

const OsInputPlatform* OsInputGetPlatform() {
    return s_platform;
}

void OsInputSetPlatform(const OsInputPlatform* platform) {
    s_platform = platform;
}

int OsInputOnWindowMessage(u32 window, u32 message, u32 wParam, u32 lParam) {
    const OsWinMsg msg = {window, message, wParam, lParam, nullptr};
    s_queue.Append(&msg, sizeof(msg), message == OS_WM_CLOSE);
    return 0;
}

void OsInputQueueMessage(const OsWinMsg& msg) {
    s_queue.Append(&msg, sizeof(msg), msg.message == OS_WM_CLOSE);
}

int OsInputPumpMessage(int* quit) {
    return s_platform ? s_platform->pumpMessage(quit) : 0;
}

int OsInputGetMessage(OsMsg* osMsg) {
    ASSERT(osMsg);
    OsWinMsg msg;
    while (s_queue.Read(&msg, sizeof(msg))) {
        *osMsg = {};
        const int made = OsInputTranslateMessage(msg, osMsg);
        // The translator hands a payload on in the record, or frees it itself
        // for a wrapped record; anything else is freed here.
        if (msg.payload && msg.message != OS_WM_OSMSG && !(made && osMsg->payload == msg.payload))
            MemFree(msg.payload);
        if (made)
            return 1;
    }
    return 0;
}

void OsInputEndFrame(u32 window) {
    s_queue.EndFrame(window);
}
