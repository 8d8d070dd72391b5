// The geometry chunk of the synthetic models: a wooden crate, and a figure
// of boxes 72 units tall (1.8 m at 40 units a metre, the height of the
// default cylinder) standing on z = 0 with -z up, with a cape, a glowing
// hand that throws sparks and trails a ribbon, and a warm light.
#include <cstring>
#include <vector>

#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"
#include "ModelWriteMesh.h"

namespace {

// Model vertex format words: position, vertex group, normal, texture set 0.
constexpr u32 FVF_POSITION = 0x1;
constexpr u32 FVF_GROUP = 0x2;
constexpr u32 FVF_NORMAL = 0x4;
constexpr u32 FVF_TEX0 = 0x10;
constexpr u32 NO_NODE = 0xFFFFFFFF;

using Bytes = ModelWriteBytes;
using Vertex = ModelWriteVertex;
using Geoset = ModelWriteGeoset;
using Material = ModelWriteMaterial;

}  // namespace

u32 ModelWriteAddBox(std::vector<ModelWriteVertex>* v, std::vector<u16>* idx, float x0, float x1, float y0, float y1,
                     float z0, float z1, u32 group) {
    const u32 first = (u32)v->size();
    const float lo[3] = {x0, y0, z1}, hi[3] = {x1, y1, z0};
    for (u32 axis = 0; axis < 3; ++axis) {
        for (u32 side = 0; side < 2; ++side) {
            const u32 a = (axis + 1) % 3, b = (axis + 2) % 3;
            const u16 base = (u16)v->size();
            for (u32 corner = 0; corner < 4; ++corner) {
                Vertex out{};
                const u32 ca = (corner == 1 || corner == 2), cb = corner >= 2;
                out.pos[axis] = side ? hi[axis] : lo[axis];
                out.pos[a] = ca ? hi[a] : lo[a];
                out.pos[b] = cb ? hi[b] : lo[b];
                out.normal[axis] = side ? 1.0f : -1.0f;
                out.uv[0] = (float)ca;
                out.uv[1] = (float)cb;
                out.group = group;
                v->push_back(out);
            }
            // Wound clockwise as seen from outside, the graphics layer's front.
            const u16 quad[2][6] = {{0, 2, 1, 0, 3, 2}, {0, 1, 2, 0, 2, 3}};
            for (u16 i : quad[side])
                idx->push_back((u16)(base + i));
        }
    }
    return first;
}

void ModelWritePutGeoset(ModelWriteBytes* b, const ModelWriteGeoset& g) {
    const bool grouped = g.groups.size() > 1;
    u32 refs = 0;
    for (const auto& nodes : g.groups)
        refs += (u32)nodes.size();
    b->U16(g.material);
    b->U16(g.flags);
    for (const auto& level : g.levels)
        b->U32((u32)level.size());
    b->U32((u32)g.vertices.size());
    b->U32(FVF_POSITION | FVF_NORMAL | FVF_TEX0 | (grouped ? FVF_GROUP : 0));
    b->U32((u32)g.groups.size());
    b->U32(refs);
    b->U32(0);  // no seam anchors
    for (u32 l = 0; l < 3; ++l)
        if (l == 0 || g.levels[l].size() != g.levels[l - 1].size())
            for (u16 i : g.levels[l])
                b->U16(i);
    for (const Vertex& v : g.vertices) {
        b->F3(v.pos[0], v.pos[1], v.pos[2]);
        if (grouped)
            b->U32(v.group);
        b->F3(v.normal[0], v.normal[1], v.normal[2]);
        b->F(v.uv[0]);
        b->F(v.uv[1]);
    }
    for (const auto& nodes : g.groups)
        b->U32((u32)nodes.size());
    for (const auto& nodes : g.groups)
        for (u32 n : nodes)
            b->U32(n);
}

void ModelWritePutMaterials(ModelWriteBytes* b, const std::vector<ModelWriteMaterial>& mtls) {
    for (const Material& m : mtls) {
        b->U8(m.flags);
        b->U8(m.sortClass);
        b->U32(0);
        b->U8(0);  // fixed-function pixel shader
        b->U8(1);
    }
    for (const ModelWriteMaterial& m : mtls)
        // 0x2 | 0x8, the texture modulated by the lit vertex colour, converts to 0x2 | 0x20.
        b->U16(m.stageFlags);
    for (size_t i = 0; i < mtls.size(); ++i)
        b->U8(0);  // texture set 0
    for (size_t i = 0; i < mtls.size(); ++i)
        b->U32(0);
    for (const Material& m : mtls)
        b->U8(m.blendOp);
    for (const Material& m : mtls)
        b->U8(m.texture);
}

