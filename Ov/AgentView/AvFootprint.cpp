// Footprints: each print is built once into the vertex ring of its map
// square's chunk, so drawing costs one model per visible square. Chunks are
// kept in the order they were last drawn; the oldest goes when there would
// be too many. The path-mark grid of the player's walk lives here too.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/AgentView/Private/AvFootprint.h"
#include "Ov/AgentView/Private/AvSound.h"
#include "Ov/AgentView/Private/AvState.h"

namespace {

// The advanced material record, written from Fx/ at build time.
#include "AvFootprintFx.inc"

constexpr u32 FVF_BASIC = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1);
constexpr u32 FVF_ADVANCED =
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORDS(1);
static_assert(FVF_BASIC == 257 && FVF_ADVANCED == 309);
// A vertex is 3 position floats and 2 texture floats, 5 in all. The advanced form adds three
// vectors of 3 floats, which makes 14. Both counts must match the formats above, since StorePrint
// turns them into byte offsets.
constexpr u32 BASIC_VERTEX_FLOATS = 5;
constexpr u32 ADVANCED_VERTEX_FLOATS = 14;
constexpr u32 TEXTURE_FLAGS = 16;
constexpr u32 LAYER_OP = GR_TEXOP_MODULATE_2X;
constexpr u32 LAYER_FLAGS = GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;
constexpr u32 MATERIAL_FLAGS = 64;
constexpr u32 MATERIAL_SORT = 4;
constexpr u32 CHUNK_LAYER = 2;
constexpr float PRINT_HALF_LENGTH = 7.0f;
constexpr float PRINT_HALF_WIDTH = 3.5f;
// Measured in all three axes from the last recorded step. A step at exactly this distance still
// gets a print.
constexpr float PRINT_SPACING = 3.0f;
constexpr float CHUNK_Z_MARGIN = 7.0f;
// A print this many cells across could not fit a chunk's ring; only an
// absurd model scale makes one.
constexpr i32 PRINT_MAX_CELLS = 8;
// The path-mark grid of a map larger than this many cells a side is not kept.
constexpr u32 PATH_MARK_MAX_CELLS = 1024;
// Kept squared so that AvPathMark can compare squared distances without a root.
constexpr float PATH_MARK_MIN_SQ = AV_PATH_MARK_CELL * AV_PATH_MARK_CELL;
// Tells a mark at its cell's very corner, whose two offsets are both 0, from a cell without a
// mark.
constexpr u16 PATH_MARK_SET = 0x8000;

// How one ground looks: factor scales the side and back vectors stored with advanced vertices, and
// row picks the upper (0) or lower (1) half of the atlas.
struct SurfaceRow {
    float factor;
    u32 row;
};
// Indexed by surface code divided by 4, and read for advanced prints only. Code 24 is entry 6 with
// factor 0.1, and code 48 is entry 12, the one entry that uses row 1.
constexpr SurfaceRow SURFACES[] = {
    {0, 0}, {1, 0}, {1, 0}, {4, 0}, {4, 0}, {1, 0}, {0.1f, 0}, {4, 0}, {1, 0}, {1, 0}, {2, 0}, {0.15f, 0}, {4, 1},
};

// The share of one print in its chunk, queued oldest first, so that StorePrint knows how many
// indices and vertices go when the print is dropped.
struct FootprintFifoEntry {
    u32 indexCount, vertexCount;
};

// The prints of one map square. The live prints' vertices and freedVertices together make up
// vertexCount, and the oldest live print starts freedVertices after vertexIndex, wrapping at the
// ring's end. StorePrint relies on both when it drops prints.
class FootprintChunk : public CHashKey8 {
public:
    FootprintChunk(i32 x, i32 y) : CHashKey8((u32)x, (u32)y), squareX(x), squareY(y) {}
    ~FootprintChunk() {
        HandleCloseSafe(model);
        HandleCloseSafe(dynaset);
    }

