// Load progress as nested shares of one range: only the end of a range moves
// the position, so siblings follow one another and a nested range stays
// inside its parent.
#include "Engine/Map/Services/MsProgress.h"

#include "Base/Os/OsErr.h"

void MsProgressInit(MsProgress* progress, MsProgressCallback callback, u32 user) {
    ASSERT(progress);
    progress->callback = callback;
    progress->user = user;
    progress->current = progress->position = progress->reported = 0;
    progress->m_tasks.Clear();
    progress->m_tasks.Add({0.0f, 1.0f});
}

void MsProgressBegin(MsProgress* progress, float cost) {
    ASSERT(progress);
    ASSERTMSG(cost <= 1.0f, "cost <= 1.0f");
    ASSERTMSG(progress->m_tasks.Count(), "m_tasks.Count()");
    const MsProgressRange top = progress->m_tasks[progress->m_tasks.Count() - 1];
    // Shares of 1/n add up a little past or short of the parent by rounding:
    // held inside it, the parent's end is never below what its last share
    // reported, and a share that ends within rounding of the parent's end
    // ends there, so a whole load reports exactly 1.
    const float begin = progress->position < top.end ? progress->position : top.end;
    const float width = top.end - top.begin;
    const float end = begin + cost * width;
    progress->m_tasks.Add({begin, end < top.end - width * 1e-5f ? end : top.end});
}

void MsProgressEnd(MsProgress* progress) {
    ASSERT(progress);
    ASSERTMSG(progress->m_tasks.Count() > 1, "m_tasks.Count() > 1");
    const u32 top = progress->m_tasks.Count() - 1;
    progress->current = progress->position = progress->m_tasks[top].end;
    progress->m_tasks.SetCount(top);
    if (progress->callback) {
        progress->reported = progress->current;
        progress->callback(0, progress->user, progress->current);
    }
}
