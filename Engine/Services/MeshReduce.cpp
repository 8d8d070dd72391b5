#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "Engine/Services/Services.h"
#include "Base/Rtl/RtlLog.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct V3 {
    float x, y, z;
};
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// MathFastSqrt's own answers, read back once a reduction into its table, so
// the hot loops get the same bits without a call each time.
class CFastSqrt {
public:
    CFastSqrt() {
        // Inputs below 2^-126 leave the exponent term at 63 << 23.
        for (u32 i = 0; i < 256; ++i)
            m_table[i] = std::bit_cast<u32>(MathFastSqrt(std::bit_cast<float>(i << 16))) - (63u << 23);
    }
    float operator()(float x) const {
        const u32 bits = std::bit_cast<u32>(x);
        return std::bit_cast<float>(m_table[(bits >> 16) & 0xff] + (((bits >> 24) + 63) << 23));
    }

private:
    u32 m_table[256];
};
V3 Normalise(const V3& a) {
    const float len = std::sqrt(Dot(a, a));
    return len > 0 ? V3{a.x / len, a.y / len, a.z / len} : V3{0, 0, 0};
}

// a², ab, ac, ad, b², bc, bd, c², cd, d², then the weight.
struct Quadric {
    float q[10] = {};
    float weight = 0;

    static Quadric Plane(const V3& n, float d, float weight) {
        Quadric r;
        const float p[4] = {n.x, n.y, n.z, d};
        u32 at = 0;
        for (u32 i = 0; i < 4; ++i)
            for (u32 j = i; j < 4; ++j)
                r.q[at++] = p[i] * p[j] * weight;
        r.weight = weight;
        return r;
    }
    void Add(const Quadric& o) {
        for (u32 i = 0; i < 10; ++i)
            q[i] += o.q[i];
        weight += o.weight;
    }
    void Scale(float s) {
        for (float& v : q)
            v *= s;
    }
    float Error(const V3& p, const CFastSqrt& fastSqrt) const {
        if (!(weight > 0))
            return 0;  // only degenerate triangles around: nothing to measure
        const float e = q[0] * p.x * p.x + 2 * q[1] * p.x * p.y + 2 * q[2] * p.x * p.z + 2 * q[3] * p.x +
                        q[4] * p.y * p.y + 2 * q[5] * p.y * p.z + 2 * q[6] * p.y + q[7] * p.z * p.z +
                        2 * q[8] * p.z + q[9];
        return fastSqrt(std::fabs(e) / weight);
    }
};

// {w, w·u, w·v, w·(u² + v²)}
struct TexQuadric {
    float w = 0, wu = 0, wv = 0, wuv = 0;
    void Add(const TexQuadric& o) {
        w += o.w;
        wu += o.wu;
        wv += o.wv;
        wuv += o.wuv;
    }
    float Cost(float u, float v, const CFastSqrt& fastSqrt) const {
        if (!(w > 0))
            return 0;
        const float inner = (w * (u * u + v * v) - 2 * (u * wu + v * wv) + wuv) / w;
        const float r = inner > 0 ? fastSqrt(inner) : 0;
        return fastSqrt(w * r * 1.4142135f / 6.2831855f);
    }
};

struct Edge {
    u8 flags = 0;  // 2 border, 4 seam
    u16 collapse = 0;
    float priority = kInf;
    u32 key = 0;
    u32 heap = 0;  // place in the queue, or kNotQueued
};
constexpr u32 kNotQueued = 0xFFFFFFFF;

u32 EdgeKey(u32 a, u32 b) { return a > b ? (a << 16) | b : (b << 16) | a; }

// The edges by key (open addressing with linear probing over a table of ids;
// erasing shifts later entries back, so no tombstones pile up), and a queue
// of them by priority, then key, which knows each edge's place: an edge whose
// cost changes moves within it instead of leaving a stale entry behind.
class CEdgeTable {
public:
    static constexpr u32 kEmpty = 0xFFFFFFFF;  // no edge joins vertex 65535 to itself

