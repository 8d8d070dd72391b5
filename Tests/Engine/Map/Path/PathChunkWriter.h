// Bloated path chunks written from hand-made trapezoid lists, for the tests of
// the import and of the queries on imported maps. The maps go through the
// in-memory test world first, whose point-location graph is then stored with
// its nodes in the order a walk from the root meets them. Every section is a
// plain record list that a test may change before the chunk is encoded.
#pragma once

#include <initializer_list>
#include <map>
#include <vector>

#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Path/PathTestMaps.h"

// Flattens the pointer-linked maps of a test world into lists of plain records that refer to one
// another by number, then writes those lists as tagged byte sections. PathStoreMaps makes the
// records, a test puts them into a PathStoredChunk, and PathEncodeChunk wraps the encoded maps and
// the chunk-wide data in sections. Counts are taken from the lists at encoding time, so they
// follow a changed list, whereas numbers held inside records are written as they stand and must be
// kept in step by hand. PathEncodeStripped stands apart and needs no maps.
struct PathStoredTrapezoid {
    i32 above[2], below[2];
    i16 portalLeft, portalRight;
    float top, bottom, leftTop, rightTop, leftBottom, rightBottom;
};
struct PathStoredXNode {
    // Numbers of points in the map's vertices, not offsets into the float list, which holds two
    // floats a point.
    u32 start, end;
    // Child ids hold the node kind as well as the index: the kind's FIRST_ base plus the place in
    // that kind's list, or -1 for no child.
    i32 left, right;
};
struct PathStoredYNode {
    u32 vertex;
    i32 above, below;
};
struct PathStoredPortal {
    // The portal's run is the count items of the map's entries from first on; the runs of a map's
    // portals lie back to back in that one list.
    u16 count, first;
    i16 target, id;
    u8 flags;
};

struct PathStoredMap {
    std::vector<float> seeds;     // x, y pairs
    std::vector<float> vertices;  // x, y pairs
    std::vector<PathStoredTrapezoid> trapezoids;
    // Keeps this default when the test world has no root. Just the kind is stored, so the root has
    // to be record 0 of its kind's list.
    u8 rootKind = PATH_SINK_NODE;
    std::vector<PathStoredXNode> xNodes;
    std::vector<PathStoredYNode> yNodes;
    std::vector<u32> sinks;
    std::vector<u32> entries;
    std::vector<PathStoredPortal> portals;
};

struct PathStoredChunk {
    u32 signature = PATH_SIGNATURE;
    u32 version = PATH_VERSION;
    u32 sequence = 1;
    std::vector<float> startPoints;  // x, y pairs
    std::vector<PathStoredMap> maps;
    std::vector<u16> props;  // one per map; empty for none
    PathObstacleGrid obstacles;
    u32 checksum = 0;
    u8 mismatch = 0;
};