ModelWriteBytes ModelWriteGeometryHeader() {
    Bytes b;
    b.U32(MODEL_FILE_VERSION);
    b.Zero(MODEL_GEOM_HEADER_BYTES - 4);
    b.Set32(MODEL_GEOM_HDR_MODEL_SIG, MODEL_WRITE_MODEL_SIGNATURE);
    b.Set32(MODEL_GEOM_HDR_VIS_SIG, MODEL_WRITE_VIS_SIGNATURE);
    float ratios[2] = {0.5f, 0.25f};
    std::memcpy(&b.out[MODEL_GEOM_HDR_LOD_RATIO1], ratios, 8);
    return b;
}

namespace {


// The crate: 32 units a side, its collision mesh the same box.
std::vector<u8> Prop() {
    Bytes b = ModelWriteGeometryHeader();
    b.out[MODEL_GEOM_HDR_MTL_COUNT] = 1;
    b.out[MODEL_GEOM_HDR_MTL_STAGES] = 1;
    b.Set32(MODEL_GEOM_HDR_GEOSETS, 1);
    b.out[MODEL_GEOM_HDR_COLLISIONS] = 1;
    ModelWritePutMaterials(&b, {{0x0, 1, 0, (u8)MODEL_WRITE_TEX_CRATE}});
    Geoset crate;
    crate.groups = {{0}};
    ModelWriteAddBox(&crate.vertices, &crate.levels[0], -16, 16, -16, 16, 0, -32, 0);
    crate.levels[1] = crate.levels[2] = crate.levels[0];
    ModelWritePutGeoset(&b, crate);
    // Eight corners, two triangles a face.
    ModelWriteCollisionMesh box;
    box.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                   2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    for (u32 c = 0; c < 8; ++c)
        box.positions.insert(box.positions.end(),
                             {c & 4 ? 16.0f : -16.0f, c & 2 ? 16.0f : -16.0f, c & 1 ? -32.0f : 0.0f});
    ModelWritePutCollisionMesh(&b, box);
    return b.out;
}

// The body in one geoset of seven vertex groups (the waist follows pelvis
// and spine), the head in a second one; the far level drops the hand.
void PutCharacterGeosets(Bytes* b) {
    Geoset body;
    body.groups = {{MODEL_WRITE_NODE_PELVIS, MODEL_WRITE_NODE_SPINE}, {MODEL_WRITE_NODE_SPINE},
                   {MODEL_WRITE_NODE_ARM},  {MODEL_WRITE_NODE_LEG_LEFT},
                   {MODEL_WRITE_NODE_LEG_RIGHT}, {MODEL_WRITE_NODE_HAND}};
    // Boxes in group order: the graphics layer takes vertices so. The
    // skeleton's pivots: hips at z -40 (legs at x -4 and 4), spine -52, neck
    // -66, the moving arm's shoulder at (8, 0, -62) and its hand at z -48.
    ModelWriteAddBox(&body.vertices, &body.levels[0], -7, 7, -4, 4, -38, -46, 0);     // waist
    ModelWriteAddBox(&body.vertices, &body.levels[0], -7, 7, -4, 4, -46, -64, 1);     // chest
    ModelWriteAddBox(&body.vertices, &body.levels[0], -10, -7, -2, 2, -45, -63, 1);   // the arm held still
    ModelWriteAddBox(&body.vertices, &body.levels[0], 7, 10, -2, 2, -48, -63, 2);     // the arm that waves
    ModelWriteAddBox(&body.vertices, &body.levels[0], -7, -1, -3, 3, 0, -40, 3);      // left leg
    ModelWriteAddBox(&body.vertices, &body.levels[0], 1, 7, -3, 3, 0, -40, 4);        // right leg
    body.levels[2] = body.levels[0];
    ModelWriteAddBox(&body.vertices, &body.levels[0], 7, 10, -2, 2, -42, -48, 5);     // its hand, below it
    body.levels[1] = body.levels[0];
    ModelWritePutGeoset(b, body);

    Geoset head;
    head.groups = {{MODEL_WRITE_NODE_HEAD}};
    ModelWriteAddBox(&head.vertices, &head.levels[0], -4, 4, -4, 4, -64, -72, 0);
    head.levels[1] = head.levels[2] = head.levels[0];
    ModelWritePutGeoset(b, head);
}

// The cape: a 3 x 4 grid behind the back (the figure faces +y), its top row
// locked to the spine; every vertex is simulated (no transitions).
void PutCape(Bytes* b) {
    constexpr u32 COLS = 3, ROWS = 4, V = COLS * ROWS;
    std::vector<u16> tris;
    for (u32 r = 0; r + 1 < ROWS; ++r)
        for (u32 c = 0; c + 1 < COLS; ++c) {
            const u16 a = (u16)(r * COLS + c), d = (u16)(a + COLS);
            for (u16 i : {a, d, (u16)(a + 1), (u16)(a + 1), d, (u16)(d + 1)})
                tris.push_back(i);
        }
    std::vector<std::pair<u16, u16>> edges;
    for (u32 r = 0; r < ROWS; ++r)
        for (u32 c = 0; c < COLS; ++c) {
            const u16 a = (u16)(r * COLS + c);
            if (c + 1 < COLS)
                edges.push_back({a, (u16)(a + 1)});
            if (r + 1 < ROWS)
                edges.push_back({a, (u16)(a + COLS)});
        }
    const float width = 14.0f / (COLS - 1), drop = 33.0f / (ROWS - 1);
    Bytes rec;
    rec.U32(1);  // one vertex group
    rec.U32(1);
    rec.U32(1);  // the cape's material
    rec.U8(MODEL_CLOTH_FLAG_OBJECT | MODEL_CLOTH_FLAG_NO_TRANSITIONS);
    rec.F(1.0f);  // mass
    rec.U8(8);    // rigidness
    rec.U8(1);    // bend edges
    rec.U8(1);    // texture sets
    rec.U16(V);
    rec.U32((u32)tris.size());
    rec.U32(COLS);  // the top row is locked
    rec.U32(1);     // one collision sphere
    rec.U16(0);     // no soft locks
    rec.U16((u32)edges.size());
    rec.U16((u32)edges.size());
    rec.U16(V);
    rec.U32((u32)tris.size());
    rec.U32(1);
    rec.U32(MODEL_WRITE_NODE_SPINE);
    for (u32 i = 0; i < COLS; ++i)
        rec.F(0.0f);  // locked to group 0
    for (u32 r = 0; r < ROWS; ++r)
        for (u32 c = 0; c < COLS; ++c) {
            rec.F3(-7.0f + width * c, -5.0f, -63.0f + drop * r);
            rec.F((float)c / (COLS - 1));
            rec.F((float)r / (ROWS - 1));
        }
    for (u16 i : tris)
        rec.U16(i);
    rec.U32(MODEL_WRITE_NODE_SPINE);  // the chest keeps the cape off the body
    rec.U32(0);
    rec.F3(0, 0, -54);
    rec.F3(0, 0, -54);
    rec.F(4.5f);
    for (int level = 0; level < 2; ++level) {
        for (auto [a, c] : edges) {
            rec.U16(a);
            rec.U16(c);
        }
        for (auto [a, c] : edges)
            rec.F(a + 1 == c ? width : drop);
    }
    for (u16 i : tris)
        rec.U16(i);
    b->U32((u32)rec.out.size());
    b->U32(1);
    b->Append(rec.out);
}

// The hand's sparks: one cloud in world space fed by one emitter.
void PutCloud(Bytes* b) {
    b->U32(0);        // triangles, no rebirth
    b->U32(NO_NODE);  // particles stay where they were born
    b->U32(2);        // the glow material
    b->U32(0);        // no scale track
    b->F(1.5f);       // particle size
    b->F3(0, 0, 0);
    b->F3(0, 0, -30);  // sparks rise
    b->F(0.5f);
    b->F(0.6f);
    b->F(1.2f);
    b->F(0.0f);
    b->Zero(20);  // no flipbook
    b->U32(1);
    b->U32(0);
    // Emitter: a small ball at the hand.
    b->U32(3);
    b->F(0.05f);
    b->F(1.0f);
    b->F(2.0f);
    b->U32(MODEL_WRITE_ACTION_POINT_HAND);
    b->F3(0, 0, -10);
    for (float v : {0.0f, 0.0f, 2.0f, 4.0f, 0.0f, 1.0f, 1.0f, 1.0f})
        b->F(v);
    b->Zero(16);
}

// Body, cape (file flag 0x2: both sides) and an additive glow (sort class
// 0 is raised to 15 by the cloud that uses it).
void PutCharacterMaterials(Bytes* b) {
    ModelWritePutMaterials(b, {{0x0, 1, 0, (u8)MODEL_WRITE_TEX_BODY},
                     {0x2, 1, 0, (u8)MODEL_WRITE_TEX_CAPE},
                     {0x1, 0, 3, (u8)MODEL_WRITE_TEX_GLOW}});
}

// effects: with the cape, the light, the ribbon and the sparks; without,
// the body and head alone.
std::vector<u8> Character(bool effects) {
    Bytes b = ModelWriteGeometryHeader();
    b.out[MODEL_GEOM_HDR_MTL_COUNT] = 3;
    b.out[MODEL_GEOM_HDR_MTL_STAGES] = 3;
    b.Set32(MODEL_GEOM_HDR_GEOSETS, 2);
    if (!effects) {
        PutCharacterMaterials(&b);
        PutCharacterGeosets(&b);
        return b.out;
    }
    b.Set32(MODEL_GEOM_HDR_SECTIONS, MODEL_GEOM_SECTION_CLOTH);
    b.out[MODEL_GEOM_HDR_LIGHTS] = 1;
    b.out[MODEL_GEOM_HDR_STREAK_GROUPS] = 1;
    b.out[MODEL_GEOM_HDR_STREAK_EMITTERS] = 1;
    b.Set32(MODEL_GEOM_HDR_CLOUD_BYTES, MODEL_CLOUD_BYTES + MODEL_EMITTER_BYTES);
    b.Set32(MODEL_GEOM_HDR_CLOUDS, 1);
    b.Set32(MODEL_GEOM_HDR_EMITTERS, 1);
    b.Set32(MODEL_GEOM_HDR_VIS_LISTS, 1);

    // A warm omni light at the hand's node.
    b.U8(MODEL_GEOM_LIGHT_OMNI);
    b.U8(255);
    b.U8(200);
    b.U8(120);
    b.F(1.0f);
    b.F(8.0f);
    b.F(120.0f);
    b.F3(0, 0, 4);  // at the fingertips

    PutCharacterMaterials(&b);
    PutCape(&b);
    PutCharacterGeosets(&b);

    // A ribbon that trails the hand, in world space.
    b.U32(2);
    b.U32(0);
    b.U32(NO_NODE);
    b.U32(0);
    b.U32(0);  // group 0
    b.U32(0);
    b.U32(0);  // no colour track
    b.U32(MODEL_WRITE_ACTION_POINT_HAND);
    b.F(0.4f);
    b.F(0.02f);
    b.F(1.0f);
    b.F3(0, 0, -3);
    b.F3(0, 0, 3);
    b.Zero(MODEL_STREAK_BYTES - 52);

    // Visibility track 0 switches the sparks and the light.
    b.U32(2);
    b.U32(MODEL_VIS_CLOUD);
    b.U32(0);
    b.U32(MODEL_VIS_LIGHT);
    b.U32(0);

    PutCloud(&b);
    return b.out;
}

}  // namespace

std::vector<u8> ModelWriteGeometry(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop: return Prop();
    case ModelWriteKind::Character: return Character(true);
    case ModelWriteKind::Anim: break;
    }
    return {};
}

std::vector<u8> ModelWriteCharacterGeometryBare() {
    return Character(false);
}

std::vector<u8> ModelWriteGeometryBroken(u32 code) {
    std::vector<u8> chunk;
    switch (code) {
    case 3:  // shorter than its header
        chunk = Prop();
        chunk.resize(MODEL_GEOM_HEADER_BYTES - 4);
        break;
    case 4:  // bytes left over
        chunk = Prop();
        chunk.resize(chunk.size() + 4);
        break;
    case 11:  // the material claims two stages of the one there is
        chunk = Prop();
        chunk[MODEL_GEOM_HEADER_BYTES + 7] = 2;
        break;
    case 14:  // one geoset past the limit
        chunk = Prop();
        chunk[MODEL_GEOM_HDR_GEOSETS] = 255;
        break;
    case 15:  // the cloud block's size disagrees with its counts
        chunk = Character(true);
        chunk[MODEL_GEOM_HDR_CLOUD_BYTES] += 4;
        break;
    default: break;
    }
    return chunk;
}