    void Reserve(u32 edges) {
        Resize(std::max(edges + edges / 2, 16u));
        m_edges.clear();
        m_edges.reserve(edges);
        m_free.clear();
        m_heap.clear();
    }
    // The edge, created (not queued) when it is new.
    Edge& operator[](u32 key) {
        u32 at = Home(key);
        while (m_slots[at].key != key && m_slots[at].key != kEmpty)
            at = (at + 1) & m_mask;
        if (m_slots[at].key == key)
            return m_edges[m_slots[at].id];
        if (4 * (m_count + 1) > 3 * (m_mask + 1)) {
            Grow();
            return (*this)[key];
        }
        u32 id;
        if (!m_free.empty()) {
            id = m_free.back();
            m_free.pop_back();
            m_edges[id] = Edge{};
        } else {
            id = (u32)m_edges.size();
            m_edges.emplace_back();
        }
        m_edges[id].key = key;
        m_edges[id].heap = kNotQueued;
        ++m_count;
        m_slots[at] = {key, id};
        return m_edges[id];
    }
    Edge* Find(u32 key) {
        for (u32 at = Home(key);; at = (at + 1) & m_mask) {
            if (m_slots[at].key == key)
                return &m_edges[m_slots[at].id];
            if (m_slots[at].key == kEmpty)
                return nullptr;
        }
    }
    void Erase(u32 key) {
        u32 at = Home(key);
        while (m_slots[at].key != key) {
            if (m_slots[at].key == kEmpty)
                return;
            at = (at + 1) & m_mask;
        }
        const u32 id = m_slots[at].id;
        Unqueue(id);
        m_free.push_back(id);
        FreeSlot(at);
    }
    // The edge under from (which must be there) takes the key to (which must
    // not), keeping its record and its place in the queue: cheaper than
    // erasing one edge and making another.
    void Rekey(u32 from, u32 to) {
        u32 at = Home(from);
        while (m_slots[at].key != from)
            at = (at + 1) & m_mask;
        const u32 id = m_slots[at].id;
        FreeSlot(at);
        at = Home(to);
        while (m_slots[at].key != kEmpty)
            at = (at + 1) & m_mask;
        m_slots[at] = {to, id};
        ++m_count;
        Edge& e = m_edges[id];
        e.key = to;
        if (e.heap != kNotQueued)
            SiftDown(SiftUp(e.heap));  // the key breaks ties
    }
    // Every edge in the order made; only while none was erased, since an
    // erased edge's record stays behind for reuse.
    template <class F>
    void ForEachEdge(F f) {
        for (Edge& e : m_edges)
            f(e);
    }

