#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Services/Services.h"
#include "Base/Rtl/RtlLog.h"

namespace {

constexpr u32 kMaxVertices = 65535;
constexpr u32 kNone = 0xFFFFFFFF;

// Bucket of x + y + z over ten weld distances; saturates so that huge or
// non-finite positions still get a key (NaN never welds anyway).
i32 BucketKey(float x, float y, float z, float width) {
    const double k = ((double)x + (double)y + (double)z) / (double)width;
    if (!(k == k))
        return 0;
    if (k >= (double)std::numeric_limits<i32>::max())
        return std::numeric_limits<i32>::max();
    if (k <= (double)std::numeric_limits<i32>::min())
        return std::numeric_limits<i32>::min();
    return (i32)k;
}

// Welded positions: an open-addressing table of bucket keys, each naming the
// bucket's first position node; a bucket's nodes chain in creation order, so
// the first close node found is the one made earliest.
class CWeld {
public:
    CWeld(u32 vertexCount, float weldDistance) : m_weldSq(weldDistance * weldDistance), m_width(10.0f * weldDistance) {
        const u32 slots = std::bit_ceil(std::max(2 * vertexCount, 16u));
        m_shift = 32 - (u32)std::countr_zero(slots);
        m_slots.assign(slots, Slot{});
        m_nodes.reserve(vertexCount);
    }
    // The node of this position: the earliest close enough, else a new one.
    u32 Weld(const float p[3]) {
        const i32 k = BucketKey(p[0], p[1], p[2], m_width);
        for (i64 b = (i64)k - 1; b <= (i64)k + 1; ++b) {
            if (b < std::numeric_limits<i32>::min() || b > std::numeric_limits<i32>::max())
                continue;
            for (u32 n = m_slots[Find((i32)b)].first; n != kNone; n = m_nodes[n].next) {
                const float dx = m_nodes[n].x - p[0], dy = m_nodes[n].y - p[1], dz = m_nodes[n].z - p[2];
                if (dx * dx + dy * dy + dz * dz <= m_weldSq)
                    return n;
            }
        }
        const u32 n = (u32)m_nodes.size();
        m_nodes.push_back({p[0], p[1], p[2], kNone});
        Slot& s = m_slots[Find(k)];
        if (s.first == kNone) {
            s.key = k;
            s.first = n;
        } else {
            m_nodes[s.last].next = n;
        }
        s.last = n;
        return n;
    }
    u32 Count() const { return (u32)m_nodes.size(); }

private:
    struct Node {
        float x, y, z;
        u32 next;  // the bucket's next node
    };
    struct Slot {
        i32 key = 0;
        u32 first = kNone, last = kNone;
    };
    // The key's slot, or the empty slot where it goes.
    u32 Find(i32 key) const {
        const u32 mask = (u32)m_slots.size() - 1;
        u32 at = ((u32)key * 0x9E3779B1u) >> m_shift;
        while (m_slots[at].first != kNone && m_slots[at].key != key)
            at = (at + 1) & mask;
        return at;
    }

    float m_weldSq, m_width;
    u32 m_shift = 0;
    std::vector<Slot> m_slots;
    std::vector<Node> m_nodes;
};

// The directed edges of the corners over some numbering of their ends (vertex
// indices or welded positions), listed by start in corner order; long lists
// are sorted by end, then corner, so that a look-up stays short on a fan.
class CDirectedEdges {
public:
    // id maps a vertex index to its number; null means the index itself.
    CDirectedEdges(u32 idCount, u32 indexCount, const u16* indices, const u32* id) : m_first(idCount + 1, 0) {
        for (u32 c = 0; c < indexCount; ++c)
            ++m_first[Id(indices[c], id) + 1];
        for (u32 i = 0; i < idCount; ++i)
            m_first[i + 1] += m_first[i];
        m_out.resize(indexCount);
        std::vector<u32> fill(m_first.begin(), m_first.end() - 1);
        for (u32 c = 0; c < indexCount; ++c) {
            const u32 next = c % 3 == 2 ? c - 2 : c + 1;
            m_out[fill[Id(indices[c], id)]++] = {Id(indices[next], id), c};
        }
        for (u32 i = 0; i < idCount; ++i) {
            Out* const from = m_out.data() + m_first[i];
            const u32 n = m_first[i + 1] - m_first[i];
            if (n > kShort) {
                std::sort(from, from + n, [](const Out& a, const Out& b) {
                    return a.to != b.to ? a.to < b.to : a.corner < b.corner;
                });
                for (u32 j = 1; j < n && !m_doubled; ++j)
                    m_doubled = from[j].to == from[j - 1].to;
            } else {
                for (u32 j = 1; j < n && !m_doubled; ++j)
                    for (u32 k = 0; k < j && !m_doubled; ++k)
                        m_doubled = from[j].to == from[k].to;
            }
        }
    }
    // The first triangle holding from -> to, or -1.
    i32 Triangle(u32 from, u32 to) const {
        const Out* const begin = m_out.data() + m_first[from];
        const Out* const end = m_out.data() + m_first[from + 1];
        if (end - begin > (std::ptrdiff_t)kShort) {
            const Out* at = std::lower_bound(begin, end, to, [](const Out& o, u32 t) { return o.to < t; });
            return at != end && at->to == to ? (i32)(at->corner / 3) : -1;
        }
        for (const Out* o = begin; o != end; ++o)
            if (o->to == to)
                return (i32)(o->corner / 3);
        return -1;
    }
    // Whether some directed edge occurs twice.
    bool Doubled() const { return m_doubled; }

private:
    static constexpr u32 kShort = 16;
    struct Out {
        u32 to, corner;
    };
    static u32 Id(u16 v, const u32* id) { return id ? id[v] : v; }

