// The composite figure: a composited skeleton (the walking figure's bones,
// each naming its parent) and three part files made for it, a body, a head
// and a cape, whose touching vertices carry the same seam ids so that the
// combine welds them into one skin.
#include <cstring>
#include <vector>

#include "Engine/Model/ModelFile.h"
#include "ModelWrite.h"

namespace {

using Bytes = ModelWriteBytes;

// Model vertex format: position, group word, normal, one texture set.
constexpr u32 PART_FVF = 0x1 | 0x2 | 0x4 | 0x10;

using Vertex = ModelWritePartDesc::Vertex;
using Part = ModelWritePartDesc::Geoset;

u32 AddBox(Part* p, float x0, float x1, float y0, float y1, float z0, float z1, u32 group) {
    return ModelWriteAddBox(&p->vertices, &p->indices, x0, x1, y0, y1, z0, z1, group);
}

// Face f of a box that starts at vertex first: its corner k.
u32 Corner(u32 first, u32 face, u32 k) {
    return first + 4 * face + k;
}

constexpr u32 FACE_BACK = 2;    // -y
constexpr u32 FACE_TOP = 4;     // -z, up
constexpr u32 FACE_BOTTOM = 5;  // +z

// The body: waist, chest with a neck stub on top, both arms, the hand and
// the legs, as the walking figure has them; the neck's top corners and the
// chest's upper back corners are seams.
Part Body() {
    Part p;
    p.groups = {{MODEL_WRITE_NODE_PELVIS, MODEL_WRITE_NODE_SPINE}, {MODEL_WRITE_NODE_SPINE},
                {MODEL_WRITE_NODE_ARM},    {MODEL_WRITE_NODE_HAND},
                {MODEL_WRITE_NODE_LEG_LEFT}, {MODEL_WRITE_NODE_LEG_RIGHT}};
    AddBox(&p, -7, 7, -4, 4, -38, -46, 0);
    const u32 chest = AddBox(&p, -7, 7, -4, 4, -46, -64, 1);
    AddBox(&p, -10, -7, -2, 2, -45, -63, 1);
    const u32 neck = AddBox(&p, -3, 3, -3, 3, -62, -64, 1);
    AddBox(&p, 7, 10, -2, 2, -48, -63, 2);
    AddBox(&p, 7, 10, -2, 2, -42, -48, 3);
    AddBox(&p, -7, -1, -3, 3, 0, -40, 4);
    AddBox(&p, 1, 7, -3, 3, 0, -40, 5);
    // The back face's corners 0 and 3 lie on the chest's top edge.
    p.anchors.push_back({Corner(chest, FACE_BACK, 0), MODEL_WRITE_SEAM_CAPE, 0});
    p.anchors.push_back({Corner(chest, FACE_BACK, 3), MODEL_WRITE_SEAM_CAPE, 1});
    for (u32 k = 0; k < 4; ++k)
        p.anchors.push_back({Corner(neck, FACE_TOP, k), MODEL_WRITE_SEAM_NECK, k});
    return p;
}

// The head sits on the neck: its bottom corners are the neck's top corners.
Part Head() {
    Part p;
    p.groups = {{MODEL_WRITE_NODE_HEAD}};
    const u32 head = AddBox(&p, -3, 3, -3, 3, -64, -66, 0);
    AddBox(&p, -4, 4, -4, 4, -66, -73, 0);
    for (u32 k = 0; k < 4; ++k)
        p.anchors.push_back({Corner(head, FACE_BOTTOM, k), MODEL_WRITE_SEAM_NECK, k});
    return p;
}

// The cape: a sheet of 2 x 3 vertices hanging from the chest's upper back
// edge to the knees, its top follows the spine, the rest the pelvis.
Part Cape() {
    Part p;
    p.groups = {{MODEL_WRITE_NODE_SPINE}, {MODEL_WRITE_NODE_PELVIS}};
    const float zs[3] = {-64, -46, -28}, ys[3] = {-4, -5, -6};
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 2; ++c) {
            Vertex v{};
            v.pos[0] = c ? 7.0f : -7.0f;
            v.pos[1] = ys[r];
            v.pos[2] = zs[r];
            v.normal[1] = -1.0f;
            v.uv[0] = (float)c;
            v.uv[1] = (float)r / 2;
            v.group = r == 2 ? 1 : 0;
            p.vertices.push_back(v);
        }
    for (u32 r = 0; r < 2; ++r) {
        const u16 a = (u16)(2 * r);
        // Seen from behind (-y), wound as the boxes' fronts.
        for (u16 i : {a, (u16)(a + 1), (u16)(a + 2), (u16)(a + 1), (u16)(a + 3), (u16)(a + 2)})
            p.indices.push_back(i);
    }
    p.anchors.push_back({0, MODEL_WRITE_SEAM_CAPE, 0});
    p.anchors.push_back({1, MODEL_WRITE_SEAM_CAPE, 1});
    return p;
}