    // Every edge into the queue at once.
    void QueueAll() {
        m_heap.clear();
        for (const Slot& s : m_slots)
            if (s.key != kEmpty)
                m_heap.push_back({m_edges[s.id].priority, s.id});
        for (u32 i = 0; i < (u32)m_heap.size(); ++i)
            m_edges[m_heap[i].id].heap = i;
        for (u32 i = (m_heap.size() + kArity - 2) / kArity; i-- > 0;)  // every node with a child
            SiftDown(i);
    }
    // Into the queue, or to its new place after its priority changed.
    void Queue(Edge& e) {
        const u32 id = (u32)(&e - m_edges.data());
        if (e.heap == kNotQueued) {
            e.heap = (u32)m_heap.size();
            m_heap.push_back({e.priority, id});
            SiftUp(e.heap);
        } else {
            // A rise only moves it down, a fall only up: the other way's
            // neighbours need not be read (the key stays, so ties cannot turn).
            const bool rises = e.priority > m_heap[e.heap].priority;
            m_heap[e.heap].priority = e.priority;
            if (rises)
                SiftDown(e.heap);
            else
                SiftUp(e.heap);
        }
    }
    void Unqueue(u32 id) {
        const u32 at = m_edges[id].heap;
        if (at == kNotQueued)
            return;
        m_edges[id].heap = kNotQueued;
        const HeapEntry last = m_heap.back();
        m_heap.pop_back();
        if (at == m_heap.size())
            return;
        Place(at, last);
        SiftDown(SiftUp(at));
    }
    Edge* Top() { return m_heap.empty() ? nullptr : &m_edges[m_heap[0].id]; }
    u32 IdOf(const Edge& e) const { return (u32)(&e - m_edges.data()); }
    const Edge& ById(u32 id) const { return m_edges[id]; }
    void Prefetch(u32 key) const { __builtin_prefetch(&m_slots[Home(key)]); }
    void PrefetchEdge(u32 key) const {
        const Slot& s = m_slots[Home(key)];
        if (s.key == key)
            __builtin_prefetch(&m_edges[s.id]);
    }
    void PrefetchQueued(u32 key) {
        const Slot& s = m_slots[Home(key)];
        if (s.key == key && m_edges[s.id].heap != kNotQueued)
            __builtin_prefetch(&m_heap[m_edges[s.id].heap]);
    }

private:
    // Fibonacci hashing: the product's top bits mix both vertex indices.
    u32 Home(u32 key) const { return (key * 0x9E3779B1u) >> m_shift; }
    void Resize(u32 least) {
        const u32 slots = std::bit_ceil(least);
        m_mask = slots - 1;
        m_shift = 32 - (u32)std::countr_zero(slots);
        m_count = 0;
        m_slots.assign(slots, Slot{kEmpty, 0});
    }
    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        Resize(2 * (m_mask + 1));
        for (const Slot& s : old) {
            if (s.key == kEmpty)
                continue;
            u32 at = Home(s.key);
            while (m_slots[at].key != kEmpty)
                at = (at + 1) & m_mask;
            m_slots[at] = s;
            ++m_count;
        }
    }
    // The queue holds each edge's priority itself, so that sifting compares
    // neighbouring entries instead of chasing edges; keys are read only to
    // break ties.
    struct HeapEntry {
        float priority;
        u32 id;
    };
    // The heap's array, placed so that each node's children share one cache
    // line: a step down reads one line, not two.
    class CHeapArray {
    public:
        void clear() { m_size = 0; }
        bool empty() const { return !m_size; }
        u32 size() const { return m_size; }
        HeapEntry& operator[](u32 i) { return m_at[i]; }
        const HeapEntry& back() const { return m_at[m_size - 1]; }
        void pop_back() { --m_size; }
        void push_back(const HeapEntry& e) {
            if (m_off + m_size == m_buf.size()) {
                std::vector<HeapEntry> grown(std::max<std::size_t>(2 * m_buf.size(), 64));
                // Child 1 lands on a 64-byte boundary.
                const std::uintptr_t child1 = reinterpret_cast<std::uintptr_t>(grown.data() + 1);
                const u32 off = (u32)(((64 - (child1 & 63)) & 63) / sizeof(HeapEntry));
                std::copy_n(m_at, m_size, grown.data() + off);
                m_buf = std::move(grown);
                m_off = off;
                m_at = m_buf.data() + off;
            }
            m_at[m_size++] = e;
        }

    private:
        std::vector<HeapEntry> m_buf;
        HeapEntry* m_at = nullptr;
        u32 m_off = 0, m_size = 0;
    };
    // Eight children a node, one cache line: a third of the depth of a binary
    // heap. The order is total (priority, then key), so the shape of the heap
    // never changes which edge comes first.
    static constexpr u32 kArity = 64 / sizeof(HeapEntry);
    bool Before(const HeapEntry& x, const HeapEntry& y) const {
        return x.priority != y.priority ? x.priority < y.priority : m_edges[x.id].key < m_edges[y.id].key;
    }
    void Place(u32 at, const HeapEntry& entry) {
        m_heap[at] = entry;
        m_edges[entry.id].heap = at;
    }
    u32 SiftUp(u32 at) {
        const HeapEntry id = m_heap[at];
        while (at > 0) {
            const u32 parent = (at - 1) / kArity;
            if (!Before(id, m_heap[parent]))
                break;
            Place(at, m_heap[parent]);
            at = parent;
        }
        Place(at, id);
        return at;
    }
    void FreeSlot(u32 at) {
        // Pull back each later entry of the run that may stand in the hole.
        for (u32 next = (at + 1) & m_mask; m_slots[next].key != kEmpty; next = (next + 1) & m_mask) {
            const u32 home = Home(m_slots[next].key);
            if (((next - home) & m_mask) >= ((next - at) & m_mask)) {
                m_slots[at] = m_slots[next];
                at = next;
            }
        }
        m_slots[at].key = kEmpty;
        --m_count;
    }
    void SiftDown(u32 at) {
        const HeapEntry id = m_heap[at];
        const u32 n = (u32)m_heap.size();
        for (;;) {
            const u32 first = kArity * at + 1;
            if (first >= n)
                break;
            u32 child = first;
            for (u32 c = first + 1; c < std::min(first + kArity, n); ++c)
                if (Before(m_heap[c], m_heap[child]))
                    child = c;
            if (!Before(m_heap[child], id))
                break;
            Place(at, m_heap[child]);
            at = child;
        }
        Place(at, id);
    }

    u32 m_mask = 0;
    u32 m_shift = 32;
    u32 m_count = 0;
    struct Slot {
        u32 key, id;
    };
    std::vector<Slot> m_slots;
    std::vector<Edge> m_edges;  // by id; ids of erased edges are reused
    std::vector<u32> m_free;
    CHeapArray m_heap;
};

// By vertex, the triangles that used it, in the order they came, in one
// pool: the lists start out side by side in vertex order, and a list that
// outgrows its room moves to the pool's end with twice the room.
class CTriLists {
public:
    void Init(const std::vector<u32>& counts) {
        m_lists.resize(counts.size());
        u32 at = 0;
        for (std::size_t v = 0; v < counts.size(); ++v) {
            m_lists[v] = {at, 0, counts[v]};
            at += counts[v];
        }
        m_pool.assign(at, 0);
    }
    std::span<const u32> operator[](u32 v) const { return {m_pool.data() + m_lists[v].at, m_lists[v].count}; }
    // Room for n in all; spans taken before may dangle after.
    void Reserve(u32 v, u32 n) {
        List& l = m_lists[v];
        if (n <= l.room)
            return;
        const u32 at = (u32)m_pool.size(), room = std::max(n, 2 * l.room);
        m_pool.resize((std::size_t)at + room);
        std::copy_n(m_pool.begin() + l.at, l.count, m_pool.begin() + at);
        l.at = at;
        l.room = room;
    }
    // After Reserve: never moves the list.
    void PushReserved(u32 v, u32 t) { m_pool[m_lists[v].at + m_lists[v].count++] = t; }
    template <class F>
    void EraseIf(u32 v, F drop) {
        List& l = m_lists[v];
        u32* const begin = m_pool.data() + l.at;
        l.count = (u32)(std::remove_if(begin, begin + l.count, drop) - begin);
    }
    void Clear(u32 v) { m_lists[v].count = 0; }
    void Prefetch(u32 v) const {
        __builtin_prefetch(&m_lists[v]);
        __builtin_prefetch(m_pool.data() + m_lists[v].at);
    }

private:
    struct List {
        u32 at, count, room;
    };
    std::vector<List> m_lists;
    std::vector<u32> m_pool;
};

