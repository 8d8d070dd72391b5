// The download windows' pictures: small synthetic DXT1 pictures generated
// once from simple shapes (stored, not compressed), so no artwork ships.
#include <cstdlib>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Ov/Download/Private/DnDlg.h"

namespace {

constexpr u32 BLOCK_BYTES = 8;
constexpr u32 TRANSPARENT = 3;  // index of a block whose c0 <= c1

struct Shape {
    u32 width;
    u32 height;
    u16 c0;  // RGB565; c0 <= c1 keeps index 3 transparent
    u16 c1;
    // The index of a texel: 0 c0, 1 c1, 2 halfway, 3 transparent.
    u32 (*index)(u32 x, u32 y, u32 width, u32 height);
};

// A rounded badge with a bright rim and a band across it.
u32 LogoIndex(u32 x, u32 y, u32 w, u32 h) {
    const i32 dx = std::abs((i32)(2 * x + 1) - (i32)w);
    const i32 dy = std::abs((i32)(2 * y + 1) - (i32)h);
    const i32 edge = (i32)h;
    if (dx > (i32)w - edge) {
        const i32 ex = dx - ((i32)w - edge);
        if (ex * ex + dy * dy > edge * edge)
            return TRANSPARENT;
        if (ex * ex + dy * dy > (edge - 4) * (edge - 4))
            return 1;
    } else if (dy > edge - 4) {
        return 1;
    }
    return (y / 4 + x / 8) % 3 == 0 ? 2 : 0;
}

// A folder: a tab on top of a body.
u32 FolderIndex(u32 x, u32 y, u32 w, u32 h) {
    if (y < 3)
        return x < w / 2 ? 1 : TRANSPARENT;
    return y < h - 1 ? (y == 3 ? 1 : 0) : 1;
}

// A tick from the lower left to the upper right.
u32 CheckIndex(u32 x, u32 y, u32 w, u32 h) {
    const i32 down = (i32)x - (i32)(h / 2);
    const i32 onShort = (i32)y - (i32)(h / 2) - (i32)x;
    const i32 onLong = (i32)y + (i32)x - (i32)(w + h / 4);
    if (x < w / 2 && std::abs(onShort) <= 1 && down < 0)
        return 0;
    if (x >= w / 4 && std::abs(onLong) <= 1)
        return 0;
    return TRANSPARENT;
}

constexpr Shape SHAPES[DN_PICTURES] = {
    {128, 32, 0x2A5F, 0xFFFF, LogoIndex},   // blue badge, white rim
    {16, 16, 0xE5C0, 0xFEA0, FolderIndex},  // amber
    {16, 16, 0x07E0, 0x07E0, CheckIndex},   // green
};

struct Built {
    std::vector<u8> blocks;
    DnPicture picture;
};

Built Build(const Shape& s) {
    Built built;
    const u32 blocksX = s.width / DN_PICTURE_BLOCK;
    const u32 blocksY = s.height / DN_PICTURE_BLOCK;
    built.blocks.resize((size_t)blocksX * blocksY * BLOCK_BYTES);
    u8* out = built.blocks.data();
    for (u32 by = 0; by < blocksY; ++by) {
        for (u32 bx = 0; bx < blocksX; ++bx, out += BLOCK_BYTES) {
            // c0 <= c1: index 2 is halfway and index 3 transparent.
            const u16 c0 = s.c0 <= s.c1 ? s.c0 : s.c1;
            const u16 c1 = s.c0 <= s.c1 ? s.c1 : s.c0;
            out[0] = (u8)c0;
            out[1] = (u8)(c0 >> 8);
            out[2] = (u8)c1;
            out[3] = (u8)(c1 >> 8);
            u32 indices = 0;
            for (u32 t = 0; t < DN_PICTURE_BLOCK * DN_PICTURE_BLOCK; ++t) {
                u32 index = s.index(bx * DN_PICTURE_BLOCK + t % DN_PICTURE_BLOCK,
                                    by * DN_PICTURE_BLOCK + t / DN_PICTURE_BLOCK, s.width, s.height);
                if (s.c0 > s.c1 && index < 2)
                    index ^= 1;
                indices |= index << (2 * t);
            }
            for (u32 i = 0; i < 4; ++i)
                out[4 + i] = (u8)(indices >> (8 * i));
        }
    }
    const u32 bytes = (u32)built.blocks.size();
    built.picture = {s.width, s.height, bytes, nullptr, bytes};
    return built;
}

}  // namespace

const DnArgb DN_BACKGROUND_PATTERN[4] = {0xFF737373, 0xFF737373, 0xFF7D7D7D, 0xFF7D7D7D};

const DnPicture& DnPictureGet(u32 picture) {
    ASSERT(picture < DN_PICTURES);
    static Built s_built[DN_PICTURES] = {Build(SHAPES[0]), Build(SHAPES[1]), Build(SHAPES[2])};
    Built& built = s_built[picture];
    built.picture.data = built.blocks.data();
    return built.picture;
}