// The stored form of test maps, with the graph the test world builds.
inline std::vector<PathStoredMap> PathStoreMaps(const std::vector<PathTestMap>& defs) {
    // The pointers used below lead into this local world, so they have to become numbers before
    // the function returns.
    PathTestWorld world(defs);
    std::vector<PathStoredMap> out(defs.size());
    for (u32 m = 0; m < defs.size(); ++m) {
        PathStoredMap& s = out[m];
        const PathTrapezoid* base = world.Trapezoid(m, 0);
        // Pointer subtraction gives the index, which needs a map's trapezoids to lie in one array;
        // null becomes -1.
        auto index = [&](const PathTrapezoid* t) { return t ? (i32)(t - base) : -1; };
        for (u32 i = 0; i < defs[m].trapezoids.size(); ++i) {
            const PathTrapezoid* t = world.Trapezoid(m, i);
            s.trapezoids.push_back({{index(t->above[0]), index(t->above[1])},
                                    {index(t->below[0]), index(t->below[1])},
                                    t->portalLeft,
                                    t->portalRight,
                                    t->top,
                                    t->bottom,
                                    t->leftTop,
                                    t->rightTop,
                                    t->leftBottom,
                                    t->rightBottom});
        }
        // Number the graph's nodes by kind in the order of a walk from the root.
        std::map<const PathQueryNode*, i32> ids;
        // Two passes are needed: a node's children have no ids yet when it is met, so the walk
        // hands out numbers and the loop over order fills in the records.
        std::vector<const PathQueryNode*> order;
        std::vector<const PathQueryNode*> stack;
        const PathQueryNode* root = world.Data()->map[m].root;
        if (root)
            stack.push_back(root);
        while (!stack.empty()) {
            const PathQueryNode* n = stack.back();
            stack.pop_back();
            // A node reached from several parents may be on the stack more than once; the check
            // gives it one record and also ends the walk on shared or looping links.
            if (!n || ids.count(n))
                continue;
            if (n->kind == PATH_X_NODE) {
                ids[n] = (i32)(FIRST_X_NODE_INDEX + s.xNodes.size());
                // The empty record holds the place, so that the list's size gives the next X node
                // its number.
                s.xNodes.push_back({});
                // Right goes on the stack before left so that left is popped, and numbered, first.
                stack.push_back(static_cast<const PathXNode*>(n)->right);
                stack.push_back(static_cast<const PathXNode*>(n)->left);
            } else if (n->kind == PATH_Y_NODE) {
                ids[n] = (i32)(FIRST_Y_NODE_INDEX + s.yNodes.size());
                s.yNodes.push_back({});
                stack.push_back(static_cast<const PathYNode*>(n)->below);
                stack.push_back(static_cast<const PathYNode*>(n)->above);
            } else {
                // A sink names just a trapezoid, whose index is already known, so its record is
                // complete in this pass.
                ids[n] = (i32)(FIRST_SINK_NODE_INDEX + s.sinks.size());
                s.sinks.push_back((u32)index(static_cast<const PathSinkNode*>(n)->trapezoid));
            }
            order.push_back(n);
        }
        auto id = [&](const PathQueryNode* n) { return n ? ids[n] : -1; };
        auto vertex = [&](float x, float y) {
            // Points are appended without looking for equal ones, so nodes through the same point
            // get separate vertices. The first point leaves two floats in the list and returns 2 /
            // 2 - 1 = 0.
            s.vertices.push_back(x);
            s.vertices.push_back(y);
            return (u32)(s.vertices.size() / 2 - 1);
        };
        for (const PathQueryNode* n : order) {
            // Drops the top two bits, where the kind's base lies, and leaves the index in the
            // kind's own list.
            const u32 at = (u32)ids[n] & 0x3FFFFFFF;
            if (n->kind == PATH_X_NODE) {
                const PathXNode* x = static_cast<const PathXNode*>(n);
                const u32 start = vertex(x->x, x->y);
                // The node holds a point and a direction, but the record wants two points: x 10
                // with dx 5 gives an end at x 15. The end's vertex directly follows the start's.
                s.xNodes[at] = {start, vertex(x->x + x->dx, x->y + x->dy), id(x->left), id(x->right)};
            } else if (n->kind == PATH_Y_NODE) {
                const PathYNode* y = static_cast<const PathYNode*>(n);
                s.yNodes[at] = {vertex(y->x, y->y), id(y->above), id(y->below)};
            }
        }
        if (root)
            s.rootKind = (u8)root->kind;
        // A root of another kind than the first node met is not storable;
        // the test world's roots are the first node of the walk.
        for (const PathTestPortal& p : defs[m].portals) {
            // The size of entries is read before the run is appended, so it is where the run
            // begins: runs of 2 and 3 trapezoids get first 0 and 2. Both fields are 16 bits wide,
            // which bounds a map's entries.
            s.portals.push_back({(u16)p.run.size(), (u16)s.entries.size(), p.target, p.id, p.flags});
            for (u32 t : p.run)
                s.entries.push_back(t);
        }
    }
    return out;
}