// One reduction: all scratch state lives here, so reductions may run on any thread.
// Vertex state is kept in arrays by kind, so each loop touches only what it reads.
class CMeshReduce {
public:
    void Build(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, const MeshAdjacency& adj,
               float borderWeight, float seamWeight);
    void LockVertices(u32 count, const u16* indices);
    void ReduceToError(float maxError) { Reduce(maxError, 0, false); }
    void ReduceByCount(u32 collapses) { Reduce(0, collapses, true); }
    void GetIndices(TGrowArray<u16>* out) const {
        for (const Tri& t : m_tri)
            if (t.alive)
                out->Append(t.c.data(), 3);
    }

private:
    enum : u8 { kRemoved = 1, kGrouped = 4, kSpare = 8 };
    struct Uv {
        float u, v;
    };

    bool Uses(u32 t, u32 v) const {
        const Tri& x = m_tri[t];
        return x.alive && (x.c[0] == v || x.c[1] == v || x.c[2] == v);
    }
    // The keys of v's edges, each once, in the order its triangles give them.
    void Edges(u32 v, std::vector<u32>* keys);
    Edge& UpdateCost(Edge& e);
    bool FoldsOrStretches(u32 removed, u32 kept);
    bool Removed(u32 v) const { return m_state[v] & kRemoved; }
    float TexArea(const u16 c[3]) const;
    V3 Pos(u32 v) const { return m_pos[v]; }
    void KillTriangle(u32 t);
    void Merge(u32 r, u32 k);
    void Reduce(float maxError, u32 collapses, bool byCount);
    // The vertices at v's position: its group, or v alone (held in *single).
    std::span<const u16> Members(u32 v, u16* single) const {
        if (m_state[v] & kGrouped)
            return m_groups[(u32)m_group[v]];
        *single = (u16)v;
        return {single, 1};
    }

    void Reshape(u32 t) {
        Tri& s = m_tri[t];
        const std::array<u16, 3>& c = s.c;
        s.cross = Cross(Sub(Pos(c[1]), Pos(c[0])), Sub(Pos(c[2]), Pos(c[0])));
        s.length = m_sqrt(Dot(s.cross, s.cross));
        s.tex = TexArea(c.data());
    }

    CFastSqrt m_sqrt;
    bool m_hasTex = false;
    std::vector<V3> m_pos;
    std::vector<Uv> m_uv;
    std::vector<u8> m_state;
    std::vector<i32> m_group;  // into m_groups, or -1
    // What pricing an edge reads of each end, in one cache line: a collapse
    // lands anywhere in the mesh, so each end costs one miss, not several.
    struct alignas(64) VertexCost {
        Quadric quadric;
        V3 pos;
        bool held = false;
    };
    std::vector<VertexCost> m_cost;
    std::vector<TexQuadric> m_tex;
    // By vertex: the live triangles using it, in the order they came (one
    // with the vertex twice may stand there twice). A dead triangle leaves
    // its corners' lists at once, so the tests never step over it.
    CTriLists m_tris;
    // Corners and life, then what the fold test needs of the triangle as it
    // stands: its corners' cross product, that product's fast length, and its
    // texture area (positions never move, so these change only when a corner
    // does). Every test reads both halves, and a collapse lands anywhere in
    // the mesh, so one record is one miss instead of two.
    struct alignas(32) Tri {
        std::array<u16, 3> c;
        u16 alive;
        V3 cross;
        float length, tex;
    };
    std::vector<Tri> m_tri;
    std::vector<std::vector<u16>> m_groups;
    CEdgeTable m_edges;
    std::vector<u32> m_seen;  // scratch of FoldsOrStretches
    std::vector<u32> m_keys;  // scratch of Merge
    std::vector<u32> m_doomed;  // scratch of Merge
    std::vector<u32> m_mark;  // by vertex: m_markNow when Edges has taken it
    u32 m_markNow = 0;
};

