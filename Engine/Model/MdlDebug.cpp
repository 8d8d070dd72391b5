// The debug displays. An effect model drawn beside the instance's own shows
// its collision meshes, path data, normals, skin weights, bounding cylinders,
// lights or sounds; material mode 2 colours the model by its part count.
// What is built from the shared geometry is kept with it until it goes.
#include "Engine/Model/Private/MdlDebug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Model/Private/MdlTex.h"

// What one geometry keeps, each part made on first use.
struct MdlDebugGeometry {
    // Set before the load is tried, so a geometry without a collision file is not looked up again
    // at each display.
    bool meshesBuilt = false;
    TGrowArray<HGrGeoset> meshes;  // one per hull of the collision file
    // Runs parallel to meshes. A hull that is skipped or has no face adds to neither array, so an
    // index here is not a hull number.
    TGrowArray<u32> meshColors;
    bool pathBuilt = false;
    HGrGeoset walls[2] = {};  // ground chains, surface chains
    HGrGeoset flats[3] = {};  // ground strips, surface strips, seed points
    bool linesBuilt = false;
    TArray<HGrGeoset> lines;  // per geoset
    bool skinsBuilt = false;
    TArray<HGrGeoset> skins;  // per geoset
};

namespace {

// Colours are ARGB with alpha in the top byte: 0xA8FFFF00 is yellow at alpha 168 of 255.
constexpr u32 COLOR_WHITE = 0xFFFFFFFF;
constexpr u32 COLOR_GREY = 0x80808080;
constexpr u32 COLOR_YELLOW = 0xA8FFFF00;
constexpr u32 COLOR_BLUE = 0xA80000FF;
constexpr u32 COLOR_GREEN = 0x7F00FF00;
// Skin colours by the bones a vertex follows (1 to 4).
constexpr u32 SKIN_COLORS[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

constexpr float NORMAL_LENGTH = 4.0f;
constexpr u32 CYLINDER_SIDES = 30;
constexpr float LIGHT_RADIUS = 100.0f;
constexpr float LIGHT_REACH = 5000.0f;
constexpr float SOUND_BOX = 5.0f;
constexpr float SOUND_DEFAULT_RADIUS = 1080.0f;
constexpr float SOUND_HEIGHT = 50.0f;
constexpr float WALL_GROUND = 100.0f;  // above and below a ground chain
constexpr float WALL_SURFACE = 25.0f;  // above a walking surface's chain
constexpr float STRIP_GROUND = 10.0f;  // to either side
constexpr float STRIP_SURFACE = 5.0f;
constexpr float SEED_SQUARE = 20.0f;
// Serves as three tolerances in HullMesh: the smallest usable determinant, the distance from a
// plane and the distance between two corners. The distances are true lengths only because
// BuildMeshes scales the normals to unit length first.
constexpr float HULL_EPSILON = 0.01f;
// Vertices a 16-bit index list reaches.
constexpr u32 MAX_VERTICES = 0xFFFF;

MdlDebugGeometry* Cache(CModelGeometry* geom) {
    // The geometry owns the cache from here on; MdlDebugFreeGeometry deletes it and the geosets in
    // it.
    if (!geom->m_debug)
        geom->m_debug = new MdlDebugGeometry;
    return geom->m_debug;
}

// --- position-only meshes ---

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<u16> indices;
    bool full = false;

    // False (once logged) when the quad no longer fits in 16-bit indices.
    bool Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        // Tested before anything is appended, so a full mesh keeps its whole quads and just loses
        // the later ones. AddSegment and BuildPath ignore the result for that reason.
        if (vertices.size() + 4 > MAX_VERTICES) {
            if (!full)
                LogMsgA(LOG_ERROR, "Model: debug path display cut at %u vertices", (u32)vertices.size());
            full = true;
            return false;
        }
        const u16 base = (u16)vertices.size();
        for (const Vec3& v : {a, b, c, d})
            vertices.push_back(v);
        // Two triangles share the diagonal a-c. The second quad of a mesh has base 4 and adds 4,
        // 5, 6 and 4, 6, 7.
        for (u16 i : {0, 1, 2, 0, 2, 3})
            indices.push_back((u16)(base + i));
        return true;
    }
    HGrGeoset Make() const {
        // An empty mesh gives a null handle, which Add and HandleCloseSafe both pass over, so
        // callers may store it as it is.
        if (indices.empty())
            return nullptr;
        return GrGeosetCreate((u32)vertices.size(), GR_FVF_POSITION, vertices.data(), (u32)indices.size(),
                              indices.data(), 0);
    }
};

// --- collision meshes: the hulls of the collision file ---

