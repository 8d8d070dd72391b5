// The per-frame update: the camera, the active window of chunks, the
// schedule, the budgeted task loop and the install of finished chunks.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

namespace {

// Shared by the whole process, not kept per terrain. A new value takes effect when SetWindow next
// runs, which is when the camera enters another chunk.
u32 s_radiusFactor = 1;

// Units of work: budget 2 alone is five billion.
using Units = i64;
// No fixed cost or COST_STEP_MAX exceeds this, so even a budget of 1 can pay for a build,
// predecimate, decimate or light step. A cost above it could leave a small budget stuck on the
// same task.
constexpr Units UNITS_PER_BUDGET = 1000;
// Granted afresh for each DecimateStep call in ReleaseRect. It must stay above COST_STEP_MAX, or
// that loop would not advance.
constexpr Units RELEASE_UNITS = 5000000;
constexpr u32 FLUSH_BUDGET = 5000;
constexpr u32 BUDGETS[MAP_TERRAIN_BUDGETS] = {3000, 5000, 5000000};

// Half the width of a chunk: DetailPendingNear halves these indices to get chunk indices.
constexpr float HALF_CELL = 1536.0f;
// Compared with a squared distance, which spares TrnSetCamera a square root.
constexpr float JUMP_SQUARED = 2359296.0f;  // 1536 squared
// Texture level distance thresholds by texture quality.
constexpr float TEX_THRESHOLD[TRN_PREF_TEX_QUALITY_TERM] = {1535.6929f, 1535.6929f, 3071.6929f, 3071.6929f,
                                                                   3071.6929f};
constexpr int TEX_LEVEL_MAX = 3;
// Set together because QueueRequest adds one task for each of the three.
constexpr u32 QUEUED_REQUEST = CHUNK_FLAG_QUEUED_BUILD | CHUNK_FLAG_QUEUED_PREDECIMATE | CHUNK_FLAG_QUEUED_TEXTURE;

constexpr Units COST_BUILD0_HIGH = 1000, COST_BUILD0_LOW = 120;
constexpr Units COST_BUILD1_VERTICES_HIGH = 1000, COST_BUILD1_VERTICES_LOW = 970;
constexpr Units COST_BUILD1_HIGH = 130, COST_BUILD1_LOW = 100;
constexpr Units COST_PREDECIMATE = 45;
constexpr Units COST_NOTICE = 5;
constexpr Units COST_LIGHT = 1000;
// Caps the costs that grow with the leaf count, so a very detailed chunk can still be paid for in
// one step.
constexpr Units COST_STEP_MAX = 1000;

// Indexed by TrnNotice::direction; the same number is the bit position in m_splitsToBeSent, so the
// order must not change.
constexpr int STEP[DIRECTIONS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Rects are half-open, so x0 == x1 already holds nothing. Inverted rects count as empty too.
bool RectEmpty(const TrnRect& r) {
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

TrnRect Intersect(const TrnRect& a, const TrnRect& b) {
    TrnRect r = {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
                 a.y1 < b.y1 ? a.y1 : b.y1};
    // An empty result becomes all zeros, so no inverted edges reach the callers.
    if (RectEmpty(r))
        r = {};
    return r;
}

// a less b as up to four disjoint rects: the columns left and right of b,
// then the rows above and below it between them.
u32 Subtract(const TrnRect& a, const TrnRect& b, TrnRect out[4]) {
    const TrnRect overlap = Intersect(a, b);
    // Without an overlap the result is a itself, or no rect at all if a is empty.
    if (RectEmpty(overlap)) {
        out[0] = a;
        return RectEmpty(a) ? 0 : 1;
    }
    // Example: a = {0,0,5,5} and b = {1,0,6,5} overlap in {1,0,5,5}. The left part is {0,0,1,5}
    // and the other three are empty, so one rect is returned.
    const TrnRect parts[4] = {
        {a.x0, a.y0, overlap.x0, a.y1},
        {overlap.x1, a.y0, a.x1, a.y1},
        {overlap.x0, a.y0, overlap.x1, overlap.y0},
        {overlap.x0, overlap.y1, overlap.x1, a.y1},
    };
    u32 count = 0;
    for (const TrnRect& part : parts)
        if (!RectEmpty(part))
            out[count++] = part;
    return count;
}

TrnUpdateState& State(Terrain* terrain) {
    return terrain->update;
}

TrnChunk* ChunkAt(Terrain* terrain, u32 x, u32 y) {
    const u32 coord[2] = {x, y};
    return TrnChunkGet(&terrain->chunkMgr, coord);
}

// The flags mirror the queue: callers test them to avoid queueing a chunk twice, and ReleaseRect
// uses them to find the tasks to cancel. Flag and task must therefore be set together.
void QueueRequest(Terrain* terrain, TrnChunk* chunk, const u32 coord[2]) {
    chunk->flags |= QUEUED_REQUEST;
    const u32 generation = State(terrain).requestCounter;
    TrnTaskAdd(&terrain->tasks, TASK_BUILD, generation, coord);
    TrnTaskAdd(&terrain->tasks, TASK_PREDECIMATE, generation, coord);
    TrnTaskAdd(&terrain->tasks, TASK_TEXTURE, generation, coord);
}

void QueueTexture(Terrain* terrain, TrnChunk* chunk, const u32 coord[2]) {
    chunk->flags |= CHUNK_FLAG_QUEUED_TEXTURE;
    TrnTaskAdd(&terrain->tasks, TASK_TEXTURE, State(terrain).requestCounter, coord);
}

// Carries no coordinate: one decimate task works through the shared lists for all chunks, so
// callers add it once after their loop.
void QueueDecimate(Terrain* terrain) {
    TrnTaskAddDecimate(&terrain->tasks, TASK_DECIMATE, State(terrain).requestCounter);
}

void RequestRect(Terrain* terrain, const TrnRect& rect) {
    bool queued = false;
    for (TrnChunkRectIter it(&terrain->chunkMgr, rect); !it.Done(); it.Step()) {
        const u32 coord[2] = {it.X(), it.Y()};
        TrnChunk* chunk = TrnChunkObtain(&terrain->chunkMgr, coord);
        // The waiting build reads the chunk's state when it runs, so a second one would add
        // nothing.
        if (chunk->FlagTest(CHUNK_FLAG_QUEUED_BUILD))
            continue;
        QueueRequest(terrain, chunk, coord);
        queued = true;
    }
    if (queued)
        QueueDecimate(terrain);
}

// A texture task is queued whatever the flags say, unless one is waiting or the chunk is rebuilt
// instead. With flags 0 a built chunk is just retextured; with TRN_REFRESH_LIGHT it is relit as
// well.
void RefreshRect(Terrain* terrain, const TrnRect& rect, u32 flags) {
    bool rebuilt = false;
    for (TrnChunkRectIter it(&terrain->chunkMgr, rect); !it.Done(); it.Step()) {
        TrnChunk* chunk = it.Chunk();
        if (!ChunkIsBuilt(chunk))
            continue;
        const u32 coord[2] = {it.X(), it.Y()};
        if ((flags & TRN_REFRESH_LIGHT) && !chunk->FlagTest(CHUNK_FLAG_QUEUED_LIGHT)) {
            chunk->flags |= CHUNK_FLAG_QUEUED_LIGHT;
            TrnTaskAdd(&terrain->tasks, TASK_LIGHT, State(terrain).requestCounter, coord);
        }
        // High detail chunks get a full rebuild here rather than a new texture alone. If a build
        // is already waiting, control falls to the branch below.
        if ((flags & TRN_REFRESH_TEXTURE) && chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) &&
            !chunk->FlagTest(CHUNK_FLAG_QUEUED_BUILD)) {
            QueueRequest(terrain, chunk, coord);
            rebuilt = true;
        } else if (!chunk->FlagTest(CHUNK_FLAG_QUEUED_TEXTURE)) {
            QueueTexture(terrain, chunk, coord);
        }
    }
    if (rebuilt)
        QueueDecimate(terrain);
}

// "Install": the chunk waits for the generation to move on.
void MarkInstall(Terrain* terrain, TrnChunk* chunk) {
    // The flag keeps a chunk from being listed twice, however many tasks touch it in one
    // generation.
    if (!ChunkIsBuilt(chunk) || chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_INSTALL;
    // Coordinates are stored, not pointers. ReleaseRect must remove the entry of a chunk it
    // releases, because InstallAll asserts that each one is still built.
    State(terrain).installList.Add(TrnCoord{chunk->coord[0], chunk->coord[1]});
}

// Runs when the active generation changes or the queue empties, so the chunks changed by one
// generation appear together instead of one by one.
void InstallAll(Terrain* terrain) {
    TrnCoordList& list = State(terrain).installList;
    for (const TrnCoord& coord : list) {
        TrnChunk* chunk = ChunkAt(terrain, coord.x, coord.y);
        ASSERTMSG(ChunkIsBuilt(chunk) && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL),
                  "ChunkIsBuilt(chunk) && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL)");
        TrnChunkInstall(chunk, terrain);
    }
    list.SetCount(0);
}

// Re-evaluates each built chunk in the window against the current camera and queues the smallest
// work that covers the change: a full request, a texture, or just a predecimate.
void Schedule(Terrain* terrain) {
    TrnUpdateState& s = State(terrain);
    s.flags &= ~TRN_UPDATE_RESCHEDULE;
    bool any = false;
    for (TrnChunkRectIter it(&terrain->chunkMgr, s.window); !it.Done(); it.Step()) {
        TrnChunk* chunk = it.Chunk();
        if (!ChunkIsBuilt(chunk))
            continue;
        any = true;
        const u32 coord[2] = {it.X(), it.Y()};
        // This also stores the new level and flags in the chunk. A geometry change is reported
        // once, because the next call compares with the updated flags, so the result must be acted
        // on here.
        const u32 change = TrnChunkDetailLevel(terrain, chunk);
        if ((change & TRN_DETAIL_GEOMETRY) && !chunk->FlagTest(CHUNK_FLAG_QUEUED_BUILD))
            QueueRequest(terrain, chunk, coord);
        else if ((change & TRN_DETAIL_TEXTURE) && !chunk->FlagTest(CHUNK_FLAG_QUEUED_TEXTURE))
            QueueTexture(terrain, chunk, coord);
        // Every built chunk gets its level of detail recomputed.
        if (!chunk->FlagTest(CHUNK_FLAG_QUEUED_PREDECIMATE)) {
            // QueueRequest has already set this flag for chunks it took, so they do not get a
            // second predecimate.
            chunk->flags |= CHUNK_FLAG_QUEUED_PREDECIMATE;
            TrnTaskAdd(&terrain->tasks, TASK_PREDECIMATE, s.requestCounter, coord);
        }
    }
    // The predecimate steps fill the list that the decimate task works off, so one such task
    // closes the schedule.
    if (any)
        QueueDecimate(terrain);
}

// --- task steps: each returns false when its cost exceeds the units left ---

bool Charge(Units* units, Units cost) {
    // All or nothing: a refused step leaves the units untouched and they never go below zero. A
    // cost equal to the remaining units is accepted and leaves 0.
    if (*units < cost)
        return false;
    *units -= cost;
    return true;
}

// The task must exist, but the chunk may be gone; each step has to deal with that itself.
TrnChunk* HeadChunk(Terrain* terrain, u32 kind, TrnTaskChunk** outTask) {
    auto* task = static_cast<TrnTaskChunk*>(TrnTaskHead(&terrain->tasks, kind));
    ASSERTMSG(task, "task");
    *outTask = task;
    return TrnChunkGet(&terrain->chunkMgr, task->coord);
}

// Works in two phases so the cost can be spread over updates. Phase 0 makes the vertices, phase 1
// the peaks, errors and geoset. Each phase charges before it changes anything, so a refused step
// can simply be repeated.
bool BuildStep(Terrain* terrain, Units* units) {
    TrnTaskChunk* head;
    TrnChunk* chunk = HeadChunk(terrain, TASK_BUILD, &head);
    auto* task = static_cast<TrnTaskBuild*>(head);
    ASSERTMSG(chunk, "chunk");
    const bool high = chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL);
    if (task->phase == 0) {
        if (!Charge(units, high ? COST_BUILD0_HIGH : COST_BUILD0_LOW))
            return false;
        // First build of this chunk. The coordinates come before the detail level, which is
        // measured from the chunk's origin, and the built flag comes last.
        if (!ChunkIsBuilt(chunk)) {
            TrnChunkSetCoord(chunk, task->coord, terrain->rect);
            TrnChunkLink(&terrain->chunkMgr, chunk);
            const TrnGrid<float>& h = terrain->mapMgr.heights;
            // Chunk coordinates become height sample indices. The far corners at x + CHUNK_SIZE
            // and y + CHUNK_SIZE are also the first samples of the next chunks, so neighbours meet
            // at equal heights.
            const u32 x = task->coord[0] * CHUNK_SIZE, y = task->coord[1] * CHUNK_SIZE;
            TrnChunkSetCorners(chunk, h.At(x, y), h.At(x + CHUNK_SIZE, y), h.At(x, y + CHUNK_SIZE),
                               h.At(x + CHUNK_SIZE, y + CHUNK_SIZE));
            // The returned change is dropped, since the build in progress already covers it.
            TrnChunkDetailLevel(terrain, chunk);
            chunk->flags |= CHUNK_FLAG_BUILT;
        }
        // Read again instead of using high, because the detail level computed above may just have
        // changed the flag.
        if (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL))
            TrnBuildHighVertices(terrain, task->coord);
        else
            TrnBuildLowVertices(terrain, task->coord);
        // The queued flag goes now, so a request arriving between the phases can queue another
        // build. The awaiting flag tells ReleaseRect that this one is half done.
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_QUEUED_BUILD) | CHUNK_FLAG_AWAITING_GEOSET;
        task->phase = 1;
        return true;
    }
    ASSERTMSG(ChunkIsBuilt(chunk), "ChunkIsBuilt(chunk)");
    const bool vertices = chunk->FlagTest(CHUNK_FLAG_AWAITING_VERTICES);
    // Phase 1 costs far more when peaks and errors must be computed: 1000 against 130 for high
    // detail, 970 against 100 for low.
    const Units cost = vertices ? (high ? COST_BUILD1_VERTICES_HIGH : COST_BUILD1_VERTICES_LOW)
                                : (high ? COST_BUILD1_HIGH : COST_BUILD1_LOW);
    if (!Charge(units, cost))
        return false;
    if (vertices) {
        // The level of detail reads both the peaks and the errors.
        TrnChunkComputePeaks(terrain, task->coord);
        TrnChunkComputeErrors(terrain, task->coord);
        chunk->flags &= ~CHUNK_FLAG_AWAITING_VERTICES;
    }
    HGrGeoset geoset = TrnMakeChunkGeoset(terrain, chunk);
    TrnChunkSetGeoset(chunk, geoset);
    // Closes this function's own handle once the chunk has been given the geoset. A null handle is
    // passed on but not closed.
    if (geoset)
        HandleClose(geoset);
    chunk->flags = (chunk->flags & ~CHUNK_FLAG_AWAITING_GEOSET) | CHUNK_FLAG_REBUILT;
    MarkInstall(terrain, chunk);
    TrnTaskFinish(&terrain->tasks, TASK_BUILD);
    return true;
}