void CMeshReduce::Build(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices,
                        const MeshAdjacency& adj, float borderWeight, float seamWeight) {
    m_hasTex = vertices.texCoordOffset != 0;
    m_pos.resize(vertices.count);
    m_uv.assign(vertices.count, Uv{0, 0});
    m_state.assign(vertices.count, 0);
    m_mark.assign(vertices.count, 0);
    m_group.assign(vertices.count, -1);
    m_cost.assign(vertices.count, VertexCost{});
    m_tex.assign(vertices.count, TexQuadric{});
    const u8* bytes = static_cast<const u8*>(vertices.data);
    for (u32 i = 0; i < vertices.count; ++i) {
        const u8* rec = bytes + (size_t)i * vertices.vertexSize;
        std::memcpy(&m_pos[i], rec, sizeof(V3));
        m_cost[i].pos = m_pos[i];
        if (m_hasTex) {
            std::memcpy(&m_uv[i].u, rec + vertices.texCoordOffset, sizeof(float));
            std::memcpy(&m_uv[i].v, rec + vertices.texCoordOffset + 4, sizeof(float));
        }
    }
    for (u32 at = 0; at < adj.groups.Count();) {
        const u32 n = adj.groups[at++];
        std::vector<u16> members(adj.groups.Ptr() + at, adj.groups.Ptr() + at + n);
        at += n;
        for (u16 v : members) {
            m_group[v] = (i32)m_groups.size();
            m_state[v] |= kGrouped;
        }
        m_groups.push_back(std::move(members));
    }

    const u32 tris = indexCount / 3;
    m_edges.Reserve(indexCount / 2);  // a closed mesh has half as many edges as corners
    m_tri.resize(tris);
    {
        std::vector<u32> uses(vertices.count, 0);
        for (u32 i = 0; i < indexCount; ++i)
            ++uses[indices[i]];
        m_tris.Init(uses);
        for (u32 v = 0; v < vertices.count; ++v)
            if (!uses[v])
                m_state[v] |= kSpare;
    }
    std::vector<V3> normals(tris);
    std::vector<float> areas(tris);
    // By corner: the id of the edge to the next corner (ids stay put while
    // nothing is erased), so the border pass needs no second look-up.
    std::vector<u32> cornerEdge(indexCount, CEdgeTable::kEmpty);
    for (u32 t = 0; t < tris; ++t) {
        m_tri[t].alive = 1;
        for (u32 k = 0; k < 3; ++k) {
            m_tri[t].c[k] = indices[3 * t + k];
            m_tris.PushReserved(indices[3 * t + k], t);
        }
        for (u32 k = 0; k < 3; ++k) {
            if (indices[3 * t + k] == indices[3 * t + (k + 1) % 3])
                continue;  // a triangle with two equal corners has no edge there
            Edge& e = m_edges[EdgeKey(indices[3 * t + k], indices[3 * t + (k + 1) % 3])];
            cornerEdge[3 * t + k] = m_edges.IdOf(e);
            if (adj.byPosition[3 * t + k] == -1)
                e.flags |= 2;
            if (adj.byIndex[3 * t + k] != adj.byPosition[3 * t + k])
                e.flags |= 4;
        }
        const V3 p0 = Pos(indices[3 * t]), p1 = Pos(indices[3 * t + 1]), p2 = Pos(indices[3 * t + 2]);
        const V3 c = Cross(Sub(p1, p0), Sub(p2, p0));
        normals[t] = Normalise(c);
        areas[t] = 0.5f * std::sqrt(Dot(c, c));
        const Quadric plane = Quadric::Plane(normals[t], -Dot(normals[t], p0), areas[t]);
        for (u32 k = 0; k < 3; ++k)
            m_cost[indices[3 * t + k]].quadric.Add(plane);
    }
    for (u32 t = 0; t < tris; ++t)
        Reshape(t);
    if (m_hasTex) {
        for (u32 v = 0; v < vertices.count; ++v) {
            const float w = m_cost[v].quadric.weight, u = m_uv[v].u, vv = m_uv[v].v;
            m_tex[v] = {w, w * u, w * vv, w * (u * u + vv * vv)};
        }
    }
    // Borders and seams hold their place through planes standing on the edge.
    for (u32 t = 0; t < tris; ++t) {
        for (u32 k = 0; k < 3; ++k) {
            const u32 a = indices[3 * t + k], b = indices[3 * t + (k + 1) % 3];
            if (a == b)
                continue;
            const Edge& e = m_edges.ById(cornerEdge[3 * t + k]);
            if (!(e.flags & 6))
                continue;
            const V3 m = Normalise(Cross(normals[t], Sub(Pos(b), Pos(a))));
            Quadric q = Quadric::Plane(m, -Dot(m, Pos(a)), areas[t]);
            q.Scale(((e.flags & 2) ? borderWeight : 0.0f) + ((e.flags & 4) ? seamWeight : 0.0f));
            m_cost[a].quadric.Add(q);
            m_cost[b].quadric.Add(q);
        }
    }
    // Coincident vertices carry one shared error.
    for (const std::vector<u16>& members : m_groups) {
        Quadric q;
        TexQuadric u;
        for (u16 v : members) {
            q.Add(m_cost[v].quadric);
            u.Add(m_tex[v]);
        }
        for (u16 v : members) {
            m_cost[v].quadric = q;
            m_tex[v] = u;
        }
    }
}

