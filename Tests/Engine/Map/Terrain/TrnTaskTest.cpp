// The task queue's ordering and hand-over, and the chunk table's records,
// free list, handles and scratch stacks.
#include <gtest/gtest.h>

#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "TrnTestTerrain.h"

namespace {

// One finished task as the tests compare it. Only the first coordinate is kept, so tests that tell
// chunks apart must give them different x values.
struct Ran {
    u32 kind, generation, x;
    bool operator==(const Ran&) const = default;
};

// Runs the queue to the end the way the update does: the active kind's head,
// finished one at a time.
std::vector<Ran> Drain(TrnTaskQueue* queue) {
    std::vector<Ran> ran;
    while (queue->total) {
        const u32 generation = TrnTaskActiveGeneration(queue);
        const u32 kind = queue->m_activeTask;
        TrnTask* head = TrnTaskHead(queue, kind);
        EXPECT_EQ(head->generation, generation);
        // A decimate task is added without coordinates, so it is not cast to a chunk task and is
        // recorded with x 0. The value has to be read before the finish call below, which takes
        // this head off the queue.
        const u32 x = kind == TASK_DECIMATE ? 0 : static_cast<TrnTaskChunk*>(head)->coord[0];
        ran.push_back({kind, generation, x});
        TrnTaskFinish(queue, kind);
    }
    // An empty queue has no active kind and reports generation 0.
    EXPECT_EQ(queue->m_activeTask, TASK_NONE);
    EXPECT_EQ(TrnTaskActiveGeneration(queue), 0u);
    return ran;
}

TEST(TrnTask, OldestGenerationFirstThenKindOrder) {
    TrnTaskQueue queue;
    const u32 a[2] = {1, 0}, b[2] = {2, 0};
    TrnTaskAdd(&queue, TASK_TEXTURE, 4, a);
    TrnTaskAdd(&queue, TASK_BUILD, 5, a);
    TrnTaskAdd(&queue, TASK_BUILD, 5, b);
    TrnTaskAdd(&queue, TASK_TEXTURE, 5, b);
    TrnTaskAddDecimate(&queue, TASK_DECIMATE, 5);
    TrnTaskAdd(&queue, TASK_PREDECIMATE, 5, b);
    EXPECT_EQ(queue.total, 6u);
    // The generation 4 texture runs first although texture comes last among the kinds used here.
    // Within generation 5 the kinds run as build, predecimate, decimate, texture, whatever order
    // they were added in, and the two builds keep their insertion order, x 1 before x 2.
    const std::vector<Ran> expected = {{TASK_TEXTURE, 4, 1}, {TASK_BUILD, 5, 1},    {TASK_BUILD, 5, 2},
                                       {TASK_PREDECIMATE, 5, 2}, {TASK_DECIMATE, 5, 0}, {TASK_TEXTURE, 5, 2}};
    EXPECT_EQ(Drain(&queue), expected);
}

TEST(TrnTask, CancellingTheActiveHeadHandsOver) {
    const u32 a[2] = {1, 1}, b[2] = {2, 1};
    struct Case {
        const char* name;
        u32 cancelKind;
        Ran next;  // the active task afterwards
    };
    // Queue: build a(3), build b(3), build a(3); texture a(2), texture b(3).
    const Case cases[] = {
        // Texture a of generation 2 is active; cancelling a's textures leaves
        // generation 3 to run from its first kind.
        {"older generation gone", TASK_TEXTURE, {TASK_BUILD, 3, 1}},
        // With the builds active, cancelling a's builds keeps b's build of
        // the same generation running.
        {"same kind, same generation", TASK_BUILD, {TASK_BUILD, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrnTaskQueue queue;
        TrnTaskAdd(&queue, TASK_BUILD, 3, a);
        TrnTaskAdd(&queue, TASK_BUILD, 3, b);
        TrnTaskAdd(&queue, TASK_BUILD, 3, a);
        TrnTaskAdd(&queue, TASK_TEXTURE, 2, a);
        TrnTaskAdd(&queue, TASK_TEXTURE, 3, b);
        EXPECT_EQ(TrnTaskActiveGeneration(&queue), 2u);
        if (c.cancelKind == TASK_BUILD)
            TrnTaskFinish(&queue, TASK_TEXTURE);  // generation 3 now runs its builds
        EXPECT_EQ(queue.m_activeTask, c.cancelKind);
        // Cancelling removes each queued task of that kind for the chunk, not just the head. In
        // the build case the first and third builds go, which leaves b's build, x 2, as the head.
        TrnTaskCancel(&queue, c.cancelKind, a);
        EXPECT_EQ(queue.m_activeTask, c.next.kind);
        EXPECT_EQ(queue.activeGeneration, c.next.generation);
        EXPECT_EQ(static_cast<TrnTaskChunk*>(TrnTaskHead(&queue, queue.m_activeTask))->coord[0], c.next.x);
    }
    // Cancelling the last build of a generation moves on to the next kind of
    // that generation; a kind that is not active leaves the active one alone.
    TrnTaskQueue queue;
    TrnTaskAdd(&queue, TASK_BUILD, 3, a);
    TrnTaskAdd(&queue, TASK_LIGHT, 3, b);
    TrnTaskAdd(&queue, TASK_TEXTURE, 3, a);
    EXPECT_EQ(TrnTaskActiveGeneration(&queue), 3u);
    // The build stays active because only a waiting texture was removed. Two tasks remain, and
    // cancelling the build next leaves just the light task.
    TrnTaskCancel(&queue, TASK_TEXTURE, a);
    EXPECT_EQ(queue.m_activeTask, TASK_BUILD);
    TrnTaskCancel(&queue, TASK_BUILD, a);
    EXPECT_EQ(queue.m_activeTask, TASK_LIGHT);
    EXPECT_EQ(queue.total, 1u);
    // Queued nodes go back to their pools when the queue is destroyed.
    TrnTaskAdd(&queue, TASK_BUILD, 4, a);
    TrnTaskQueueDestroy(&queue);
    EXPECT_EQ(queue.total, 0u);
    EXPECT_EQ(TrnTaskHead(&queue, TASK_BUILD), nullptr);
}

TEST(TrnTaskDeathTest, KindsOutsideTheirCall) {
    TrnTaskQueue queue;
    const u32 a[2] = {0, 0};
    // EXPECT_DEATH runs the call in a child process, so the queue in this process is unchanged for
    // the next check.
    EXPECT_DEATH(TrnTaskAdd(&queue, TASK_DECIMATE, 1, a), "No valid case for switch variable 'taskType'");
    EXPECT_DEATH(TrnTaskAddDecimate(&queue, TASK_BUILD, 1), "taskType == TASK_DECIMATE");
}

// Bare handle object, enough for the chunk setters to duplicate and close handles and for the test
// to read the reference count.
struct TestObject : CHandleObject {};

HandleRec* MakeHandle() {
    return HandleCreate(new TestObject, "HGrGeoset", 0, nullptr, nullptr);
}

TEST(TrnChunk, AReleasedChunkComesBackReset) {
    TrnTestTerrain test(3, 2);
    TrnChunkMgr* mgr = &test.terrain.chunkMgr;
    const u32 at[2] = {2, 1};
    TrnChunk* chunk = test.BuildChunk(2, 1, CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_FULL_DETAIL);
    // Chunks are 3072 units wide, so column 2 starts at 6144 and row 1 at 3072.
    EXPECT_EQ(chunk->origin[0], 6144.0f);
    EXPECT_EQ(chunk->origin[1], 3072.0f);
    HandleRec* geoset = MakeHandle();
    TrnChunkSetGeoset(chunk, geoset);
    TrnChunkSetMaterial(chunk, geoset);
    TrnChunkSetTexture(chunk, geoset);
    // The chunk keeps duplicates, and records that they were made high.
    EXPECT_NE(chunk->pendingGeoset, geoset);
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_GEOSET_HIGH));
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_MATERIAL_HIGH));
    // The high flag follows the chunk's detail at the moment a geoset is set. With the detail bit
    // cleared, setting the same geoset again must also clear the recorded flag.
    chunk->flags &= ~CHUNK_FLAG_HIGH_DETAIL;
    TrnChunkSetGeoset(chunk, geoset);  // the previous pending one is closed
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_GEOSET_HIGH));
    // One reference is the test's own and three belong to the chunk's geoset, material and
    // texture. A replaced geoset left open would make it five.
    EXPECT_EQ(HandleGetObject(geoset, 0)->m_refCount.load(), 4u);
    // The texture level and the 1024 leaves below are set away from their fresh values, so that
    // the checks after reuse can tell a reset record from an untouched one.
    chunk->texLevel = 2;
    test.Decimate(Vec3{0, 0, -50000});
    EXPECT_EQ(chunk->current.leafCount, 1024u);

    TrnChunkRelease(mgr, at);
    EXPECT_EQ(TrnChunkGet(mgr, at), nullptr);
    // The record's memory outlives the release, because it goes to the free list. That is why the
    // old pointer can still be read here.
    EXPECT_TRUE(chunk->FlagTest(CHUNK_FLAG_DESTROYED));
    EXPECT_EQ(HandleGetObject(geoset, 0)->m_refCount.load(), 1u);
    EXPECT_EQ(mgr->m_chunkBuffer.Count() - 1, mgr->m_chunkBuffer.FreeCount());

    const u32 other[2] = {0, 0};
    TrnChunk* again = TrnChunkObtain(mgr, other);
    EXPECT_EQ(again, chunk);  // the record is reused
    // The whole flag word is compared, so a single stray bit from the former use fails the test.
    EXPECT_EQ(again->flags, 0xA00u);
    EXPECT_EQ(again->texLevel, -1);
    EXPECT_EQ(again->prevTexLevel, -1);
    EXPECT_EQ(again->pendingGeoset, nullptr);
    EXPECT_EQ(again->pendingMaterial, nullptr);
    EXPECT_EQ(again->texture, nullptr);
    EXPECT_EQ(again->current.leafCount, 1u);
    EXPECT_EQ(again->drawn, &again->current);
    EXPECT_EQ(again->coord[0] + again->coord[1], 0u);
    for (const TrnEdgeList& list : again->edgeLists)
        EXPECT_EQ(list.count, 0u);
    // Obtaining a cell that already has a chunk returns that chunk rather than taking a second
    // record.
    EXPECT_EQ(TrnChunkObtain(mgr, other), again);
    HandleClose(geoset);
}