// Feeds the decimate task: chunks that need new triangles are added to retriangulateList, judged
// from the camera position at this moment.
bool PredecimateStep(Terrain* terrain, Units* units) {
    TrnTaskChunk* task;
    TrnChunk* chunk = HeadChunk(terrain, TASK_PREDECIMATE, &task);
    if (!Charge(units, COST_PREDECIMATE))
        return false;
    // A task whose chunk is not built is still charged and finished, so it cannot block the queue.
    if (ChunkIsBuilt(chunk)) {
        chunk->flags &= ~CHUNK_FLAG_QUEUED_PREDECIMATE;
        TrnChunkPredecimate(chunk, &State(terrain).cameraPos, &State(terrain).retriangulateList);
    }
    TrnTaskFinish(&terrain->tasks, TASK_PREDECIMATE);
    return true;
}

// A chunk can be triangulated and also receive splits from several neighbours; the flag makes sure
// it is modeled once for all of them.
void NeedModeling(Terrain* terrain, TrnChunk* chunk) {
    if (!chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING)) {
        chunk->flags |= CHUNK_FLAG_AWAITING_MODELING;
        State(terrain).modelingList.Add(TrnCoord{chunk->coord[0], chunk->coord[1]});
    }
    MarkInstall(terrain, chunk);
}