// A vertex whose coincident copy is locked moves with it, so it is held too.
void CMeshReduce::LockVertices(u32 count, const u16* indices) {
    u16 single;
    for (u32 i = 0; i < count; ++i)
        for (u16 m : Members(indices[i], &single))
            m_cost[m].held = true;
}

void CMeshReduce::Edges(u32 v, std::vector<u32>* keys) {
    keys->clear();
    const u32 mark = ++m_markNow;
    m_mark[v] = mark;
    for (u32 t : m_tris[v])
        for (u16 n : m_tri[t].c)
            if (m_mark[n] != mark) {
                m_mark[n] = mark;
                keys->push_back(EdgeKey(v, n));
            }
}

float CMeshReduce::TexArea(const u16 c[3]) const {
    if (!m_hasTex)
        return 0;
    const Uv &a = m_uv[c[0]], &b = m_uv[c[1]], &d = m_uv[c[2]];
    const float ex = d.u - a.u, ey = d.v - a.v;
    const float len = std::sqrt(ex * ex + ey * ey);
    if (!(len > 0))
        return 0;
    const float dist = std::fabs((b.u - a.u) * ey - (b.v - a.v) * ex) / len;
    return 0.5f * len * dist;
}

bool CMeshReduce::FoldsOrStretches(u32 removed, u32 kept) {
    float oldArea = 0, oldTex = 0, newTex = 0;
    m_seen.clear();
    const V3 keptPos = Pos(kept);
    for (u32 t : m_tris[removed]) {
        const Tri& tri = m_tri[t];
        const bool h0 = tri.c[0] == removed, h1 = tri.c[1] == removed, h2 = tri.c[2] == removed;
        // A live triangle is listed once for each of its corners at the
        // vertex, so only one with the vertex twice can come again.
        if (h0 + h1 + h2 > 1) {
            if (std::find(m_seen.begin(), m_seen.end(), t) != m_seen.end())
                continue;
            m_seen.push_back(t);
        }
        oldArea += tri.length;
        oldTex += tri.tex;
        const u16 c[3] = {h0 ? (u16)kept : tri.c[0], h1 ? (u16)kept : tri.c[1], h2 ? (u16)kept : tri.c[2]};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            continue;
        const V3 p0 = h0 ? keptPos : Pos(c[0]), p1 = h1 ? keptPos : Pos(c[1]), p2 = h2 ? keptPos : Pos(c[2]);
        const V3 after = Cross(Sub(p1, p0), Sub(p2, p0));
        if (m_sqrt(Dot(after, after)) < 0.001f && oldArea >= 0.001f)
            return true;
        if (Dot(tri.cross, after) < 0.001f)
            return true;
        if (m_hasTex)
            newTex += TexArea(c);
    }
    return 0.6f * oldTex > newTex;
}

Edge& CMeshReduce::UpdateCost(Edge& e) {
    const u32 key = e.key;
    const u32 a = key & 0xFFFF, b = key >> 16;
    const VertexCost &va = m_cost[a], &vb = m_cost[b];
    Quadric q = va.quadric;
    q.Add(vb.quadric);
    const float area = q.weight;
    const float e0 = va.held ? kInf : q.Error(vb.pos, m_sqrt) * area;
    const float e1 = vb.held ? kInf : q.Error(va.pos, m_sqrt) * area;
    float w = 0, t0 = 0, t1 = 0;  // without texture coordinates every texture quadric is zero
    if (m_hasTex) {
        TexQuadric u = m_tex[a];
        u.Add(m_tex[b]);
        w = u.w;
        t0 = u.Cost(m_uv[b].u, m_uv[b].v, m_sqrt) * w;
        t1 = u.Cost(m_uv[a].u, m_uv[a].v, m_sqrt) * w;
    }
    const float total = w + area;
    const float c0 = total > 0 ? (t0 + e0) / total : (e0 == kInf ? kInf : 0.0f);
    const float c1 = total > 0 ? (t1 + e1) / total : (e1 == kInf ? kInf : 0.0f);
    u32 removed, kept;
    float cost;
    if (c1 > c0) {
        removed = a, kept = b, cost = c0;
    } else {
        removed = b, kept = a, cost = c1;
    }
    if (!(cost == cost))
        cost = kInf;  // non-finite positions never collapse
    if (cost != kInf) {
        bool fails = FoldsOrStretches(removed, kept);
        u16 single;
        for (u16 m : Members(removed, &single))
            if (!fails && m != removed)
                fails = FoldsOrStretches(m, kept);
        if (fails)
            cost *= 4;
    }
    e.collapse = (u16)removed;
    e.priority = cost;
    return e;
}