    THashLink<FootprintChunk> link;
    i32 squareX, squareY;
    HGrDynaset dynaset = nullptr;
    HGrModel model = nullptr;
    TGrowArray<FootprintFifoEntry> fifo;
    u32 fifoFront = 0;  // entries before it are dropped
    float zMin = 0, zMax = 0;
    bool zSet = false;
    // The processor's own copy of the index list. Dropped prints are cut from its front, and the
    // rest is written out again with each new print.
    TGrowArray<u16> indices;
    u32 indexFront = 0;  // indices before it belong to dropped prints
    // vertexCount grows while prints are appended and is the fixed ring size from then on.
    // vertexIndex is where the next overwriting print starts; it stays 0 until then, which is
    // where the oldest print lies. freedVertices counts slots of dropped prints not yet written
    // over.
    u32 vertexCount = 0, vertexIndex = 0, freedVertices = 0;
    // Once prints are written over the oldest ones, every later print is:
    // appended after the ring, one would be overwritten out of turn.
    bool ringing = false;
};

using ChunkHash = HASH_DECLARE(FootprintChunk, CHashKey8, link);

// The flag advanced decides the vertex format, the atlas, the material and the surface rows
// together, so it must not change while chunks exist.
struct FootprintState {
    bool started = false;
    bool advanced = false;
    HGrMaterial material = nullptr;
    ChunkHash* chunks = nullptr;
    u32 chunkCount = 0;
    // The place of the last recorded step, one for all characters, valid only while lastSet is
    // true.
    float last[3] = {};
    bool lastSet = false;
    // The path-mark grid.
    MapRect rect = {};
    u32 gridSize[2] = {};
    TGrowArray<u16> grid;
};
struct FootprintFileState {
    FootprintState state{};

    // Module scratch, reused for every print.
    std::vector<AvFootprintVertex> bufferVertex{};
    // Counted from the print's own first vertex; StorePrint shifts each index to the vertex's
    // place in the chunk.
    std::vector<u16> bufferIndex{};
    std::vector<float> expanded{};
};

FootprintFileState& FootprintPart() {
    return AvStateGet<FootprintFileState>(AV_PART_FOOTPRINT);
}

// Floors, so half a square below zero gives square -1, where a plain cast would give 0 and merge
// two squares. The negated test also turns away values that are not numbers, before a cast that
// would be undefined for them.
bool SquareOf(float v, i32* out) {
    const float square = std::floor(v / AV_FOOTPRINT_SQUARE);
    if (!(square >= -1e6f && square <= 1e6f))
        return false;
    *out = (i32)square;
    return true;
}

FootprintChunk* FindChunk(i32 x, i32 y) {
    if (!FootprintPart().state.chunks)
        return nullptr;
    // The casts keep the bits of negative squares, and the constructor makes its key the same way,
    // so square -1 is found again.
    const u32 key[2] = {(u32)x, (u32)y};
    return HashTableFind8(*FootprintPart().state.chunks, key);
}

// Takes the chunk out of the table before deleting it, because the table's links lie inside the
// chunk. Pointers to the chunk are dead afterwards.
void DestroyChunk(FootprintChunk* chunk) {
    FootprintPart().state.chunks->Remove(chunk);
    --FootprintPart().state.chunkCount;
    delete chunk;
}

// Makes an empty chunk whose format and material come from the state, so AvFootprintInit must have
// run. It may destroy another chunk, so a chunk pointer found earlier should not be used after
// this call.
FootprintChunk* CreateChunk(i32 x, i32 y) {
    FootprintFileState& prints = FootprintPart();
    auto* chunk = new FootprintChunk(x, y);
    chunk->dynaset = GrDynasetCreate(prints.state.advanced ? FVF_ADVANCED : FVF_BASIC, 0);
    HGrGeoset geometry = chunk->dynaset;
    chunk->model = GrModelCreate(1, &geometry, &prints.state.material, nullptr, nullptr);
    GrModelSetLayer(chunk->model, CHUNK_LAYER);
    // The vertices are in world space: the caller's world matrix stays as it was.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(chunk->model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    prints.state.chunks->Add(chunk);
    // Counted after the add, so the table is one over the limit for a moment. The chunk at the
    // head goes with all its prints, and its square starts empty when it is next walked on.
    if (++prints.state.chunkCount > AV_FOOTPRINT_CHUNKS)
        DestroyChunk(prints.state.chunks->Head());
    return chunk;
}

