// Builds the sight data when a map is expanded: the convex solids of the
// props' and zone models, a k-d tree over their placements' x/y bounds, and
// the three streams of the expanded chunk.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Sight/Private/SightData.h"
#include "Engine/Map/Sight/Sight.h"
#include "Engine/Map/Zones/Zones.h"
#include "Engine/Model/Model.h"

namespace {

// Turns placed props and zone models into the stored sight chunk. SightBloat checks the stripped
// chunk and gathers the sources; SightBuildChunk loads each model's solids once, finds their
// corners, bounds the placements in x and y and inserts them into a k-d tree. WriteStreams then
// walks the finished tree several times, because a pass gives out the offsets or indices that a
// later one stores: models first, then placements, then nodes. Sources without usable solids or
// finite bounds are dropped on the way, so they block nothing.
constexpr u32 NONE = 0xFFFFFFFF;
// A node splits once it lists this many placements.
constexpr u32 SPLIT_COUNT = 5;
constexpr float HULL_DET_MIN = 0.01f;
constexpr float HULL_INSIDE = 0.01f;
constexpr float INVERSE_DET_MIN = 1e-8f;

struct Solid {
    u32 flags;
    std::vector<ModelPlane> planes;
};

// One for each file name, shared by its placements. offset is a byte offset in the models stream
// and stays NONE until WriteStreams reaches the model, which keeps a shared model from being
// written twice.
struct ModelEntry {
    std::vector<Solid> solids;
    std::vector<Vec3> hull;  // every solid's corners
    bool hullDone = false;
    u32 offset = NONE;
};

// world takes model space to the world, with the position in column 3. model is borrowed from the
// table, which must outlive the placements.
struct PlacementEntry {
    ModelEntry* model;
    float world[3][4];
    float bounds[4];  // minX, minY, maxX, maxY
    i32 id;
    u32 index = NONE;
};

// child[0] is the side below split, child[1] the side above; both are set or neither. A node with
// children can still list placements, those too large to pass down.
struct Node {
    u32 child[2] = {NONE, NONE};
    u32 offset = NONE;
    float split;
    float rect[4];
    std::vector<u32> placements;
};

// Model entries by file name, whatever its case.
struct NameHash {
    // The hash must ignore case just as NameEqual does; otherwise two spellings of one name could
    // land in different buckets and load twice.
    size_t operator()(const std::u16string& name) const { return StrHashI(name.c_str()); }
};
struct NameEqual {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return StrCmpI(a.c_str(), b.c_str()) == 0;
    }
};
using ModelTable = std::unordered_map<std::u16string, std::unique_ptr<ModelEntry>, NameHash, NameEqual>;

// The solids of a model's collision file; none when it has none, or when the
// file's counts do not fit what a stored chunk may hold.
void LoadSolids(const wchar* name, ModelEntry* model) {
    HFile file = ModelLoadCollision(name, nullptr);
    if (!file)
        return;
    TGrowArray<u32> flags(8), counts(8);
    TGrowArray<ModelPlane> planes(32);
    ModelFileReadPlanes(file, &flags, &counts, &planes);
    HandleClose(file);
    u64 total = 0;
    // The counts are checked before any solid is stored, since the copy below relies on them to
    // stay inside planes. On a mismatch the model keeps no solids, and SightBuildChunk skips its
    // placements.
    bool fits = flags.Count() == counts.Count() && counts.Count() <= SIGHT_MAX_SOLIDS;
    for (u32 s = 0; fits && s < counts.Count(); ++s) {
        fits = counts[s] <= SIGHT_MAX_PLANES;
        total += counts[s];
    }
    if (!fits || total != planes.Count()) {
        LogMsgA(LOG_ERROR, "Sight: the solids of model '%S' do not fit; it does not block", name);
        return;
    }
    u32 at = 0;
    for (u32 s = 0; s < counts.Count(); ++s) {
        const ModelPlane* first = planes.Ptr() + at;
        model->solids.push_back({flags[s] & 0xF, std::vector<ModelPlane>(first, first + counts[s])});
        at += counts[s];
    }
}