// A node flag word that names the parent (1-based, 0 for a root).
void SetParent(ModelWriteSkeletonDesc::Node* node, u32 parent) {
    node->flags = parent;
}

void PutGeoset(Bytes* b, const Part& p) {
    u32 refs = 0;
    for (const auto& nodes : p.groups)
        refs += (u32)nodes.size();
    b->U16(p.material);
    b->U16(0);
    for (u32 l = 0; l < 3; ++l)
        b->U32((u32)p.indices.size());
    b->U32((u32)p.vertices.size());
    b->U32(PART_FVF);
    b->U32((u32)p.groups.size());
    b->U32(refs);
    b->U32((u32)p.anchors.size());
    for (u16 i : p.indices)
        b->U16(i);
    for (const Vertex& v : p.vertices) {
        b->F3(v.pos[0], v.pos[1], v.pos[2]);
        b->U32(v.group);
        b->F3(v.normal[0], v.normal[1], v.normal[2]);
        b->F(v.uv[0]);
        b->F(v.uv[1]);
    }
    for (const auto& nodes : p.groups)
        b->U32((u32)nodes.size());
    for (const auto& nodes : p.groups)
        for (u32 n : nodes)
            b->U32(n);
    for (const auto& a : p.anchors) {
        b->U32(a.vertex);
        b->U32(a.a);
        b->U32(a.b);
    }
}

// Binary materials of textures alone: no constants, no texture bindings.
void PutBinaries(Bytes* b, const std::vector<ModelWritePartDesc::Binary>& binaries, bool addressBytes) {
    u32 stages = 0;
    for (const auto& m : binaries)
        stages += (u32)m.textures.size();
    b->out[MODEL_GEOM_HDR_BIN_COUNT] = (u8)binaries.size();
    b->out[MODEL_GEOM_HDR_BIN_STAGES] = (u8)stages;
    if (binaries.empty())
        return;
    for (const auto& m : binaries) {
        b->U8(0);
        b->U8(m.materialFile);
        b->U32(0);
        b->U8((u32)m.textures.size());
        b->U8(0);
        b->U8(0);
    }
    for (u32 i = 0; i < stages; ++i)
        b->U16(0x2 | 0x8);
    for (const auto& m : binaries)
        for (u32 t : m.textures)
            b->U8(t);
    if (addressBytes)
        for (u32 i = 0; i < stages; ++i)
            b->U8(0);
}

