// Cloth records of a packed geometry chunk become what the cloth object
// simulates: a reduced simulation mesh over the locked and simulated
// vertices, barycentric ties for the render-only vertices, the constraint
// edges with their rest lengths, and the soft weights as floats.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "Engine/Services/Services.h"

namespace {

// The last field, the weight count at offset 29, takes two bytes, so the header ends at 31. Fields
// such as the mass at 13 sit unaligned, so the header is read by byte offset and not through a
// struct.
constexpr u32 PACKED_CLOTH_HEADER_BYTES = 31;
constexpr u32 PACKED_SPHERE_BYTES = 36;
constexpr u32 PACKED_WEIGHT_BYTES = 3;  // {u16 vertex, u8 weight}
constexpr float WELD_DISTANCE = 0.1f;
constexpr float REDUCE_WEIGHT = 100.0f;
constexpr float MIN_REST_LENGTH = 0.001f;
// Also stands for "no triangle yet" in Transitions. Vertex numbers come from 16-bit values, so
// none can equal it.
constexpr u32 NO_VERTEX = 0xFFFFFFFFu;
// The expansion's caps on what a packed file may ask for.
constexpr u32 MAX_TEX_SETS = 8;
constexpr u32 MAX_VERTEX_GROUPS = 256;

// Packed record header offsets.
enum : u32 {
    PACKED_GROUPS = 0,
    PACKED_NODE_REFS = 4,
    PACKED_MATERIAL = 8,
    PACKED_FLAGS = 12,
    PACKED_MASS = 13,
    PACKED_RIGIDNESS = 17,
    PACKED_BEND_EDGES = 18,
    PACKED_TEX_SETS = 19,
    PACKED_VERTICES = 20,
    PACKED_INDICES = 22,
    PACKED_LOCKS = 26,
    PACKED_SPHERES = 28,
    PACKED_WEIGHTS = 29,
};

// Returns false so that a caller can log and fail in a single return statement.
bool Refuse(u32 record, const char* why) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlDecompCloth: cloth %u refused: %s", record, why);
    return false;
}

