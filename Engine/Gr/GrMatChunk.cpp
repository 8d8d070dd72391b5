// Reading QMAT blobs in place: the chunk walk, the header chunk and the layer
// chunk, with the file's numbering of ops and layer flags turned into ours.
// Blobs come from files and from other files' contents: every size, offset
// and count is checked against the bytes before it is used.
#include "Engine/Gr/Private/GrMatData.h"

namespace {

u32 Le32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}
u32 Le16(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8;
}

enum : u32 {
    LAYER_COUNT_AT = 8,
    LAYER_OFFSETS_AT = 12,
    // op, texArray, texture transform, layer flags, texture index
    LAYER_ARRAYS = 5,
};

}  // namespace

const u8* GrMatFindChunk(const u8* blob, u32 bytes, u32 tag, u32* chunkBytes) {
    if (bytes < QMAT_MIN_CHUNKED_BYTES)
        return nullptr;
    for (u64 at = QMAT_HEADER_BYTES; at + QMAT_CHUNK_HEADER_BYTES <= bytes;) {
        const u64 size = QMAT_CHUNK_HEADER_BYTES + (u64)Le32(blob + at + 4);
        if (at + size > bytes)
            return nullptr;
        if (Le32(blob + at) == tag) {
            if (chunkBytes)
                *chunkBytes = (u32)size;
            return blob + at;
        }
        at += size;
    }
    return nullptr;
}

bool GrMatReadHeader(const u8* chunk, u32 chunkBytes, GrMatHeader* header) {
    if (chunkBytes < QMAT_HEADER_CHUNK_BYTES)
        return false;
    header->texArrayRange = chunk[8];
    header->textureCount = chunk[9];
    header->texTransformRange = chunk[10];
    header->sortCode = chunk[11];
    header->headerFlags = Le16(chunk + 12);
    header->texTypes = Le16(chunk + 14);
    for (u32 i = 0; i < QMAT_HEADER_VALUES; ++i)
        header->values[i] = Le32(chunk + 16 + 4 * i);
    return true;
}

u32 GrMatSortOrder(u32 sortCode) {
    static const u8 kSortOrders[] = {1, 2, 3, 4, 7, 5, 6, 10, 11, 15, 16, 9};
    return sortCode < sizeof kSortOrders ? kSortOrders[sortCode] : 2;
}

u32 GrMatHeaderShaderFlags(u32 headerFlags) {
    u32 flags = 0;
    if (headerFlags & 0x1)
        flags |= 0x4000;
    if (headerFlags & 0x6)
        flags |= 0x80000;
    if (headerFlags & 0x8)
        flags |= 0x300000;
    if (headerFlags & 0x10)
        flags |= 0x40000000;
    if (headerFlags & 0x20)
        flags |= 0x20000;
    if (headerFlags & 0x40)
        flags |= 0x100000;
    if (headerFlags & 0x80)
        flags |= 0x4000000;
    if (headerFlags & 0x100)
        flags |= 0x400000;
    return flags;
}

u32 GrMatLayerOp(u32 storedOp) {
    // The file puts the smooth add last.
    static const u8 kOps[16] = {
        GR_TEXOP_LOAD,
        GR_TEXOP_CUTOUT,
        GR_TEXOP_CUTOUT_INVERSE,
        GR_TEXOP_ADD,
        GR_TEXOP_ADD_ALPHA,
        GR_TEXOP_ADD_MODULATE_ALPHA,
        GR_TEXOP_BLEND,
        GR_TEXOP_BLEND_INVERSE,
        GR_TEXOP_BLEND_COLOR,
        GR_TEXOP_BLEND_COLOR_INVERSE,
        GR_TEXOP_BLEND_PREMULTIPLIED,
        GR_TEXOP_BLEND_PREMULTIPLIED_INVERSE,
        GR_TEXOP_MODULATE,
        GR_TEXOP_MODULATE_2X,
        GR_TEXOP_MODULATE_INVERSE,
        GR_TEXOP_ADD_SMOOTH,
    };
    return storedOp < 16 ? (u32)kOps[storedOp] : (u32)GR_TEXOP_LOAD;
}