Vec3 Cross(const ModelPlane& a, const ModelPlane& b) {
    return {a.b * b.c - a.c * b.b, a.c * b.a - a.a * b.c, a.a * b.b - a.b * b.a};
}

float Dot(const ModelPlane& n, const Vec3& v) {
    return n.a * v.x + n.b * v.y + n.c * v.z;
}

// The corners of every solid: the meeting points of three planes that lie
// inside the solid's other planes. Empty when any solid has no corner.
void ComputeHull(ModelEntry* model) {
    model->hullDone = true;
    for (const Solid& solid : model->solids) {
        const std::vector<ModelPlane>& p = solid.planes;
        const size_t before = model->hull.size();
        for (size_t i = 0; i < p.size(); ++i)
            for (size_t j = i + 1; j < p.size(); ++j)
                for (size_t k = j + 1; k < p.size(); ++k) {
                    // Cramer's rule. For the planes x = 1, y = 1 and z = 1, each with d = -1, jk
                    // is (1, 0, 0), det is 1 and v comes out as (1, 1, 1). A box has 20 triples,
                    // of which 8 avoid an opposite pair and give its 8 corners.
                    const Vec3 jk = Cross(p[j], p[k]), ki = Cross(p[k], p[i]), ij = Cross(p[i], p[j]);
                    const float det = Dot(p[i], jk);
                    // Nearly parallel planes have no dependable meeting point. Written this way
                    // round, the test drops a NaN determinant too.
                    if (!(std::fabs(det) >= HULL_DET_MIN))
                        continue;
                    const Vec3 v = {-(p[i].d * jk.x + p[j].d * ki.x + p[k].d * ij.x) / det,
                                    -(p[i].d * jk.y + p[j].d * ki.y + p[k].d * ij.y) / det,
                                    -(p[i].d * jk.z + p[j].d * ki.z + p[k].d * ij.z) / det};
                    bool inside = true;
                    for (size_t m = 0; inside && m < p.size(); ++m)
                        inside = Dot(p[m], v) + p[m].d <= HULL_INSIDE;
                    if (inside)
                        model->hull.push_back(v);
                }
        // Bounds taken from the other solids alone could be too small for one without corners, so
        // the whole model is given up.
        if (model->hull.size() == before) {
            model->hull.clear();
            return;
        }
    }
}

// The placement's x/y bounds in the world; false when they are not finite.
bool Bounds(const PlacementEntry& placement, float out[4]) {
    out[0] = out[1] = INFINITY;
    out[2] = out[3] = -INFINITY;
    for (const Vec3& v : placement.model->hull) {
        for (u32 axis = 0; axis < 2; ++axis) {
            const float* row = placement.world[axis];
            const float w = row[0] * v.x + row[1] * v.y + row[2] * v.z + row[3];
            // std::min and std::max keep the old value when w is NaN, so a model whose corners all
            // turn to NaN leaves the starting infinities, and the check below rejects it.
            out[axis] = std::min(out[axis], w);
            out[axis + 2] = std::max(out[axis + 2], w);
        }
    }
    for (u32 i = 0; i < 4; ++i)
        if (!std::isfinite(out[i]))
            return false;
    return true;
}

float Area(const float r[4]) {
    return (r[2] - r[0]) * (r[3] - r[1]);
}

// Nodes refer to each other by index, because the vector can move its contents as it grows. The
// split axis is not stored: it alternates, starting with x at the root, and the calls pass it
// along.
struct Tree {
    std::vector<Node> nodes;
    const std::vector<PlacementEntry>* placements;

    void Insert(u32 node, u32 p, u32 axis, u32 depth);