// Little-endian appends to the expanded section.
struct Out {
    TGrowArray<u8>* bytes;
    void U8(u32 v) { bytes->Add((u8)v); }
    // The low byte goes first and U8 cuts off the rest, so 0x1234 is written as 34 12. Anything
    // above 16 bits is lost, so callers must have bounded the value.
    void U16(u32 v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(u32 v) {
        U16(v);
        U16(v >> 16);
    }
    void F(float v) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Raw(const u8* p, u64 n) { bytes->Append(p, (u32)n); }
    // Overwrites four bytes already in the array, for a size that is known only after the data
    // behind it is written.
    void Set32(u32 at, u32 v) {
        for (u32 i = 0; i < 4; ++i)
            (*bytes)[at + i] = (u8)(v >> (8 * i));
    }
};

// CollectEdges stores a < b, so an edge has one form whichever way its triangles wind.
struct Edge {
    u16 a, b;
    float length;
};

// The packed record, its arrays located and checked.
struct Packed {
    // v counts all vertices and k the locked ones, which are the first k of the record. Renumber
    // and Reduce both depend on that order.
    u32 groups, nodeRefs, flags, texSets, v, indexCount, k, spheres, weightCount;
    bool bend;
    // The pointers here and below look into the caller's buffer, which must outlive this struct.
    // Only the indices are copied.
    const u8* header;
    const u8* groupData;  // groups + node refs, copied unchanged
    const u8* lockValues;
    u32 lockValueCount;
    const u8* vertices;
    const u8* sphereData;
    const u8* weights;
    std::vector<u16> indices;
    // A position of 12 bytes and 8 bytes per texture set: two sets give 28 bytes, or 7 floats.
    u32 VertexBytes() const { return 12 + 8 * texSets; }
};

// Everything the expanded record holds besides what is copied from the packed one.
struct Expanded {
    std::vector<u32> order;  // new vertex -> old vertex
    std::vector<u16> render;
    std::vector<u16> sim;
    std::vector<Edge> renderEdges, simEdges;
    std::vector<float> transitionWeights;  // 3 per render-only vertex
    std::vector<u16> transitionVertices;
    std::vector<float> softWeights;
    // One past the highest vertex the simulation mesh uses. Vertices from here to the end are
    // render-only and need transitions.
    u32 simulated = 0;  // m
    // True when there is no separate simulation mesh. Then sim, simEdges and the transition arrays
    // are empty and simulated equals the vertex count.
    bool plain = true;
};

bool ReadPacked(MdlCursor* c, u32 record, Packed* p) {
    const u8* h = c->Take(PACKED_CLOTH_HEADER_BYTES);
    if (!h)
        return Refuse(record, "the header does not fit");
    p->header = h;
    p->groups = MdlLe32(h + PACKED_GROUPS);
    p->nodeRefs = MdlLe32(h + PACKED_NODE_REFS);
    p->flags = h[PACKED_FLAGS];
    p->bend = h[PACKED_BEND_EDGES] != 0;
    p->texSets = h[PACKED_TEX_SETS];
    p->v = MdlLe16(h + PACKED_VERTICES);
    p->indexCount = MdlLe32(h + PACKED_INDICES);
    p->k = MdlLe16(h + PACKED_LOCKS);
    p->spheres = h[PACKED_SPHERES];
    p->weightCount = MdlLe16(h + PACKED_WEIGHTS);
    // With soft locks every vertex has a lock value, otherwise only the locked ones do. The choice
    // sets the size of the array and so the place of all that follows it.
    p->lockValueCount = (p->flags & MODEL_CLOTH_FLAG_SOFT_LOCKS) ? p->v : p->k;
    if (p->texSets > MAX_TEX_SETS || p->groups > MAX_VERTEX_GROUPS)
        return Refuse(record, "more than 8 texture sets or 256 vertex groups");
    // The arrays are taken in file order, each only if the one before it fitted, so testing the
    // last pointer covers them all. The sizes are computed in 64 bits, so a large count cannot
    // wrap to a small one.
    p->groupData = c->Take(4ull * p->groups + 4ull * p->nodeRefs);
    p->lockValues = p->groupData ? c->Take(4ull * p->lockValueCount) : nullptr;
    p->vertices = p->lockValues ? c->Take((u64)p->v * p->VertexBytes()) : nullptr;
    const u8* indexData = p->vertices ? c->Take(2ull * p->indexCount) : nullptr;
    p->sphereData = indexData ? c->Take((u64)p->spheres * PACKED_SPHERE_BYTES) : nullptr;
    p->weights = p->sphereData ? c->Take((u64)p->weightCount * PACKED_WEIGHT_BYTES) : nullptr;
    if (!p->weights)
        return Refuse(record, "its arrays do not fit");
    if (!p->v || !p->k || p->k > p->v)
        return Refuse(record, "no vertices, no locked vertex, or more locked vertices than vertices");
    if (p->indexCount % 3)
        return Refuse(record, "the index count is not a multiple of 3");
    p->indices.resize(p->indexCount);
    for (u32 i = 0; i < p->indexCount; ++i) {
        // The later steps use these values as subscripts without a check, so each one must be
        // below v here.
        p->indices[i] = MdlLe16(indexData + 2 * i);
        if (p->indices[i] >= p->v)
            return Refuse(record, "an index is past the vertices");
    }
    return true;
}

// Positions and texture coordinates of the vertices as floats, in the given order.
std::vector<float> VertexFloats(const Packed& p, const std::vector<u32>& order) {
    const u32 floats = p.VertexBytes() / 4;
    std::vector<float> out((size_t)p.v * floats);
    for (u32 n = 0; n < p.v; ++n) {
        // Slot n receives the vertex that order[n] names, so the result can be indexed with the
        // numbering that order describes.
        const u8* src = p.vertices + (u64)order[n] * p.VertexBytes();
        for (u32 f = 0; f < floats; ++f)
            out[(size_t)n * floats + f] = MdlLeFloat(src + 4 * f);
    }
    return out;
}

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distinct triangle edges in order of first use, and with bend edges the
// edge between the far corners of every two triangles that share an edge.
bool CollectEdges(u32 record, const std::vector<float>& pos, u32 strideFloats, u32 vertexCount,
                  const std::vector<u16>& idx, bool bend, std::vector<Edge>* out) {
    std::unordered_set<u32> seen;
    // Returns true for an edge it skips, either degenerate or already seen, and false only for a
    // refused length. Swapping to a < b gives both directions one key: (7, 3) and (3, 7) both
    // become 3 << 16 | 7 = 196615.
    auto add = [&](u32 a, u32 b) {
        if (a == b)
            return true;
        if (a > b)
            std::swap(a, b);
        if (!seen.insert(a << 16 | b).second)
            return true;
        const float length = Distance(&pos[(size_t)a * strideFloats], &pos[(size_t)b * strideFloats]);
        // The negated comparison also catches a NaN length, which a plain <= test would let
        // through. The second test catches infinity.
        if (!(length > MIN_REST_LENGTH) || !std::isfinite(length))
            return Refuse(record, "an edge's rest length is not above 0.001");
        out->push_back({(u16)a, (u16)b, length});
        return true;
    };
    const u32 tris = (u32)idx.size() / 3;
    for (u32 t = 0; t < tris; ++t)
        for (u32 e = 0; e < 3; ++e)
            if (!add(idx[3 * t + e], idx[3 * t + (e + 1) % 3]))
                return false;
    if (bend && tris) {
        MeshAdjacency adj;
        if (MeshReduceBuildAdjacency(strideFloats * 4, vertexCount, pos.data(), (u32)idx.size(), idx.data(),
                                     WELD_DISTANCE, &adj) < 0)
            return Refuse(record, "its mesh has no adjacency");
        for (u32 t = 0; t < tris; ++t)
            for (u32 e = 0; e < 3; ++e) {
                // Entry 3t + e is the triangle across the edge from corner e to corner e + 1. A
                // negative entry fails the next test together with the earlier triangles.
                const i32 across = adj.byPosition[3 * t + e];
                if (across <= (i32)t)
                    continue;  // each pair once, from its first triangle
                const u32 u = (u32)across;
                // Finds which edge of u leads back to t, because u may list the shared edge at
                // another position.
                for (u32 f = 0; f < 3; ++f)
                    if (adj.byPosition[3 * u + f] == (i32)t) {
                        // The corner opposite edge e is e + 2. For t = (0, 1, 2) and u = (2, 1,
                        // 3), the shared edge is e = 1 in t and f = 0 in u, so the far corners are
                        // 0 and 3.
                        if (!add(idx[3 * t + (e + 2) % 3], idx[3 * u + (f + 2) % 3]))
                            return false;
                        break;
                    }
            }
    }
    // Write stores the edge counts in 16 bits.
    if (out->size() > 0xFFFF)
        return Refuse(record, "more than 65535 edges");
    return true;
}

// The simulation mesh by halving the render mesh with the locked vertices kept.
bool Reduce(u32 record, const Packed& p, std::vector<u16>* sim) {
    std::vector<u32> identity(p.v);
    for (u32 i = 0; i < p.v; ++i)
        identity[i] = i;
    const std::vector<float> floats = VertexFloats(p, identity);
    MeshAdjacency adj;
    if (MeshReduceBuildAdjacency(p.VertexBytes(), p.v, floats.data(), p.indexCount, p.indices.data(), WELD_DISTANCE,
                                 &adj) < 0)
        return Refuse(record, "its render mesh has no adjacency");
    // The locked vertices are 0 to k - 1 in the packed order, so their list is simply counted up.
    std::vector<u16> locked(p.k);
    for (u32 i = 0; i < p.k; ++i)
        locked[i] = (u16)i;
    const MeshReduceVertices layout{p.VertexBytes(), p.texSets ? 12u : 0u, p.v, floats.data()};
    TGrowArray<u16> reduced;
    // The target is a number of triangles: 600 indices are 200 triangles, and 600 / 6 = 100 is
    // half of them.
    if (!MeshReduceByCount(layout, p.indexCount, p.indices.data(), p.k, locked.data(), &adj, p.indexCount / 6,
                           REDUCE_WEIGHT, REDUCE_WEIGHT, &reduced))
        return Refuse(record, "its render mesh cannot be reduced");
    sim->assign(reduced.Ptr(), reduced.Ptr() + reduced.Count());
    return true;
}

// Locked vertices first, then the simulation mesh's in order of first use,
// then the render-only ones in order of first use.
bool Renumber(u32 record, const Packed& p, Expanded* x) {
    std::vector<u32> newOf(p.v, NO_VERTEX);
    x->order.clear();
    // Locked vertices keep their numbers, so their lock values can be copied unchanged and "below
    // k" still means locked afterwards.
    for (u32 i = 0; i < p.k; ++i) {
        newOf[i] = i;
        x->order.push_back(i);
    }
    auto place = [&](const std::vector<u16>& list) {
        for (u16 old : list)
            if (newOf[old] == NO_VERTEX) {
                newOf[old] = (u32)x->order.size();
                x->order.push_back(old);
            }
    };
    // The simulation mesh must be placed first, so that its vertices form one block from the
    // start. With k = 2, sim (0, 1, 4) and triangles (0, 1, 4), (4, 3, 5), (1, 2, 4), the order
    // becomes 0, 1, 4, 3, 5, 2 and simulated becomes 3.
    place(x->sim);
    place(p.indices);
    // A vertex that no list names never got a new number, and order must hold all v of them
    // because the later loops read order[n] up to v.
    if (x->order.size() != p.v)
        return Refuse(record, "a vertex is neither locked nor used by a triangle");
    x->simulated = 0;
    for (u16& i : x->sim) {
        i = (u16)newOf[i];
        x->simulated = std::max<u32>(x->simulated, i + 1u);
    }
    x->render = p.indices;
    for (u16& i : x->render)
        i = (u16)newOf[i];
    return true;
}

// Half the length of the cross product of two sides. It is never negative, whichever way the
// corners wind.
double Area(const double* a, const double* b, const double* c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// Each render-only vertex follows the simulation triangle whose barycentric
// rebuild lands nearest to it. False when no triangle has an area to weigh by.
bool Transitions(const std::vector<float>& pos, u32 strideFloats, Expanded* x) {
    const u32 v = (u32)x->order.size(), tris = (u32)x->sim.size() / 3;
    auto at = [&](u32 n, double* out) {
        for (u32 i = 0; i < 3; ++i)
            out[i] = pos[(size_t)n * strideFloats + i];
    };
    for (u32 n = x->simulated; n < v; ++n) {
        double P[3];
        at(n, P);
        double best = 0, weights[3] = {};
        u32 bestTri = NO_VERTEX;
        for (u32 t = 0; t < tris; ++t) {
            double V[3][3];
            for (u32 c = 0; c < 3; ++c)
                at(x->sim[3 * t + c], V[c]);
            // Each entry is the area opposite its corner, made by P and the other two. For corners
            // (0,0), (1,0), (0,1) and P (0.25, 0.25) the areas are 0.25, 0.125 and 0.125, giving
            // weights 0.5, 0.25 and 0.25 and a rebuild exactly at P. For P outside the triangle
            // the weights still add up to 1, but the rebuild misses P, and d measures by how much.
            const double a[3] = {Area(P, V[1], V[2]), Area(P, V[2], V[0]), Area(P, V[0], V[1])};
            const double S = a[0] + a[1] + a[2];
            // S is zero when P and all three corners lie on one line. Dividing by it would give no
            // usable weights.
            if (!(S > 0) || !std::isfinite(S))
                continue;
            double d = 0;
            for (u32 i = 0; i < 3; ++i) {
                const double rebuilt = (a[0] * V[0][i] + a[1] * V[1][i] + a[2] * V[2][i]) / S;
                d += (rebuilt - P[i]) * (rebuilt - P[i]);
            }
            // The strict comparison keeps the earliest triangle when two are equally near.
            if (bestTri == NO_VERTEX || d < best) {
                best = d;
                bestTri = t;
                for (u32 i = 0; i < 3; ++i)
                    weights[i] = a[i] / S;
            }
        }
        // Vertices handled before this one have already added their entries, so the caller has to
        // clear both transition arrays.
        if (bestTri == NO_VERTEX)
            return false;
        for (u32 i = 0; i < 3; ++i) {
            x->transitionWeights.push_back((float)weights[i]);
            x->transitionVertices.push_back(x->sim[3 * bestTri + i]);
        }
    }
    return true;
}

// Weight bytes of the soft vertices, as floats at their position past the locked ones.
bool SoftWeights(u32 record, const Packed& p, const std::vector<u32>& order, Expanded* x) {
    if (!(p.flags & MODEL_CLOTH_FLAG_SOFT_LOCKS))
        return true;  // without soft locks the entries have nothing to weigh
    // The inverse of order. The weights name packed vertices, while the output is arranged by new
    // ones.
    std::vector<u32> newOf(p.v);
    for (u32 n = 0; n < p.v; ++n)
        newOf[order[n]] = n;
    // A vertex without an entry keeps weight 0.
    x->softWeights.assign(p.v - p.k, 0.0f);
    for (u32 w = 0; w < p.weightCount; ++w) {
        const u8* e = p.weights + (u64)w * PACKED_WEIGHT_BYTES;
        const u32 old = MdlLe16(e);
        // The range test comes first because it guards the subscript after it.
        if (old >= p.v || newOf[old] < p.k)
            return Refuse(record, "a weight names a locked vertex or one past the vertices");
        // Byte 255 becomes 1.0 and 51 becomes 0.2. With k = 2, new vertex 5 goes to slot 3. If a
        // vertex is named twice, the later entry wins.
        x->softWeights[newOf[old] - p.k] = e[2] / 255.0f;
    }
    return true;
}

// Starts from the packed order and renumbers only when some vertex is not locked. Positions, edges
// and soft weights are then all derived from the final order, so they agree with each other.
bool Expand(u32 record, const Packed& p, Expanded* x) {
    const u32 stride = p.VertexBytes() / 4;
    // With every vertex locked there is nothing to reduce, and the record is written without a
    // simulation mesh.
    x->plain = p.v == p.k;
    x->order.resize(p.v);
    for (u32 i = 0; i < p.v; ++i)
        x->order[i] = i;
    x->render = p.indices;
    if (!x->plain) {
        if (!p.indexCount)
            return Refuse(record, "it has simulated vertices but no triangles");
        if (!Reduce(record, p, &x->sim) || !Renumber(record, p, x))
            return false;
    }
    const std::vector<float> pos = VertexFloats(p, x->order);
    if (!CollectEdges(record, pos, stride, p.v, x->render, p.bend, &x->renderEdges))
        return false;
    if (!x->plain) {
        if (!CollectEdges(record, pos, stride, p.v, x->sim, p.bend, &x->simEdges))
            return false;
        // A reduction can leave a locked vertex unused or cut a piece off from the locks. That
        // does not refuse the record, it only selects the fallback. Validation runs first, so
        // Transitions works on a mesh that passed.
        if (!MdlClothValidate(x->simulated, (u32)x->sim.size(), x->sim.data(), p.k) || !Transitions(pos, stride, x)) {
            // The full render mesh is simulated instead.
            x->plain = true;
            // The new order, the render indices and the render edges stay, since they describe the
            // same full mesh. Only what belongs to the reduced one is dropped.
            x->sim.clear();
            x->simEdges.clear();
            x->transitionWeights.clear();
            x->transitionVertices.clear();
        }
    }
    if (x->plain)
        x->simulated = p.v;
    return SoftWeights(record, p, x->order, x);
}

// The sequence of writes is the layout of the expanded record, with the counts first because the
// arrays carry no sizes of their own. Everything per vertex follows x.order, to match the
// renumbered indices.
void Write(const Packed& p, const Expanded& x, Out* o) {
    const u8* h = p.header;
    o->Raw(h + PACKED_GROUPS, 12);  // groups, node refs, material
    // The packed flag 0x2 means nothing: only the decoder knows whether there are transitions.
    const u32 flags = p.flags & ~(u32)MODEL_CLOTH_FLAG_NO_TRANSITIONS;
    o->U8(flags | (x.plain ? (u32)MODEL_CLOTH_FLAG_NO_TRANSITIONS : 0u));
    o->Raw(h + PACKED_MASS, 4);
    o->Raw(h + PACKED_RIGIDNESS, 3);  // rigidness, bend edges, texture sets
    o->U16(p.v);
    o->U32(p.indexCount);
    o->U32(p.k);
    o->U32(p.spheres);
    o->U16((u32)x.softWeights.size());
    o->U16((u32)x.renderEdges.size());
    o->U16((u32)x.simEdges.size());
    o->U16(x.simulated);
    o->U32((u32)x.sim.size());
    o->Raw(p.groupData, 4ull * p.groups + 4ull * p.nodeRefs);
    // These values belong to all vertices, so they have to move with them.
    if (p.flags & MODEL_CLOTH_FLAG_SOFT_LOCKS) {
        for (u32 n = 0; n < p.v; ++n)
            o->Raw(p.lockValues + 4ull * x.order[n], 4);
    } else {
        o->Raw(p.lockValues, 4ull * p.k);  // locked vertices keep their places
    }
    for (u32 n = 0; n < p.v; ++n)
        o->Raw(p.vertices + (u64)x.order[n] * p.VertexBytes(), p.VertexBytes());
    for (u16 i : x.render)
        o->U16(i);
    o->Raw(p.sphereData, (u64)p.spheres * PACKED_SPHERE_BYTES);
    for (float w : x.softWeights)
        o->F(w);
    // For each mesh all vertex pairs come first and then all lengths, so the two arrays are not
    // interleaved.
    for (const std::vector<Edge>* edges : {&x.renderEdges, &x.simEdges}) {
        for (const Edge& e : *edges) {
            o->U16(e.a);
            o->U16(e.b);
        }
        for (const Edge& e : *edges)
            o->F(e.length);
    }
    for (u16 i : x.sim)
        o->U16(i);
    for (float w : x.transitionWeights)
        o->F(w);
    for (u16 i : x.transitionVertices)
        o->U16(i);
}

}  // namespace

// Appends one section to out: its size, the cloth count and then the records. On failure the bytes
// appended so far remain in out.
bool MdlDecompCloth(u32 clothCount, const u8* records, u64 recordBytes, TGrowArray<u8>* out) {
    Out o{out};
    const u32 start = out->Count();
    // Holds the place of the size, which Set32 fills in at the end. The size leaves out itself and
    // the count, hence the 8 subtracted below.
    o.U32(0);
    o.U32(clothCount);
    MdlCursor c{records, records + recordBytes};
    for (u32 i = 0; i < clothCount; ++i) {
        Packed p{};
        Expanded x;
        if (!ReadPacked(&c, i, &p) || !Expand(i, p, &x))
            return false;
        Write(p, x, &o);
        if ((u64)out->Count() - start - 8 > MODEL_CHUNK_MAX_BYTES)
            return Refuse(i, "the expanded cloth section is larger than a chunk");
    }
    // The records have no sizes of their own, so leftover bytes mean that the count and the data
    // disagree.
    if (c.at != c.end) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "MdlDecompCloth: %u bytes after the last cloth record",
                         (u32)(c.end - c.at));
        return false;
    }
    o.Set32(start, out->Count() - start - 8);
    return true;
}