void DestroyAllChunks() {
    if (!FootprintPart().state.chunks)
        return;
    while (FootprintChunk* chunk = FootprintPart().state.chunks->Head())
        DestroyChunk(chunk);
}

// The stored form of the scratch vertices: as they are, or with the
// terrain normal and the side and back vectors.
const void* ExpandVertices(const float normal[3], const float side[3], const float back[3]) {
    // The result points into module scratch and holds only until the next print is built. The
    // order of the floats in each row must follow the advanced vertex format.
    FootprintFileState& prints = FootprintPart();
    if (!prints.state.advanced)
        return prints.bufferVertex.data();
    prints.expanded.resize(prints.bufferVertex.size() * ADVANCED_VERTEX_FLOATS);
    float* out = prints.expanded.data();
    for (const AvFootprintVertex& v : prints.bufferVertex) {
        const float row[ADVANCED_VERTEX_FLOATS] = {v.x,     v.y,     v.z,     normal[0], normal[1],
                                                   normal[2], side[0], side[1], side[2],   back[0],
                                                   back[1], back[2], v.u,     v.v};
        std::memcpy(out, row, sizeof(row));
        out += ADVANCED_VERTEX_FLOATS;
    }
    return prints.expanded.data();
}

// The chunk's bounds: its square, over the height its prints span.
void UnlockVertices(const FootprintChunk* chunk) {
    const float lo[3] = {(float)chunk->squareX * AV_FOOTPRINT_SQUARE, (float)chunk->squareY * AV_FOOTPRINT_SQUARE,
                         chunk->zMin};
    // The height comes from zMin and zMax, so the caller must widen them before the vertices are
    // stored.
    const float hi[3] = {lo[0] + AV_FOOTPRINT_SQUARE, lo[1] + AV_FOOTPRINT_SQUARE, chunk->zMax};
    GrDynasetUnlockVertices(chunk->dynaset, lo, hi);
}

// Room for count more indices at the end: where they go.
u16* AppendIndices(FootprintChunk* chunk, u32 count) {
    // The pointer is taken after the list has grown, since growing may move its storage. It holds
    // only until the list changes again.
    const u32 at = chunk->indices.Count();
    chunk->indices.SetCount(at + count);
    return chunk->indices.Ptr() + at;
}

// Once the chunk is ringing this stays false, even for a small print that would still fit behind
// the ring.
bool HasRoom(const FootprintChunk* chunk, u32 newVertices) {
    return !chunk->ringing && chunk->vertexCount + newVertices <= AV_FOOTPRINT_CHUNK_VERTICES;
}

