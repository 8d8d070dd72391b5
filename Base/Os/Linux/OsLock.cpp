#include "Base/Os/OsLock.h"

#include "Base/Os/OsErr.h"

CLock::~CLock() {
    ASSERTMSG(!Status(), "!m_status");
}

void CLock::EnterRead() {
    u32 status = m_status.load(std::memory_order_acquire);
    for (;;) {
        if (status & (WRITER_WAITING_MASK | WRITER_ACTIVE)) {
            // A writer is in or waiting: queue behind it; it releases us when done.
            if (m_status.compare_exchange_weak(status, status + READER_WAITING_ONE,
                                               std::memory_order_acq_rel)) {
                m_readerSem.acquire();
                return;
            }
        } else if (m_status.compare_exchange_weak(status, status + READER_ACTIVE_ONE,
                                                  std::memory_order_acq_rel)) {
            return;
        }
    }
}

void CLock::LeaveRead() {
    u32 status = m_status.load(std::memory_order_acquire);
    for (;;) {
        ASSERTMSG(status & READER_ACTIVE_MASK, "CLock: reader not owned");
        const u32 next = status - READER_ACTIVE_ONE;
        if (m_status.compare_exchange_weak(status, next, std::memory_order_acq_rel)) {
            if (!(next & READER_ACTIVE_MASK) && (next & WRITER_WAITING_MASK))
                m_writerEvent.release();
            return;
        }
    }
}