struct Plane {
    // A point p is inside when n·p + d <= 0, so n points out of the solid. The plane z = 5 with
    // the solid below it is n = (0, 0, 1), d = -5.
    Vec3 n;
    float d;
};

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The corners of a convex solid are where three of its planes meet inside
// all the others; each plane's corners, in order around it, make its face.
void HullMesh(const Plane* planes, u32 count, Mesh* mesh) {
    // Each triple of planes is tested against every plane, so the work grows with the fourth power
    // of count. BuildMeshes refuses hulls above MDL_DEBUG_MAX_HULL_PLANES before they get here.
    std::vector<Vec3> corners;
    for (u32 i = 0; i < count; ++i)
        for (u32 j = i + 1; j < count; ++j)
            for (u32 k = j + 1; k < count; ++k) {
                const Vec3 jk = Cross(planes[j].n, planes[k].n);
                const float det = Dot(planes[i].n, jk);
                // A determinant near zero means the three planes meet in no single point, as when
                // two are parallel. Written as a negated >= so that a NaN is skipped too.
                if (!(std::fabs(det) >= HULL_EPSILON))
                    continue;
                const Vec3 ki = Cross(planes[k].n, planes[i].n), ij = Cross(planes[i].n, planes[j].n);
                const float di = planes[i].d, dj = planes[j].d, dk = planes[k].d;
                // Cramer's rule for n·p = -d on three planes. For x = 1, y = 2 and z = 3 the d
                // values are -1, -2 and -3, the cross products are the three axes and det is 1,
                // which gives p = (1, 2, 3).
                const Vec3 p = {-(di * jk.x + dj * ki.x + dk * ij.x) / det, -(di * jk.y + dj * ki.y + dk * ij.y) / det,
                                -(di * jk.z + dj * ki.z + dk * ij.z) / det};
                // Far-off corners of huge planes would leave the ordering below undefined.
                bool inside = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
                // Planes i, j and k are tested along with the rest; the tolerance absorbs the
                // rounding that leaves p slightly off them.
                for (u32 m = 0; m < count && inside; ++m)
                    inside = Dot(planes[m].n, p) + planes[m].d <= HULL_EPSILON;
                // A corner where more than three planes meet is found once per triple: the tip of
                // a four-sided pyramid turns up four times. Only the first find is kept, or the
                // faces would hold repeated points.
                bool known = false;
                for (const Vec3& c : corners)
                    known = known || Dot(Sub(c, p), Sub(c, p)) <= HULL_EPSILON * HULL_EPSILON;
                if (inside && !known)
                    corners.push_back(p);
            }
    if (corners.size() > MAX_VERTICES)
        return;
    const u16 base = (u16)mesh->vertices.size();
    // Checked before the insert, so a hull that does not fit leaves the mesh untouched, and base +
    // c below stays within 16 bits.
    if (mesh->vertices.size() + corners.size() > MAX_VERTICES)
        return;
    mesh->vertices.insert(mesh->vertices.end(), corners.begin(), corners.end());
    for (u32 i = 0; i < count; ++i) {
        // Ordered about the face's centre in double: float sums of the
        // largest coordinates would overflow.
        std::vector<u16> face;
        double centre[3] = {0, 0, 0};
        for (u32 c = 0; c < corners.size(); ++c)
            if (std::fabs(Dot(planes[i].n, corners[c]) + planes[i].d) <= HULL_EPSILON) {
                face.push_back((u16)c);
                centre[0] += corners[c].x, centre[1] += corners[c].y, centre[2] += corners[c].z;
            }
        // A plane that touches the solid only at an edge or a corner, or not at all, bounds no
        // face and adds no triangles.
        if (face.size() < 3)
            continue;
        for (double& v : centre)
            v /= (double)face.size();
        auto offset = [&](u16 c, double out[3]) {
            out[0] = corners[c].x - centre[0], out[1] = corners[c].y - centre[1], out[2] = corners[c].z - centre[2];
        };
        double u[3], w[3];
        offset(face[0], u);
        const Vec3& n = planes[i].n;
        // w is n × u, a second axis in the face at right angles to u. With n = (0, 0, 1) and u =
        // (1, 0, 0) it is (0, 1, 0), so angles grow counter-clockwise as seen from the tip of n.
        w[0] = n.y * u[2] - n.z * u[1], w[1] = n.z * u[0] - n.x * u[2], w[2] = n.x * u[1] - n.y * u[0];
        auto angle = [&](u16 c) {
            double v[3];
            offset(c, v);
            return std::atan2(v[0] * w[0] + v[1] * w[1] + v[2] * w[2], v[0] * u[0] + v[1] * u[1] + v[2] * u[2]);
        };
        // The angle is measured from the first corner found and runs from -pi to pi. Corners at 0,
        // 180, 90 and -90 degrees come out as -90, 0, 90, 180, which walks once round the face.
        std::sort(face.begin(), face.end(), [&](u16 a, u16 b) { return angle(a) < angle(b); });
        // Counter-clockwise about the outward normal, as the front faces of
        // the model geosets turn in these axes.
        for (size_t f = 1; f + 1 < face.size(); ++f)
            for (u16 c : {face[0], face[f], face[f + 1]})
                mesh->indices.push_back((u16)(base + c));
    }
}