// Writes the print into the chunk: after the others while there is room,
// else over the space of the oldest prints, which it drops.
void StorePrint(FootprintChunk* chunk, const void* vertices) {
    // Takes the print from the scratch buffers, with vertices in the stored form from
    // ExpandVertices. The caller must have checked that the print either has room or is smaller
    // than the ring.
    FootprintFileState& footprints = FootprintPart();
    const u32 vertexBytes = (footprints.state.advanced ? ADVANCED_VERTEX_FLOATS : BASIC_VERTEX_FLOATS) * sizeof(float);
    const u32 newVertices = (u32)footprints.bufferVertex.size();
    const u32 newIndices = (u32)footprints.bufferIndex.size();
    if (HasRoom(chunk, newVertices)) {
        const u32 base = chunk->vertexCount;
        u8* locked = (u8*)GrDynasetLockVertices(chunk->dynaset, base + newVertices);
        // Only the new vertices are written, behind the earlier ones, which have to keep their
        // contents through the lock.
        std::memcpy(locked + (size_t)base * vertexBytes, vertices, (size_t)newVertices * vertexBytes);
        UnlockVertices(chunk);
        chunk->vertexCount = base + newVertices;
        u16* out = AppendIndices(chunk, newIndices);
        for (u32 i = 0; i < newIndices; ++i)
            out[i] = (u16)(base + footprints.bufferIndex[i]);
    } else {
        ASSERTMSG(newVertices < chunk->vertexCount, "s_bufferVertex.Count() < chunk->vertexCount");
        chunk->ringing = true;
        u32 droppedIndices = 0;
        // Whole prints are dropped until the new one fits, and what is left over is carried on.
        // With 4 slots free, 12 needed and an oldest print of 10, one drop gives 14, and 2 stay
        // free for the next print. The queue cannot run out here, since the new print is smaller
        // than the ring.
        while (chunk->freedVertices < newVertices) {
            const FootprintFifoEntry& oldest = chunk->fifo[chunk->fifoFront++];
            chunk->freedVertices += oldest.vertexCount;
            droppedIndices += oldest.indexCount;
        }
        chunk->freedVertices -= newVertices;
        u8* locked = (u8*)GrDynasetLockVertices(chunk->dynaset, chunk->vertexCount);
        const u32 first = chunk->vertexIndex;
        ASSERTMSG(chunk->vertexIndex < chunk->vertexCount, "chunk->vertexIndex < chunk->vertexCount");
        // Up to the ring's end, then on from its start.
        const u32 tail = std::min(newVertices, chunk->vertexCount - first);
        // In a ring of 100 vertices with vertexIndex 95, a print of 12 puts 5 at the end and 7 at
        // the start, and the next print begins at 7.
        std::memcpy(locked + (size_t)first * vertexBytes, vertices, (size_t)tail * vertexBytes);
        std::memcpy(locked, (const u8*)vertices + (size_t)tail * vertexBytes, (size_t)(newVertices - tail) * vertexBytes);
        chunk->vertexIndex = first + newVertices < chunk->vertexCount ? first + newVertices
                                                                      : first + newVertices - chunk->vertexCount;
        UnlockVertices(chunk);
        // The dropped prints' indices leave the front once they outnumber the live ones.
        chunk->indexFront += droppedIndices;
        // Waiting until at least half the list is dropped keeps the move cheap, as it copies no
        // more than was dropped. With 60 of 100 indices dropped, the last 40 move to the front.
        if (chunk->indexFront * 2 >= chunk->indices.Count()) {
            const u32 kept = chunk->indices.Count() - chunk->indexFront;
            std::memmove(chunk->indices.Ptr(), chunk->indices.Ptr() + chunk->indexFront, (size_t)kept * sizeof(u16));
            chunk->indices.SetCount(kept);
            chunk->indexFront = 0;
        }
        // Each index to the ring slot its vertex went to.
        const u32 ring = chunk->vertexCount;
        u16* out = AppendIndices(chunk, newIndices);
        for (u32 i = 0; i < newIndices; ++i) {
            // In that same ring of 100, with the print starting at 95, its vertex 8 gives 103 and
            // so slot 3. One subtraction is enough, because the print is smaller than the ring.
            const u32 slot = first + footprints.bufferIndex[i];
            out[i] = (u16)(slot < ring ? slot : slot - ring);
        }
        // The dropped entries leave the front once they outnumber the live ones.
        if (chunk->fifoFront * 2 >= chunk->fifo.Count()) {
            const u32 live = chunk->fifo.Count() - chunk->fifoFront;
            std::memmove(chunk->fifo.Ptr(), chunk->fifo.Ptr() + chunk->fifoFront,
                         (size_t)live * sizeof(FootprintFifoEntry));
            chunk->fifo.SetCount(live);
            chunk->fifoFront = 0;
        }
    }
    // The live indices are sent as one list without the dropped front, so no triangle of a dropped
    // print is drawn from slots that now hold other vertices.
    const u32 live = chunk->indices.Count() - chunk->indexFront;
    std::memcpy(GrDynasetLockIndices(chunk->dynaset, live), chunk->indices.Ptr() + chunk->indexFront,
                (size_t)live * sizeof(u16));
    GrDynasetUnlockIndices(chunk->dynaset);
    chunk->fifo.Add({newIndices, newVertices});
}