// Sparks: clouds with their emitters in cloud order and plain floor obstacles.
void PutClouds(Bytes* b, const std::vector<ModelWritePartDesc::Cloud>& clouds) {
    u32 emitters = 0, obstacles = 0;
    for (const auto& c : clouds) {
        emitters += (u32)c.emitterActionPoints.size();
        obstacles += c.obstacles;
    }
    if (clouds.empty() || !emitters)
        return;
    b->Set32(MODEL_GEOM_HDR_CLOUD_BYTES,
             (u32)clouds.size() * MODEL_CLOUD_BYTES + emitters * MODEL_EMITTER_BYTES + obstacles * MODEL_OBSTACLE_BYTES);
    b->Set32(MODEL_GEOM_HDR_CLOUDS, (u32)clouds.size());
    b->Set32(MODEL_GEOM_HDR_EMITTERS, emitters);
    b->Set32(MODEL_GEOM_HDR_OBSTACLES, obstacles);
    for (const auto& c : clouds) {
        const size_t at = b->Here();
        b->Zero(MODEL_CLOUD_BYTES);
        b->Set32(at + MODEL_CLOUD_NODE, c.node);
        b->Set32(at + MODEL_CLOUD_MATERIAL, c.material);
        const float scale = 1.0f, life[2] = {0.5f, 1.0f};
        std::memcpy(&b->out[at + MODEL_CLOUD_SCALE], &scale, 4);
        std::memcpy(&b->out[at + MODEL_CLOUD_LIFETIME], life, 8);
        b->Set32(at + MODEL_CLOUD_EMITTERS, (u32)c.emitterActionPoints.size());
        b->Set32(at + MODEL_CLOUD_OBSTACLES, c.obstacles);
    }
    for (const auto& c : clouds)
        for (u32 point : c.emitterActionPoints) {
            const size_t at = b->Here();
            b->Zero(MODEL_EMITTER_BYTES);
            const float period = 0.05f, size[2] = {1.0f, 2.0f};
            std::memcpy(&b->out[at + MODEL_EMITTER_PERIOD], &period, 4);
            std::memcpy(&b->out[at + MODEL_EMITTER_SIZE], size, 8);
            b->Set32(at + MODEL_EMITTER_ACTION_POINT, point);
        }
    for (u32 i = 0; i < obstacles; ++i)
        b->F3(0, 0, -1), b->F(0);
    for (u32 i = 0; i < obstacles; ++i)
        b->F(0.5f);
    for (u32 i = 0; i < obstacles; ++i)
        b->U32(1);
}

ModelWritePartDesc DescOf(ModelWriteCompositePart part) {
    ModelWritePartDesc d;
    switch (part) {
    case ModelWriteCompositePart::Body: d.geosets = {Body()}; break;
    case ModelWriteCompositePart::Head: d.geosets = {Head()}; break;
    case ModelWriteCompositePart::Cape:
        d.geosets = {Cape()};
        d.materials = {{MODEL_WRITE_TEX_CAPE, 0}};
        break;
    }
    return d;
}

}  // namespace

