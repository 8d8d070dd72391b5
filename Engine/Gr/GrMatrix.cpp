/*
 * Builds, combines and inverts affine matrices of three rows, with the translation in the fourth
 * column, and makes a plane from three points. A point maps to each row's dot product with it plus
 * that row's translation. The flags beside the elements say which parts may be present: the row
 * setters measure them, products merge them, and GetMaxScale, InvertUniform and
 * InverseTransformVector rely on them to take shorter paths. Code that writes elements directly
 * must therefore keep the flags in step.
 */
#include <emmintrin.h>

#include <cmath>

#include "Engine/Gr/GrScene.h"

namespace {

// Squared length deviations below this count as unit length or as equal.
constexpr float SCALE_TOLERANCE = 0.01f;

float Dot3(const float* row, float x, float y, float z) {
    return row[0] * x + row[1] * y + row[2] * z;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Takes squared row lengths. Rows of length 2, 2, 2 arrive as 4, 4, 4 and give GR_MATRIX_SCALE
// alone; lengths 1, 1, 2 arrive as 1, 1, 4 and add GR_MATRIX_NON_UNIFORM_SCALE.
u32 ScaleFlags(float s0, float s1, float s2) {
    if (!(std::fabs(s0 - 1) > SCALE_TOLERANCE || std::fabs(s1 - 1) > SCALE_TOLERANCE ||
          std::fabs(s2 - 1) > SCALE_TOLERANCE))
        return 0;
    if (std::fabs(s0 - s1) > SCALE_TOLERANCE || std::fabs(s0 - s2) > SCALE_TOLERANCE)
        return GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    return GR_MATRIX_SCALE;
}

// out = a x b for the rows of two affine matrices; out may be a or b. Each
// output row is a[r][0] b0 + a[r][1] b1 + a[r][2] b2, then a[r][3] is added
// to its translation: one order of operations in four lanes, so every build
// gives the same bits. b comes as three rows; everything is loaded before
// out is written, so out may overlap any of the inputs.
void MultiplyRows(float out[3][4], const float a[3][4], const float row0[4], const float row1[4],
                  const float row2[4]) {
    const __m128 b0 = _mm_loadu_ps(row0), b1 = _mm_loadu_ps(row1), b2 = _mm_loadu_ps(row2);
    const __m128 rows[3] = {_mm_loadu_ps(a[0]), _mm_loadu_ps(a[1]), _mm_loadu_ps(a[2])};
    // The first argument is the highest lane, so the mask keeps a[r][3] and clears the other
    // three. This stands in for the unstored bottom row 0, 0, 0, 1 of b.
    const __m128 translation = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    for (int r = 0; r < 3; ++r) {
        const __m128 row = rows[r];
        // Each shuffle spreads one element of the row over all four lanes. For two pure
        // translations by 5 and 2 in x, the last lane of row 0 sums to 1 * 2 + 5 = 7.
        __m128 sum = _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(0, 0, 0, 0)), b0);
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(1, 1, 1, 1)), b1));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(2, 2, 2, 2)), b2));
        sum = _mm_add_ps(sum, _mm_and_ps(row, translation));
        _mm_storeu_ps(out[r], sum);
    }
}

void Multiply(float out[3][4], const float a[3][4], const float b[3][4]) {
    MultiplyRows(out, a, b[0], b[1], b[2]);
}

void CopyRows(float out[3][4], const float row0[4], const float row1[4], const float row2[4]) {
    for (int c = 0; c < 4; ++c) {
        out[0][c] = row0[c];
        out[1][c] = row1[c];
        out[2][c] = row2[c];
    }
}

}  // namespace

void GrMatrix::SetIdentity() {
    *this = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0};
}

// The result applies b first and then a. Flags are merged, not measured again, so a scale by 2
// times a scale by 0.5 still carries GR_MATRIX_SCALE.
void GrMatrix::SetProduct(const GrMatrix& a, const GrMatrix& b) {
    const u32 both = a.flags | b.flags;
    Multiply(m, a.m, b.m);
    flags = both;
}

// The loose rows are the right-hand factor, so they act on a point before src does; SetRowsProduct
// has them act after it.
void GrMatrix::SetProductRows(const GrMatrix& src, const float row0[4], const float row1[4], const float row2[4],
                              u32 extraFlags) {
    const u32 both = extraFlags | src.flags;
    MultiplyRows(m, src.m, row0, row1, row2);
    flags = both;
}

void GrMatrix::SetRowsProduct(const float row0[4], const float row1[4], const float row2[4], u32 extraFlags,
                              const GrMatrix& src) {
    // Multiply needs its left factor as one array, so the separate rows are gathered first.
    float rows[3][4];
    CopyRows(rows, row0, row1, row2);
    const u32 both = extraFlags | src.flags;
    Multiply(m, rows, src.m);
    flags = both;
}