// The texture cell of the kind and surface row: {u start, u end, v top, v bottom}.
void AtlasCell(u32 kind, u32 row, float uv[4]) {
    // Kinds 0 and 1 use columns 2 and 3, kinds 2 and 3 use columns 0 and 1, and a random bit picks
    // one of the two. Odd kinds are mirrored by swapping the u ends: kind 1 with the bit set is
    // column 3, with u running from 1.0 to 0.75.
    const u32 column = (kind < 2 ? 2 : 0) + (RandomGet() & 1);
    const float left = 0.25f * (float)column, right = left + 0.25f;
    const bool mirrored = kind == 1 || kind == 3;
    uv[0] = mirrored ? right : left;
    uv[1] = mirrored ? left : right;
    uv[2] = row ? 0.5f : 0.0f;
    uv[3] = row ? 1.0f : 0.5f;
}

// Surface codes that take no print in either form of the material.
bool Excluded(u32 surface) {
    return surface == 8 || surface == 12 || surface == 28 || surface == 40;
}

// The basic atlas has its own row rule: codes 24, 44 and 48 use row 0 and the others row 1. In the
// advanced form, codes past the table, from 52 up, get factor 1 and row 0.
SurfaceRow SurfaceOf(u32 surface) {
    if (!FootprintPart().state.advanced) {
        const bool plain = surface == 24 || surface == 44 || surface == 48;
        return {1.0f, plain ? 0u : 1u};
    }
    if (surface / 4 < sizeof(SURFACES) / sizeof(SURFACES[0]))
        return SURFACES[surface / 4];
    return {1.0f, 0};
}

void Cross(const float a[3], const float b[3], float out[3]) {
    // Worked out in a local first, so out may be the same array as a or b.
    const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof(r));
}

// Returns false and leaves the vector as it was when its length is zero, infinite or not a number.
bool Normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
    return true;
}

void CreatePathMarkGrid() {
    FootprintFileState& prints = FootprintPart();
    // Emptied before the rectangle is checked, so a refused rectangle leaves size 0, which
    // AvPathMark takes as no grid. The rectangle itself is kept either way, as AvFootprintAdd
    // tests against it.
    prints.state.grid.Clear();
    prints.state.gridSize[0] = prints.state.gridSize[1] = 0;
    MapGetRect(&prints.state.rect);
    const MapRect& r = prints.state.rect;
    // The added cell holds the remainder: a map 10.5 cells wide gets 11 columns, and one of
    // exactly 10 gets 11 too.
    const float w = std::floor((r.x1 - r.x0) / AV_PATH_MARK_CELL) + 1;
    const float h = std::floor((r.y1 - r.y0) / AV_PATH_MARK_CELL) + 1;
    // The rectangle comes from the map file.
    if (!(w >= 1 && w <= (float)PATH_MARK_MAX_CELLS && h >= 1 && h <= (float)PATH_MARK_MAX_CELLS)) {
        LogMsgA(LOG_ERROR, "AvFootprint: map rectangle %g,%g - %g,%g gives no path-mark grid", (double)r.x0,
                (double)r.y0, (double)r.x1, (double)r.y1);
        return;
    }
    prints.state.gridSize[0] = (u32)w;
    prints.state.gridSize[1] = (u32)h;
    prints.state.grid.SetCount(prints.state.gridSize[0] * prints.state.gridSize[1]);
    std::memset(prints.state.grid.Ptr(), 0, (size_t)prints.state.grid.Count() * sizeof(u16));
}

}  // namespace