    void Split(u32 node, u32 axis, u32 depth) {
        const Node parent = nodes[node];
        Node low, high;
        std::copy(parent.rect, parent.rect + 4, low.rect);
        std::copy(parent.rect, parent.rect + 4, high.rect);
        low.rect[axis + 2] = parent.split;
        high.rect[axis] = parent.split;
        const u32 other = axis ^ 1;
        // The children divide the other axis at its middle. A root over 0 to 100 both ways splits
        // x at 50, and its children split y at 50.
        low.split = high.split = (parent.rect[other] + parent.rect[other + 2]) * 0.5f;
        nodes[node].child[0] = (u32)nodes.size();
        nodes.push_back(low);
        nodes[node].child[1] = (u32)nodes.size();
        nodes.push_back(high);
        // The listed placements go down without the area test that the new one had to pass. A
        // child gets at most SPLIT_COUNT of them, which is not enough to split it during this
        // step.
        const std::vector<u32> listed = std::move(nodes[node].placements);
        nodes[node].placements.clear();
        for (u32 p : listed)
            PushDown(node, p, axis, depth);
    }

    void PushDown(u32 node, u32 p, u32 axis, u32 depth) {
        const float* b = (*placements)[p].bounds;
        const float split = nodes[node].split;
        const u32 low = nodes[node].child[0], high = nodes[node].child[1];
        // A placement that only touches the split line goes to one side; one that crosses it goes
        // to both, which is why WriteStreams guards against repeats.
        if (b[axis] >= split) {
            Insert(high, p, axis ^ 1, depth + 1);
        } else if (b[axis + 2] <= split) {
            Insert(low, p, axis ^ 1, depth + 1);
        } else {
            Insert(low, p, axis ^ 1, depth + 1);
            Insert(high, p, axis ^ 1, depth + 1);
        }
    }

    // Pre-order: the node, then child 1's subtree, then child 0's.
    template <typename F>
    void Visit(u32 node, const F& f) {
        f(nodes[node]);
        for (u32 c : {1u, 0u})
            if (nodes[node].child[c] != NONE)
                Visit(nodes[node].child[c], f);
    }
};

void Tree::Insert(u32 node, u32 p, u32 axis, u32 depth) {
    Node& n = nodes[node];
    // The count is tested before adding, so a node that lists five splits when the next small
    // placement arrives. One covering more than a quarter of the node's area stays here, even if
    // the node has children.
    const bool split = n.child[0] != NONE || n.placements.size() >= SPLIT_COUNT;
    // With the root at depth 0, the depth test puts the deepest nodes at 31, which makes 32
    // levels. n must not be used after Split, whose additions can invalidate the reference.
    if (split && Area((*placements)[p].bounds) <= Area(n.rect) / 4 && depth + 1 < SIGHT_MAX_DEPTH) {
        if (n.child[0] == NONE)
            Split(node, axis, depth);
        PushDown(node, p, axis, depth);
    } else {
        n.placements.push_back(p);
    }
}

// The world-to-model rows: the world rows' 3x3 part inverted by cofactors,
// and the position taken back through it. A degenerate transform is kept.
void Invert(const float w[3][4], float out[3][4]) {
    const float c00 = w[1][1] * w[2][2] - w[1][2] * w[2][1];
    const float c01 = w[1][2] * w[2][0] - w[1][0] * w[2][2];
    const float c02 = w[1][0] * w[2][1] - w[1][1] * w[2][0];
    const float det = w[0][0] * c00 + w[0][1] * c01 + w[0][2] * c02;
    if (!(det > INVERSE_DET_MIN)) {
        std::memcpy(out, w, sizeof(float) * 12);
        return;
    }
    const float inv[3][3] = {
        {c00 / det, (w[0][2] * w[2][1] - w[0][1] * w[2][2]) / det, (w[0][1] * w[1][2] - w[0][2] * w[1][1]) / det},
        {c01 / det, (w[0][0] * w[2][2] - w[0][2] * w[2][0]) / det, (w[0][2] * w[1][0] - w[0][0] * w[1][2]) / det},
        {c02 / det, (w[0][1] * w[2][0] - w[0][0] * w[2][1]) / det, (w[0][0] * w[1][1] - w[0][1] * w[1][0]) / det},
    };
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 3; ++j)
            out[i][j] = inv[i][j];
        // For a scale of 2 and a position of 10 along x, inv is 0.5 and this term is -5, so world
        // x 12 goes to 0.5 * 12 - 5 = 1.
        out[i][3] = -(inv[i][0] * w[0][3] + inv[i][1] * w[1][3] + inv[i][2] * w[2][3]);
    }
}

