// Reading a bloated path chunk into a path object. The chunk comes from the
// archive, so every count is held against its section's length and every
// stored index against the table it names before it becomes a pointer: a
// damaged chunk is refused with a log line, never followed out of bounds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// These are sizes as stored in the chunk, kept apart from the sizeof values that lay out the
// memory block. A seed and a vertex are two floats each.
constexpr u32 STORED_SEED_BYTES = 8;
constexpr u32 STORED_VERTEX_BYTES = 8;
constexpr u32 STORED_ENTRY_BYTES = 4;
constexpr u32 CHUNK_HEADER_BYTES = 12;
// A u32 followed by one byte with no padding, as ReadChecksum reads them.
constexpr u32 CHUNK_CHECKSUM_BYTES = 5;
constexpr u32 STORED_OBSTACLE_HEADER_BYTES = 6;
constexpr u32 STORED_OBSTACLE_CELL_BYTES = 3;
constexpr u32 STORED_OBSTACLE_CIRCLE_BYTES = 12;
constexpr i32 STORED_NONE = -1;

// The result is false in all cases, so a caller can log and fail in one return statement or at the
// end of an || chain.
bool RefuseChunk(const char* section, const char* why) {
    LogMsgA(LOG_ERROR, "Path: refused chunk: %s: %s", section, why);
    return false;
}

// The next section's body, which must carry tag and hold exactly count
// records of size bytes.
bool OpenSection(const u8** cursor, const u8* end, u8 tag, u64 count, u64 size, const char* name, MsReader* out) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, tag, &bytes))
        return RefuseChunk(name, "missing, misplaced or cut off");
    // The product is taken in 64 bits. In 32 bits a count of 0x20000000 times 8 would wrap to 0
    // and match an empty section. Once this holds, the callers' loops over count records stay
    // inside the section.
    if ((u64)bytes != count * size)
        return RefuseChunk(name, "length does not match its count");
    *out = MsReader(*cursor, bytes);
    *cursor += bytes;
    return true;
}

bool IsFiniteBound(float v) {
    return std::isfinite(v);
}

// State that outlives a single map while ReadMaps goes through them: the two counters and the open
// portals run on from map to map, and only the vertices are replaced.
struct ChunkReader {
    u32 mapCount = 0;
    // Trapezoid indices start at 0 and continue over the maps, so if the first map has 10
    // trapezoids, the second map's first one gets index 10.
    u32 trapezoidCounter = 0;
    // Raised before use, so node ids start at 1. Within a map the X nodes are numbered first, then
    // the Y nodes, then the sinks.
    u32 nodeCounter = 0;
    // Portals waiting for their other half, by (own map << 16) | portal id;
    // a later portal with the same key takes the slot.
    std::unordered_map<u32, PathPortal*> unpaired;
    TGrowArray<float> vertices;  // x, y pairs of the map being read
};