void AvFootprintInit() {
    FootprintFileState& prints = FootprintPart();
    const u32 caps = GrDeviceGetMetric(GR_METRIC_CAPS);
    // Advanced prints need every one of the needed bits and none of the refused ones. This is
    // settled first, because the atlas, the material and later each chunk depend on it.
    prints.state.advanced =
        (caps & AV_FOOTPRINT_CAPS_NEEDED) == AV_FOOTPRINT_CAPS_NEEDED && !(caps & AV_FOOTPRINT_CAPS_REFUSED);
    // The atlases are named by file reference, as the blob shadow is.
    const AvSoundFileRef name =
        AvSoundFileRefOf(prints.state.advanced ? AV_FOOTPRINT_TEXTURE_ADVANCED : AV_FOOTPRINT_TEXTURE_BASIC);
    HGrTexture texture = GrTextureCreateFromFile(name.chars, TEXTURE_FLAGS);
    if (prints.state.advanced) {
        prints.state.material =
            GrMaterialCreateFromData(sizeof(kFootprintMaterial), kFootprintMaterial, 1, &texture, 0, nullptr, 0);
    } else {
        const u32 op = LAYER_OP, flags = LAYER_FLAGS;
        prints.state.material =
            GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, MATERIAL_FLAGS, MATERIAL_SORT);
    }
    HandleCloseSafe(texture);
    prints.state.chunks = new ChunkHash;
    prints.state.chunkCount = 0;
    prints.state.lastSet = false;
    prints.bufferVertex.reserve(16);
    prints.bufferIndex.reserve(16);
    CreatePathMarkGrid();
    // Set last, since AvFootprintAdd and AvFootprintRender do nothing until it is true.
    prints.state.started = true;
}

void AvFootprintShutdown() {
    FootprintFileState& prints = FootprintPart();
    prints.bufferVertex = {};
    prints.bufferIndex = {};
    prints.expanded = {};
    // The order matters: destroying a chunk goes through the table, so the table is deleted after
    // its chunks, and the material is closed once the models made with it are gone. Clearing the
    // state at the end also resets started and the path-mark grid.
    DestroyAllChunks();
    delete prints.state.chunks;
    prints.state.chunks = nullptr;
    HandleCloseSafe(prints.state.material);
    prints.state = {};
}