// Three stages: retriangulate the listed chunks, pass their splits to the neighbours, then model
// everything touched. Positions live in s.progress and the stage in task->phase, so a call that
// runs out of units resumes at the entry it could not pay for.
bool DecimateStep(Terrain* terrain, Units* units) {
    auto* task = static_cast<TrnTaskDecimate*>(TrnTaskHead(&terrain->tasks, TASK_DECIMATE));
    ASSERTMSG(task, "task");
    TrnUpdateState& s = State(terrain);
    if (task->phase == 0) {
        u32& at = s.progress[TRN_PROGRESS_RETRIANGULATE];
        // Count() is read on each pass because TrnChunkTriangulate is given this same list and may
        // extend it while it is walked.
        for (; at < s.retriangulateList.Count(); ++at) {
            // A copy, not a reference: an addition to the list may move its storage.
            const TrnCoord coord = s.retriangulateList[at];
            TrnChunk* chunk = ChunkAt(terrain, coord.x, coord.y);
            // A chunk released and requested again since it was listed
            // has been listed anew.
            if (!ChunkIsBuilt(chunk) || !chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
                continue;
            // About 200 units plus 1.4 per leaf. For 100 leaves, (143300 + 204800) / 1024 gives
            // 339; from 572 leaves on, the cap of 1000 applies.
            const Units cost = std::min<Units>(COST_STEP_MAX, ((Units)chunk->current.leafCount * 1433 + 204800) / 1024);
            if (!Charge(units, cost))
                return false;
            TrnChunkTriangulate(chunk, terrain->chunks, &s.retriangulateList, &s.noticeList);
            TrnChunkQueueNotices(chunk, &s.noticeList);
            NeedModeling(terrain, chunk);
        }
        // Without notices the second stage is skipped and modeling starts in this same call.
        task->phase = s.noticeList.Count() ? 1 : 2;
    }
    if (task->phase == 1) {
        u32& at = s.progress[TRN_PROGRESS_NOTICES];
        for (; at < s.noticeList.Count(); ++at) {
            // Copied for the same reason as above: TrnChunkSendSplits receives the list and may
            // append to it.
            const TrnNotice notice = s.noticeList[at];
            if (!Charge(units, COST_NOTICE))
                return false;
            // Widened to signed 64 bits first, so a step left from column 0 gives -1 and not a
            // huge unsigned index.
            const i64 nx = (i64)notice.x + STEP[notice.direction][0];
            const i64 ny = (i64)notice.y + STEP[notice.direction][1];
            // Chunks on the map's border have no neighbour on that side.
            if (nx < 0 || ny < 0 || nx >= terrain->chunks[0] || ny >= terrain->chunks[1])
                continue;
            TrnChunk* chunk = ChunkAt(terrain, notice.x, notice.y);
            TrnChunk* neighbour = ChunkAt(terrain, (u32)nx, (u32)ny);
            if (!ChunkIsBuilt(chunk) || !ChunkIsBuilt(neighbour)) {
                // Nobody is left to send to: the chunk owes nothing.
                if (ChunkIsBuilt(chunk))
                    chunk->m_splitsToBeSent &= (u8) ~(1 << notice.direction);
                continue;
            }
            TrnChunkSendSplits(chunk, terrain->chunks, neighbour, notice.direction, &s.noticeList);
            // The received splits alter the neighbour's triangles, so it needs a new index buffer
            // even if it was not retriangulated itself.
            NeedModeling(terrain, neighbour);
        }
        task->phase = 2;
    }
    u32& at = s.progress[TRN_PROGRESS_MODELING];
    for (; at < s.modelingList.Count(); ++at) {
        const TrnCoord coord = s.modelingList[at];
        TrnChunk* chunk = ChunkAt(terrain, coord.x, coord.y);
        if (!ChunkIsBuilt(chunk) || !chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING))
            continue;
        // One unit per leaf plus 100: 300 leaves cost 400, and 900 or more cost the full 1000.
        if (!Charge(units, std::min<Units>(COST_STEP_MAX, (Units)chunk->current.leafCount + 100)))
            return false;
        // A buffer nobody installed yet is replaced by the newer one.
        MemFree(chunk->m_indexBuffer.indices);
        // Clears the freed pointer before the new buffer is made, so it cannot be freed twice.
        chunk->m_indexBuffer = TrnIndexBuffer{};
        TrnChunkModel(chunk);
    }
    // Reached once all three stages are complete. Lists and counters must be reset together: a
    // leftover position would make the next decimate task skip its first entries.
    s.retriangulateList.SetCount(0);
    s.noticeList.SetCount(0);
    s.modelingList.SetCount(0);
    for (u32& counter : s.progress)
        counter = 0;
    TrnTaskFinish(&terrain->tasks, TASK_DECIMATE);
    return true;
}

