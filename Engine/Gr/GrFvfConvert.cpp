// Conversion of vertex arrays between formats, optionally through per-group
// matrices. The registered fast paths and the general path run the same
// per-vertex steps: a fast path fixes its formats at compile time, so every
// component test folds away and the steps unroll into straight-line code.
#include "Engine/Gr/Private/GrFvf.h"

namespace {

// ---------------------------------------------------------------------------
// Per-vertex steps

struct RuntimeFormats {
    u32 dest;
    u32 source;
    bool transform;
};
template <u32 D, u32 S, bool T>
struct FixedFormats {
    static constexpr u32 dest = D;
    static constexpr u32 source = S;
    static constexpr bool transform = T;
};

constexpr u32 GR_FVF_DIRECTIONS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;

inline void Read3(float v[3], const u8* s) {
    std::memcpy(v, s, 12);
}

// (row . (p, 1)) per row, stored as single precision.
inline void ReadPoint(float out[3], const u8* s, const float* m) {
    float p[3];
    Read3(p, s);
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
}

// (row . (d, 0)) per row, not renormalised.
inline void ReadDirection(float out[3], const u8* s, const float* m) {
    float d[3];
    Read3(d, s);
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * d[0] + m[4 * r + 1] * d[1] + m[4 * r + 2] * d[2];
}

// A three-float component present in both formats: copied, or moved through
// the matrix.
template <bool Point>
inline void MoveVector(u8* d, const u8* s, const float* m, bool transform) {
    if (!transform) {
        std::memcpy(d, s, 12);
        return;
    }
    float v[3];
    if (Point)
        ReadPoint(v, s, m);
    else
        ReadDirection(v, s, m);
    std::memcpy(d, v, 12);
}

// One component of `bytes` bytes: moved when both formats have it, zero when
// only the destination has it, skipped when only the source has it.
template <class F, u32 Bit, u32 Bytes, int Kind>
inline void Component(u8* d, const u8* s, const float* m, F f) {
    if (!(f.dest & Bit))
        return;
    u8* out = d + IGrFvfOffset(f.dest, Bit);
    if (!(f.source & Bit)) {
        std::memset(out, 0, Bytes);
        return;
    }
    const u8* in = s + IGrFvfOffset(f.source, Bit);
    if constexpr (Kind == 1)
        MoveVector<true>(out, in, m, f.transform);
    else if constexpr (Kind == 2)
        MoveVector<false>(out, in, m, f.transform);
    else
        std::memcpy(out, in, Bytes);
}

enum : int { KIND_COPY = 0, KIND_POINT = 1, KIND_DIRECTION = 2 };

// A tangent frame that the source lacks: packed from its normal, tangent and
// bitangent when it has all three, else three zero words.
template <class F>
inline void PackFrame(u8* d, const u8* s, const float* m, F f) {
    u8* out = d + IGrFvfOffset(f.dest, GR_FVF_TANGENT_FRAME);
    if ((f.source & GR_FVF_DIRECTIONS) != GR_FVF_DIRECTIONS) {
        std::memset(out, 0, 12);
        return;
    }
    static constexpr u32 order[3] = {GR_FVF_NORMAL, GR_FVF_TANGENT, GR_FVF_BITANGENT};
    u32 words[3];
    for (int i = 0; i < 3; ++i) {
        float v[3];
        const u8* in = s + IGrFvfOffset(f.source, order[i]);
        if (f.transform)
            ReadDirection(v, in, m);
        else
            Read3(v, in);
        words[i] = IGrFvfPackUnit(v);
    }
    std::memcpy(out, words, 12);
}

template <class F>
inline void ConvertVertex(u8* d, const u8* s, const float* m, F f) {
    Component<F, GR_FVF_POSITION, 12, KIND_POINT>(d, s, m, f);
    Component<F, GR_FVF_GROUP, 4, KIND_COPY>(d, s, m, f);
    Component<F, GR_FVF_NORMAL, 12, KIND_DIRECTION>(d, s, m, f);
    Component<F, GR_FVF_DIFFUSE, 4, KIND_COPY>(d, s, m, f);
    Component<F, GR_FVF_TANGENT, 12, KIND_DIRECTION>(d, s, m, f);
    Component<F, GR_FVF_BITANGENT, 12, KIND_DIRECTION>(d, s, m, f);
    if ((f.dest & GR_FVF_TANGENT_FRAME) && !(f.source & GR_FVF_TANGENT_FRAME))
        PackFrame(d, s, m, f);
    else
        Component<F, GR_FVF_TANGENT_FRAME, 12, KIND_COPY>(d, s, m, f);
    Component<F, 0x100, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x200, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x400, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x800, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x1000, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x2000, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x4000, 8, KIND_COPY>(d, s, m, f);
    Component<F, 0x8000, 8, KIND_COPY>(d, s, m, f);
}

// count vertices; returns the end of what was written. The matrix is the
// vertex's group matrix when the source has groups, else matrix 0.
template <class F>
u8* ConvertRun(u8* d, const u8* s, u32 count, const GrMatrix* transforms, F f) {
    const u32 destSize = IGrFvfSize(f.dest);
    const u32 sourceSize = IGrFvfSize(f.source);
    const bool grouped = (f.source & GR_FVF_GROUP) != 0;
    const u32 groupOffset = IGrFvfOffset(f.source, GR_FVF_GROUP);
    // A local copy: stores through d could otherwise alias the matrix.
    float matrix0[12] = {};
    if (f.transform && !grouped)
        std::memcpy(matrix0, transforms[0].m, sizeof matrix0);
    for (u32 i = 0; i < count; ++i, d += destSize, s += sourceSize) {
        const float* m = matrix0;
        if (f.transform && grouped)
            m = transforms[s[groupOffset]].m;  // the low byte of the group field
        ConvertVertex(d, s, m, f);
    }
    return d;
}

// ---------------------------------------------------------------------------
// Registry

struct FvfKey {
    u32 dest;
    u32 source;
    u32 transform;
};
struct FvfKeyClass {
    using Key = FvfKey;
    static u32 Hash(FvfKey key) { return (key.source << 1) ^ (key.dest >> 4) ^ key.transform ^ key.dest; }
    static u32 NodeHash(const GrFvfConverter* node) {
        return Hash({node->destFvf, node->sourceFvf, node->transform});
    }
    static bool Equal(const GrFvfConverter* node, FvfKey key) {
        return node->destFvf == key.dest && node->sourceFvf == key.source && node->transform == key.transform;
    }
};
using FvfRegistry = HASH_DECLARE(GrFvfConverter, FvfKeyClass, m_link);

FvfRegistry& Registry() {
    static FvfRegistry s_registry;
    return s_registry;
}

template <u32 D, u32 S, bool T>
class TFvfConverter final : public GrFvfConverter {
public:
    TFvfConverter() : GrFvfConverter(D, S, T) { IGrFvfConverterRegister(this); }
    void Convert(void* dest, void* destTerm, const void* source, u32 count,
                 const GrMatrix* transforms) const override {
        u8* end = ConvertRun((u8*)dest, (const u8*)source, count, transforms, FixedFormats<D, S, T>{});
        ASSERTMSG(end == destTerm, "dest == destTerm");
    }
};

}  // namespace