u32 HullColor(u32 f) {
    // The first match wins, so the order of the tests matters: 5 has bits 1 and 4 and is green by
    // bit 1. The exact value 12 must be tested before bit 4, or it would come out yellow. Zero
    // alone is opaque; the others get alpha 96.
    if (!f)
        return 0xFF000000;
    u32 rgb;
    if (f & 1)
        rgb = 0x00FF00;
    else if (f & 2)
        rgb = 0x0000FF;
    else if (f == 12)
        rgb = 0xCF6060;
    else if (f & 4)
        rgb = 0xFFFF00;
    else if (f & 8)
        rgb = 0x00FFFF;
    else
        rgb = 0;
    return 96u << 24 | rgb;
}

void BuildMeshes(CModelGeometry* geom, MdlDebugGeometry* cache) {
    cache->meshesBuilt = true;
    HFile file = ModelLoadCollision(geom->m_name, nullptr);
    if (!file)
        return;
    TGrowArray<u32> flags, planeCounts;
    TGrowArray<ModelPlane> planes;
    ModelFileReadPlanes(file, &flags, &planeCounts, &planes);
    HandleClose(file);
    // The planes of all hulls lie in one list, one hull after the other. The running position is
    // 64-bit so that a sum of large counts from the file cannot wrap past the range check.
    u64 first = 0;
    for (u32 h = 0; h < flags.Count(); ++h) {
        const u32 count = planeCounts[h];
        const u64 start = first;
        // Moved on before the hull is judged, so that a skipped hull does not shift the ones after
        // it. Counts of 6 and 4 give the ranges 0 to 5 and 6 to 9.
        first += count;
        if (count > MDL_DEBUG_MAX_HULL_PLANES || first > planes.Count()) {
            LogMsgA(LOG_ERROR, "Model: collision hull %u of '%S' has %u planes, not shown", h, geom->m_name, count);
            continue;
        }
        std::vector<Plane> unit;
        for (u64 p = start; p < first; ++p) {
            const ModelPlane& q = planes[(u32)p];
            // Scaling a plane by the length of its normal leaves the plane where it is and makes d
            // a distance: (0, 0, 2) with d = -10 becomes (0, 0, 1) with d = -5. A plane with a
            // zero normal has no direction and is left out.
            const float length = std::sqrt(q.a * q.a + q.b * q.b + q.c * q.c);
            if (length > 0.0f)
                unit.push_back({{q.a / length, q.b / length, q.c / length}, q.d / length});
        }
        Mesh mesh;
        HullMesh(unit.data(), (u32)unit.size(), &mesh);
        // Null when no plane got a face. The mesh and its colour are added together to keep the
        // two arrays in step.
        if (HGrGeoset geoset = mesh.Make()) {
            cache->meshes.Add(geoset);
            cache->meshColors.Add(HullColor(flags[h]));
        }
    }
}

// --- path data: the collision points' chains ---

Vec3 At(const ModelCollisionPoint& p, float dz) {
    return {p.x, p.y, p.z + dz};
}

void AddSegment(const ModelCollisionPoint& a, const ModelCollisionPoint& b, Mesh walls[2], Mesh flats[3]) {
    // The surface of the segment's first point decides for the whole segment; the second point
    // gives only its position.
    const bool ground = a.surface == 0;
    // Up is -z: a wall reaches from z - h to z + h on the ground, from z - 25 to z on a surface.
    const float below = ground ? WALL_GROUND : 0.0f, above = ground ? WALL_GROUND : WALL_SURFACE;
    walls[ground ? 0 : 1].Quad(At(a, -above), At(b, -above), At(b, below), At(a, below));
    // The segment's direction turned by a quarter in the xy plane. From (0, 0) to (10, 0) on the
    // ground it is (0, 10), already scaled to the half width of 10, so the strip covers y from -10
    // to 10.
    float sx = -(b.y - a.y), sy = b.x - a.x;
    const float length = std::sqrt(sx * sx + sy * sy);
    const float half = ground ? STRIP_GROUND : STRIP_SURFACE;
    // Two points with the same x and y have no direction; the strip then gets zero width instead
    // of a division by zero.
    sx = length > 0.0f ? sx / length * half : 0.0f;
    sy = length > 0.0f ? sy / length * half : 0.0f;
    flats[ground ? 0 : 1].Quad({a.x + sx, a.y + sy, a.z}, {b.x + sx, b.y + sy, b.z}, {b.x - sx, b.y - sy, b.z},
                               {a.x - sx, a.y - sy, a.z});
}