// Turns one step into a print: it filters the step, lays the facing onto the ground, builds the
// geometry in scratch and stores it in the chunk of the foot's square. The surface, plane and
// normal are read at point, while the print is placed at foot.
void AvFootprintAdd(const MapPoint* point, const float foot[3], const float facing[2], float scale, u32 kind) {
    FootprintFileState& prints = FootprintPart();
    if (!prints.state.started)
        return;
    // The scale is the model's; positions come with the server's moves.
    if (!std::isfinite(foot[0]) || !std::isfinite(foot[1]) || !std::isfinite(foot[2]) || !(scale > 0) ||
        !std::isfinite(scale) || !std::isfinite(facing[0]) || !std::isfinite(facing[1]))
        return;
    const MapRect& r = prints.state.rect;
    // Half a print's length is kept free at each map edge, so the foot alone being inside is not
    // enough.
    const float margin = PRINT_HALF_LENGTH * scale;
    if (!(foot[0] >= r.x0 + margin && foot[0] <= r.x1 - margin && foot[1] >= r.y0 + margin && foot[1] <= r.y1 - margin))
        return;
    if (prints.state.lastSet) {
        const float* last = prints.state.last;
        const float d[3] = {foot[0] - last[0], foot[1] - last[1], foot[2] - last[2]};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < PRINT_SPACING * PRINT_SPACING)
            return;
    }
    // Recorded before the ground is checked, so a step that leaves no print on its surface still
    // counts for the spacing of the next one.
    std::memcpy(prints.state.last, foot, sizeof(prints.state.last));
    prints.state.lastSet = true;
    // Prints are made on plane 0 only.
    if (point->plane)
        return;
    const u32 surface = MapGetSurface(point);
    if (Excluded(surface))
        return;
    const SurfaceRow look = SurfaceOf(surface);

    i32 sx, sy;
    if (!SquareOf(foot[0], &sx) || !SquareOf(foot[1], &sy))
        return;
    // Orientation: the facing laid into the terrain's plane.
    float n[3] = {0, 0, -1};
    Vec3 normal = {0, 0, -1};
    float altitude;
    if (MapQueryAltitude(point, 0, &altitude, &normal)) {
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
        if (!Normalise(n)) {
            n[0] = n[1] = 0;
            n[2] = -1;
        }
    }
    const float face[3] = {facing[0], facing[1], 0};
    float across[3], forward[3], side[3];
    // The two products remove the part of the facing that points along the normal. With normal
    // (0.6, 0, -0.8) and facing (1, 0, 0), forward is (0.64, 0, 0.48), or (0.8, 0, 0.6) at unit
    // length. A zero facing leaves nothing to normalise and gives no print.
    Cross(face, n, across);
    Cross(n, across, forward);
    if (!Normalise(forward))
        return;
    Cross(n, forward, side);
    float front[3];
    for (int i = 0; i < 3; ++i) {
        side[i] *= PRINT_HALF_WIDTH * scale;
        front[i] = forward[i] * PRINT_HALF_LENGTH * scale;
    }
    // An upper bound on how far a corner lies from the foot along x or y. On flat ground at scale
    // 1, facing along an axis, it is 3.5 + 7 = 10.5. The limit is half of PRINT_MAX_CELLS, as the
    // print reaches out to both sides.
    const float reach = std::fabs(side[0]) + std::fabs(side[1]) + std::fabs(front[0]) + std::fabs(front[1]);
    if (reach > (float)PRINT_MAX_CELLS * AV_FOOTPRINT_CELL * 0.5f) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvFootprint: print of scale %g left out", (double)scale);
        return;
    }

    FootprintChunk* chunk = FindChunk(sx, sy);
    if (!chunk)
        chunk = CreateChunk(sx, sy);
    float uv[4];
    AtlasCell(kind, look.row, uv);
    AvFootprintBuild(foot, side, front, uv, &prints.bufferVertex, &prints.bufferIndex);
    if (prints.bufferVertex.empty())
        return;
    const u32 newVertices = (u32)prints.bufferVertex.size();
    // Keeps StorePrint's precondition: without room, the print must be smaller than the ring it
    // overwrites. This also covers a new chunk, whose vertexCount is 0.
    if (!HasRoom(chunk, newVertices) && newVertices >= chunk->vertexCount) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvFootprint: print of %u vertices left out", newVertices);
        return;
    }
    float back[3];
    for (int i = 0; i < 3; ++i) {
        // Scaled only after the geometry is built, so the factor changes the stored vectors and
        // not the size of the print. At scale 1 and factor 4, side is 14 long and back 28.
        side[i] *= look.factor;
        back[i] = -front[i] * look.factor;
    }
    const float zLo = foot[2] - CHUNK_Z_MARGIN, zHi = foot[2] + CHUNK_Z_MARGIN;
    // The height range only widens; prints dropped later do not shrink it.
    chunk->zMin = chunk->zSet ? std::fmin(chunk->zMin, zLo) : zLo;
    chunk->zMax = chunk->zSet ? std::fmax(chunk->zMax, zHi) : zHi;
    chunk->zSet = true;
    StorePrint(chunk, ExpandVertices(n, side, back));
}

// Appends the chunks of the camera's square and its eight neighbours, at most nine models, behind
// what the list already holds.
void AvFootprintRender(TGrowArray<HGrModel>* list) {
    ASSERT(list);
    if (!FootprintPart().state.started)
        return;
    const float* eye = AvGetCameraEye();
    i32 sx, sy;
    if (!SquareOf(eye[0], &sx) || !SquareOf(eye[1], &sy))
        return;
    const u32 first = list->Count();
    for (i32 y = sy - 1; y <= sy + 1; ++y) {
        for (i32 x = sx - 1; x <= sx + 1; ++x) {
            FootprintChunk* chunk = FindChunk(x, y);
            if (!chunk)
                continue;
            list->Add(chunk->model);
            // Puts the drawn chunk last in line for removal, which is what lets CreateChunk take
            // the head.
            FootprintPart().state.chunks->MoveToTail(chunk);
        }
    }
    // Covers only the models added here. The pointer is read after the loop because adding may
    // have moved the list.
    if (list->Count() > first)
        GrModelAttachViewStateArray(list->Count() - first, list->Ptr() + first);
}