bool LightStep(Terrain* terrain, Units* units) {
    TrnTaskChunk* task;
    TrnChunk* chunk = HeadChunk(terrain, TASK_LIGHT, &task);
    // Tested before charging, so a task without a built chunk costs nothing.
    if (ChunkIsBuilt(chunk)) {
        if (!Charge(units, COST_LIGHT))
            return false;
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_QUEUED_LIGHT) | CHUNK_FLAG_LIGHTING;
        // The extra 1 takes in the shared edge. For column 2 the range ends before 3 * CHUNK_SIZE
        // + 1, so sample 3 * CHUNK_SIZE, the first of column 3, is relit too.
        const TrnRect samples = {CHUNK_SIZE * task->coord[0], CHUNK_SIZE * task->coord[1],
                                 CHUNK_SIZE * task->coord[0] + CHUNK_SIZE + 1,
                                 CHUNK_SIZE * task->coord[1] + CHUNK_SIZE + 1};
        TrnUpdateIntensity(terrain, &samples);
        chunk->flags &= ~CHUNK_FLAG_LIGHTING;
    }
    TrnTaskFinish(&terrain->tasks, TASK_LIGHT);
    return true;
}

// The texturing steps count in int; the units may exceed that.
template <class F>
int WithIntBudget(Units* units, F&& step) {
    // Lends the step at most INT_MAX units and then deducts what it used. With 5000000000 units
    // left, the step sees 2147483647; if it spends 700, 4999999300 remain.
    const int before = *units > INT_MAX ? INT_MAX : (int)*units;
    int budget = before;
    const int ran = step(&budget);
    *units -= (Units)before - budget;
    return ran;
}

// A state machine with one phase per call. A false result means the units ran out, and the task
// stays at the head to continue later.
bool TextureStep(Terrain* terrain, Units* units) {
    auto* task = static_cast<TrnTaskTexture*>(TrnTaskHead(&terrain->tasks, TASK_TEXTURE));
    ASSERTMSG(task, "task");
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, task->coord);
    TrnTexState* tex = &terrain->tex;
    switch (task->phase) {
        case 0:
            // Needed in phase 0 only: once texturing has begun, ReleaseRect finds the chunk by its
            // texturing flag and ends the task itself.
            if (!ChunkIsBuilt(chunk)) {
                TrnTaskFinish(&terrain->tasks, TASK_TEXTURE);
                return true;
            }
            // Records the level this texture is made for. TrnChunkDetailLevel compares later
            // levels with it to decide whether the texture is out of date.
            chunk->prevTexLevel = chunk->texLevel;
            // Clearing the queued flag at the start lets a change that comes during texturing
            // queue another pass.
            chunk->flags = (chunk->flags & ~CHUNK_FLAG_QUEUED_TEXTURE) | CHUNK_FLAG_TEXTURING;
            TrnTexBegin(terrain, task->coord);
            task->phase = 1;
            task->phaseState = 0;
            // Starting is free of charge; the costs fall in the phases that follow.
            return true;
        case 1:
            return WithIntBudget(units, [&](int* b) { return TrnTexShadowStep(tex, terrain, b); }) != 0;
        case 2:
            return WithIntBudget(units, [&](int* b) { return TrnTexLightStep(tex, terrain, b); }) != 0;
        case 3:
            return WithIntBudget(units, [&](int* b) { return TrnTexBlendStep(tex, terrain, b); }) != 0;
        case 4:
            return WithIntBudget(units, [&](int* b) { return TrnTexReduceStep(tex, terrain, b); }) != 0;
        case 5:
            ASSERTMSG(chunk, "chunk");
            if (!WithIntBudget(units, [&](int* b) { return TrnTexMakeMaterial(tex, terrain, b); }))
                return false;
            MarkInstall(terrain, chunk);
            chunk->flags &= ~CHUNK_FLAG_TEXTURING;
            TrnTaskFinish(&terrain->tasks, TASK_TEXTURE);
            return true;
        default:
            ErrFatal("No valid case for switch variable 'task->phase'", __FILE__, __LINE__);
            return false;
    }
}