void BuildPath(CModelGeometry* geom, MdlDebugGeometry* cache) {
    cache->pathBuilt = true;
    HFile file = ModelLoadCollision(geom->m_name, nullptr);
    if (!file)
        return;
    TGrowArray<ModelCollisionPoint> points;
    ModelFileReadCollision(file, nullptr, nullptr, &points, nullptr);
    HandleClose(file);
    Mesh walls[2], flats[3];
    const u32 n = points.Count();
    // The step depends on the record, so the loop head has none: each branch must advance i or
    // leave the loop.
    for (u32 i = 0; i < n;) {
        const ModelCollisionPoint& curr = points[i];
        if (curr.flags & MODEL_FLAG_COLLISION_POINT) {
            // SEED_SQUARE is half a side: the square is 40 units wide with the point at its
            // centre. Such a record stands alone and belongs to no chain.
            const float s = SEED_SQUARE;
            flats[2].Quad({curr.x - s, curr.y - s, curr.z}, {curr.x + s, curr.y - s, curr.z},
                          {curr.x + s, curr.y + s, curr.z}, {curr.x - s, curr.y + s, curr.z});
            ++i;
            continue;
        }
        // The points come from a file: a chain of one record, or one that
        // runs off the end of the list, shows what it has.
        if (curr.flags & MODEL_FLAG_COLLISION_END) {
            LogMsgA(LOG_ERROR, "Model: path chain of one point at %u in '%S'", i, geom->m_name);
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            LogMsgA(LOG_ERROR, "Model: path chain without an end in '%S'", geom->m_name);
            break;
        }
        const ModelCollisionPoint& next = points[i + 1];
        AddSegment(curr, next, walls, flats);
        // An end point closes its chain, so stepping over it keeps the next chain from being
        // joined to it. With ends at 2 and 4, five points give the segments 0-1, 1-2 and 3-4.
        i += (next.flags & MODEL_FLAG_COLLISION_END) ? 2 : 1;
    }
    // Reached after a broken chain as well, so the segments before it are still shown. A kind
    // without quads stays null.
    for (u32 w = 0; w < 2; ++w)
        cache->walls[w] = walls[w].Make();
    for (u32 f = 0; f < 3; ++f)
        cache->flats[f] = flats[f].Make();
}

// --- per-geoset lines and colours ---

// Where the components of a vertex format lie.
struct Layout {
    // Each offset is the size of a vertex made of only the components with lower format bits,
    // which relies on the components lying in the order of their bits. For a component the format
    // lacks, it is the place where that component would go; SkinColors uses this for the colour.
    u32 stride, group, normal, diffuse, tangent, bitangent;
    explicit Layout(u32 fvf)
        : stride(GrFvfGetVertexSize(fvf)),
          group(GrFvfGetVertexSize(fvf & (GR_FVF_GROUP - 1))),
          normal(GrFvfGetVertexSize(fvf & (GR_FVF_NORMAL - 1))),
          diffuse(GrFvfGetVertexSize(fvf & (GR_FVF_DIFFUSE - 1))),
          tangent(GrFvfGetVertexSize(fvf & (GR_FVF_TANGENT - 1))),
          bitangent(GrFvfGetVertexSize(fvf & (GR_FVF_BITANGENT - 1))) {}
};

Vec3 ReadVec3(const u8* p) {
    Vec3 v;
    // Copied bytewise because a vertex inside a packed buffer need not be aligned for a Vec3.
    std::memcpy(&v, p, sizeof(v));
    return v;
}

u32 GroupOf(const MdlGeoset& set, const u8* vertex, const Layout& layout) {
    if (!(set.fvf & GR_FVF_GROUP))
        return 0;
    // Only the low byte of the word is the group. The result may still exceed the geoset's group
    // count, so SkinColors checks it before indexing.
    u32 word;
    std::memcpy(&word, vertex + layout.group, 4);
    return word & 0xFF;
}