// Moves by t in the space src maps from, so t passes through its rotation and scale; SetOffset
// adds t in the space it maps to. If src scales by 2, a t of 1 in x moves the result by 2 here and
// by 1 there.
void GrMatrix::SetTranslated(const GrMatrix& src, const Vec3* t) {
    const Vec3 at = *t;
    for (int r = 0; r < 3; ++r) {
        const float* row = src.m[r];
        const float moved = Dot3(row, at.x, at.y, at.z) + row[3];
        m[r][0] = row[0];
        m[r][1] = row[1];
        m[r][2] = row[2];
        m[r][3] = moved;
    }
    flags = src.flags;
}

void GrMatrix::SetOffset(const Vec3* t, const GrMatrix& src) {
    // Copied before the assignment below, so t may point into this matrix.
    const Vec3 at = *t;
    *this = src;
    m[0][3] += at.x;
    m[1][3] += at.y;
    m[2][3] += at.z;
}

void GrMatrix::SetRows(const float row0[4], const float row1[4], const float row2[4]) {
    CopyRows(m, row0, row1, row2);
    flags = 0;
    // Any nonzero element off the diagonal counts as rotation, without a tolerance.
    if (m[0][1] != 0 || m[0][2] != 0 || m[1][0] != 0 || m[1][2] != 0 || m[2][0] != 0 || m[2][1] != 0)
        flags = GR_MATRIX_ROTATION;
    const float s0 = Dot3(m[0], m[0][0], m[0][1], m[0][2]);
    const float s1 = Dot3(m[1], m[1][0], m[1][1], m[1][2]);
    const float s2 = Dot3(m[2], m[2][0], m[2][1], m[2][2]);
    flags |= ScaleFlags(s0, s1, s2);
}

void GrMatrix::SetRows2d(const Vec3* a, const Vec3* b) {
    // The z of each input is the translation: x becomes ra.x * x + ra.y * y + ra.z. The third row
    // leaves z as it is.
    const Vec3 ra = *a, rb = *b;
    *this = {{{ra.x, ra.y, 0, ra.z}, {rb.x, rb.y, 0, rb.z}, {0, 0, 1, 0}}, 0};
    if (ra.y != 0 || rb.x != 0)
        flags = GR_MATRIX_ROTATION;
    const float s0 = ra.x * ra.x + ra.y * ra.y;
    const float s1 = rb.x * rb.x + rb.y * rb.y;
    if (std::fabs(s0 - 1) > SCALE_TOLERANCE || std::fabs(s1 - 1) > SCALE_TOLERANCE) {
        flags |= GR_MATRIX_SCALE;
        if (std::fabs(s0 - s1) > SCALE_TOLERANCE)
            flags |= GR_MATRIX_NON_UNIFORM_SCALE;
    }
}

float GrMatrix::GetMaxScale() const {
    if (!(flags & GR_MATRIX_SCALE))
        return 1.0f;
    // Works on squared lengths and takes one root at the end. Without the non-uniform flag row 0
    // stands for all rows; with row lengths 1, 2, 3 the squares are 1, 4, 9 and the result is
    // about 3.
    float s = Dot3(m[0], m[0][0], m[0][1], m[0][2]);
    if (flags & GR_MATRIX_NON_UNIFORM_SCALE) {
        const float s1 = Dot3(m[1], m[1][0], m[1][1], m[1][2]);
        const float s2 = Dot3(m[2], m[2][0], m[2][1], m[2][2]);
        s = s1 > s ? s1 : s;
        s = s2 > s ? s2 : s;
    }
    return MathFastSqrt(s);
}

void GrMatrix::Invert() {
    const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const float m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const float m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    // Minors of the first two columns, used for the determinant along the third column and again
    // for the last row of the inverse.
    const float c0 = m00 * m11 - m01 * m10;
    const float c1 = m00 * m21 - m01 * m20;
    const float c2 = m10 * m21 - m11 * m20;
    const float det = m22 * c0 - m12 * c1 + m02 * c2;
    // Signed on purpose: a mirroring matrix counts as singular.
    if (!(det > 1e-8f)) {
        // A singular matrix becomes all zeros. The limit applies to the determinant, so a uniform
        // scale of 0.001, with a determinant of about 1e-9, lands here too; so does a NaN, because
        // the comparison is negated.
        for (float* row : m)
            row[0] = row[1] = row[2] = row[3] = 0;
        return;
    }
    const float inv = 1.0f / det;
    float l[3][3];
    l[0][0] = (m11 * m22 - m12 * m21) * inv;
    l[0][1] = (m02 * m21 - m01 * m22) * inv;
    l[0][2] = (m01 * m12 - m02 * m11) * inv;
    l[1][0] = (m12 * m20 - m10 * m22) * inv;
    l[1][1] = (m00 * m22 - m02 * m20) * inv;
    l[1][2] = (m02 * m10 - m00 * m12) * inv;
    l[2][0] = c2 * inv;
    l[2][1] = -c1 * inv;
    l[2][2] = c0 * inv;
    // Read before the loop overwrites them. The new translation is the old one through the
    // inverse, negated: scale 2 with x translation 6 gives -(0.5 * 6) = -3.
    const float tx = m[0][3], ty = m[1][3], tz = m[2][3];
    for (int r = 0; r < 3; ++r) {
        m[r][0] = l[r][0];
        m[r][1] = l[r][1];
        m[r][2] = l[r][2];
        m[r][3] = -(l[r][0] * tx + l[r][1] * ty + l[r][2] * tz);
    }
}

