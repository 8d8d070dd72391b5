// The map's occluders: the Occluders chunk's quadrilaterals, found near the
// camera through a ball tree over their centroids that is rebuilt after
// every addition.
#include "Engine/Map/Occluders/Occluders.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Reads occluders from a map chunk, stores them and returns the corners of those whose centroid
// lies within OCCLUDERS_RANGE of a point. OccludersImport fills a set through OccludersAdd, which
// only marks the tree as out of date; the next OccludersQuery rebuilds it, so a run of additions
// costs one rebuild. The set's array owns the occluders, while the tree's nodes merely point at
// them. OccludersExpand works apart from this and copies a chunk's header and tags to a byte
// array.
constexpr u32 OCCLUDERS_TAG = 0;
constexpr u32 RAW_TAGS = 3;
constexpr u32 RECORD_HEAD_BYTES = 5;
constexpr u32 CORNER_BYTES = 12;

struct Occluder {
    u32 value = 0;
    TGrowArray<Vec3> corners{21};
    Vec3 centroid = {0, 0, 0};
    HGrModel debugGeometry = nullptr;
};

// Holds up to two occluders, each heading a subtree. radii[i] is the largest distance from
// planes[i]'s centroid to any centroid below children[i], and 0 while there is no child.
struct Node {
    Occluder* planes[2] = {};
    float radii[2] = {};
    Node* children[2] = {};
};

float DistanceSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Deletes the nodes below this one but neither the node itself nor any occluder, so it fits the
// root, which is a member of the set.
void FreeChildren(Node* node) {
    for (Node*& child : node->children) {
        if (!child)
            continue;
        FreeChildren(child);
        delete child;
        child = nullptr;
    }
}

// Fills a node's two places first and then goes down the side whose centroid is nearer. With
// centroids at x = 0 and x = 10, a new one at x = 3 has squared distances 9 and 49, goes to side 0
// and raises that radius to at least 3.
void Insert(Node* node, Occluder* occluder) {
    for (;;) {
        if (!node->planes[0]) {
            ASSERTMSG(!node->planes[1], "m_planes[0]");
            node->planes[0] = occluder;
            return;
        }
        if (!node->planes[1]) {
            node->planes[1] = occluder;
            return;
        }
        const float d0 = DistanceSq(occluder->centroid, node->planes[0]->centroid);
        const float d1 = DistanceSq(occluder->centroid, node->planes[1]->centroid);
        const u32 side = d1 > d0 ? 0 : 1;
        // Widened at each level on the way down, because the new occluder will lie somewhere below
        // this side.
        node->radii[side] = std::fmax(node->radii[side], std::sqrt(side ? d1 : d0));
        if (!node->children[side])
            node->children[side] = new Node;
        node = node->children[side];
    }
}

bool Fail(const char* why) {
    LogMsgA(LOG_ERROR, "Occluders: %s", why);
    return false;
}

bool ReadHeader(MsReader* in) {
    const u32 magic = in->U32();
    const u32 version = in->U32();
    if (!in->ok || magic != OCCLUDERS_MAGIC)
        return Fail("the chunk is not an occluder chunk");
    if (version != OCCLUDERS_VERSION)
        return Fail("the chunk's version is not 1");
    return true;
}

}  // namespace

struct Occluders {
    TGrowArray<Occluder*> occluders{64};
    Node root;
    int dirty = 1;  // the tree is rebuilt before the next query
    int debugDraw = 0;
};

namespace {

// On failure the set may already hold some of the occluders; OccludersImport then destroys it.
bool Import(const u8* data, u32 bytes, Occluders* set) {
    MsReader in(data, bytes);
    if (!ReadHeader(&in))
        return false;
    if (!MsChunkReadTag(MAP_STAGE_STRIP, &in.at, in.end, OCCLUDERS_TAG, nullptr))
        return Fail("no occluder tag");
    const u32 count = in.U16();
    if (!in.ok)
        return Fail("the occluder count is cut off");
    TGrowArray<Vec3> corners(21);
    for (u32 i = 0; i < count; ++i) {
        const u32 n = in.U8();
        const u32 value = in.U32();
        // Checked before the corners are read, so a count that the chunk cannot hold ends the
        // import.
        if (!in.ok || !in.Fits(n, CORNER_BYTES))
            return Fail("an occluder runs past the chunk");
        corners.SetCount(0);
        // The corners are read even for a shape that is skipped, so that the reader stands at the
        // next record.
        for (u32 c = 0; c < n; ++c) {
            const float x = in.F32(), y = in.F32(), z = in.F32();
            corners.Add({x, y, z});
        }
        // The scene takes four corners an occluder: another shape cannot be
        // handed on.
        if (n != OCCLUDER_CORNERS) {
            LogMsgA(LOG_ERROR, "Occluders: occluder %u has %u corners, not 4; skipped", i, n);
            continue;
        }
        // A skipped record takes no index: if record 1 is left out, record 2 gets index 1.
        OccludersAdd(set, &corners, value);
    }
    if (!MsChunkReadEnd(MAP_STAGE_STRIP, &in.at, in.end))
        return Fail("no end tag after the occluders");
    return true;
}

void Collect(const Node* node, const Vec3& point, TGrowArray<Vec3>* outCorners, u32* count) {
    constexpr float RANGE_SQ = OCCLUDERS_RANGE * OCCLUDERS_RANGE;
    for (u32 slot = 0; slot < 2; ++slot) {
        const Occluder* occluder = node->planes[slot];
        if (!occluder)
            continue;
        // The range is measured to the centroid, so a large occluder can reach nearer than this
        // and still be left out.
        const float d = DistanceSq(occluder->centroid, point);
        if (d <= RANGE_SQ) {
            outCorners->Append(occluder->corners.Ptr(), occluder->corners.Count());
            ++*count;
        }
        // By the triangle inequality nothing below can be in range once the centroid is farther
        // away than the range plus the subtree's radius. The subtree is searched even when this
        // occluder itself is out of range.
        if (node->children[slot] && std::sqrt(d) <= OCCLUDERS_RANGE + node->radii[slot])
            Collect(node->children[slot], point, outCorners, count);
    }
}

}  // namespace

