// Glyph records written nibble by nibble, and read back pixel by pixel.
#pragma once

#include <initializer_list>
#include <vector>

#include "Engine/Gr/Fnt/Private/FntInt.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"

namespace fnttest {

// A clip rectangle that takes in every glyph.
constexpr float NO_CLIP[4] = {-1e6f, -1e6f, 1e6f, 1e6f};

// DejaVu Sans from the system's fonts, in the cell the range tests build its
// glyphs in.
constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr u32 DEJAVU_CELL = 21;
constexpr u32 DEJAVU_MAX_WIDTH = 18;

// The level nearest to coverage, the lower one on a tie; written here apart
// from the range tool's.
inline u8 NearestLevel(u8 coverage) {
    u8 best = 0;
    for (u8 level : FNT_RLE_LEVELS) {
        const int d = coverage - level, bestD = coverage - best;
        if ((d < 0 ? -d : d) < (bestD < 0 ? -bestD : bestD))
            best = level;
    }
    return best;
}

// What a text model's geometry set holds, read as a back end reads it
// (callback slots 16 and 17); text vertices are all floats.
struct Geoset {
    u32 fvf;
    u32 vertexCount;
    std::vector<float> vertices;
    std::vector<u16> indices;
};
// The geometry set of a text model's page.
inline const CIGrGeoset* PageGeoset(HGrModel model, u32 page) {
    return IGrModelGetSubmodel(IGrModelResolve(model), page)->geoset;
}
inline u32 PageCount(HGrModel model) {
    return IGrModelGetSubmodelCount(IGrModelResolve(model));
}
// Models and geometry sets alive (their ids in use), for leak checks.
inline u32 LiveSceneObjects() {
    u32 live = 0;
    for (u32 id = 1; id < 4096; ++id)
        live += IGrIdExists(DDI_ID_MODEL, id) + IGrIdExists(DDI_ID_GEOSET, id);
    return live;
}

inline Geoset ReadGeoset(const CIGrGeoset* geoset) {
    Geoset out;
    u32 indexCount, inUse;
    const u16* indices;
    const void* vertices;
    DdiGeosetGetIndices(geoset->GetId(), &indexCount, &indices, &inUse);
    DdiGeosetGetVertices(geoset->GetId(), &out.vertexCount, &vertices, &out.fvf);
    const auto* floats = static_cast<const float*>(vertices);
    out.vertices.assign(floats, floats + out.vertexCount * (GrFvfGetVertexSize(out.fvf) / 4));
    out.indices.assign(indices, indices + indexCount);
    return out;
}

// Nibbles packed low nibble first.
inline std::vector<u8> Pack(const std::vector<u8>& nibbles) {
    std::vector<u8> bytes((nibbles.size() + 1) / 2, 0);
    for (size_t i = 0; i < nibbles.size(); ++i)
        bytes[i / 2] |= (u8)((nibbles[i] & 0xF) << ((i & 1) * 4));
    return bytes;
}

// A number field: one, two or four nibbles.
inline void PutNumber(std::vector<u8>* nibbles, u32 n) {
    if (n < 8) {
        nibbles->push_back((u8)n);
    } else if (n < 120) {
        nibbles->insert(nibbles->end(), {(u8)(8 + (n & 7)), (u8)(n >> 3)});
    } else {
        nibbles->insert(nibbles->end(), {(u8)(8 + (n & 7)), 15, (u8)((n >> 3) & 15), (u8)(n >> 7)});
    }
}

// A multi-level record with one code per pixel (a run of one after codes 0
// and 15), so that any pattern of coverage levels can be written by hand.
inline std::vector<u8> MultiLevel(u32 top, u32 width, u32 height, std::initializer_list<u8> codes) {
    std::vector<u8> nibbles;
    PutNumber(&nibbles, top);
    PutNumber(&nibbles, width - 1);
    PutNumber(&nibbles, height - 1);
    nibbles.push_back(1);
    for (u8 code : codes) {
        nibbles.push_back(code);
        if (code == 0 || code == 15)
            nibbles.push_back(0);
    }
    return Pack(nibbles);
}

struct Decoded {
    u32 top, width, height;
    std::vector<u8> pixels;
    u32 length;
};

inline Decoded Decode(const u8* record) {
    FntRle rle;
    rle.Begin(record);
    Decoded out{rle.Top(), rle.Width(), rle.Height(), {}, 0};
    u8 value;
    while (rle.ReadPixel(&value))
        out.pixels.push_back(value);
    out.length = (u32)(rle.End() - record);
    return out;
}

}  // namespace fnttest