// Rounds up to the strictest standard alignment, so any of the arrays can start there. With an
// alignment of 16, an offset of 20 becomes 32 and 32 stays as it is.
std::size_t AlignBlock(std::size_t at) {
    return (at + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

// Section 0: the counts, checked against the bytes left so that the block is
// never larger than the chunk can fill.
bool ReadMapHeader(const u8** cursor, const u8* end, ChunkReader* r, PathMap* map) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_MAP_HEADER, 1, PATH_MAP_HEADER_BYTES, "map header", &in))
        return false;
    map->seedCount = in.U32();
    map->vertexCount = in.U32();
    map->trapezoidCount = in.U32();
    map->xNodeCount = in.U32();
    map->yNodeCount = in.U32();
    map->sinkNodeCount = in.U32();
    map->portalCount = in.U32();
    map->portalTrapezoidCount = in.U32();
    // Summed in 64 bits so that large counts cannot wrap to a small total. Section headers are
    // left out, so this is a lower bound; OpenSection later holds each section to its exact
    // length.
    const u64 stored = (u64)map->seedCount * STORED_SEED_BYTES + (u64)map->vertexCount * STORED_VERTEX_BYTES +
                       (u64)map->trapezoidCount * PATH_TRAPEZOID_BYTES + (u64)map->xNodeCount * PATH_X_NODE_BYTES +
                       (u64)map->yNodeCount * PATH_Y_NODE_BYTES + (u64)map->sinkNodeCount * PATH_SINK_NODE_BYTES +
                       (u64)map->portalTrapezoidCount * STORED_ENTRY_BYTES + (u64)map->portalCount * PATH_PORTAL_BYTES;
    if (stored > (u64)(end - *cursor))
        return RefuseChunk("map header", "counts exceed the chunk");
    // The limit is for all maps together, so the trapezoids of the maps already read count towards
    // it.
    if ((u64)r->trapezoidCounter + map->trapezoidCount > PATH_MAX_TRAPEZOIDS)
        return RefuseChunk("map header", "too many trapezoids");

    // One block, carved in the stored order of the counts.
    std::size_t at = (std::size_t)map->seedCount * sizeof(float[2]);
    const std::size_t trapezoidsAt = AlignBlock(at);
    at = trapezoidsAt + (std::size_t)map->trapezoidCount * sizeof(PathTrapezoid);
    const std::size_t xAt = AlignBlock(at);
    at = xAt + (std::size_t)map->xNodeCount * sizeof(PathXNode);
    const std::size_t yAt = AlignBlock(at);
    at = yAt + (std::size_t)map->yNodeCount * sizeof(PathYNode);
    const std::size_t sinkAt = AlignBlock(at);
    at = sinkAt + (std::size_t)map->sinkNodeCount * sizeof(PathSinkNode);
    const std::size_t entryAt = AlignBlock(at);
    at = entryAt + (std::size_t)map->portalTrapezoidCount * sizeof(PathTrapezoid*);
    const std::size_t portalAt = AlignBlock(at);
    at = portalAt + (std::size_t)map->portalCount * sizeof(PathPortal);
    // An empty map still asks for one byte, so the allocation is not of size zero. The seven
    // arrays all point into this block, and PathStaticDataDestroy frees it once for the lot.
    map->block = (u8*)MEMALLOC(at ? at : 1, 0);
    map->seeds = (float(*)[2])map->block;
    map->trapezoids = (PathTrapezoid*)(map->block + trapezoidsAt);
    map->xNodes = (PathXNode*)(map->block + xAt);
    map->yNodes = (PathYNode*)(map->block + yAt);
    map->sinkNodes = (PathSinkNode*)(map->block + sinkAt);
    map->portalTrapezoids = (PathTrapezoid**)(map->block + entryAt);
    map->portals = (PathPortal*)(map->block + portalAt);
    r->vertices.SetCount(0);
    // The doubling cannot overflow. The check against the bytes left limits the vertices to fewer
    // than 2 to the power of 29, at eight bytes each in a chunk whose length is a u32.
    r->vertices.SetCount(map->vertexCount * 2);
    return true;
}

// Seeds go into the map's block, while vertices go into the reader, where they last only until the
// next map's header is read. ReadNodes copies the coordinates it needs.
bool ReadSeedsAndVertices(const u8** cursor, const u8* end, ChunkReader* r, PathMap* map) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_SEED_POINTS, map->seedCount, STORED_SEED_BYTES, "seed points", &in))
        return false;
    for (u32 i = 0; i < map->seedCount; ++i) {
        map->seeds[i][0] = in.F32();
        map->seeds[i][1] = in.F32();
    }
    if (!OpenSection(cursor, end, PATH_TAG_VERTICES, map->vertexCount, STORED_VERTEX_BYTES, "vertices", &in))
        return false;
    for (u32 i = 0; i < map->vertexCount * 2; ++i) {
        r->vertices[i] = in.F32();
        if (!IsFiniteBound(r->vertices[i]))
            return RefuseChunk("vertices", "not finite");
    }
    return true;
}