std::vector<u8> ModelWritePartGeometry(const ModelWritePartDesc& d) {
    Bytes b;
    b.U32(MODEL_FILE_VERSION);
    b.Zero(MODEL_GEOM_HEADER_BYTES - 4);
    b.Set32(MODEL_GEOM_HDR_MODEL_SIG, d.modelSignature);
    b.Set32(MODEL_GEOM_HDR_VIS_SIG, d.visSignature);
    b.Set32(MODEL_GEOM_HDR_CLASS_FLAGS, d.classFlags);
    // A part's vertices always carry their group, which the packed file
    // would otherwise drop from a part bound to one node (a face, hair).
    b.Set32(MODEL_GEOM_HDR_SECTIONS, MODEL_GEOM_SECTION_GROUPED);
    const float ratios[2] = {0.5f, 0.25f};
    std::memcpy(&b.out[MODEL_GEOM_HDR_LOD_RATIO1], ratios, 8);
    b.out[MODEL_GEOM_HDR_LIGHTS] = (u8)d.lights;
    b.out[MODEL_GEOM_HDR_MTL_COUNT] = (u8)d.materials.size();
    b.out[MODEL_GEOM_HDR_MTL_STAGES] = (u8)d.materials.size();
    b.Set32(MODEL_GEOM_HDR_GEOSETS, (u32)d.geosets.size());
    b.Set32(MODEL_GEOM_HDR_VIS_LISTS, (u32)d.visLists.size());
    for (u32 i = 0; i < d.lights; ++i) {
        b.U8(MODEL_GEOM_LIGHT_OMNI);
        b.U8(255), b.U8(255), b.U8(255);
        b.F(1.0f), b.F(0.0f), b.F(0.0f);
        b.F3(0, 0, -60);
    }
    // Layered materials of one stage: the texture modulated by the lit colour.
    for (size_t m = 0; m < d.materials.size(); ++m) {
        b.U8(0);
        b.U8(1);
        b.U32(0);
        b.U8(0);
        b.U8(1);
    }
    for (size_t m = 0; m < d.materials.size(); ++m)
        b.U16(0x2 | 0x8);
    for (size_t m = 0; m < d.materials.size(); ++m)
        b.U8(0);
    for (const auto& m : d.materials)
        b.U32(m.texAnimHash);
    for (size_t m = 0; m < d.materials.size(); ++m)
        b.U8(0);
    for (const auto& m : d.materials)
        b.U8(m.texture);
    bool slots = false;
    for (const auto& m : d.materials)
        slots |= m.fileSlot != 0;
    if (slots) {
        b.Set32(MODEL_GEOM_HDR_MTL_OPTION, 1);
        for (const auto& m : d.materials)
            b.U8(m.fileSlot);
    }
    PutBinaries(&b, d.binaries, slots);
    if (!d.cloths.empty()) {
        b.Set32(MODEL_GEOM_HDR_SECTIONS, MODEL_GEOM_SECTION_GROUPED | MODEL_GEOM_SECTION_CLOTH);
        u32 bytes = 0;
        for (const auto& c : d.cloths)
            bytes += (u32)c.size();
        b.U32(bytes);
        b.U32((u32)d.cloths.size());
        for (const auto& c : d.cloths)
            b.Append(c);
    }
    for (const Part& g : d.geosets)
        PutGeoset(&b, g);
    for (const auto& list : d.visLists) {
        b.U32((u32)list.size());
        for (auto [kind, index] : list) {
            b.U32(kind);
            b.U32(index);
        }
    }
    PutClouds(&b, d.clouds);
    return b.out;
}

ModelWriteSkeletonDesc ModelWriteCompositeSkeletonDesc() {
    ModelWriteSkeletonDesc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    d.flags = MODEL_SKEL_HEADER_FLAG_PROPERTY;  // composited; no impostor
    // pelvis { spine { head, arm { hand } }, leg, leg }
    const u32 parents[MODEL_WRITE_NODE_COUNT] = {0, 1 + MODEL_WRITE_NODE_PELVIS, 1 + MODEL_WRITE_NODE_SPINE,
                                                 1 + MODEL_WRITE_NODE_SPINE, 1 + MODEL_WRITE_NODE_ARM,
                                                 1 + MODEL_WRITE_NODE_PELVIS, 1 + MODEL_WRITE_NODE_PELVIS};
    for (u32 i = 0; i < MODEL_WRITE_NODE_COUNT; ++i)
        SetParent(&d.nodes[i], parents[i]);
    d.finalPop = 0;
    d.actionPoints = {{MODEL_WRITE_HAND_KEY, 0, 0, 4, MODEL_WRITE_NODE_HAND, 0},
                      {MODEL_WRITE_HEAD_KEY, 0, 0, -8, MODEL_WRITE_NODE_HEAD, 0}};
    d.soundEffects.clear();
    d.soundFiles.clear();
    return d;
}

std::vector<u8> ModelWriteCompositeSkeletonFile() {
    return ModelWriteRiff(MODEL_RIFF_TYPE, {{MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(ModelWriteCompositeSkeletonDesc())}});
}

std::vector<u8> ModelWriteCompositePartGeometry(ModelWriteCompositePart part) {
    return ModelWritePartGeometry(DescOf(part));
}

std::vector<u8> ModelWriteCompositePartFile(ModelWriteCompositePart part) {
    return ModelWriteRiff(MODEL_RIFF_TYPE,
                          {{MODEL_CHUNK_GEOMETRY, ModelWriteCompositePartGeometry(part)},
                           {MODEL_CHUNK_TEXTURE_NAMES,
                            ModelWriteStringList(ModelWriteTextureNames(ModelWriteKind::Character))}});
}