void CMeshReduce::KillTriangle(u32 t) {
    m_tri[t].alive = 0;
    const std::array<u16, 3> c = m_tri[t].c;
    for (u32 k = 0; k < 3; ++k)
        m_tris.EraseIf(c[k], [t](u32 s) { return s == t; });
    for (u32 k = 0; k < 3; ++k) {
        const u32 key = EdgeKey(c[k], c[(k + 1) % 3]);
        bool used = false;
        for (u32 s : m_tris[c[k]])
            if (Uses(s, c[k]) && Uses(s, c[(k + 1) % 3])) {
                used = true;
                break;
            }
        if (!used)
            m_edges.Erase(key);
    }
}

void CMeshReduce::Merge(u32 r, u32 k) {
    // A triangle holding both would have two equal corners: it draws nothing.
    // (Killing one takes it off r's list, so they are gathered first.)
    std::vector<u32>& doomed = m_doomed;
    doomed.clear();
    for (u32 t : m_tris[r])
        if (Uses(t, k) && std::find(doomed.begin(), doomed.end(), t) == doomed.end())
            doomed.push_back(t);
    for (u32 t : doomed)
        KillTriangle(t);
    std::vector<u32>& keys = m_keys;
    // r's edges become k's: one to a vertex that k has no edge with yet
    // carries on under the new key, the others go.
    Edges(r, &keys);
    for (u32 key : keys) {
        m_edges.Prefetch(key);
        m_edges.Prefetch(EdgeKey(k, (key & 0xFFFF) == r ? key >> 16 : key & 0xFFFF));
    }
    for (u32 key : keys) {
        const u32 n = (key & 0xFFFF) == r ? key >> 16 : key & 0xFFFF;
        if (n != k && !m_edges.Find(EdgeKey(k, n)))
            m_edges.Rekey(key, EdgeKey(k, n));
        else
            m_edges.Erase(key);
    }
    m_tris.Reserve(k, (u32)m_tris[k].size() + (u32)m_tris[r].size());
    for (u32 t : m_tris[r]) {
        if (!Uses(t, r))
            continue;
        for (u16& corner : m_tri[t].c)
            if (corner == r)
                corner = (u16)k;
        Reshape(t);
        m_tris.PushReserved(k, t);
    }
    m_tris.Clear(r);
    m_state[r] |= kRemoved;
    m_cost[k].quadric.Add(m_cost[r].quadric);
    m_tex[k].Add(m_tex[r]);
    Edges(k, &keys);
    // The re-pricing below reads each neighbour's error, position and
    // triangles, and each edge's slot: ask for them all at once so that the
    // misses overlap instead of coming one after another.
    for (u32 key : keys) {
        const u32 n = (key & 0xFFFF) == k ? key >> 16 : key & 0xFFFF;
        __builtin_prefetch(&m_cost[n]);
        m_tris.Prefetch(n);
        m_edges.Prefetch(key);
    }
    // Then, a step further, the neighbours' triangles (the fold test's) and edges.
    for (u32 key : keys) {
        const u32 n = (key & 0xFFFF) == k ? key >> 16 : key & 0xFFFF;
        for (u32 t : m_tris[n])
            __builtin_prefetch(&m_tri[t]);
        m_edges.PrefetchEdge(key);
    }
    // And the edges' entries in the queue.
    for (u32 key : keys)
        m_edges.PrefetchQueued(key);
    for (u32 key : keys)
        m_edges.Queue(UpdateCost(m_edges[key]));  // new when a merge joined two vertices for the first time
}