// The neighbour may be a trapezoid that has not been read yet. That works because the whole array
// is already allocated and only the address is taken.
bool ResolveNeighbour(const PathMap* map, i32 stored, PathTrapezoid** out) {
    if (stored == STORED_NONE) {
        *out = nullptr;
        return true;
    }
    // The sign is tested before the cast. Negative values other than -1 are refused, not taken for
    // none.
    if (stored < 0 || (u32)stored >= map->trapezoidCount)
        return RefuseChunk("trapezoids", "neighbour index out of range");
    *out = &map->trapezoids[stored];
    return true;
}

// Portals are read after trapezoids, so the index is held against the header's count and stays an
// index instead of becoming a pointer here.
bool CheckPortalIndex(const PathMap* map, i16 stored) {
    return stored == STORED_NONE || (stored >= 0 && (u32)stored < map->portalCount) ||
           RefuseChunk("trapezoids", "portal index out of range");
}

bool ReadTrapezoids(const u8** cursor, const u8* end, ChunkReader* r, PathMap* map) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_TRAPEZOIDS, map->trapezoidCount, PATH_TRAPEZOID_BYTES, "trapezoids", &in))
        return false;
    for (u32 i = 0; i < map->trapezoidCount; ++i) {
        PathTrapezoid& t = map->trapezoids[i];
        t.index = r->trapezoidCounter++;
        // Each declarator is evaluated before the next, so the reads follow the stored order. As
        // arguments of a single call their order would be unspecified.
        const i32 above0 = in.I32(), above1 = in.I32(), below0 = in.I32(), below1 = in.I32();
        if (!ResolveNeighbour(map, above0, &t.above[0]) || !ResolveNeighbour(map, above1, &t.above[1]) ||
            !ResolveNeighbour(map, below0, &t.below[0]) || !ResolveNeighbour(map, below1, &t.below[1]))
            return false;
        // Read as unsigned and narrowed to i16, so a stored 0xFFFF becomes -1, the value for no
        // portal.
        t.portalLeft = (i16)in.U16();
        t.portalRight = (i16)in.U16();
        if (!CheckPortalIndex(map, t.portalLeft) || !CheckPortalIndex(map, t.portalRight))
            return false;
        t.top = in.F32();
        t.bottom = in.F32();
        t.leftTop = in.F32();
        t.rightTop = in.F32();
        t.leftBottom = in.F32();
        t.rightBottom = in.F32();
        if (!IsFiniteBound(t.top) || !IsFiniteBound(t.bottom) || !IsFiniteBound(t.leftTop) || !IsFiniteBound(t.rightTop) ||
            !IsFiniteBound(t.leftBottom) || !IsFiniteBound(t.rightBottom))
            return RefuseChunk("trapezoids", "bound not finite");
    }
    return true;
}

// A stored child id: -1 none, else the top bits name the node kind.
bool ResolveChild(const PathMap* map, const char* section, i32 stored, PathQueryNode** out) {
    // As unsigned, -1 is the largest id and would fall into the sink range, so the test for none
    // has to come first. The kinds are then tested from the highest range down, and each
    // subtraction leaves an index into that kind's array.
    const u32 id = (u32)stored;
    if (stored == STORED_NONE) {
        *out = nullptr;
    } else if (id >= FIRST_SINK_NODE_INDEX) {
        if (id - FIRST_SINK_NODE_INDEX >= map->sinkNodeCount)
            return RefuseChunk(section, "sink child out of range");
        *out = &map->sinkNodes[id - FIRST_SINK_NODE_INDEX];
    } else if (id >= FIRST_Y_NODE_INDEX) {
        if (id - FIRST_Y_NODE_INDEX >= map->yNodeCount)
            return RefuseChunk(section, "Y child out of range");
        *out = &map->yNodes[id - FIRST_Y_NODE_INDEX];
    } else {
        if (id - FIRST_X_NODE_INDEX >= map->xNodeCount)
            return RefuseChunk(section, "X child out of range");
        *out = &map->xNodes[id - FIRST_X_NODE_INDEX];
    }
    return true;
}

