// The models that frames put into their content layers: quads on a material,
// quads and nine-slice models cut from art files, and dashed outlines. Art
// textures are loaded once per file name and shared by every material.
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"

namespace {

constexpr u32 DEBUG_ID_FRAME = HANDLE_KEY('f', 'r', 'm', 'e');
constexpr u32 MODEL_LAYER_UI = 6;
constexpr u32 RENDER_STATE_UI = 0x20003E0;
constexpr u32 ART_TEXTURE_FLAGS = 48;
constexpr u32 ART_LAYER_FLAGS = 0x12;
constexpr u32 ART_FLAG_RAW_LAYER = 0x100000;  // keep the caller's layer flags as they are
constexpr u32 ART_MODEL_FLAGS = 0x180;
constexpr u32 BLEND_FIRST_SORTED = 13;

struct Vertex {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(Vertex) == 5 * sizeof(float), "vertex format 0x101");

struct ArtTexture : CHashKeyStrPtrI {
    THashLink<ArtTexture> link;
    HGrTexture texture = nullptr;
};

using ArtTable = HASH_DECLARE(ArtTexture, CHashKeyStrPtrI, link);

ArtTable& ArtTextures() {
    static ArtTable s_table;
    return s_table;
}

// The geoset goes into the model, which keeps its own reference.
HGrModel FinishModel(const Vertex* vertices, u32 vertexCount, const u16* indices, u32 indexCount,
                     HGrMaterial material) {
    HGrGeoset geoset = GrGeosetCreate(vertexCount, GR_FVF_XYZ_TEX1, vertices, indexCount, indices, 0);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    ASSERTMSG(model, "model");
    HandleClose(geoset);
    GrModelSetDebugId(model, DEBUG_ID_FRAME);
    GrModelSetLayer(model, MODEL_LAYER_UI);
    GrTransIdentity(GR_TRANS_WORLD);
    GrModelSetTransform(model, 0);
    return model;
}

// The edges of one axis of a nine-slice model and their texture coordinates.
// m0 is the margin at the low edge, m1 at the high edge; art is the art's
// extent on this axis and half the half-texel inset.
void SliceAxis(float lo, float hi, float m0, float m1, float art, float pos[4], float tex[4]) {
    const float half = 0.5f / art;
    const bool inverted = hi <= lo;
    float b = inverted ? lo - m0 : lo + m0;
    float c = inverted ? hi + m1 : hi - m1;
    pos[0] = lo;
    pos[3] = hi;
    tex[0] = half;
    tex[3] = 1 - half;
    const bool fits = inverted ? c <= b : c > b;
    if (fits) {
        tex[1] = half + (1 - 2 * half) * m0 / art;
        tex[2] = half + (1 - 2 * half) * (1 - m1 / art);
    } else {
        // One art pixel per unit in both border slices; the middle one vanishes.
        const float sum = m0 + m1;
        b = c = sum > 0 ? lo + (hi - lo) * m0 / sum : lo;
        tex[1] = std::fabs(b - lo) / art;
        tex[2] = 1 - std::fabs(hi - b) / art;
    }
    pos[1] = b;
    pos[2] = c;
}

}  // namespace

HGrMaterial FrameGetArtMaterial(const wchar* artFile, u32 blend, u32 flags) {
    ASSERTMSG(artFile, "artFile");
    ArtTable& table = ArtTextures();
    ArtTexture* entry = table.Find(artFile);
    if (!entry) {
        HGrTexture texture = GrTextureCreateFromFile(artFile, ART_TEXTURE_FLAGS);
        ASSERTMSG(texture, "texture");
        entry = new ArtTexture;
        entry->SetString(StrDup(artFile));
        entry->texture = texture;
        table.Add(entry);
    }
    const u32 layerFlags = flags & ART_FLAG_RAW_LAYER ? flags : flags | ART_LAYER_FLAGS;
    return GrMaterialCreate(1, &entry->texture, &blend, &layerFlags, nullptr, nullptr, RENDER_STATE_UI,
                            blend < BLEND_FIRST_SORTED ? 0 : 12);
}

void FrameFreeArtTextures() {
    ArtTable& table = ArtTextures();
    while (ArtTexture* entry = table.Head()) {
        table.Remove(entry);
        HandleClose(entry->texture);
        MemFree((void*)entry->GetString());
        delete entry;
    }
}