void CMeshReduce::Reduce(float maxError, u32 collapses, bool byCount) {
    m_edges.ForEachEdge([this](Edge& e) { UpdateCost(e); });
    m_edges.QueueAll();
    u32 done = 0;
    u16 singleR, singleK;
    std::vector<std::pair<u16, u16>> coincident;
    while (Edge* const top = m_edges.Top()) {
        if (byCount ? done >= collapses : !(top->priority < maxError))
            break;
        if (top->priority == kInf)
            break;
        Edge& taken = *top;
        const u32 key = taken.key;
        const u32 r = taken.collapse, k = (key & 0xFFFF) == r ? key >> 16 : key & 0xFFFF;
        const std::span<const u16> removedSide = Members(r, &singleR);
        const std::span<const u16> keptSide = Members(k, &singleK);

        // Coincident copies collapse together, at the price of the dearest.
        coincident.clear();
        float dearest = taken.priority;
        if (removedSide.size() == 1 && keptSide.size() == 1) {
            coincident.push_back({(u16)r, (u16)k});  // the taken edge alone
        } else {
            for (u16 a : removedSide)
                for (u16 b : keptSide) {
                    const Edge* e = m_edges.Find(EdgeKey(a, b));
                    if (!e)
                        continue;
                    coincident.push_back({a, b});
                    dearest = std::max(dearest, e->priority);
                }
        }
        if (dearest > taken.priority) {
            taken.priority = dearest;
            m_edges.Queue(taken);
            continue;
        }
        m_edges.Unqueue(m_edges.IdOf(taken));
        for (auto [a, b] : coincident) {
            if (Removed(a) || Removed(b))
                continue;
            Merge(a, b);
        }
        // The other copies follow the copy with the nearest texture coordinate.
        for (u16 m : removedSide) {
            if (Removed(m) || m == k)
                continue;  // (both ends may be copies of one position)
            u32 best = k;
            float bestDist = kInf;
            for (u16 cand : keptSide) {
                // A copy no triangle drew may hold anything: never one to follow.
                if (Removed(cand) || cand == m || (m_state[cand] & kSpare))
                    continue;
                const float du = m_uv[m].u - m_uv[cand].u, dv = m_uv[m].v - m_uv[cand].v;
                const float d = du * du + dv * dv;
                if (d < bestDist || (cand == k && d <= bestDist)) {
                    bestDist = d;
                    best = cand;
                }
            }
            Merge(m, best);
        }
        ++done;
    }
}

bool Refuse(const char* what) {
    LogMsgA(LOG_ERROR, "MeshReduce: mesh refused: %s", what);
    return false;
}

bool Validate(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, u32 lockCount,
              const u16* locked, const MeshAdjacency* adj) {
    if (vertices.vertexSize < 12 || !vertices.count || !vertices.data || vertices.count > 65535)
        return Refuse("no vertices, more than 65535, or a vertex size below a position");
    if (vertices.texCoordOffset && (vertices.texCoordOffset < 12 || vertices.texCoordOffset + 8 > vertices.vertexSize))
        return Refuse("texture coordinates outside the vertex");
    if (!indexCount || !indices || indexCount % 3)
        return Refuse("index count is 0 or not a multiple of 3");
    for (u32 i = 0; i < indexCount; ++i)
        if (indices[i] >= vertices.count)
            return Refuse("index past the vertex count");
    if (lockCount && !locked)
        return Refuse("no locked list");
    for (u32 i = 0; i < lockCount; ++i)
        if (locked[i] >= vertices.count)
            return Refuse("locked vertex past the vertex count");
    if (!adj || adj->byIndex.Count() != indexCount || adj->byPosition.Count() != indexCount)
        return Refuse("adjacency does not match the indices");
    const i32 tris = (i32)(indexCount / 3);
    for (u32 i = 0; i < indexCount; ++i)
        if (adj->byIndex[i] < -1 || adj->byIndex[i] >= tris || adj->byPosition[i] < -1 || adj->byPosition[i] >= tris)
            return Refuse("adjacency names a triangle that does not exist");
    std::vector<u8> grouped(vertices.count, 0);
    for (u32 at = 0; at < adj->groups.Count();) {
        const u32 n = adj->groups[at++];
        if (n < 2 || n > adj->groups.Count() - at)
            return Refuse("adjacency group runs past its list");
        for (u32 j = 0; j < n; ++j, ++at) {
            const u16 v = adj->groups[at];
            if (v >= vertices.count || grouped[v]++)
                return Refuse("adjacency group names a vertex twice or past the vertex count");
        }
    }
    return true;
}

}  // namespace

bool MeshReduceToError(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, u32 lockCount,
                       const u16* locked, const MeshAdjacency* adjacency, float maxError, float borderWeight,
                       float seamWeight, TGrowArray<u16>* out) {
    if (!out || !Validate(vertices, indexCount, indices, lockCount, locked, adjacency))
        return false;
    CMeshReduce reduce;
    reduce.Build(vertices, indexCount, indices, *adjacency, borderWeight, seamWeight);
    reduce.LockVertices(lockCount, locked);
    reduce.ReduceToError(maxError);
    reduce.GetIndices(out);
    return true;
}

bool MeshReduceByCount(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, u32 lockCount,
                       const u16* locked, const MeshAdjacency* adjacency, u32 targetTriangles, float borderWeight,
                       float seamWeight, TGrowArray<u16>* out) {
    if (!out || !Validate(vertices, indexCount, indices, lockCount, locked, adjacency))
        return false;
    const u32 tris = indexCount / 3;
    CMeshReduce reduce;
    reduce.Build(vertices, indexCount, indices, *adjacency, borderWeight, seamWeight);
    reduce.LockVertices(lockCount, locked);
    reduce.ReduceByCount(tris > targetTriangles ? (tris - targetTriangles) >> 1 : 0);
    reduce.GetIndices(out);
    return true;
}