// One step of the active task; TASK_NONE in *kind when nothing is queued.
bool RunStep(Terrain* terrain, Units* units, u32* kind) {
    // The generation is not needed here, but the call has to come before m_activeTask is read.
    TrnTaskActiveGeneration(&terrain->tasks);
    *kind = terrain->tasks.m_activeTask;
    switch (*kind) {
        case TASK_BUILD:
            return BuildStep(terrain, units);
        case TASK_PREDECIMATE:
            return PredecimateStep(terrain, units);
        case TASK_DECIMATE:
            return DecimateStep(terrain, units);
        case TASK_LIGHT:
            return LightStep(terrain, units);
        case TASK_TEXTURE:
            return TextureStep(terrain, units);
        case TASK_NONE:
            // The caller tells this apart from running out of units by *kind, as both return
            // false.
            return false;
        default:
            ErrFatal("No valid case for switch variable 'm_activeTask'", __FILE__, __LINE__);
            return false;
    }
}

// The queue ran dry: the last generation shows at once, not with the next
// request, and the counting starts over.
void Drained(Terrain* terrain) {
    InstallAll(terrain);
    TrnUpdateState& s = State(terrain);
    s.requestCounter = 0;
    // Numbers are used again after the counter restarts. Without this reset, a new generation with
    // the old number would look installed, and TrnUpdateStep would skip its install and schedule.
    s.installedGeneration = TRN_GENERATION_NONE;
}

// Removes the chunks of a rect together with everything that refers to them: tasks, list entries,
// remembered coordinates and half-finished work. All of that must go before the chunk itself is
// released.
void ReleaseRect(Terrain* terrain, const TrnRect& rect) {
    TrnTaskQueue* tasks = &terrain->tasks;
    TrnUpdateState& s = State(terrain);
    // No list may name a released chunk: the decimate task ends first.
    TrnTaskActiveGeneration(tasks);
    if (tasks->m_activeTask == TASK_DECIMATE) {
        const TrnTask* task = TrnTaskHead(tasks, TASK_DECIMATE);
        // DecimateStep may need several allowances, so it is repeated until its task has left the
        // head of the queue.
        while (TrnTaskHead(tasks, TASK_DECIMATE) == task) {
            Units units = RELEASE_UNITS;
            DecimateStep(terrain, &units);
        }
        // If that was the last task, finished chunks are installed now, while they still exist.
        if (!tasks->total)
            Drained(terrain);
    }
    // Takes signed 64-bit values, so the marker -1 stays below every rect and 0xFFFFFFFF stays
    // above, and neither matches a real chunk.
    auto inRect = [&](i64 x, i64 y) { return x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1; };
    if (inRect(s.remembered[0], s.remembered[1]))
        s.remembered[0] = -1;
    if (inRect(terrain->tex.rememberedChunk[0], terrain->tex.rememberedChunk[1]))
        terrain->tex.rememberedChunk[0] = 0xFFFFFFFF;
    for (TrnChunkRectIter it(&terrain->chunkMgr, rect); !it.Done(); it.Step()) {
        TrnChunk* chunk = it.Chunk();
        if (!chunk)
            continue;
        const u32 coord[2] = {it.X(), it.Y()};
        if (chunk->FlagTest(CHUNK_FLAG_AWAITING_GEOSET)) {
            // Its build waits in phase 1: the half-built geometry goes.
            auto* head = static_cast<TrnTaskChunk*>(TrnTaskHead(tasks, TASK_BUILD));
            // The task at the head is already under way and is finished; one further back is
            // cancelled by its coordinate.
            if (head && head->coord[0] == coord[0] && head->coord[1] == coord[1])
                TrnTaskFinish(tasks, TASK_BUILD);
            else
                TrnTaskCancel(tasks, TASK_BUILD, coord);
            if (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL)) {
                MemFree(s.pendingHigh);
                // Must be null after the free, because the destructor of TrnUpdateState frees this
                // buffer too.
                s.pendingHigh = nullptr;
            }
            chunk->flags &= ~CHUNK_FLAG_AWAITING_GEOSET;
        } else if (chunk->FlagTest(CHUNK_FLAG_TEXTURING)) {
            // The texturing state belongs to the terrain, not the chunk, so it must let go of this
            // chunk before the task ends.
            TrnTexAbandon(&terrain->tex);
            auto* head = static_cast<TrnTaskChunk*>(TrnTaskHead(tasks, TASK_TEXTURE));
            if (head && head->coord[0] == coord[0] && head->coord[1] == coord[1])
                TrnTaskFinish(tasks, TASK_TEXTURE);
            else
                TrnTaskCancel(tasks, TASK_TEXTURE, coord);
            chunk->flags &= ~CHUNK_FLAG_TEXTURING;
        }
        static const struct {
            u32 flag, kind;
        } QUEUED[] = {{CHUNK_FLAG_QUEUED_BUILD, TASK_BUILD},
                      {CHUNK_FLAG_QUEUED_PREDECIMATE, TASK_PREDECIMATE},
                      {CHUNK_FLAG_QUEUED_LIGHT, TASK_LIGHT},
                      {CHUNK_FLAG_QUEUED_TEXTURE, TASK_TEXTURE}};
        // Also needed after the branches above: a chunk between two build phases may have been
        // requested again and have a second build waiting.
        for (const auto& q : QUEUED) {
            if (chunk->FlagTest(q.flag)) {
                TrnTaskCancel(tasks, q.kind, coord);
                chunk->flags &= ~q.flag;
            }
        }
        if (chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL)) {
            TrnCoordList& list = s.installList;
            u32 i = 0;
            while (i < list.Count() && (list[i].x != coord[0] || list[i].y != coord[1]))
                ++i;
            ASSERTMSG(i < list.Count(), "ptr != term");
            // The last entry fills the gap, so [A, B, C] without A becomes [C, B]. The order of
            // installs does not matter.
            list[i] = list[list.Count() - 1];
            list.SetCount(list.Count() - 1);
        }
        TrnChunkUnlink(chunk);
        TrnChunkRelease(&terrain->chunkMgr, coord);
    }
    // Cancelling may have emptied the queue. TrnRunUpdate returns early on an empty queue, so
    // remaining installs would otherwise wait for new work.
    if (!tasks->total)
        Drained(terrain);
}