// Lines from each vertex along its normal (down when it has none), tangent and
// bitangent, as degenerate triangles; the lines keep their vertex's group.
HGrGeoset NormalLines(const MdlGeoset& set) {
    if (!(set.fvf & GR_FVF_POSITION))
        return nullptr;
    const Layout in(set.fvf);
    const u32 outFvf = GR_FVF_POSITION | (set.fvf & GR_FVF_GROUP);
    const u32 outStride = GrFvfGetVertexSize(outFvf);
    const u32 perVertex = 1 + ((set.fvf & GR_FVF_TANGENT) ? 1 : 0) + ((set.fvf & GR_FVF_BITANGENT) ? 1 : 0);
    const u64 count = (u64)set.vertexCount * perVertex * 2;
    // At one line per vertex the limit is reached above 32767 source vertices, at three lines
    // above 10922. The geoset then has a null entry and keeps its own look in the display.
    if (count > MAX_VERTICES) {
        LogMsgA(LOG_ERROR, "Model: no normal lines for a geoset of %u vertices", set.vertexCount);
        return nullptr;
    }
    std::vector<u8> out((size_t)count * outStride);
    std::vector<u16> indices;
    u8* o = out.data();
    auto put = [&](const Vec3& p, const u8* source) {
        std::memcpy(o, &p, sizeof(p));
        // The group word goes directly behind the position, as the output format holds nothing
        // else.
        if (outFvf & GR_FVF_GROUP)
            std::memcpy(o + sizeof(p), source + in.group, 4);
        o += outStride;
    };
    for (u32 v = 0; v < set.vertexCount; ++v) {
        const u8* vertex = set.vertices + (u64)v * in.stride;
        const Vec3 p = ReadVec3(vertex);
        Vec3 directions[3];
        u32 lines = 0;
        directions[lines++] = (set.fvf & GR_FVF_NORMAL) ? ReadVec3(vertex + in.normal) : Vec3{0, 0, -1};
        if (set.fvf & GR_FVF_TANGENT)
            directions[lines++] = ReadVec3(vertex + in.tangent);
        if (set.fvf & GR_FVF_BITANGENT)
            directions[lines++] = ReadVec3(vertex + in.bitangent);
        for (u32 l = 0; l < lines; ++l) {
            // Taken from the write position before put moves it on, so it numbers the line's first
            // vertex; the second is first + 1.
            const u16 first = (u16)((o - out.data()) / outStride);
            put(p, vertex);
            const Vec3& d = directions[l];
            put({p.x + NORMAL_LENGTH * d.x, p.y + NORMAL_LENGTH * d.y, p.z + NORMAL_LENGTH * d.z}, vertex);
            for (u16 i : {first, (u16)(first + 1), (u16)(first + 1)})
                indices.push_back(i);
        }
    }
    // The group and node tables are passed on unchanged, since the copied group words index into
    // them.
    return GrGeosetCreateGrouped((u32)count, outFvf, out.data(), (u32)indices.size(), indices.data(), set.groupCount,
                                 set.groupNodeCounts, set.nodeRefCount, set.nodes, 0);
}

// The geoset again with each vertex coloured by how many bones it follows.
HGrGeoset SkinColors(const MdlGeoset& set) {
    const Layout in(set.fvf);
    const u32 outFvf = set.fvf | GR_FVF_DIFFUSE;
    const Layout out(outFvf);
    std::vector<u8> bytes((size_t)set.vertexCount * out.stride);
    for (u32 v = 0; v < set.vertexCount; ++v) {
        const u8* source = set.vertices + (u64)v * in.stride;
        u8* dest = bytes.data() + (size_t)v * out.stride;
        // Everything before the colour, then everything after it.
        std::memcpy(dest, source, out.diffuse);
        // A colour already in the source is skipped, so it is replaced and not doubled. Without
        // one nothing is skipped: a 32-byte vertex whose colour belongs at 24 becomes 24 bytes, 4
        // of colour and the last 8, 36 in all.
        const u32 restIn = (set.fvf & GR_FVF_DIFFUSE) ? in.diffuse + 4 : in.diffuse;
        std::memcpy(dest + out.diffuse + 4, source + restIn, in.stride - restIn);
        const u32 group = GroupOf(set, source, in);
        // A vertex whose group has no count is taken to follow one bone. The clamp keeps the table
        // index in range, so a group of six bones gets the colour of four.
        u32 bones = group < set.groupCount && set.groupNodeCounts ? set.groupNodeCounts[group] : 1;
        bones = bones < 1 ? 1 : bones > 4 ? 4 : bones;
        std::memcpy(dest + out.diffuse, &SKIN_COLORS[bones], 4);
    }
    return GrGeosetCreateGrouped(set.vertexCount, outFvf, bytes.data(), set.indexCount[0], set.indices[0],
                                 set.groupCount, set.groupNodeCounts, set.nodeRefCount, set.nodes, 0);
}