HGrModel FrameMakeQuadModel(const float rect[4], const float texMin[2], const float texMax[2], HGrMaterial material) {
    // Texture v grows downward while UI y grows upward.
    const Vertex vertices[4] = {
        {rect[0], rect[1], 0, texMin[0], texMax[1]},
        {rect[2], rect[1], 0, texMax[0], texMax[1]},
        {rect[0], rect[3], 0, texMin[0], texMin[1]},
        {rect[2], rect[3], 0, texMax[0], texMin[1]},
    };
    static const u16 indices[6] = {0, 2, 1, 1, 2, 3};
    return FinishModel(vertices, 4, indices, 6, material);
}

HGrModel FrameMakeArtQuadModel(const float rect[4], const wchar* artFile, const u32 artDims[2], const u32 texPos[2],
                               const u32 texSize[2], u32 blend, u32 flags) {
    HGrMaterial material = FrameGetArtMaterial(artFile, blend, flags | ART_MODEL_FLAGS);
    // Half-texel insets keep filtering inside the picture.
    const float u0 = ((float)texPos[0] + 0.5f) / (float)artDims[0];
    const float u1 = ((float)texPos[0] + (float)texSize[0] - 0.5f) / (float)artDims[0];
    const float v0 = ((float)texPos[1] + 0.5f) / (float)artDims[1];
    const float v1 = ((float)texPos[1] + (float)texSize[1] - 0.5f) / (float)artDims[1];
    const Vertex vertices[4] = {
        {rect[0], rect[1], 0, u0, v1},
        {rect[2], rect[1], 0, u1, v1},
        {rect[2], rect[3], 0, u1, v0},
        {rect[0], rect[3], 0, u0, v0},
    };
    static const u16 indices[6] = {0, 2, 1, 0, 3, 2};
    HGrModel model = FinishModel(vertices, 4, indices, 6, material);
    HandleClose(material);
    return model;
}

// With unequal vertical margins the art's bottom band is m1 rows high and its
// top band m3, matching the geometry.
HGrModel FrameMakeSlicedArtModel(const float rect[4], const float borderMargins[4], const wchar* artFile,
                                 const u32 artDims[2], u32 blend, u32 flags) {
    HGrMaterial material = FrameGetArtMaterial(artFile, blend, flags | ART_MODEL_FLAGS);
    float xs[4], us[4], ys[4], ts[4];
    SliceAxis(rect[0], rect[2], borderMargins[0], borderMargins[2], (float)artDims[0], xs, us);
    SliceAxis(rect[1], rect[3], borderMargins[1], borderMargins[3], (float)artDims[1], ys, ts);
    Vertex vertices[16];
    for (u32 row = 0; row < 4; ++row) {
        for (u32 col = 0; col < 4; ++col) {
            // The art's top row is drawn at the top edge.
            vertices[row * 4 + col] = {xs[col], ys[row], 0, us[col], 1 - ts[row]};
        }
    }
    u16 indices[54];
    u32 count = 0;
    for (u16 row = 0; row < 3; ++row) {
        for (u16 col = 0; col < 3; ++col) {
            const u16 bl = (u16)(row * 4 + col);
            const u16 quad[6] = {bl, (u16)(bl + 4), (u16)(bl + 1), (u16)(bl + 1), (u16)(bl + 4), (u16)(bl + 5)};
            for (u16 index : quad)
                indices[count++] = index;
        }
    }
    HGrModel model = FinishModel(vertices, 16, indices, count, material);
    HandleClose(material);
    return model;
}

HGrModel FrameMakeOutlineModel(const float rect[4], u32 argbColor, u32 dashPattern) {
    const u32 dims[2] = {32, 32};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 y = 0; y < dims[1]; ++y) {
        for (u32 x = 0; x < dims[0]; ++x)
            pixels[y * dims[0] + x] = dashPattern >> x & 1 ? argbColor : 0;
    }
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, ART_TEXTURE_FLAGS);
    GrImageFree(bits);
    const u32 texOp = 7;
    const u32 layerFlags = 0x400312;
    HGrMaterial material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, RENDER_STATE_UI, 0);
    HandleClose(texture);

    const float x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    // The dash pattern repeats every 32 units along each edge.
    const float uw = std::fabs(x1 - x0) * 0.03125f;
    const float uh = std::fabs(y1 - y0) * 0.03125f;
    const Vertex vertices[8] = {
        {x0, y0, 0, 0, 0}, {x1, y0, 0, uw, 0}, {x0, y1, 0, 0, 0}, {x1, y1, 0, uw, 0},
        {x0, y0, 0, 0, 0}, {x0, y1, 0, uh, 0}, {x1, y0, 0, 0, 0}, {x1, y1, 0, uh, 0},
    };
    static const u16 indices[12] = {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7};
    HGrModel model = FinishModel(vertices, 8, indices, 12, material);
    HandleClose(material);
    return model;
}