// For a rotation with one scale, the inverse is the transpose divided by the squared scale: at
// scale 2 an element 2 becomes 2 / 4 = 0.5. Row 0 must not be zero.
void GrMatrix::InvertUniform() {
    ASSERT(!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR)));
    const float inv = 1.0f / Dot3(m[0], m[0][0], m[0][1], m[0][2]);
    const float tx = m[0][3], ty = m[1][3], tz = m[2][3];
    // Transposing in place would overwrite elements still to be read.
    float t[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = m[c][r] * inv;
    for (int r = 0; r < 3; ++r) {
        m[r][0] = t[r][0];
        m[r][1] = t[r][1];
        m[r][2] = t[r][2];
        m[r][3] = -Dot3(t[r], tx, ty, tz);
    }
}

void GrMatrix::RemoveParts(u32 partFlags) {
    // With rotation removed, each row keeps only its length on the diagonal, or 1 if scale goes
    // too. A first row 0, 2, 0 becomes 2, 0, 0 without rotation, 0, 1, 0 without scale and 1, 0, 0
    // without both.
    if (partFlags & GR_MATRIX_REMOVE_ROTATION) {
        const bool unit = partFlags & GR_MATRIX_REMOVE_SCALE;
        for (int r = 0; r < 3; ++r) {
            const float length = unit ? 1.0f : MathFastSqrt(Dot3(m[r], m[r][0], m[r][1], m[r][2]));
            m[r][0] = m[r][1] = m[r][2] = 0;
            m[r][r] = length;
        }
    } else if (partFlags & GR_MATRIX_REMOVE_SCALE) {
        for (float* row : m) {
            const float scale = MathFastRecipSqrt(Dot3(row, row[0], row[1], row[2]));
            row[0] *= scale;
            row[1] *= scale;
            row[2] *= scale;
        }
    }
    if (partFlags & GR_MATRIX_REMOVE_TRANSLATION)
        m[0][3] = m[1][3] = m[2][3] = 0;
    if (partFlags & GR_MATRIX_REMOVE_SCALE)
        flags &= ~(u32)(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE);
    if (partFlags & GR_MATRIX_REMOVE_ROTATION)
        flags &= ~(u32)GR_MATRIX_ROTATION;
}

// The rows are the side, up and forward axes, and the translation takes pos to the origin. dir is
// used as given, so it must have unit length, and up must not be parallel to it or the first cross
// product vanishes. Up along y with dir along z gives side along x.
void GrMatrix::SetLookDir(const Vec3* pos, const Vec3* dir, const Vec3* up) {
    const Vec3 at = *pos, forward = *dir;
    Vec3 side, upward;
    MathNormalize(&side, Cross(*up, forward));
    MathNormalize(&upward, Cross(forward, side));
    const Vec3 rows[3] = {side, upward, forward};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = rows[r].x;
        m[r][1] = rows[r].y;
        m[r][2] = rows[r].z;
        m[r][3] = -Dot3(m[r], at.x, at.y, at.z);
    }
    flags = GR_MATRIX_ROTATION;
}

void GrMatrix::InverseTransformVector(Vec3* out, float x, float y, float z) const {
    Vec3 v = {m[0][0] * x + m[1][0] * y + m[2][0] * z, m[0][1] * x + m[1][1] * y + m[2][1] * z,
              m[0][2] * x + m[1][2] * y + m[2][2] * z};
    if (flags & GR_MATRIX_SCALE) {
        ASSERT(!(flags & GR_MATRIX_NON_UNIFORM_SCALE));
        // The transpose of a scaled rotation returns the inverse times the squared scale, so that
        // is divided out. At scale 2, an x of 6 becomes 12 and then 12 / 4 = 3.
        const float s = m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0];
        v = {v.x / s, v.y / s, v.z / s};
    }
    *out = v;
}

void GrMatrix::InverseTransformPoint(Vec3* out, float x, float y, float z) const {
    // The translation was added last, so it is taken off first.
    InverseTransformVector(out, x - m[0][3], y - m[1][3], z - m[2][3]);
}

void GrPlaneFromPoints(GrPlane* out, const Vec3& a, const Vec3& b, const Vec3& c) {
    // The order of the points sets the side: a on x, b at the origin and c on y give a normal
    // along -z, and swapping a and c flips it. The points must not lie on one line.
    Vec3 n = Cross({c.x - b.x, c.y - b.y, c.z - b.z}, {a.x - b.x, a.y - b.y, a.z - b.z});
    const float scale = MathFastRecipSqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = {n.x * scale, n.y * scale, n.z * scale};
    *out = {n.x, n.y, n.z, -(n.x * a.x + n.y * a.y + n.z * a.z)};
}