// One tagged section whose body fill writes.
template <class F>
void PathWriteSection(u8 tag, TGrowArray<u8>* out, F&& fill) {
    // The body is gathered apart because the tag written ahead of it takes its size. Sections can
    // therefore nest, as the map sections do inside PATH_TAG_MAPS.
    TGrowArray<u8> body;
    fill(&body);
    MsChunkWriteTag(MAP_STAGE_BLOAT, tag, body.Count(), nullptr, out);
    out->Append(body.Ptr(), body.Count());
}

// One tagged section with a body written beforehand.
inline void PathWriteSection(u8 tag, const TGrowArray<u8>& body, TGrowArray<u8>* out) {
    PathWriteSection(tag, out, [&](TGrowArray<u8>* b) { b->Append(body.Ptr(), body.Count()); });
}

inline void PathWriteU16(TGrowArray<u8>* out, u32 v) {
    // Keeps the low 16 bits, so an i16 of -1 is written as 0xFFFF.
    MsChunkWriteU16(out, (u16)v);
}

inline void PathWriteWords(TGrowArray<u8>* out, std::initializer_list<u32> words) {
    for (u32 w : words)
        MsWriteU32(out, w);
}

inline void PathWriteFloats(TGrowArray<u8>* out, const std::vector<float>& values) {
    for (float v : values)
        MsWriteF32(out, v);
}

// The ten sections of one map, in the stored order.
inline void PathEncodeMap(const PathStoredMap& s, TGrowArray<u8>* out) {
    PathWriteSection(PATH_TAG_MAP_HEADER, out, [&](TGrowArray<u8>* b) {
        // Seeds and vertices are counted in points, hence the halving. The counts come from the
        // lists, so a test that wants a wrong one has to change the encoded bytes.
        PathWriteWords(b, {(u32)s.seeds.size() / 2, (u32)s.vertices.size() / 2, (u32)s.trapezoids.size(),
                           (u32)s.xNodes.size(), (u32)s.yNodes.size(), (u32)s.sinks.size(), (u32)s.portals.size(),
                           (u32)s.entries.size()});
    });
    PathWriteSection(PATH_TAG_SEED_POINTS, out, [&](TGrowArray<u8>* b) { PathWriteFloats(b, s.seeds); });
    PathWriteSection(PATH_TAG_VERTICES, out, [&](TGrowArray<u8>* b) { PathWriteFloats(b, s.vertices); });
    PathWriteSection(PATH_TAG_TRAPEZOIDS, out, [&](TGrowArray<u8>* b) {
        for (const PathStoredTrapezoid& t : s.trapezoids) {
            // The casts keep the bit pattern, so a missing neighbour, -1, is stored as 0xFFFFFFFF.
            PathWriteWords(b, {(u32)t.above[0], (u32)t.above[1], (u32)t.below[0], (u32)t.below[1]});
            PathWriteU16(b, (u16)t.portalLeft);
            PathWriteU16(b, (u16)t.portalRight);
            PathWriteFloats(b, {t.top, t.bottom, t.leftTop, t.rightTop, t.leftBottom, t.rightBottom});
        }
    });
    PathWriteSection(PATH_TAG_ROOT, out, [&](TGrowArray<u8>* b) { MsWriteU8(b, s.rootKind); });
    PathWriteSection(PATH_TAG_X_NODES, out, [&](TGrowArray<u8>* b) {
        for (const PathStoredXNode& n : s.xNodes)
            PathWriteWords(b, {n.start, n.end, (u32)n.left, (u32)n.right});
    });
    PathWriteSection(PATH_TAG_Y_NODES, out, [&](TGrowArray<u8>* b) {
        for (const PathStoredYNode& n : s.yNodes)
            PathWriteWords(b, {n.vertex, (u32)n.above, (u32)n.below});
    });
    PathWriteSection(PATH_TAG_SINK_NODES, out, [&](TGrowArray<u8>* b) {
        for (u32 v : s.sinks)
            MsWriteU32(b, v);
    });
    PathWriteSection(PATH_TAG_PORTAL_TRAPEZOIDS, out, [&](TGrowArray<u8>* b) {
        for (u32 v : s.entries)
            MsWriteU32(b, v);
    });
    PathWriteSection(PATH_TAG_PORTALS, out, [&](TGrowArray<u8>* b) {
        for (const PathStoredPortal& p : s.portals) {
            // The cast through u16 keeps a negative target or id from being sign-extended; the
            // flags follow as a single byte.
            for (u32 v : {(u32)p.count, (u32)p.first, (u32)(u16)p.target, (u32)(u16)p.id})
                PathWriteU16(b, v);
            MsWriteU8(b, p.flags);
        }
    });
}

