// The terrain's task queue.
#include <new>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace {

struct KindInfo {
    u32 pool;  // index into the pools, which keep their own order
    u32 bytes;
    const char* name;
};
// Indexed by task type, so the rows must follow the order of the TASK_ values. NewNode and
// FreeNode both take the pool from here, which returns each block to the pool it came from, and
// bytes must match the type NewNode constructs.
const KindInfo KINDS[TASKS] = {
    {0, sizeof(TrnTaskBuild), "ITerrain::BuildTask"},
    {3, sizeof(TrnTaskChunk), "ITerrain::PredecimateTask"},
    {1, sizeof(TrnTaskDecimate), "ITerrain::DecimateTask"},
    {2, sizeof(TrnTaskChunk), "ITerrain::LightTask"},
    {4, sizeof(TrnTaskTexture), "ITerrain::TextureTask"},
};

// For kinds with a chunk, the coord is left for the caller to fill in. The active kind is not
// changed, so new work does not interrupt a generation already under way.
TrnTask* NewNode(TrnTaskQueue* queue, u32 taskType, u32 generation) {
    const KindInfo& kind = KINDS[taskType];
    void* block = queue->pools[kind.pool].Alloc(kind.bytes, kind.name);
    TrnTask* task;
    switch (taskType) {
        case TASK_BUILD: {
            TrnTaskBuild* build = new (block) TrnTaskBuild;
            build->phase = 0;
            task = build;
            break;
        }
        case TASK_DECIMATE: {
            TrnTaskDecimate* decimate = new (block) TrnTaskDecimate;
            decimate->phase = 0;
            task = decimate;
            break;
        }
        case TASK_TEXTURE: {
            TrnTaskTexture* texture = new (block) TrnTaskTexture;
            texture->phase = 0;
            texture->phaseState = 0;
            task = texture;
            break;
        }
        default:
            task = new (block) TrnTaskChunk;
            break;
    }
    task->generation = generation;
    TrnTaskQueue::Queue& q = queue->queues[taskType];
    // headGeneration copies the generation of the first node, so only a node entering an empty
    // queue sets it. This relies on Link putting later nodes behind the head.
    if (!q.count)
        q.headGeneration = generation;
    q.list.Link(task);
    ++q.count;
    ++queue->total;
    return task;
}

// Does not touch the active kind, so a caller that goes on using the queue must follow with
// AdvanceIfDone. When the last node goes, headGeneration keeps its old value, which is why readers
// check count first.
void FreeNode(TrnTaskQueue* queue, u32 taskType, TrnTask* task) {
    TrnTaskQueue::Queue& q = queue->queues[taskType];
    // The link is stored in the task itself, so it must leave the list before the task is
    // destroyed and its block freed.
    task->link.Unlink();
    task->~TrnTask();
    queue->pools[KINDS[taskType].pool].Free(task);
    --q.count;
    --queue->total;
    if (TrnTask* head = q.list.Head())
        q.headGeneration = head->generation;
}

// Picks the kind whose head has the lowest generation. The comparison is strict, so a tie goes to
// the lower kind: heads 7, 5 and 5 in kinds 0, 1 and 2 select kind 1.
void Select(TrnTaskQueue* queue) {
    u32 bestTask = TASK_NONE;
    for (u32 kind = 0; kind < TASKS; ++kind) {
        const TrnTaskQueue::Queue& q = queue->queues[kind];
        if (q.count && (bestTask == TASK_NONE || q.headGeneration < queue->queues[bestTask].headGeneration))
            bestTask = kind;
    }
    if (queue->total)
        ASSERT(bestTask != TASK_NONE);
    queue->m_activeTask = bestTask;
    queue->activeGeneration = bestTask == TASK_NONE ? 0 : queue->queues[bestTask].headGeneration;
}

void Advance(TrnTaskQueue* queue) {
    ASSERTMSG(queue->m_activeTask < TASKS, "m_activeTask < TASKS");
    // Looks only at later kinds with the same generation, so a generation moves through the kinds
    // in their order. If kind 1 finishes generation 5 and kind 3 has a head of 5, kind 3 is next,
    // even if kind 0 has work. Only when none is left does Select compare all kinds.
    for (u32 kind = queue->m_activeTask + 1; kind < TASKS; ++kind) {
        const TrnTaskQueue::Queue& q = queue->queues[kind];
        if (q.count && q.headGeneration == queue->activeGeneration) {
            queue->m_activeTask = kind;
            return;
        }
    }
    queue->m_activeTask = TASK_NONE;
    Select(queue);
    ASSERTMSG(queue->m_activeTask <= TASK_NONE, "m_activeTask <= TASK_NONE");
}

