// The task queue: build, predecimate, decimate, light and texture tasks, one
// queue and one node pool per kind. The oldest generation runs first; within
// a generation the kinds run in kind order.
#pragma once

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 TASK_BUILD = 0;
constexpr u32 TASK_PREDECIMATE = 1;
constexpr u32 TASK_DECIMATE = 2;
constexpr u32 TASK_LIGHT = 3;
constexpr u32 TASK_TEXTURE = 4;
constexpr u32 TASKS = 5;
constexpr u32 TASK_NONE = 5;

struct TrnTask {
    u32 generation;
    TLink<TrnTask> link;
};
struct TrnTaskChunk : TrnTask {
    u32 coord[2];
};
struct TrnTaskBuild : TrnTaskChunk {
    u32 phase;
};
struct TrnTaskDecimate : TrnTask {
    u32 phase;
};
struct TrnTaskTexture : TrnTaskChunk {
    u32 phase;
    u32 phaseState;
};

struct TrnTaskQueue {
    TrnTaskQueue();
    ~TrnTaskQueue();
    TrnTaskQueue(const TrnTaskQueue&) = delete;
    TrnTaskQueue& operator=(const TrnTaskQueue&) = delete;

    struct Queue {
        TList<TrnTask> list;
        u32 count = 0;
        u32 headGeneration = 0;
    };
    Queue queues[TASKS];
    // Build, decimate, light, predecimate and texture.
    CPool pools[TASKS];
    u32 activeGeneration = 0;
    u32 m_activeTask = TASK_NONE;
    u32 total = 0;
};

// Returns every queued node to its pool and empties the pools.
void TrnTaskQueueDestroy(TrnTaskQueue* queue);

// Kinds 0, 1, 3 and 4; the decimate task has its own call.
void TrnTaskAdd(TrnTaskQueue* queue, u32 taskType, u32 generation, const u32 coord[2]);
void TrnTaskAddDecimate(TrnTaskQueue* queue, u32 taskType, u32 generation);
TrnTask* TrnTaskHead(TrnTaskQueue* queue, u32 taskType);
void TrnTaskFinish(TrnTaskQueue* queue, u32 taskType);
void TrnTaskCancel(TrnTaskQueue* queue, u32 taskType, const u32 coord[2]);
u32 TrnTaskActiveGeneration(TrnTaskQueue* queue);