bool ReadNodes(const u8** cursor, const u8* end, ChunkReader* r, PathMap* map) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_ROOT, 1, 1, "root", &in))
        return false;
    // Only the kind of the root is stored. The root is the first node of that kind's array, or
    // null if the map has no such nodes.
    const u8 rootKind = in.U8();
    if (rootKind == PATH_X_NODE)
        map->root = map->xNodeCount ? map->xNodes : nullptr;
    else if (rootKind == PATH_Y_NODE)
        map->root = map->yNodeCount ? map->yNodes : nullptr;
    else if (rootKind == PATH_SINK_NODE)
        map->root = map->sinkNodeCount ? map->sinkNodes : nullptr;
    else
        return RefuseChunk("root", "unknown node kind");

    if (!OpenSection(cursor, end, PATH_TAG_X_NODES, map->xNodeCount, PATH_X_NODE_BYTES, "X nodes", &in))
        return false;
    for (u32 i = 0; i < map->xNodeCount; ++i) {
        PathXNode& n = map->xNodes[i];
        n.kind = PATH_X_NODE;
        n.id = ++r->nodeCounter;
        // Two vertex indices give the node's line. The first vertex is kept as a point and the
        // second as an offset from it: start (10, 20) and stop (40, 15) give a delta of (30, -5).
        const u32 start = in.U32(), stop = in.U32();
        if (start >= map->vertexCount || stop >= map->vertexCount)
            return RefuseChunk("X nodes", "vertex index out of range");
        // Copied by value, because the reader's vertex list is refilled for the next map while the
        // node lives on.
        n.x = r->vertices[start * 2];
        n.y = r->vertices[start * 2 + 1];
        n.dx = r->vertices[stop * 2] - n.x;
        n.dy = r->vertices[stop * 2 + 1] - n.y;
        // The || runs the left child's read before the right one's, which matches the stored
        // order, and stops at the first bad child. Children may be nodes that are filled in later.
        if (!ResolveChild(map, "X nodes", in.I32(), &n.left) || !ResolveChild(map, "X nodes", in.I32(), &n.right))
            return false;
    }
    if (!OpenSection(cursor, end, PATH_TAG_Y_NODES, map->yNodeCount, PATH_Y_NODE_BYTES, "Y nodes", &in))
        return false;
    for (u32 i = 0; i < map->yNodeCount; ++i) {
        PathYNode& n = map->yNodes[i];
        n.kind = PATH_Y_NODE;
        n.id = ++r->nodeCounter;
        const u32 vertex = in.U32();
        if (vertex >= map->vertexCount)
            return RefuseChunk("Y nodes", "vertex index out of range");
        n.x = r->vertices[vertex * 2];
        n.y = r->vertices[vertex * 2 + 1];
        if (!ResolveChild(map, "Y nodes", in.I32(), &n.above) || !ResolveChild(map, "Y nodes", in.I32(), &n.below))
            return false;
    }
    if (!OpenSection(cursor, end, PATH_TAG_SINK_NODES, map->sinkNodeCount, PATH_SINK_NODE_BYTES, "sink nodes", &in))
        return false;
    for (u32 i = 0; i < map->sinkNodeCount; ++i) {
        PathSinkNode& n = map->sinkNodes[i];
        n.kind = PATH_SINK_NODE;
        n.id = ++r->nodeCounter;
        // A sink has to name a trapezoid. A stored -1 reads as the largest u32 and is refused,
        // unlike the none value allowed for children and neighbours.
        const u32 trapezoid = in.U32();
        if (trapezoid >= map->trapezoidCount)
            return RefuseChunk("sink nodes", "trapezoid index out of range");
        n.trapezoid = &map->trapezoids[trapezoid];
    }
    return true;
}