void WriteWords(u32 tag, const std::vector<u32>& words, TGrowArray<u8>* out) {
    MsChunkWriteTag(MAP_STAGE_BLOAT, tag, (u32)words.size() * 4, nullptr, out);
    for (u32 word : words)
        MsWriteU32(out, word);
}

u32 FloatWord(float value) {
    return std::bit_cast<u32>(value);
}

void WriteStreams(Tree* tree, std::vector<PlacementEntry>* placements, TGrowArray<u8>* out) {
    std::vector<u32> models;
    tree->Visit(0, [&](const Node& node) {
        for (u32 p : node.placements) {
            ModelEntry* model = (*placements)[p].model;
            if (model->offset != NONE)
                continue;
            // A model is its solid count, that many offsets, then the solids. For a first model
            // with one solid of six planes, the offset word holds 8, and 2 + 24 words follow it,
            // so the next model starts at byte 112.
            model->offset = (u32)models.size() * 4;
            models.push_back((u32)model->solids.size());
            const size_t slots = models.size();
            models.resize(slots + model->solids.size());
            for (size_t s = 0; s < model->solids.size(); ++s) {
                const Solid& solid = model->solids[s];
                models[slots + s] = (u32)models.size() * 4;
                models.push_back(solid.flags);
                models.push_back((u32)solid.planes.size());
                for (const ModelPlane& plane : solid.planes)
                    for (float value : {plane.a, plane.b, plane.c, plane.d})
                        models.push_back(FloatWord(value));
            }
        }
    });

    std::vector<u32> records;
    u32 written = 0;
    tree->Visit(0, [&](const Node& node) {
        for (u32 p : node.placements) {
            PlacementEntry& placement = (*placements)[p];
            if (placement.index != NONE)
                continue;
            placement.index = written++;
            float rows[3][4];
            Invert(placement.world, rows);
            records.push_back(placement.model->offset);
            for (const auto& row : rows)
                for (float value : row)
                    records.push_back(FloatWord(value));
            records.push_back((u32)placement.id);
        }
    });

    std::vector<u32> words;
    tree->Visit(0, [&](Node& node) {
        ASSERTMSG(node.offset == NONE, "a node written twice");
        node.offset = (u32)words.size() * 4;
        words.insert(words.end(), {0, 0, FloatWord(node.split), (u32)node.placements.size()});
        for (u32 p : node.placements)
            words.push_back((*placements)[p].index);
    });
    // Needs its own pass: a node is written before its children, whose offsets are not known then.
    // Zero can stand for no child, since offset 0 belongs to the root.
    tree->Visit(0, [&](const Node& node) {
        for (u32 c = 0; c < 2; ++c)
            words[node.offset / 4 + c] = node.child[c] == NONE ? 0 : tree->nodes[node.child[c]].offset;
    });

    WriteWords(SIGHT_TAG_TREE, words, out);
    WriteWords(SIGHT_TAG_PLACEMENTS, records, out);
    WriteWords(SIGHT_TAG_MODELS, models, out);
}

}  // namespace