void IGrFvfConverterRegister(GrFvfConverter* converter) {
    ASSERTMSG(converter->transform || (converter->destFvf & GR_FVF_GROUP) || !(converter->sourceFvf & GR_FVF_GROUP),
              "transform || (destFvf & GR_FVF_GROUP) || !(sourceFvf & GR_FVF_GROUP)");
    Registry().Add(converter);
}

const GrFvfConverter* IGrFvfFindConverter(u32 destFvf, u32 sourceFvf, u32 transform) {
    return Registry().Find({destFvf, sourceFvf, transform});
}

const GrFvfConverter* IGrFvfFirstConverter() {
    return Registry().Head();
}

const GrFvfConverter* IGrFvfNextConverter(const GrFvfConverter* converter) {
    return Registry().Next(converter);
}

void IGrFvfStaticInit() {
    // The registry first, so that it outlives the converters, which unlink
    // themselves at exit.
    Registry();
    static TFvfConverter<0x1, 0x5, false> s_path0;
    static TFvfConverter<0x5, 0x1, false> s_path1;
    static TFvfConverter<0x5, 0x7, true> s_path2;
    static TFvfConverter<0x101, 0x105, false> s_path3;
    static TFvfConverter<0x105, 0x101, false> s_path4;
    static TFvfConverter<0x105, 0x105, true> s_path5;
    static TFvfConverter<0x101, 0x103, true> s_path6;
    static TFvfConverter<0x105, 0x107, true> s_path7;
    static TFvfConverter<0x301, 0x305, false> s_path8;
    static TFvfConverter<0x305, 0x301, false> s_path9;
    static TFvfConverter<0x305, 0x305, true> s_path10;
    static TFvfConverter<0x305, 0x307, true> s_path11;
    static TFvfConverter<0x701, 0x705, false> s_path12;
    static TFvfConverter<0x705, 0x701, false> s_path13;
    static TFvfConverter<0x705, 0x705, true> s_path14;
    static TFvfConverter<0x705, 0x707, true> s_path15;
    static TFvfConverter<0xF01, 0xF05, false> s_path16;
    static TFvfConverter<0xF05, 0xF01, false> s_path17;
    static TFvfConverter<0xF05, 0xF05, true> s_path18;
    static TFvfConverter<0xF05, 0xF07, true> s_path19;
    static TFvfConverter<0x5, 0x105, false> s_path20;
    static TFvfConverter<0x5, 0x305, false> s_path21;
    static TFvfConverter<0x5, 0x705, false> s_path22;
    static TFvfConverter<0x5, 0xF05, false> s_path23;
    static TFvfConverter<0x5, 0x107, true> s_path24;
    static TFvfConverter<0x5, 0x307, true> s_path25;
    static TFvfConverter<0x5, 0x707, true> s_path26;
    static TFvfConverter<0x5, 0xF07, true> s_path27;
    static TFvfConverter<0x705, 0x105, false> s_path28;
    static TFvfConverter<0x705, 0x305, false> s_path29;
    static TFvfConverter<0x105, 0x305, false> s_path30;
    static TFvfConverter<0x705, 0x105, true> s_path31;
    static TFvfConverter<0x705, 0x305, true> s_path32;
    static TFvfConverter<0x105, 0x305, true> s_path33;
    static TFvfConverter<0x141, 0x135, false> s_path34;
    static TFvfConverter<0x341, 0x335, false> s_path35;
    static TFvfConverter<0x341, 0x337, true> s_path36;
    static TFvfConverter<0x343, 0x337, false> s_path37;
    static TFvfConverter<0x741, 0x735, false> s_path38;
    static TFvfConverter<0x741, 0x737, true> s_path39;
    static TFvfConverter<0x743, 0x737, false> s_path40;
    static TFvfConverter<0xF41, 0xF37, true> s_path41;
    static TFvfConverter<0xF43, 0xF37, false> s_path42;
    static TFvfConverter<0xF41, 0xF35, false> s_path43;
}