    std::vector<u32> m_first;  // by start: its first list entry, then the end
    std::vector<Out> m_out;
    bool m_doubled = false;
};

void FillAcross(const CDirectedEdges& edges, u32 indexCount, const u16* indices, const u32* id, i32* across) {
    for (u32 c = 0; c < indexCount; ++c) {
        const u32 next = c % 3 == 2 ? c - 2 : c + 1;
        const u32 from = id ? id[indices[c]] : indices[c], to = id ? id[indices[next]] : indices[next];
        across[c] = edges.Triangle(to, from);
    }
}

}  // namespace

int MeshReduceBuildAdjacency(u32 vertexSize, u32 vertexCount, const void* vertices, u32 indexCount,
                             const u16* indices, float weldDistance, MeshAdjacency* result) {
    if (!result)
        return -1;
    result->byIndex.SetCount(0);
    result->byPosition.SetCount(0);
    result->groups.SetCount(0);

    const char* refused = nullptr;
    if (vertexSize < 3 * sizeof(float))
        refused = "vertex size below a position";
    else if (!vertexCount || !vertices || vertexCount > kMaxVertices)
        refused = "no vertices or more than 65535";
    else if (!indexCount || !indices || indexCount % 3)
        refused = "index count is 0 or not a multiple of 3";
    else if (!(weldDistance > 0.0f) || !std::isfinite(weldDistance))
        refused = "weld distance is not positive";
    else {
        for (u32 i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount) {
                refused = "index past the vertex count";
                break;
            }
        }
    }
    if (refused) {
        LogMsgA(LOG_ERROR, "MeshReduceBuildAdjacency: mesh refused: %s", refused);
        return -1;
    }

    // Scratch state lives in this call only, so models may expand on any thread.
    CWeld weld(vertexCount, weldDistance);
    std::vector<u32> shared(vertexCount);
    std::vector<i32> head(vertexCount, -1);  // by node: latest welded vertex
    std::vector<i32> useNext(vertexCount, -1);
    const u8* bytes = static_cast<const u8*>(vertices);
    for (u32 v = 0; v < vertexCount; ++v) {
        float p[3];
        std::memcpy(p, bytes + (size_t)v * vertexSize, sizeof p);
        const u32 node = weld.Weld(p);
        useNext[v] = head[node];
        head[node] = (i32)v;
        shared[v] = node;
    }
    const u32 nodes = weld.Count();

    result->byIndex.SetCount(indexCount);
    result->byPosition.SetCount(indexCount);
    const CDirectedEdges byIndex(vertexCount, indexCount, indices, nullptr);
    FillAcross(byIndex, indexCount, indices, nullptr, result->byIndex.Ptr());
    int doubled;
    if (nodes == vertexCount) {
        // Nothing welded: each vertex is its own node, so both answers agree.
        std::memcpy(result->byPosition.Ptr(), result->byIndex.Ptr(), (size_t)indexCount * sizeof(i32));
        doubled = byIndex.Doubled();
    } else {
        const CDirectedEdges byPosition(nodes, indexCount, indices, shared.data());
        FillAcross(byPosition, indexCount, indices, shared.data(), result->byPosition.Ptr());
        doubled = byPosition.Doubled();
    }

    for (u32 node = 0; node < nodes; ++node) {
        if (head[node] < 0 || useNext[(u32)head[node]] < 0)
            continue;
        const u32 at = result->groups.Count();
        result->groups.Add(0);
        u16 n = 0;
        for (i32 v = head[node]; v >= 0; v = useNext[(u32)v], ++n)
            result->groups.Add((u16)v);
        result->groups[at] = n;
    }
    return doubled;
}