void BuildPerGeoset(CModelGeometry* geom, TArray<HGrGeoset>* out, HGrGeoset (*make)(const MdlGeoset&)) {
    const MdlGeometryData& g = geom->m_data;
    // Slot i belongs to geoset i of the geometry. A geoset that make refuses leaves a null in its
    // slot, so the later ones keep their numbers.
    out->SetCountExact(g.geosetCount);
    for (u32 i = 0; i < g.geosetCount; ++i)
        (*out)[i] = make(g.geosets[i]);
}

// --- the parts of each kind ---

void Add(MdlDebugParts* parts, HGrGeoset geoset, HGrMaterial material, u32 color, bool owned) {
    // Skipping nulls here lets callers pass whatever was built. The three arrays grow together
    // because GrModelCreate takes them side by side; owned lists only geosets made for this one
    // display, never those of the cache or the geometry.
    if (!geoset)
        return;
    parts->geosets.Add(geoset);
    parts->materials.Add(material);
    parts->colors.Add(color);
    if (owned)
        parts->owned.Add(geoset);
}

void CollectMeshes(CModel* model, MdlDebugParts* parts) {
    MdlDebugGeometry* cache = Cache(model->m_geom);
    if (!cache->meshesBuilt)
        BuildMeshes(model->m_geom, cache);
    for (u32 i = 0; i < cache->meshes.Count(); ++i)
        Add(parts, cache->meshes[i], MdlTexFlatMaterial(), cache->meshColors[i], false);
}

void CollectLayers(CModel* model, MdlDebugParts* parts) {
    MdlDebugGeometry* cache = Cache(model->m_geom);
    const MdlGeometryData& g = model->m_geom->m_data;
    // These geosets belong to the geometry's own data and the walls to the cache, hence false for
    // owned: MdlDebugPartsFree must not close them.
    for (u32 i = 0; i < g.collisionCount; ++i)
        Add(parts, g.collisions[i].geoset, MdlTexDebugMaterial(MDL_TEX_DEBUG_M7), COLOR_WHITE, false);
    if (!cache->pathBuilt)
        BuildPath(model->m_geom, cache);
    Add(parts, cache->walls[0], MdlTexDebugMaterial(MDL_TEX_DEBUG_M5), COLOR_WHITE, false);
    Add(parts, cache->walls[1], MdlTexDebugMaterial(MDL_TEX_DEBUG_M6), COLOR_WHITE, false);
}

void CollectFlats(CModel* model, MdlDebugParts* parts) {
    MdlDebugGeometry* cache = Cache(model->m_geom);
    if (!cache->pathBuilt)
        BuildPath(model->m_geom, cache);
    // Same order as the flats array: ground strips, surface strips, seed points.
    static constexpr u32 kMaterials[3] = {MDL_TEX_DEBUG_M0, MDL_TEX_DEBUG_M1, MDL_TEX_DEBUG_M2};
    for (u32 f = 0; f < 3; ++f)
        Add(parts, cache->flats[f], MdlTexDebugMaterial(kMaterials[f]), COLOR_WHITE, false);
}

void CollectMirror(CModel* model, MdlDebugParts* parts, bool lines) {
    MdlDebugGeometry* cache = Cache(model->m_geom);
    TArray<HGrGeoset>* sets = lines ? &cache->lines : &cache->skins;
    bool& built = lines ? cache->linesBuilt : cache->skinsBuilt;
    if (!built) {
        BuildPerGeoset(model->m_geom, sets, lines ? &NormalLines : &SkinColors);
        built = true;
    }
    // Tells MdlDebugBuildEffectModel to duplicate the instance's model and swap geosets in it, not
    // to make a new model from the part arrays.
    parts->mirror = true;
    // The skin display carries its colours in the vertices and leaves the duplicate's materials
    // alone; null stands for that.
    parts->replaceMaterial = lines ? MdlTexDebugMaterial(MDL_TEX_DEBUG_M3) : nullptr;
    // Nulls are added too, unlike in Add, because the position in replace is the geoset number in
    // the duplicated model.
    for (HGrGeoset set : *sets)
        parts->replace.Add(set);
}

HGrMaterial ColorMaterial(u32 argb) {
    return GrMaterialCreateColorDefault(&argb);
}

void CollectCylinder(CModel* model, MdlDebugParts* parts, u32 slot) {
    const MdlCylinder& c = model->m_skel->m_data.cylinders[slot];
    const Vec2 centre = {0, 0};
    // Up is -z, so heights change sign: a top of 80 lies at z = -80. Negative heights count as 0.
    const float z[2] = {-std::max(c.top, 0.0f), -std::max(c.bottom, 0.0f)};
    // The material stays null here; MdlDebugBuildEffectModel fills in a grey one that it makes
    // itself.
    Add(parts, GrBuildCylinder(&centre, c.radius, z, CYLINDER_SIDES), nullptr, COLOR_GREY, true);
}

