// Conversion of vertex arrays between formats, optionally through per-group
// matrices. The registered fast paths and the general path run the same
// per-vertex steps: a fast path fixes its formats at compile time, so every
// component test folds away and the steps unroll into straight-line code.
#include <emmintrin.h>

#include <type_traits>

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
template <class F>
constexpr bool IS_FIXED = !std::is_same_v<F, RuntimeFormats>;

constexpr u32 GR_FVF_DIRECTIONS = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;

// The steps are forced inline so that a fast path's formats reach them as
// constants and nothing but the arithmetic and the moves is left.
#define FVF_INLINE [[gnu::always_inline]] inline

FVF_INLINE float Load(const u8* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}
FVF_INLINE void Store(u8* p, float f) {
    std::memcpy(p, &f, sizeof f);
}

// A matrix held by value, so that stores into the vertices cannot alias it.
struct Rows {
    float m[12];
};
// The same matrix as four columns (lane i of column j is row i's element j),
// for the fast paths: a vertex is moved with three broadcasts and a few
// packed operations, summed in the same order as the rows' dot products, so
// that the results are the same bits.
struct Cols {
    __m128 c[4];
};
FVF_INLINE Cols ColsOf(const GrMatrix& matrix) {
    float m[12];
    std::memcpy(m, &matrix, sizeof m);
    __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    return {{c0, c1, c2, c3}};
}

// (row . (p, w)) per row, w 1 for a point and 0 for a direction (not
// renormalised), stored as single precision.
template <bool Point>
FVF_INLINE void Apply(float out[3], const Rows& r, float x, float y, float z) {
    if constexpr (Point) {
        out[0] = r.m[0] * x + r.m[1] * y + r.m[2] * z + r.m[3];
        out[1] = r.m[4] * x + r.m[5] * y + r.m[6] * z + r.m[7];
        out[2] = r.m[8] * x + r.m[9] * y + r.m[10] * z + r.m[11];
    } else {
        out[0] = r.m[0] * x + r.m[1] * y + r.m[2] * z;
        out[1] = r.m[4] * x + r.m[5] * y + r.m[6] * z;
        out[2] = r.m[8] * x + r.m[9] * y + r.m[10] * z;
    }
}

template <bool Point>
FVF_INLINE void Apply(float out[3], const Cols& k, float x, float y, float z) {
    __m128 v = _mm_add_ps(_mm_mul_ps(k.c[0], _mm_set1_ps(x)), _mm_mul_ps(k.c[1], _mm_set1_ps(y)));
    v = _mm_add_ps(v, _mm_mul_ps(k.c[2], _mm_set1_ps(z)));
    if constexpr (Point)
        v = _mm_add_ps(v, k.c[3]);
    _mm_storel_pi((__m64*)out, v);
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
}

// A three-float component, moved through the matrix or read as it is.
template <bool Point, class M>
FVF_INLINE void ReadVector(float out[3], const u8* s, const M& r, bool transform) {
    const float x = Load(s), y = Load(s + 4), z = Load(s + 8);
    if (transform) {
        Apply<Point>(out, r, x, y, z);
    } else {
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }
}

enum : int { KIND_COPY = 0, KIND_POINT = 1, KIND_DIRECTION = 2 };

// One component of Bytes bytes: moved when both formats have it, zero when
// only the destination has it, skipped when only the source has it.
template <class F, u32 Bit, u32 Bytes, int Kind, class M>
FVF_INLINE void Component(u8* d, const u8* s, const M& r, F f) {
    if (!(f.dest & Bit))
        return;
    u8* out = d + IGrFvfOffset(f.dest, Bit);
    if (!(f.source & Bit)) {
        std::memset(out, 0, Bytes);
        return;
    }
    const u8* in = s + IGrFvfOffset(f.source, Bit);
    if (Kind == KIND_COPY || !f.transform) {
        std::memcpy(out, in, Bytes);
        return;
    }
    float v[3];
    ReadVector<Kind == KIND_POINT>(v, in, r, true);
    Store(out, v[0]);
    Store(out + 4, v[1]);
    Store(out + 8, v[2]);
}