TEST(TrnChunk, RectIterationVisitsRowByRowAndTheEdgePoolFollowsItsUsers) {
    // The edge pool outlives any one terrain, so its users are counted against this starting
    // value. The inner scope destroys the terrain before the final check.
    const u32 before = TrnEdgePoolUsers();
    {
        TrnTestTerrain test(4, 3);
        test.BuildChunk(1, 1);
        EXPECT_EQ(TrnEdgePoolUsers(), before + 4);
        std::vector<std::pair<u32, u32>> visited;
        u32 found = 0;
        // The rectangle's end is exclusive: 1 to 3 covers columns and rows 1 and 2, with x
        // advancing fastest. Cells without a chunk are visited too and give null, so only (1, 1)
        // counts as found.
        for (TrnChunkRectIter it(&test.terrain.chunkMgr, TrnRect{1, 1, 3, 3}); !it.Done(); it.Step()) {
            visited.push_back({it.X(), it.Y()});
            found += it.Chunk() != nullptr;
        }
        const std::vector<std::pair<u32, u32>> expected = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
        EXPECT_EQ(visited, expected);
        EXPECT_EQ(found, 1u);
        // A rectangle of zero width, from x 2 to x 2, is finished before the first step.
        EXPECT_TRUE(TrnChunkRectIter(&test.terrain.chunkMgr, TrnRect{2, 0, 2, 3}).Done());
    }
    EXPECT_EQ(TrnEdgePoolUsers(), before);
}