// Moves the active window to centre on chunk (cx, cy), releasing what falls out and requesting
// what comes in. Chunks in both windows are left alone.
void SetWindow(Terrain* terrain, int cx, int cy) {
    TrnUpdateState& s = State(terrain);
    const i64 r = TrnWindowRadius(s.viewRadius, s_radiusFactor);
    // Example with 64 columns, radius 5 and cx = 2: the edges -3 and 8 become 0 and 8. A camera
    // far off the map has both edges clamped to the same side, which gives an empty window.
    auto clamp = [](i64 v, u32 count) { return (u32)(v < 0 ? 0 : v > count ? count : v); };
    const TrnRect window = {clamp(cx - r, terrain->chunks[0]), clamp(cy - r, terrain->chunks[1]),
                            clamp((i64)cx + r + 1, terrain->chunks[0]), clamp((i64)cy + r + 1, terrain->chunks[1])};
    const TrnRect old = s.window;
    if (window.x0 == old.x0 && window.y0 == old.y0 && window.x1 == old.x1 && window.y1 == old.y1)
        return;
    TrnRect parts[4];
    // All releases first, then the requests.
    for (u32 i = 0, n = Subtract(old, window, parts); i < n; ++i)
        ReleaseRect(terrain, parts[i]);
    for (u32 i = 0, n = Subtract(window, old, parts); i < n; ++i)
        RequestRect(terrain, parts[i]);
    // Stored last, since the work above is the difference between the old and new windows. Empty
    // windows are stored as zeros.
    s.window = RectEmpty(window) ? TrnRect{} : window;
}

int FloorDiv(float value, float step) {
    // Rounds down rather than towards zero, so a point just outside the left edge lands in cell -1
    // and not in cell 0.
    const double q = std::floor((double)value / step);
    // Written as a negation so that NaN takes this branch as well; converting NaN or an
    // out-of-range value to int is undefined.
    if (!(q > INT_MIN))
        return INT_MIN;  // a camera at no real place counts as far off
    return q > INT_MAX ? INT_MAX : (int)q;
}

int FloorHalf(int v) {
    // Plain division would turn -1 into 0. This gives -1 for -1 and -2 for -3, and the widening
    // keeps the negation of INT_MIN from overflowing.
    return v >= 0 ? v / 2 : -((-(i64)v + 1) / 2);
}

// Looks at the camera's chunk and the three chunks nearest to the quarter it stands in, and
// reports whether one of them still waits for high detail.
bool DetailPendingNear(Terrain* terrain, int hx, int hy) {
    static const int OFFSETS[4][4][2] = {
        {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}},
        {{0, -1}, {1, -1}, {1, 0}, {0, 0}},
        {{-1, 0}, {-1, 1}, {0, 1}, {0, 0}},
        {{1, 0}, {0, 1}, {1, 1}, {0, 0}},
    };
    const int cx = FloorHalf(hx), cy = FloorHalf(hy);
    // Numbers the quarter from 0 to 3. For hx = 5, hy = 4 the chunk is (2, 2) and q is 1, the
    // right half at the lower row index, so (2, 1), (3, 1), (3, 2) and (2, 2) are tested.
    const int q = (hx - 2 * cx) + 2 * (hy - 2 * cy);
    for (const auto& offset : OFFSETS[q]) {
        const i64 x = (i64)cx + offset[0], y = (i64)cy + offset[1];
        if (x < 0 || y < 0 || x >= terrain->chunks[0] || y >= terrain->chunks[1])
            continue;
        const TrnChunk* chunk = ChunkAt(terrain, (u32)x, (u32)y);
        if (chunk && chunk->FlagTest(CHUNK_FLAG_DETAIL_PENDING))
            return true;
    }
    return false;
}

TrnRect ClipRect(const u32 rect[4], const TrnRect& to) {
    return Intersect(TrnRect{rect[0], rect[1], rect[2], rect[3]}, to);
}

// Updates, budgets and refreshes are meant for client terrains, so their entry points assert it
// here.
void CheckClient(Terrain* terrain) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
}

}  // namespace

TrnUpdateState::~TrnUpdateState() {
    // Frees the vertices of a high detail build that ended between its phases.
    MemFree(pendingHigh);
}

void TrnUpdateInit(Terrain* terrain) {
    TrnChunkMgrInit(&terrain->chunkMgr, terrain->chunks);
    terrain->update.viewRadius = TrnGetViewRadius();
}

void TrnUpdateQualityChanged(Terrain* terrain) {
    const TrnRect& w = terrain->update.window;
    // Without a window nothing needs rebuilding; the flag set below then waits for the first run
    // that has work.
    if (!RectEmpty(w)) {
        const u32 rect[4] = {w.x0, w.y0, w.x1, w.y1};
        TrnRequest(terrain, rect, 0);
    }
    // The reschedule comes first in the flush, so the rebuilds take the new
    // detail levels.
    terrain->update.flags |= TRN_UPDATE_RESCHEDULE;
    TrnFlush(terrain);
}