// Portals of two maps find each other through the reader's table, so the maps have to be read in
// order with the same ChunkReader. A portal whose partner never turns up keeps a null pair and is
// accepted.
bool ReadPortals(const u8** cursor, const u8* end, ChunkReader* r, u32 mapIndex, PathMap* map) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_PORTAL_TRAPEZOIDS, map->portalTrapezoidCount, STORED_ENTRY_BYTES,
                     "portal trapezoids", &in))
        return false;
    for (u32 i = 0; i < map->portalTrapezoidCount; ++i) {
        const u32 trapezoid = in.U32();
        if (trapezoid >= map->trapezoidCount)
            return RefuseChunk("portal trapezoids", "trapezoid index out of range");
        map->portalTrapezoids[i] = &map->trapezoids[trapezoid];
    }
    if (!OpenSection(cursor, end, PATH_TAG_PORTALS, map->portalCount, PATH_PORTAL_BYTES, "portals", &in))
        return false;
    for (u32 i = 0; i < map->portalCount; ++i) {
        PathPortal& p = map->portals[i];
        const u32 count = in.U16(), first = in.U16();
        const u16 target = in.U16();
        const u16 id = in.U16();
        p.flags = in.U8();
        // The run is a slice of the portalTrapezoids array. With 6 entries, first 4 and count 2
        // fit exactly, while first 4 and count 3 are refused. A count equal to PATH_MAX_PORTAL_RUN
        // is already too long.
        if (count >= PATH_MAX_PORTAL_RUN || (u64)first + count > map->portalTrapezoidCount)
            return RefuseChunk("portals", "trapezoid run out of range");
        // Checked against the number of maps announced, not those read so far, since a portal may
        // lead to a later map.
        if (target >= r->mapCount)
            return RefuseChunk("portals", "target map out of range");
        p.map = (i16)mapIndex;
        p.target = (i16)target;
        p.pair = nullptr;
        p.trapezoidCount = count;
        p.trapezoids = map->portalTrapezoids + first;
        // The partner registered under its own map, which is this portal's target. If map 0 stored
        // id 5 under key 5, a portal of map 2 with target 0 and id 5 looks up key 5, and both ends
        // are linked. The search comes before this portal's own entry, so a portal into its own
        // map cannot find itself.
        auto partner = r->unpaired.find((u32)target << 16 | id);
        if (partner != r->unpaired.end()) {
            // Paired entries stay in the table, which is how a third portal with the same key
            // shows up here. Relinking would leave the earlier partner pointing at a portal that
            // no longer points back.
            if (partner->second->pair)
                return RefuseChunk("portals", "portal paired twice");
            partner->second->pair = &p;
            p.pair = partner->second;
        }
        r->unpaired[mapIndex << 16 | id] = &p;
    }
    return true;
}

bool ReadMaps(const u8** cursor, const u8* end, PathStaticData* data) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, PATH_TAG_MAPS, &bytes))
        return RefuseChunk("maps", "missing, misplaced or cut off");
    // The maps are bounded by their own section and not by the chunk's end, so a damaged map
    // cannot run on into the prop table.
    const u8* mapsEnd = *cursor + bytes;
    MsReader in(*cursor, bytes);
    ChunkReader r;
    r.mapCount = in.U32();
    if (!in.ok)
        return RefuseChunk("maps", "no map count");
    if (r.mapCount == 0 || r.mapCount > PATH_MAX_MAPS)
        return RefuseChunk("maps", "map count out of range");
    // Every map takes ten section headers at least.
    if ((u64)r.mapCount * 50 > in.Left())
        return RefuseChunk("maps", "map count exceeds the section");
    *cursor = in.at;
    // Sized once before the loop, so the map pointers taken below stay put. The map count has been
    // held against the section by then, at 50 bytes a map, so 200 maps need at least 10000 bytes.
    data->map.SetCount(r.mapCount);
    for (u32 i = 0; i < r.mapCount; ++i) {
        PathMap* map = &data->map[i];
        // The header allocates the arrays that the other four fill, and the vertices have to be in
        // the reader before the nodes look them up. The first failure skips the rest.
        if (!ReadMapHeader(cursor, mapsEnd, &r, map) || !ReadSeedsAndVertices(cursor, mapsEnd, &r, map) ||
            !ReadTrapezoids(cursor, mapsEnd, &r, map) || !ReadNodes(cursor, mapsEnd, &r, map) ||
            !ReadPortals(cursor, mapsEnd, &r, i, map))
            return false;
    }
    if (*cursor != mapsEnd)
        return RefuseChunk("maps", "bytes after the last map");
    data->trapezoidTotal = r.trapezoidCounter;
    return true;
}