Occluders* OccludersCreate() {
    return new Occluders;
}

// Appends to out, which may hold data already. Anything after the third tag is not copied.
bool OccludersExpand(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    ASSERT(out);
    MsReader in(data, bytes);
    if (!ReadHeader(&in))
        return false;
    const u32 before = out->Count();
    MsWriteU32(out, OCCLUDERS_MAGIC);
    MsWriteU32(out, OCCLUDERS_VERSION);
    for (u32 i = 0; i < RAW_TAGS; ++i) {
        u32 tag = 0, tagBytes = 0;
        const u8* body = nullptr;
        if (MsChunkReadAnyTag(MAP_STAGE_RAW, &in.at, in.end, &tag, &tagBytes))
            body = in.Bytes(tagBytes);
        if (!body) {
            // Takes back the header and the tags written so far, leaving out as it was.
            out->SetCount(before);
            return Fail("fewer than three whole tags");
        }
        MsChunkWriteTag(MAP_STAGE_RAW, tag, tagBytes, nullptr, out);
        out->Append(body, tagBytes);
    }
    return true;
}

Occluders* OccludersImport(const u8* data, u32 bytes) {
    Occluders* set = OccludersCreate();
    if (Import(data, bytes, set))
        return set;
    OccludersDestroy(set);
    return nullptr;
}

// Copies the corners, so the caller can reuse its array, and returns the new occluder's index.
// Import passes four corners, but any number is taken here.
u32 OccludersAdd(Occluders* occluders, const TGrowArray<Vec3>* corners, u32 value) {
    ASSERT(occluders && corners);
    auto* occluder = new Occluder;
    occluder->value = value;
    occluder->corners.Append(corners->Ptr(), corners->Count());
    Vec3 sum = {0, 0, 0};
    for (u32 i = 0; i < corners->Count(); ++i) {
        sum.x += (*corners)[i].x;
        sum.y += (*corners)[i].y;
        sum.z += (*corners)[i].z;
    }
    // The centroid is the corners' mean: (0,0,0), (4,0,0), (4,0,2) and (0,0,2) give (2,0,1).
    // Without corners it stays at the origin and nothing is divided by zero.
    if (const u32 n = corners->Count())
        occluder->centroid = {sum.x / (float)n, sum.y / (float)n, sum.z / (float)n};
    occluders->occluders.Add(occluder);
    occluders->dirty = 1;
    return occluders->occluders.Count() - 1;
}

// outCorners is appended to and not cleared, while outCount starts again from 0. An empty set
// gives a count of 0.
void OccludersQuery(Occluders* occluders, const Vec3* point, TGrowArray<Vec3>* outCorners, u32* outCount) {
    ASSERT(occluders && point && outCorners && outCount);
    if (occluders->dirty) {
        occluders->dirty = 0;
        // The child nodes have to go before the root is overwritten, or their pointers would be
        // lost.
        FreeChildren(&occluders->root);
        occluders->root = Node{};
        for (u32 i = 0; i < occluders->occluders.Count(); ++i)
            Insert(&occluders->root, occluders->occluders[i]);
    }
    *outCount = 0;
    Collect(&occluders->root, *point, outCorners, outCount);
}

// Adds nothing unless debugDraw is set, and passes over occluders without a model. The set keeps
// its handles and closes them in OccludersDestroy.
void OccludersGetDebugGeometry(Occluders* occluders, TGrowArray<HGrModel>* models) {
    ASSERT(occluders && models);
    if (!occluders->debugDraw)
        return;
    for (u32 i = 0; i < occluders->occluders.Count(); ++i)
        if (HGrModel model = occluders->occluders[i]->debugGeometry)
            models->Add(model);
}

void OccludersDebugDraw() {
    LogMsg(LOG_DEBUG, u"Occlusion plane rendering is only enabled for Dev. build versions.");
}

// Accepts null, and ends the whole set: models, occluders, nodes and the set itself. The nodes can
// go after the occluders because FreeChildren never reads through their planes.
void OccludersDestroy(Occluders* occluders) {
    if (!occluders)
        return;
    for (u32 i = 0; i < occluders->occluders.Count(); ++i) {
        Occluder* occluder = occluders->occluders[i];
        HandleCloseSafe(occluder->debugGeometry);
        delete occluder;
    }
    FreeChildren(&occluders->root);
    delete occluders;
}