void SightBuildChunk(const SightSource* sources, u32 count, const MapParams* params, TGrowArray<u8>* out) {
    ASSERT(params && out && (sources || !count));
    ModelTable models;
    std::vector<PlacementEntry> placements;
    placements.reserve(count);
    u32 nowhere = 0;
    for (u32 i = 0; i < count; ++i) {
        const SightSource& source = sources[i];
        if (!source.modelName)
            continue;
        // A model that gave no solids stays in the table too, so its file is tried only once
        // however many sources name it.
        std::unique_ptr<ModelEntry>& model = models[source.modelName];
        if (!model) {
            model = std::make_unique<ModelEntry>();
            LoadSolids(source.modelName, model.get());
        }
        if (model->solids.empty())
            continue;
        if (!model->hullDone)
            ComputeHull(model.get());
        if (model->hull.empty())
            continue;
        PlacementEntry placement = {model.get(), {}, {}, source.id};
        ModelMakeWorldMatrix(&source.position, &source.forward, &source.up, source.scale, placement.world[0],
                             placement.world[1], placement.world[2]);
        if (!Bounds(placement, placement.bounds)) {
            ++nowhere;
            continue;
        }
        placements.push_back(placement);
    }
    if (nowhere)
        LogMsgA(LOG_ERROR, "Sight: %u placements lie at no finite place; they do not block", nowhere);

    Tree tree;
    tree.placements = &placements;
    Node root;
    const float rect[4] = {params->x0, params->y0, params->x1, params->y1};
    std::copy(rect, rect + 4, root.rect);
    root.split = (rect[0] + rect[2]) * 0.5f;
    tree.nodes.push_back(root);
    // With no usable source the loop does nothing, and the chunk still gets a root node that lists
    // no placements.
    for (u32 p = 0; p < placements.size(); ++p)
        tree.Insert(0, p, 0, 0);
    MsWriteU32(out, SIGHT_SIGNATURE);
    MsWriteU32(out, SIGHT_VERSION);
    WriteStreams(&tree, &placements, out);
    MsChunkWriteTag(MAP_STAGE_BLOAT, MS_CHUNK_TAG_END, 0, nullptr, out);
}

// Returns 0 and leaves out untouched when the header or end tag is wrong. The stripped chunk
// contributes no solids: they all come from props and zones, either of which may be null.
u32 SightBloat(u32 bytes, const u8* data, const MapParams* params, Props* props, Zones* zones,
               TGrowArray<u8>* out) {
    ASSERT(params && out);
    MsReader header(data, data ? bytes : 0);
    const u32 signature = header.U32(), version = header.U32();
    if (!header.ok || signature != SIGHT_SIGNATURE || version != SIGHT_VERSION) {
        LogMsgA(LOG_ERROR, "Sight: the stripped chunk's header is wrong");
        return 0;
    }
    const u8* cursor = header.at;
    if (!MsChunkReadEnd(MAP_STAGE_STRIP, &cursor, header.end)) {
        LogMsgA(LOG_ERROR, "Sight: the stripped chunk has no end tag");
        return 0;
    }

    std::vector<SightSource> sources;
    if (props) {
        TGrowArray<PropPlacement> placed(64);
        PropGetPlacements(props, &placed);
        for (const PropPlacement& p : placed)
            if (!(p.flags & PROP_FLAG_SHOWN_ALT))  // shown only in the other display modes
                sources.push_back({p.modelName, p.position, p.forward, p.up, p.scale, p.id});
    }
    if (zones) {
        // Level 0 holds the smallest models, which do not block sight.
        TGrowArray<ZonePlacement> placed(256);
        ZnEnumeratePlacements(zones, 1, 0, &placed);
        // The id -1 is stored as 0xFFFFFFFF, the value of SIGHT_NO_ID.
        for (const ZonePlacement& z : placed)
            sources.push_back({z.modelName, z.position, z.forward, z.up, z.scale, -1});
    }

    SightBuildChunk(sources.data(), (u32)sources.size(), params, out);
    return 1;
}
