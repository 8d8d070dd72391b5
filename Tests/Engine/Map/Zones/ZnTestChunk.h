// Stored Zones chunks built in the tests: definitions, a texture list and
// zone polygons, with the name list that comes with the chunk.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Tests/Engine/Map/MapChunkBytes.h"

namespace zntest {

using Bytes = MapChunkBytes;

struct Variant {
    float weight;
    u32 flags;
    std::u16string name;
};
struct Slot {
    u32 fadeClass = 0;
    float size = 50, spacing = 0, density = 1, scaleVariation = 0;
    u8 pattern = 0;
    std::vector<Variant> variants;
};
struct Def {
    u32 id;
    std::u16string name;
    std::vector<Slot> slots;
};
struct ZoneRecord {
    u32 defId;
    u8 seed;
    u16 heightCode;
    std::vector<Vec2> vertices;
};
// A texture list entry: the index in the chunk's name array and a size code.
struct Texture {
    u32 nameIndex;
    u8 code;
};
struct Chunk {
    std::vector<Def> defs;
    std::vector<Texture> textures;
    std::vector<ZoneRecord> zones;
    u32 signature = 0x59220320;
    u8 version = 10;
};

inline void DefBody(const Def& def, Bytes* c) {
    u32 k = 0;
    for (const Slot& s : def.slots)
        k += (u32)s.variants.size();
    c->U32((u32)def.slots.size()).U32(k);
    for (const Slot& s : def.slots)
        c->U32(s.fadeClass);
    for (const Slot& s : def.slots)
        c->F32(s.size);
    for (const Slot& s : def.slots)
        c->F32(s.spacing);
    for (const Slot& s : def.slots)
        c->F32(s.density);
    for (const Slot& s : def.slots)
        c->F32(s.scaleVariation);
    for (const Slot& s : def.slots)
        c->U8(s.pattern);
    for (const Slot& s : def.slots)
        c->U32((u32)s.variants.size());
    for (const Slot& s : def.slots)
        for (const Variant& v : s.variants)
            c->F32(v.weight);
    for (const Slot& s : def.slots)
        for (const Variant& v : s.variants)
            c->U32(v.flags);
}

inline std::vector<u8> Stored(const Chunk& chunk) {
    Bytes c;
    c.U32(chunk.signature).U8(chunk.version);
    c.U8(1).U32(0).U32((u32)chunk.defs.size());
    for (const Def& def : chunk.defs) {
        c.U32(def.id).Name(def.name);
        DefBody(def, &c);
    }
    Bytes list;
    list.U8((u32)chunk.textures.size());
    for (const Texture& t : chunk.textures)
        list.U32(t.nameIndex);
    for (size_t i = 0; i < chunk.textures.size(); i += 2)
        list.U8(chunk.textures[i].code | (i + 1 < chunk.textures.size() ? chunk.textures[i + 1].code << 4 : 0));
    c.U8(2).U32((u32)list.b.size());
    c.b.insert(c.b.end(), list.b.begin(), list.b.end());
    c.U8(3).U32(0).U32((u32)chunk.zones.size());
    for (const ZoneRecord& z : chunk.zones) {
        c.U32(z.defId).U8(z.seed).U16(z.heightCode).U32((u32)z.vertices.size());
        for (const Vec2& v : z.vertices)
            c.F32(v.x).F32(v.y);
    }
    c.U8(255).U32(0);
    return c.b;
}

// Every variant's name, in definition and slot order, each ended by a 0, and
// a 0 after the last.
inline std::u16string Names(const Chunk& chunk) {
    std::u16string out;
    for (const Def& def : chunk.defs)
        for (const Slot& s : def.slots)
            for (const Variant& v : s.variants) {
                out += v.name;
                out += u'\0';
            }
    out += u'\0';
    return out;
}

// A clockwise rectangle (the inside lies to the right of each edge).
inline std::vector<Vec2> Rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// Whether p lies inside the polygon by its winding number (any winding):
// the plain test the zones' polygon trees are held against.
inline bool Winding(const std::vector<Vec2>& poly, Vec2 p) {
    int winding = 0;
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
        const Vec2 a = poly[i], b = poly[i + 1 < n ? i + 1 : 0];
        const float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0)
                ++winding;
        } else if (b.y <= p.y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

}  // namespace zntest