// Derives the texture level and detail flags from the camera distance, stores them in the chunk
// and returns what must be redone. The caller has to queue that work.
u32 TrnChunkDetailLevel(Terrain* terrain, TrnChunk* chunk) {
    const Vec3& c = State(terrain).cameraPos;
    const float x0 = chunk->origin[0], x1 = x0 + CHUNK_WORLD_SIZE;
    const float y1 = chunk->origin[1], y0 = y1 - CHUNK_WORLD_SIZE;
    // The gap is 0 while the camera is within the chunk's extent on that axis. The larger of the
    // two gaps counts, so gaps of 2000 and 500 give 2000 before scaling.
    const float gapX = c.x < x0 ? x0 - c.x : c.x > x1 ? c.x - x1 : 0;
    const float gapY = c.y < y0 ? y0 - c.y : c.y > y1 ? c.y - y1 : 0;
    const float d = (gapX > gapY ? gapX : gapY) * TrnLodGetScaleReciprocal();
    chunk->cameraDistance = d;
    const int quality = terrain->tex.texQuality;
    int level = 0;
    if (d > 0) {
        // With d = 2000, quality 0 is past its threshold of 1535.6929 and gets level 1 for an
        // excess of up to one chunk width; quality 2 stays at level 0. A quality out of range uses
        // the first entry.
        const float threshold = TEX_THRESHOLD[quality >= 0 && quality < TRN_PREF_TEX_QUALITY_TERM ? quality : 0];
        const float over = d - threshold > 0 ? d - threshold : 0;
        const float steps = std::ceil(over / CHUNK_WORLD_SIZE);
        level = steps < TEX_LEVEL_MAX ? (int)steps : TEX_LEVEL_MAX;
    }
    u32 change = 0;
    // Taken before the flags are edited, since changes are judged against the previous state.
    const u32 was = chunk->flags;
    // Below quality 2 high detail is never used, so distance affects the texture alone.
    if (quality < 2) {
        chunk->flags &= ~(CHUNK_FLAG_FULL_DETAIL | CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_DETAIL_PENDING);
        if (level == 0)
            chunk->flags |= CHUNK_FLAG_FULL_DETAIL;
        // prevTexLevel moves when texturing starts, so this is reported again on each call until
        // then; Schedule's queued flag test prevents duplicates.
        if (level != chunk->prevTexLevel)
            change |= TRN_DETAIL_TEXTURE;
    } else if (level > 0) {
        chunk->flags &= ~(CHUNK_FLAG_FULL_DETAIL | CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_DETAIL_PENDING);
        if (was & CHUNK_FLAG_FULL_DETAIL)
            change |= TRN_DETAIL_GEOMETRY;
        else if (level != chunk->prevTexLevel)
            change |= TRN_DETAIL_TEXTURE;
    } else {
        if (!(was & CHUNK_FLAG_HIGH_DETAIL))
            chunk->flags |= CHUNK_FLAG_DETAIL_PENDING;
        chunk->flags |= CHUNK_FLAG_HIGH_DETAIL | CHUNK_FLAG_FULL_DETAIL;
        // A chunk that had full detail under a lower quality reports no geometry change here.
        // TrnUpdateQualityChanged requests the whole window to cover that case.
        if (!(was & CHUNK_FLAG_FULL_DETAIL))
            change |= TRN_DETAIL_GEOMETRY;
    }
    chunk->texLevel = level;
    return change;
}

// Two grids limit the work: crossing a half cell starts a new generation and a reschedule, while
// only crossing a chunk border moves the window.
void TrnSetCamera(Terrain* terrain, const Vec3* position, const Vec3* direction, int run) {
    CheckClient(terrain);
    ASSERT(position && direction);
    TrnUpdateState& s = State(terrain);
    const Vec3 p = *position;
    const int hx = FloorDiv(p.x - terrain->rect[0], HALF_CELL);
    // Rows count downwards from the top edge rect[3], so y is subtracted from it.
    const int hy = FloorDiv(terrain->rect[3] - p.y, HALF_CELL);

    const float dx = p.x - s.cameraPos.x, dy = p.y - s.cameraPos.y;
    u32 boost = TRN_BOOST_IDLE;
    // The negated test makes a NaN distance count as a jump.
    if (!(dx * dx + dy * dy <= JUMP_SQUARED))
        boost = TRN_BOOST_JUMP;
    else if (DetailPendingNear(terrain, hx, hy))
        boost = TRN_BOOST_DETAIL;
    // The last call set the camera without running an update, so its boost is still unspent and
    // the stronger of the two is kept.
    if (s.flags & TRN_UPDATE_BOOST_HELD) {
        boost = boost > s.boost ? boost : s.boost;
        s.flags &= ~TRN_UPDATE_BOOST_HELD;
    }
    s.boost = boost;
    if (!run)
        s.flags |= TRN_UPDATE_BOOST_HELD;

    if (hx != s.cameraHalf[0] || hy != s.cameraHalf[1]) {
        // Must rise before SetWindow queues anything, so the new chunks belong to the new
        // generation.
        ++s.requestCounter;
        s.cameraHalf[0] = hx;
        s.cameraHalf[1] = hy;
        const int cx = FloorDiv(p.x - terrain->rect[0], CHUNK_WORLD_SIZE);
        const int cy = FloorDiv(terrain->rect[3] - p.y, CHUNK_WORLD_SIZE);
        // The window is set from the new position.
        s.cameraPos = p;
        if (cx != s.cameraChunk[0] || cy != s.cameraChunk[1]) {
            s.cameraChunk[0] = cx;
            s.cameraChunk[1] = cy;
            SetWindow(terrain, cx, cy);
        }
        s.flags |= TRN_UPDATE_RESCHEDULE;
    }
    s.cameraPos = p;
    s.cameraDir = *direction;
    if (run)
        TrnRunUpdate(terrain, 0);
}