// The whole bloated chunk.
inline TGrowArray<u8> PathEncodeChunk(const PathStoredChunk& c) {
    TGrowArray<u8> out;
    // These three words stand bare at the front, with no tag or size.
    PathWriteWords(&out, {c.signature, c.version, c.sequence});
    PathWriteSection(PATH_TAG_START_POINTS, &out, [&](TGrowArray<u8>* b) {
        // Two floats make one point, so four floats are written behind a count of 2.
        PathWriteU16(b, (u32)c.startPoints.size() / 2);
        PathWriteFloats(b, c.startPoints);
    });
    PathWriteSection(PATH_TAG_MAPS, &out, [&](TGrowArray<u8>* b) {
        // The number of maps opens the section's body, and the sections of the maps follow inside
        // that same body.
        MsWriteU32(b, (u32)c.maps.size());
        for (const PathStoredMap& m : c.maps)
            PathEncodeMap(m, b);
    });
    PathWriteSection(PATH_TAG_PROP_MAPS, &out, [&](TGrowArray<u8>* b) {
        PathWriteU16(b, (u32)c.props.size());
        for (u16 p : c.props)
            PathWriteU16(b, p);
    });
    PathWriteSection(PATH_TAG_OBSTACLES, &out, [&](TGrowArray<u8>* b) { PathObstacleWrite(&c.obstacles, b); });
    PathWriteSection(PATH_TAG_CHECKSUM, &out, [&](TGrowArray<u8>* b) {
        MsWriteU32(b, c.checksum);
        MsWriteU8(b, c.mismatch);
    });
    MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_END, 0, nullptr, &out);
    return out;
}

// A stripped chunk as map files carry it.
inline TGrowArray<u8> PathEncodeStripped(const std::vector<float>& startPoints, u32 checksum, u32 sequence = 1,
                                         u8 version = PATH_VERSION) {
    // Differs from the bloated form in more than the stage: the version takes one byte instead of
    // four, and there are no sections for maps, props or obstacles.
    TGrowArray<u8> out;
    MsWriteU32(&out, PATH_SIGNATURE);
    MsWriteU8(&out, version);
    MsWriteU32(&out, sequence);
    // The size argument is 0 here although a body follows; the body goes straight into out, not
    // through PathWriteSection.
    MsChunkWriteTag(MAP_STAGE_STRIP, PATH_TAG_START_POINTS, 0, nullptr, &out);
    PathWriteU16(&out, (u32)startPoints.size() / 2);
    for (float v : startPoints)
        MsWriteF32(&out, v);
    MsChunkWriteTag(MAP_STAGE_STRIP, PATH_TAG_CHECKSUM, 0, nullptr, &out);
    MsWriteU32(&out, checksum);
    // Stands where the bloated form has its mismatch byte, and is fixed at 0 here.
    MsWriteU8(&out, 0);
    MsChunkWriteTag(MAP_STAGE_STRIP, PATH_TAG_END, 0, nullptr, &out);
    return out;
}