bool ReadPropTable(const u8** cursor, const u8* end, PathStaticData* data) {
    u32 bytes = 0;
    // The count is inside the section whose length it has to match. It is read through a copy of
    // the cursor, and OpenSection then starts again from the section header with the exact size.
    const u8* at = *cursor;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &at, end, PATH_TAG_PROP_MAPS, &bytes) || bytes < 2)
        return RefuseChunk("prop maps", "missing, misplaced or cut off");
    const u32 count = MsReader(at, 2).U16();
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_PROP_MAPS, 1 + (u64)count, 2, "prop maps", &in))
        return false;
    in.U16();
    // Fewer entries than maps are accepted. The maps past the last entry get no prop values here
    // and no place in the table.
    if (count > data->map.Count())
        return RefuseChunk("prop maps", "more entries than maps");
    // Map 0 belongs to no prop. Its stored entry is read below only to keep the reader in step.
    data->map[0].propIndex = -1;
    data->map[0].propLayer = -1;
    u32 previous = in.U16();
    for (u32 i = 1; i < count; ++i) {
        const u32 prop = in.U16();
        PathMap& map = data->map[i];
        map.propIndex = (i32)prop;
        // Neighbouring maps with the same prop are its layers. Entries 0, 7, 7, 9 give map 1 layer
        // 0, map 2 layer 1 and map 3 layer 0. The test i > 1 keeps map 0's entry from counting as
        // a layer below map 1.
        map.propLayer = i > 1 && prop == previous ? data->map[i - 1].propLayer + 1 : 0;
        // The prop fills the upper 16 bits and the layer the lower, so sorting groups a prop's
        // layers in rising order. The value beside the key is the map's index.
        data->propTable.Add({prop << 16 | (u32)map.propLayer, i});
        previous = prop;
    }
    // Sorted for the lookup; of equal keys the earlier map stays first.
    std::stable_sort(data->propTable.begin(), data->propTable.end(),
                     [](const PathPropKey& a, const PathPropKey& b) { return a.key < b.key; });
    return true;
}

bool ReadObstacles(const u8** cursor, const u8* end, PathStaticData* data) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, PATH_TAG_OBSTACLES, &bytes))
        return RefuseChunk("obstacles", "missing, misplaced or cut off");
    const u8* body = *cursor;
    MsReader in(body, bytes);
    const u32 columns = in.U16(), rows = in.U16(), circles = in.U16();
    // The length must match exactly, and the product is taken in 64 bits, as columns times rows
    // can reach almost 2 to the power of 32 before the cell size is applied.
    if (!in.ok ||
        (u64)bytes != STORED_OBSTACLE_HEADER_BYTES + (u64)columns * rows * STORED_OBSTACLE_CELL_BYTES +
                          (u64)circles * STORED_OBSTACLE_CIRCLE_BYTES)
        return RefuseChunk("obstacles", "length does not match its counts");
    // PathObstacleRead starts at the body again, counts included, and moves its own pointer. The
    // chunk's cursor is set only once that pointer has stopped exactly at the section's end.
    const u8* at = body;
    if (!PathObstacleRead(&at, body + bytes, &data->obstacles) || at != body + bytes)
        return RefuseChunk("obstacles", "cells outside the circle list");
    *cursor = body + bytes;
    return true;
}

bool ReadChecksum(const u8** cursor, const u8* end, PathStaticData* data) {
    MsReader in(nullptr, 0);
    if (!OpenSection(cursor, end, PATH_TAG_CHECKSUM, 1, CHUNK_CHECKSUM_BYTES, "checksum", &in))
        return false;
    // The stored u32 is stepped over and not compared with anything here. Only the byte after it
    // is kept, reduced to 0 or 1.
    in.U32();
    data->mismatch = in.U8() ? 1 : 0;
    return true;
}