void CollectSounds(CModel* model, MdlDebugParts* parts) {
    const MdlSkeletonData& s = model->m_skel->m_data;
    for (u32 i = 0; i < s.soundEffectCount; ++i) {
        const MdlSoundEffect& e = s.soundEffects[i];
        const Vec3 p = {(float)e.pos[0], (float)e.pos[1], (float)e.pos[2]};
        const Vec3 lo = {p.x - SOUND_BOX, p.y - SOUND_BOX, p.z - SOUND_BOX};
        const Vec3 hi = {p.x + SOUND_BOX, p.y + SOUND_BOX, p.z + SOUND_BOX};
        Add(parts, GrBuildBox(&lo, &hi), MdlTexFlatMaterial(), COLOR_BLUE, true);
        const Vec2 centre = {p.x, p.y};
        const float z[2] = {p.z - SOUND_HEIGHT, p.z};
        // A distance of zero stands for the default of 1080. The cylinder rises 50 units from the
        // sound's position, towards -z.
        const float radius = e.distance != 0.0f ? e.distance : SOUND_DEFAULT_RADIUS;
        Add(parts, GrBuildCylinder(&centre, radius, z, CYLINDER_SIDES), MdlTexFlatMaterial(), COLOR_GREEN, true);
    }
}

bool Ready(const CModel* model) {
    // The collectors use the geometry and the skeleton without testing them, and mirroring needs
    // m_grModel, so all must be there before any kind is handled.
    return (model->flagsA & MODEL_INST_FLAG_LOADED) && model->m_geom && model->m_skel && model->m_grModel &&
           MdlTexFlatMaterial();
}

}  // namespace

void MdlDebugCollect(CModel* model, u32 kind, MdlDebugParts* parts) {
    if (!Ready(model))
        return;
    switch (kind) {
    case MDL_DEBUG_KIND_COLLISION_MESHES: CollectMeshes(model, parts); break;
    case MDL_DEBUG_KIND_COLLISION_LAYERS: CollectLayers(model, parts); break;
    case MDL_DEBUG_KIND_COLLISION_ALL:
        // The two collectors append to the same lists, so the layers come first and the hull
        // meshes follow them.
        CollectLayers(model, parts);
        CollectMeshes(model, parts);
        ASSERTMSG(parts->geosets.Count() == parts->materials.Count(), "geosets.Count()==materials.Count()");
        ASSERTMSG(parts->geosets.Count() == parts->colors.Count(), "geosets.Count()==colors.Count()");
        break;
    case MDL_DEBUG_KIND_PATH_FLAT: CollectFlats(model, parts); break;
    case MDL_DEBUG_KIND_NORMALS: CollectMirror(model, parts, true); break;
    case MDL_DEBUG_KIND_SKIN: CollectMirror(model, parts, false); break;
    case MDL_DEBUG_KIND_CYLINDER_0: CollectCylinder(model, parts, 0); break;
    case MDL_DEBUG_KIND_CYLINDER_1: CollectCylinder(model, parts, 1); break;
    case MDL_DEBUG_KIND_LIGHTS:
        // Shows only that the model has lights: one cylinder round the origin however many there
        // are, from z = -5000 to 5000.
        if (model->m_geom->m_data.lightCount) {
            const Vec2 centre = {0, 0};
            const float z[2] = {-LIGHT_REACH, LIGHT_REACH};
            Add(parts, GrBuildCylinder(&centre, LIGHT_RADIUS, z, CYLINDER_SIDES), MdlTexFlatMaterial(), COLOR_YELLOW,
                true);
        }
        break;
    case MDL_DEBUG_KIND_SOUNDS: CollectSounds(model, parts); break;
    default: break;
    }
}

void MdlDebugPartsFree(MdlDebugParts* parts) {
    for (HGrGeoset geoset : parts->owned)
        HandleClose(geoset);
    // Cleared so that a second call closes nothing twice.
    parts->owned.Clear();
}