// After the head of the active kind went away: stay while the next node of
// the kind belongs to the same generation.
void AdvanceIfDone(TrnTaskQueue* queue, u32 taskType) {
    // Removing work from another kind does not affect the current choice.
    if (taskType != queue->m_activeTask)
        return;
    const TrnTaskQueue::Queue& q = queue->queues[taskType];
    if (!q.count || q.headGeneration != queue->activeGeneration)
        Advance(queue);
}

}  // namespace

TrnTaskQueue::TrnTaskQueue() {
    // The offset tells the list where the link sits inside a task, so it must be set before the
    // first node is linked.
    for (Queue& q : queues)
        q.list.SetLinkOffset(LINK_OFFSET(TrnTask, link));
}

TrnTaskQueue::~TrnTaskQueue() {
    TrnTaskQueueDestroy(this);
}

void TrnTaskQueueDestroy(TrnTaskQueue* queue) {
    for (u32 kind = 0; kind < TASKS; ++kind) {
        // FreeNode unlinks the head, so each pass sees the next node. Going through it node by
        // node runs the destructors and brings the counts to 0 before the pools are emptied below.
        while (TrnTask* task = queue->queues[kind].list.Head())
            FreeNode(queue, kind, task);
    }
    for (u32 kind = 0; kind < TASKS; ++kind) {
        queue->pools[KINDS[kind].pool].FreeAll(KINDS[kind].name);
        ASSERTMSG(!queue->queues[kind].list.Head(), "!m_queue.Head()");
        queue->queues[kind].headGeneration = 0;
    }
    queue->m_activeTask = TASK_NONE;
    queue->activeGeneration = 0;
}

void TrnTaskAdd(TrnTaskQueue* queue, u32 taskType, u32 generation, const u32 coord[2]) {
    switch (taskType) {
        case TASK_BUILD:
        case TASK_PREDECIMATE:
        case TASK_LIGHT:
        case TASK_TEXTURE:
            break;
        default:
            ErrFatal("No valid case for switch variable 'taskType'", __FILE__, __LINE__);
    }
    // The cast holds only for tasks that carry a coord. The switch above keeps TASK_DECIMATE out,
    // whose node is no TrnTaskChunk.
    TrnTaskChunk* task = static_cast<TrnTaskChunk*>(NewNode(queue, taskType, generation));
    task->coord[0] = coord[0];
    task->coord[1] = coord[1];
}

void TrnTaskAddDecimate(TrnTaskQueue* queue, u32 taskType, u32 generation) {
    ASSERT(taskType == TASK_DECIMATE);
    NewNode(queue, taskType, generation);
}

TrnTask* TrnTaskHead(TrnTaskQueue* queue, u32 taskType) {
    ASSERT(taskType < TASKS);
    return queue->queues[taskType].list.Head();
}

// Removes the head, so a pointer obtained from TrnTaskHead is dead afterwards. An empty queue is
// left as it is.
void TrnTaskFinish(TrnTaskQueue* queue, u32 taskType) {
    ASSERT(taskType < TASKS);
    TrnTask* head = queue->queues[taskType].list.Head();
    if (!head)
        return;
    FreeNode(queue, taskType, head);
    AdvanceIfDone(queue, taskType);
}

// Removes each task of this kind for the chunk, wherever it stands in the queue. Decimate tasks
// have no coord to compare and are not allowed.
void TrnTaskCancel(TrnTaskQueue* queue, u32 taskType, const u32 coord[2]) {
    ASSERT(taskType < TASKS && taskType != TASK_DECIMATE);
    TrnTaskQueue::Queue& q = queue->queues[taskType];
    bool removed = false;
    for (TrnTask* task = q.list.Head(); task;) {
        // Read before FreeNode, which destroys the task and its link.
        TrnTask* next = q.list.Next(task);
        const TrnTaskChunk* chunkTask = static_cast<const TrnTaskChunk*>(task);
        if (chunkTask->coord[0] == coord[0] && chunkTask->coord[1] == coord[1]) {
            FreeNode(queue, taskType, task);
            removed = true;
        }
        task = next;
    }
    // Waits until the loop is over, so the choice rests on the head that remains and not on one
    // about to be removed.
    if (removed)
        AdvanceIfDone(queue, taskType);
}

u32 TrnTaskActiveGeneration(TrnTaskQueue* queue) {
    // The choice is made on demand, since adding a task does not make one. Once a kind is active
    // it stays so until its work for the generation is finished or cancelled.
    if (queue->total && queue->m_activeTask == TASK_NONE)
        Select(queue);
    return queue->activeGeneration;
}