bool ReadChunkHeader(const u8** cursor, const u8* end) {
    // The length is tested before the reader is made over the fixed header size, so a short chunk
    // is refused without being read.
    if (end - *cursor < (std::ptrdiff_t)CHUNK_HEADER_BYTES)
        return RefuseChunk("header", "cut off");
    MsReader in(*cursor, CHUNK_HEADER_BYTES);
    const u32 signature = in.U32(), version = in.U32(), sequence = in.U32();
    *cursor += CHUNK_HEADER_BYTES;
    if (signature != PATH_SIGNATURE)
        return RefuseChunk("header", "wrong signature");
    if (version != PATH_VERSION)
        return RefuseChunk("header", "wrong version");
    if (sequence == PATH_SEQUENCE_FAST_SAVE)
        return RefuseChunk("header", "fast-save sequence");
    return true;
}

bool SkipStartPoints(const u8** cursor, const u8* end) {
    u32 bytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, cursor, end, PATH_TAG_START_POINTS, &bytes))
        return RefuseChunk("start points", "missing, misplaced or cut off");
    // The count is taken before the length is known to hold it, so the test below covers a section
    // under two bytes first. Three start points need 2 + 3 * 8 = 26 bytes. The points themselves
    // are not kept.
    const u32 count = MsReader(*cursor, bytes).U16();
    if (bytes < 2 || (u64)bytes != 2 + (u64)count * 8)
        return RefuseChunk("start points", "length does not match its count");
    *cursor += bytes;
    return true;
}

bool ReadEnd(const u8** cursor, const u8* end) {
    return MsChunkReadEnd(MAP_STAGE_BLOAT, cursor, end) || RefuseChunk("end", "missing");
}

// A step of the import inside its share of the progress range.
template <class F>
bool ImportStep(MsProgress* progress, float weight, F&& read) {
    if (progress)
        MsProgressBegin(progress, weight);
    const bool ok = read();
    // The step is closed even when the read failed, so each MsProgressBegin has its MsProgressEnd.
    // A null progress simply runs the read.
    if (progress)
        MsProgressEnd(progress);
    return ok;
}

}  // namespace

// Each map's arrays live in its single block, so one MemFree per map releases them. The blocks go
// first because delete takes the map list with it.
void PathStaticDataDestroy(PathStaticData* data) {
    ASSERT(data);
    for (PathMap& map : data->map)
        MemFree(map.block);
    delete data;
}

// Returns a state that the caller owns, or null after a refusal, in which case everything built so
// far has been released through PathDestroy.
PathState* PathImport(const u32 guid[4], u32 bytes, const void* bloatData, MsProgress* progress) {
    // A null pointer is allowed with a length of zero. Such a chunk passes here and is then
    // refused by ReadChunkHeader as cut off.
    ASSERTMSG(bloatData || !bytes, "bloatData || !bloatDataLength");
    ASSERT(guid);
    PathStaticData* data = new PathStaticData{};
    std::memcpy(data->guid, guid, sizeof(data->guid));
    PathState* path = new PathState{};
    // Attached before the first step can fail, so the failure path has one object to hand to
    // PathDestroy.
    path->staticData = data;
    const u8* cursor = (const u8*)bloatData;
    const u8* end = cursor + bytes;
    // The steps follow the chunk's order, share one cursor and stop at the first failure. The
    // weights add up to 1, with 0.9 for the maps.
    const bool ok = ImportStep(progress, 0, [&] { return ReadChunkHeader(&cursor, end); }) &&
                    ImportStep(progress, 0, [&] { return SkipStartPoints(&cursor, end); }) &&
                    ImportStep(progress, 0.9f, [&] { return ReadMaps(&cursor, end, data); }) &&
                    ImportStep(progress, 0.1f, [&] { return ReadPropTable(&cursor, end, data); }) &&
                    ImportStep(progress, 0, [&] { return ReadObstacles(&cursor, end, data); }) &&
                    ImportStep(progress, 0, [&] { return ReadChecksum(&cursor, end, data); }) &&
                    ImportStep(progress, 0, [&] { return ReadEnd(&cursor, end); });
    if (!ok) {
        PathDestroy(path);
        return nullptr;
    }
    // Sized only after a full import, one entry per map here and one per trapezoid below. The
    // trapezoid total covers all maps, matching the running index that ReadTrapezoids gives out.
    path->mapFlags.SetCount(data->map.Count());
    path->trapezoidBytes.SetCount(data->trapezoidTotal);
    return path;
}