void MdlDebugBuildEffectModel(CModel* model) {
    ASSERTMSG(!model->m_grEffectModel, "!m_grEffectModel");
    const u32 kind = model->effectModelKind;
    MdlDebugParts parts;
    MdlDebugCollect(model, kind, &parts);
    HGrModel effect = nullptr;
    if (parts.mirror) {
        effect = GrModelDuplicate(model->m_grModel);
        for (u32 i = 0; i < parts.replace.Count(); ++i) {
            // A geoset without a replacement stays in the duplicate as it was, material included.
            if (!parts.replace[i])
                continue;
            GrModelSetGeoset(effect, i, parts.replace[i]);
            if (parts.replaceMaterial)
                GrModelSetMaterial(effect, i, parts.replaceMaterial);
        }
        model->flagsA |= MODEL_INST_FLAG_EFFECT_MIRRORS;
    } else if (parts.geosets.Count()) {
        const bool cylinder = kind == MDL_DEBUG_KIND_CYLINDER_0 || kind == MDL_DEBUG_KIND_CYLINDER_1;
        HGrMaterial grey = cylinder ? ColorMaterial(COLOR_GREY) : nullptr;
        // The cylinder kinds add one part at most, and this branch runs only when there is one, so
        // index 0 exists and is the cylinder.
        if (cylinder)
            parts.materials[0] = grey;
        effect = GrModelCreate(parts.geosets.Count(), parts.geosets.Ptr(), parts.materials.Ptr(), nullptr,
                               parts.colors.Ptr());
        HandleCloseSafe(grey);
        if (cylinder) {
            // The identity is in place only while the effect model's transform is set; the pop
            // brings back the world transform of the caller.
            GrTransPush(GR_TRANSFORM_WORLD);
            GrTransIdentity(GR_TRANSFORM_WORLD);
            GrModelSetTransform(effect, 0);
            GrTransPop(GR_TRANSFORM_WORLD, 1);
        }
    }
    // Runs whether or not a model was made, and only after GrModelCreate has been given the
    // geosets.
    MdlDebugPartsFree(&parts);
    if (!effect)
        return;
    model->m_grEffectModel = effect;
    model->flagsA |= MODEL_INST_FLAG_CHANGED;
    // A model exists only if Ready passed, so m_skel can be used here without a test.
    GrModelSetDebugId(effect, ExtractArchiveFileId(model->m_skel->m_name, nullptr) | MDL_DEBUG_ID_BITS);
}

void MdlDebugFreeGeometry(CModelGeometry* geom) {
    MdlDebugGeometry* cache = geom->m_debug;
    if (!cache)
        return;
    // Entries may be null, for a kind with no quads or a geoset that was refused, hence the
    // closing calls that accept null.
    for (HGrGeoset set : cache->meshes)
        HandleCloseSafe(set);
    for (HGrGeoset set : cache->walls)
        HandleCloseSafe(set);
    for (HGrGeoset set : cache->flats)
        HandleCloseSafe(set);
    for (HGrGeoset set : cache->lines)
        HandleCloseSafe(set);
    for (HGrGeoset set : cache->skins)
        HandleCloseSafe(set);
    delete cache;
    geom->m_debug = nullptr;
}

u32 MdlDebugComplexityColor(u32 parts) {
    // Three ramps in steps of 51: white to green for 0 to 5 parts, on to yellow at 10 and to red
    // at 15. Two parts give (153, 255, 153). The last ramp reaches zero at 15, so
    // MDL_DEBUG_MAX_PARTS must not exceed that, or green would wrap.
    const u32 n = parts > MDL_DEBUG_MAX_PARTS ? MDL_DEBUG_MAX_PARTS : parts;
    u32 r, g, b;
    if (n <= 5) {
        r = b = 255 - 51 * n;
        g = 255;
    } else if (n <= 10) {
        r = 51 * (n - 5);
        g = 255;
        b = 0;
    } else {
        r = 255;
        g = 255 - 51 * (n - 10);
        b = 0;
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
}

u32 MdlDebugApplyComplexity(CModel* model) {
    // Zero means nothing was coloured. It cannot be mistaken for a colour, as those from
    // MdlDebugComplexityColor have alpha 255.
    if (!model->m_geom || !model->m_grModel)
        return 0;
    const u32 argb = MdlDebugComplexityColor(MdlGeometryPartCount(&model->m_geom->m_data));
    MdlTexColorSurfaces(model, argb);
    model->flagsA |= MODEL_INST_FLAG_EFFECT_OWNS_MATERIALS;
    return argb;
}

HGrGeoset MdlDebugNormalGeoset(const CModelGeometry* geom, u32 geoset) {
    // Only looks up what is already built: null until the normals display has been collected for
    // this geometry, for an index out of range, or for a geoset that was refused.
    const MdlDebugGeometry* cache = geom->m_debug;
    return cache && geoset < cache->lines.Count() ? cache->lines[geoset] : nullptr;
}

HGrGeoset MdlDebugSkinGeoset(const CModelGeometry* geom, u32 geoset) {
    const MdlDebugGeometry* cache = geom->m_debug;
    return cache && geoset < cache->skins.Count() ? cache->skins[geoset] : nullptr;
}