// ---------------------------------------------------------------------------
// Entry points

void IGrFvfConvertGeneral(void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                          const GrMatrix* transforms, bool transform) {
    // The group is consumed by the transform; the destination cannot have one.
    ASSERTMSG(!transform || !(destFvf & GR_FVF_GROUP), "!(destFvf & GR_FVF_GROUP)");
    ConvertRun((u8*)dest, (const u8*)source, count, transforms, RuntimeFormats{destFvf, sourceFvf, transform});
}

void ConvertFvf(void* dest, u32 destFirstVertex, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                const GrMatrix* transforms, bool transform) {
    const u32 destSize = IGrFvfSize(destFvf);
    u8* out = (u8*)dest + (std::size_t)destFirstVertex * destSize;
    if (!transform) {
        if (destFvf == sourceFvf) {
            if (count)
                std::memcpy(out, source, (std::size_t)count * destSize);
            return;
        }
        // A group is never simply dropped: its vertices go through their matrices.
        transform = (sourceFvf & GR_FVF_GROUP) && !(destFvf & GR_FVF_GROUP);
    }
    ASSERTMSG(!transform || !(destFvf & GR_FVF_GROUP), "!transform || !(destFvf & GR_FVF_GROUP)");
    if (const GrFvfConverter* converter = IGrFvfFindConverter(destFvf, sourceFvf, transform)) {
        converter->Convert(out, out + (std::size_t)count * destSize, source, count, transforms);
        return;
    }
    DebugMsg("ConvertFvf(): No fast path for conversion from 0x%x to 0x%x transform %s", sourceFvf, destFvf,
             transform ? "true" : "false");
    IGrFvfConvertGeneral(out, destFvf, source, sourceFvf, count, transforms, transform);
}

void DdiFvfConvert(void* dest, u32 destFvf, const void* source, u32 sourceFvf, u32 count,
                   const GrMatrix* transforms) {
    ConvertFvf(dest, 0, destFvf, source, sourceFvf, count, transforms, false);
}