u32 GrMatLayerFlags(u32 stored) {
    // Most file bits sit one place below ours; the doubled modulate moved.
    u32 flags = stored & (GR_TEXFLAG_ADD_ARG | GR_TEXFLAG_MODULATE_ARG);
    flags |= (stored & 0x7FFC) << 1;
    flags |= (stored & 0x30000) << 1;
    flags |= (stored & 0x100000) << 1;
    if (stored & 0x200000)
        flags |= GR_TEXFLAG_MODULATE_2X_ARG;
    // Contradictions the file may hold are resolved by dropping both sides.
    const u32 opArg = flags & GR_TEXFLAG_OP_ARG_MASK;
    if (opArg & (opArg - 1))
        flags &= ~GR_TEXFLAG_OP_ARG_MASK;
    if ((flags & GR_TEXFLAG_ARG_COLOR_MASK) == GR_TEXFLAG_ARG_COLOR_MASK)
        flags &= ~GR_TEXFLAG_ARG_COLOR_MASK;
    if ((flags & GR_TEXFLAG_ARG_ALPHA_MASK) == GR_TEXFLAG_ARG_ALPHA_MASK)
        flags &= ~GR_TEXFLAG_ARG_ALPHA_MASK;
    if (!(flags & GR_TEXFLAG_OP_ARG_MASK))
        flags &= ~0x7Fu;
    else if (!(flags & (GR_TEXFLAG_ARG_COLOR_MASK | GR_TEXFLAG_ARG_ALPHA_MASK)))
        flags &= ~GR_TEXFLAG_OP_ARG_MASK;
    return flags;
}

int GrMatTexArray(int storedArray) {
    return storedArray < -3 ? -2 : storedArray;
}

int GrMatReadLayers(const u8* blob, u32 bytes, GrMatLayers* layers, const char** error) {
    u32 chunkBytes = 0;
    const u8* chunk = GrMatFindChunk(blob, bytes, QMAT_CHUNK_LAYERS, &chunkBytes);
    if (!chunk)
        return 0;
    *error = nullptr;
    if (chunkBytes < QMAT_LAYERS_CHUNK_BYTES)
        *error = "layer chunk too short";
    const u32 count = *error ? 0 : Le32(chunk + LAYER_COUNT_AT);
    if (!*error && (!count || count > QMAT_MAX_LAYERS))
        *error = "layer count out of range";
    // Each array lies after the fixed fields, inside the chunk, and apart
    // from the others.
    u64 start[LAYER_ARRAYS] = {};
    const u64 arrayBytes = 4 * (u64)count;
    for (u32 a = 0; a < LAYER_ARRAYS && !*error; ++a) {
        const u32 field = LAYER_OFFSETS_AT + 4 * a;
        const i64 at = (i64)field + (i64)(i32)Le32(chunk + field);
        if (at < (i64)QMAT_LAYERS_CHUNK_BYTES || (u64)at + arrayBytes > chunkBytes) {
            *error = "layer array outside its chunk";
            break;
        }
        start[a] = (u64)at;
        for (u32 b = 0; b < a; ++b) {
            if (start[a] < start[b] + arrayBytes && start[b] < start[a] + arrayBytes)
                *error = "layer arrays overlap";
        }
    }
    if (*error)
        return -1;
    layers->count = count;
    for (u32 i = 0; i < count; ++i) {
        layers->op[i] = GrMatLayerOp(Le32(chunk + start[0] + 4 * i));
        layers->texArray[i] = GrMatTexArray((int)Le32(chunk + start[1] + 4 * i));
        layers->texTransform[i] = (int)Le32(chunk + start[2] + 4 * i);
        layers->flags[i] = GrMatLayerFlags(Le32(chunk + start[3] + 4 * i));
        layers->texture[i] = (int)Le32(chunk + start[4] + 4 * i);
        // A layer that only brings its argument must have one to bring.
        if ((layers->flags[i] & GR_TEXFLAG_TEXTURE_IDENTITY) && !(layers->flags[i] & GR_TEXFLAG_OP_ARG_MASK)) {
            *error = "argument-only layer without an argument";
            return -1;
        }
    }
    return 1;
}