bool AvFootprintIsAdvanced() {
    return FootprintPart().state.advanced;
}

u32 AvFootprintChunkCount() {
    return FootprintPart().state.chunkCount;
}

// A square without a chunk gives a zeroed result. The index and print counts leave out dropped
// entries still waiting at the front of their lists.
AvFootprintChunkInfo AvFootprintGetChunk(i32 squareX, i32 squareY) {
    const FootprintChunk* chunk = FindChunk(squareX, squareY);
    if (!chunk)
        return {};
    return {true,
            chunk->vertexCount,
            chunk->vertexIndex,
            chunk->freedVertices,
            chunk->indices.Count() - chunk->indexFront,
            chunk->fifo.Count() - chunk->fifoFront,
            chunk->model,
            chunk->zMin,
            chunk->zMax};
}

// Each cell holds at most one mark, and the first one stays. A place is also skipped when a mark
// in its own or a neighbouring cell is less than one cell length away.
void AvPathMark(float x, float y) {
    FootprintFileState& prints = FootprintPart();
    const MapRect& r = prints.state.rect;
    const u32 w = prints.state.gridSize[0], h = prints.state.gridSize[1];
    if (!w || !(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1))
        return;
    const float fx = (x - r.x0) / AV_PATH_MARK_CELL, fy = (y - r.y0) / AV_PATH_MARK_CELL;
    const u32 c = (u32)std::floor(fx), row = (u32)std::floor(fy);
    if (c >= w || row >= h)
        return;
    u16* grid = prints.state.grid.Ptr();
    if (grid[c + row * w])
        return;
    // The place within the cell is kept in 6 bits per axis. At fx = 3.5 the column is 3 and ox is
    // 31, which reads back as 31/63, about 0.49 of a cell.
    const u32 ox = (u32)std::floor((fx - (float)c) * 63), oy = (u32)std::floor((fy - (float)row) * 63);
    // The indices are unsigned, so row 0 and column 0 start at 0 instead of wrapping round.
    for (u32 j = row ? row - 1 : 0; j <= row + 1 && j < h; ++j) {
        for (u32 i = c ? c - 1 : 0; i <= c + 1 && i < w; ++i) {
            const u16 mark = grid[i + j * w];
            if (!mark)
                continue;
            const float mx = r.x0 + (float)i * AV_PATH_MARK_CELL + (float)(mark & 63) / 63 * AV_PATH_MARK_CELL;
            const float my = r.y0 + (float)j * AV_PATH_MARK_CELL + (float)((mark >> 6) & 63) / 63 * AV_PATH_MARK_CELL;
            if ((mx - x) * (mx - x) + (my - y) * (my - y) < PATH_MARK_MIN_SQ)
                return;
        }
    }
    // Bits 0 to 5 hold x, bits 6 to 11 hold y and the top bit says the cell is taken. Offsets of
    // 31 and 31 give 0x87DF.
    grid[c + row * w] = (u16)(PATH_MARK_SET | oy << 6 | ox);
}

// Gives the grid row by row, with the cell at column c and row j at c + j * outSize[0]. Without a
// grid the sizes are 0 and the result is null. The pointer holds until the grid is made anew or
// shut down.
const u16* AvGetPathMarkGrid(u32 outSize[2]) {
    FootprintFileState& prints = FootprintPart();
    outSize[0] = prints.state.gridSize[0];
    outSize[1] = prints.state.gridSize[1];
    return prints.state.grid.Count() ? prints.state.grid.Ptr() : nullptr;
}