template <class F, class M>
FVF_INLINE u32 PackDirection(const u8* s, u32 bit, const M& r, F f) {
    float v[3];
    ReadVector<false>(v, s + IGrFvfOffset(f.source, bit), r, f.transform);
    return IGrFvfPackUnit(v);
}

// A tangent frame that the source lacks: packed from its normal, tangent and
// bitangent when it has all three, else three zero words.
template <class F, class M>
FVF_INLINE void PackFrame(u8* d, const u8* s, const M& r, F f) {
    u8* out = d + IGrFvfOffset(f.dest, GR_FVF_TANGENT_FRAME);
    u32 words[3] = {};
    if ((f.source & GR_FVF_DIRECTIONS) == GR_FVF_DIRECTIONS) {
        words[0] = PackDirection(s, GR_FVF_NORMAL, r, f);
        words[1] = PackDirection(s, GR_FVF_TANGENT, r, f);
        words[2] = PackDirection(s, GR_FVF_BITANGENT, r, f);
    }
    std::memcpy(out, words, sizeof words);
}

template <class F, class M>
FVF_INLINE void ConvertVertex(u8* d, const u8* s, const M& r, F f) {
    Component<F, GR_FVF_POSITION, 12, KIND_POINT, M>(d, s, r, f);
    Component<F, GR_FVF_GROUP, 4, KIND_COPY, M>(d, s, r, f);
    Component<F, GR_FVF_NORMAL, 12, KIND_DIRECTION, M>(d, s, r, f);
    Component<F, GR_FVF_DIFFUSE, 4, KIND_COPY, M>(d, s, r, f);
    Component<F, GR_FVF_TANGENT, 12, KIND_DIRECTION, M>(d, s, r, f);
    Component<F, GR_FVF_BITANGENT, 12, KIND_DIRECTION, M>(d, s, r, f);
    if ((f.dest & GR_FVF_TANGENT_FRAME) && !(f.source & GR_FVF_TANGENT_FRAME))
        PackFrame(d, s, r, f);
    else
        Component<F, GR_FVF_TANGENT_FRAME, 12, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x100, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x200, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x400, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x800, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x1000, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x2000, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x4000, 8, KIND_COPY, M>(d, s, r, f);
    Component<F, 0x8000, 8, KIND_COPY, M>(d, s, r, f);
}

// count vertices; returns the end of what was written. The matrix is the
// vertex's group matrix when the source has groups, else matrix 0.
template <class F>
u8* ConvertRun(u8* d, const u8* s, u32 count, const GrMatrix* transforms, F f) {
    const u32 destSize = IGrFvfSize(f.dest);
    const u32 sourceSize = IGrFvfSize(f.source);
    const bool grouped = (f.source & GR_FVF_GROUP) != 0;
    const u32 groupOffset = IGrFvfOffset(f.source, GR_FVF_GROUP);
    if constexpr (IS_FIXED<F>) {
        if (f.transform && !grouped) {
            const Cols k = ColsOf(transforms[0]);
            for (u32 i = 0; i < count; ++i, d += destSize, s += sourceSize)
                ConvertVertex(d, s, k, f);
            return d;
        }
        if (f.transform) {
            // Each group's columns are made once, at its first vertex.
            Cols groups[256];
            u8 made[256] = {};
            for (u32 i = 0; i < count; ++i, d += destSize, s += sourceSize) {
                const u8 group = s[groupOffset];  // the group field's low byte
                if (!made[group]) {
                    groups[group] = ColsOf(transforms[group]);
                    made[group] = 1;
                }
                ConvertVertex(d, s, groups[group], f);
            }
            return d;
        }
    }
    Rows r = {};
    if (f.transform && !grouped)
        std::memcpy(r.m, transforms[0].m, sizeof r.m);
    for (u32 i = 0; i < count; ++i, d += destSize, s += sourceSize) {
        if (f.transform && grouped)
            std::memcpy(r.m, transforms[s[groupOffset]].m, sizeof r.m);  // the group field's low byte
        ConvertVertex(d, s, r, f);
    }
    return d;
}

#undef FVF_INLINE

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