TEST(TrnChunkDeathTest, BrokenInvariants) {
    TrnTestTerrain test(2, 2);
    const u32 outside[2] = {2, 0}, empty[2] = {1, 1};
    EXPECT_DEATH(TrnChunkGet(&test.terrain.chunkMgr, outside), "coord.x < m_gridDims.x");
    EXPECT_DEATH(TrnChunkRelease(&test.terrain.chunkMgr, empty), "chunk");
    // An end of 2 would be accepted on this grid two cells wide, as it lies one past the last
    // column; 3 is the first value refused.
    EXPECT_DEATH(TrnChunkRectIter(&test.terrain.chunkMgr, TrnRect{0, 0, 3, 1}), "rect.x1 <= m_mgr");
    TrnChunk* chunk = test.BuildChunk(1, 1);
    // The coordinates named empty now hold the chunk just built, so this release succeeds. The
    // stale pointer then reaches a record marked destroyed, which the setter refuses.
    TrnChunkRelease(&test.terrain.chunkMgr, empty);
    EXPECT_DEATH(TrnChunkSetGeoset(chunk, nullptr), "!FlagTest\\(CHUNK_FLAG_DESTROYED\\)");
}

TEST(TrnStackDeathTest, SlotsZeroToThreeOnceEach) {
    for (u32 slot = 0; slot < 4; ++slot) {
        void* buffer = TrnStackAcquire(slot);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(TrnStackGet(slot), buffer);
        // Writing the full size checks that each slot really provides that many bytes.
        memset(buffer, 0xAB, TRN_STACK_BYTES);
    }
    // All four slots must still be held here, since a second acquire fails only while the first is
    // outstanding.
    EXPECT_DEATH(TrnStackAcquire(2), "!s_stack\\[index\\]");
    EXPECT_DEATH(TrnStackAcquire(4), "index < arrsize\\(s_stack\\)");
    // The slots are shared by the whole process, so they are given back for later tests. After
    // that, even reading a slot asserts.
    for (u32 slot = 0; slot < 4; ++slot)
        TrnStackRelease(slot);
    EXPECT_DEATH(TrnStackGet(1), "s_stack\\[index\\]");
}

}  // namespace