// Accepts a mesh only if each of the first lockCount vertices is used by a triangle and every edge
// hangs on a locked vertex through other edges.
bool MdlClothValidate(u32 vertexCount, u32 indexCount, const u16* indices, u32 lockCount) {
    if (!indexCount || indexCount % 3 || !lockCount) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth mesh of %u indices and %u locked vertices refused",
                         indexCount, lockCount);
        return false;
    }
    // Must come before the loops below, which use the indices as subscripts.
    for (u32 i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth index %u is past %u vertices", indices[i],
                             vertexCount);
            return false;
        }
    if (lockCount > vertexCount)
        return false;  // a locked vertex no triangle can use
    std::vector<u8> used(vertexCount, 0);
    for (u32 i = 0; i < indexCount; ++i)
        used[indices[i]] = 1;
    for (u32 i = 0; i < lockCount; ++i)
        if (!used[i])
            return false;
    // Distinct edges in order of first use, each linked into both its vertices' lists.
    std::vector<std::pair<u16, u16>> edges;
    std::unordered_set<u32> seen;
    // For each vertex, the vertices it shares an edge with. The walk below follows these lists.
    std::vector<std::vector<u16>> next(vertexCount);
    for (u32 t = 0; t < indexCount; t += 3)
        for (u32 e = 0; e < 3; ++e) {
            u16 a = indices[t + e], b = indices[t + (e + 1) % 3];
            if (a > b)
                std::swap(a, b);
            if (a == b || !seen.insert((u32)a << 16 | b).second)
                continue;
            edges.push_back({a, b});
            next[a].push_back(b);
            next[b].push_back(a);
        }
    // An edge is reached when the walk from the locked vertices reaches either end.
    std::vector<u8> reached(vertexCount, 0);
    std::vector<u16> stack;
    // All locked vertices start the walk together, so a piece needs a link to just one of them.
    for (u32 i = 0; i < lockCount; ++i) {
        reached[i] = 1;
        stack.push_back((u16)i);
    }
    while (!stack.empty()) {
        const u16 at = stack.back();
        stack.pop_back();
        for (u16 to : next[at])
            if (!reached[to]) {
                // Marked when pushed and not when popped, so a vertex enters the stack at most
                // once.
                reached[to] = 1;
                stack.push_back(to);
            }
    }
    // With vertex 0 locked and triangles (0, 1, 2) and (3, 4, 5), the walk reaches 1 and 2 but
    // never 3, so edge (3, 4) is refused. A vertex without any edge does not matter here.
    for (const auto& [a, b] : edges)
        if (!reached[a] && !reached[b]) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Cloth edge (%u, %u) is not connected to a locked vertex.",
                             (u32)a, (u32)b);
            return false;
        }
    return true;
}