// Runs one step of the active task. False means that nothing is queued or the step could not be
// paid for.
bool TrnUpdateStep(Terrain* terrain, i64* units) {
    TrnUpdateState& s = State(terrain);
    TrnTaskQueue* tasks = &terrain->tasks;
    const u32 generation = TrnTaskActiveGeneration(tasks);
    // The active generation has changed: the previous one is installed first, and only then is a
    // pending reschedule carried out.
    if (generation != s.installedGeneration) {
        InstallAll(terrain);
        s.installedGeneration = generation;
        if (s.flags & TRN_UPDATE_RESCHEDULE)
            Schedule(terrain);
    }
    u32 kind;
    const bool ran = RunStep(terrain, units, &kind);
    if (kind == TASK_NONE)
        return false;
    if (!tasks->total)
        Drained(terrain);
    return ran;
}

void TrnRunUpdate(Terrain* terrain, u32 budget) {
    CheckClient(terrain);
    TrnUpdateState& s = State(terrain);
    TrnTaskQueue* tasks = &terrain->tasks;
    if (s.flags & TRN_UPDATE_PAUSED)
        return;
    // TrnUpdateStep would reschedule only on a change of generation, which needs queued tasks, so
    // an empty queue is filled here.
    if (!tasks->total && (s.flags & TRN_UPDATE_RESCHEDULE))
        Schedule(terrain);
    if (!tasks->total)
        return;
    // A boost replaces the set budget only while it is larger, and an explicit argument overrides
    // both.
    const u32 own = s.budget > s.boost ? s.budget : s.boost;
    Units units = (Units)(budget ? budget : own) * UNITS_PER_BUDGET;
    // A jump boost lasts for one run; others drop by one per run until idle. Runs that return
    // earlier, paused or without tasks, leave it unspent.
    s.boost = (s.boost == TRN_BOOST_JUMP || s.boost - 1 <= TRN_BOOST_IDLE) ? TRN_BOOST_IDLE : s.boost - 1;
    if (units <= 0)
        return;
    while (TrnUpdateStep(terrain, &units) && units >= 1) {
    }
}

// A large but limited run of 5000000 units: tasks may remain afterwards, and a paused terrain does
// nothing.
void TrnFlush(Terrain* terrain) {
    if (terrain->tasks.total)
        TrnRunUpdate(terrain, FLUSH_BUDGET);
}

// Pushes updates forward until the given chunk is no longer new, even if the terrain is paused.
void TrnCompleteChunk(Terrain* terrain, TrnChunk* chunk, u32 budget) {
    TrnUpdateState& s = State(terrain);
    const u32 flags = s.flags;
    s.flags &= ~TRN_UPDATE_PAUSED;
    if (s.boost == TRN_BOOST_JUMP) {
        TrnRunUpdate(terrain, FLUSH_BUDGET);
    } else {
        // A chunk no task will reach stays new: stop when the queue is empty.
        while (chunk && chunk->FlagTest(CHUNK_FLAG_NEW) && !chunk->FlagTest(CHUNK_FLAG_DESTROYED) &&
               terrain->tasks.total)
            TrnRunUpdate(terrain, budget);
    }
    // Restores just the paused bit; the other flags may have changed during the runs and must keep
    // their new values.
    s.flags = (s.flags & ~TRN_UPDATE_PAUSED) | (flags & TRN_UPDATE_PAUSED);
}

void TrnSetBudget(Terrain* terrain, u32 budget) {
    CheckClient(terrain);
    ASSERTMSG(budget < MAP_TERRAIN_BUDGETS, "budget < MAP_TERRAIN_BUDGETS");
    // The argument is an index into BUDGETS, not an amount.
    terrain->update.budget = BUDGETS[budget];
}

void TrnSetUpdating(Terrain* terrain, int enable) {
    CheckClient(terrain);
    if (enable)
        terrain->update.flags &= ~TRN_UPDATE_PAUSED;
    else
        terrain->update.flags |= TRN_UPDATE_PAUSED;
}

void TrnSetRadiusFactor(u32 factor) {
    // Zero is taken as 1.
    s_radiusFactor = factor ? factor : 1;
}

u32 TrnGetRadiusFactor() {
    return s_radiusFactor;
}

// The scale is not tied to a terrain. The terrain may be null; if given, it recomputes its detail
// levels on a later run.
void TrnSetLodScale(Terrain* terrain, float scale) {
    TrnLodSetScale(scale);
    if (terrain)
        terrain->update.flags |= TRN_UPDATE_RESCHEDULE;
}

void TrnRequest(Terrain* terrain, const u32 chunks[4], u32 flags) {
    TrnUpdateState& s = State(terrain);
    // Counts even when the rect turns out to lie outside the window.
    ++s.requestCounter;
    // Chunks live only inside the active window.
    const TrnRect rect = ClipRect(chunks, s.window);
    if (RectEmpty(rect))
        return;
    (void)flags;
    RequestRect(terrain, rect);
    const TrnRect& w = s.window;
    if (rect.x1 < w.x1) {
        // Up to two columns to the right of the rect are refreshed as well. For columns 4 to 6 in
        // a window from 0 to 20, the strip covers 6 up to but not including 8.
        const TrnRect strip = {w.x0 > rect.x1 ? w.x0 : rect.x1, w.y0 > rect.y0 ? w.y0 : rect.y0,
                               rect.x1 + 2 < w.x1 ? rect.x1 + 2 : w.x1, rect.y1 < w.y1 ? rect.y1 : w.y1};
        if (!RectEmpty(strip))
            RefreshRect(terrain, strip, TRN_REFRESH_TEXTURE);
    }
}

// Unlike TrnRequest, this creates no chunks: it only redoes those already built inside the window.
void TrnRefresh(Terrain* terrain, const u32 chunks[4], u32 flags) {
    CheckClient(terrain);
    ASSERT(chunks);
    TrnUpdateState& s = State(terrain);
    ++s.requestCounter;
    const TrnRect rect = ClipRect(chunks, s.window);
    if (!RectEmpty(rect))
        RefreshRect(terrain, rect, flags);
}

void TrnRefreshWindow(Terrain* terrain, u32 flags) {
    const TrnRect& w = terrain->update.window;
    const u32 rect[4] = {w.x0, w.y0, w.x1, w.y1};
    TrnRefresh(terrain, rect, flags);
}
