/*
 * Builds projections, converts them for the back ends and maps points between world space and
 * normalised device coordinates. Each builder computes a matrix and its inverse together and
 * appends both to a transform stack, so no general inversion is needed. A perspective matrix has
 * just three rows, for clip x, clip y and w; its depth row is made during the 4x4 conversion.
 * Projecting applies the view and then the projection, while unprojecting and pick rays go back
 * through the kept inverse projection and then the inverse of the view.
 */
#include <algorithm>
#include <cmath>

#include "Engine/Gr/Private/GrTrans.h"

namespace {

constexpr float kNearW = 0.0009765625f;    // w on the near plane: 1/1024
constexpr float kDepthScale = 1.0009775f;  // 1024/1023: depth 0 at the near plane, 1 at the far one
constexpr float kMaxDiagonalAspect = 1.777778f;
constexpr const char* kBadType = "No valid case for switch variable 'EGrPerspectiveType'";

// The stack numbered GR_TRANSFORMS, one past the last transform, holds the inverse of the current
// projection.
const GrMatrix& KeptInverse() {
    const GrTransStack* s = IGrTransGetStack(GR_TRANSFORMS);
    return s->m_matrix[s->m_matrixIndex];
}

Vec3 TransformPoint(const GrMatrix& m, float x, float y, float z) {
    return {m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3],
            m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3],
            m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3]};
}

float Row(const GrMatrix& m, int r, const Vec3& v) {
    return m.m[r][0] * v.x + m.m[r][1] * v.y + m.m[r][2] * v.z + m.m[r][3];
}

// The row-vector layout of a column-vector 4x4 matrix.
void Transpose(const float c[4][4], float out[16]) {
    // Storing row r, column col at 4 * col + r puts each column of the input in four consecutive
    // floats.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            out[4 * col + r] = c[r][col];
}

// 2 atan(q / (p / tan(fov / 2))): the angle along extent q of a view whose
// angle along extent p is fov.
float ConvertAlong(float fov, float p, float q) {
    // p / tan(fov / 2) is the distance at which extent p fills its angle, and it is the same for
    // every extent of the view. With fov 90 degrees, p = 1 and q = 1.778 the distance is 1 and the
    // result about 121 degrees.
    return 2 * std::atan2(q, p / std::tan(fov / 2));
}

void LiveProjectionTo4x4(float out[16]) {
    IGrTransProjectionTo4x4(GrTransGetMatrix(GR_TRANSFORM_PROJECTION), out);
}

}  // namespace

void GrTransFrustum(u32 transform, const float rect[4], float depth) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    const float l = rect[0], t = rect[1], r = rect[2], b = rect[3], d = depth;
    const float sx = 2 / (r - l), sy = 2 / (b - t);
    // The rect is measured on the far plane, where w = 1: x = l gives 2l / (r - l) - (r + l) / (r
    // - l) = -1. The offsets go to the z column, so they grow with w and stay constant after the
    // divide.
    const float ox = -(r + l) / (d * (r - l)), oy = -(t + b) / (d * (b - t));
    u32 flags = GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    if (ox != 0 || oy != 0)
        flags |= GR_MATRIX_SHEAR;
    const GrMatrix m = {{{sx, 0, ox, 0}, {0, sy, oy, 0}, {0, 0, 1 / d, 0}}, flags};
    // Undoes the rows in turn: z = w * d, then x = (clip x - ox * z) / sx, which is where the
    // factor d in the third column comes from.
    const GrMatrix inverse = {{{1 / sx, 0, -ox * d / sx, 0}, {0, 1 / sy, -oy * d / sy, 0}, {0, 0, d, 0}}, flags};
    IGrTransAppend(transform, m, inverse);
}

void GrTransPerspective(u32 transform, float fov, float depth, float aspect, int type) {
    const float tangent = std::tan(fov / 2);
    float w, h;
    switch (type) {
        case GR_PERSPECTIVE_DIAGONAL: {
            // Half the diagonal is tangent * depth, and sides in the ratio a to 1 share it by
            // sqrt(a * a + 1). For a = 4/3 the root is 5/3, so h is 0.6 and w 0.8 of the half
            // diagonal. Aspects above 16:9 give the 16:9 rect.
            const float a = std::min(aspect, kMaxDiagonalAspect);
            h = tangent * depth / std::sqrt(a * a + 1);
            w = h * a;
            break;
        }
        case GR_PERSPECTIVE_HORIZONTAL:
            w = tangent * depth;
            h = w / aspect;
            break;
        case GR_PERSPECTIVE_VERTICAL:
            h = tangent * depth;
            w = h * aspect;
            break;
        default:
            ErrFatal(kBadType, __FILE__, __LINE__);
            return;
    }
    // The top is -h and maps to -1, so view y up stays up in device coordinates.
    const float rect[4] = {-w, -h, w, h};
    GrTransFrustum(transform, rect, depth);
}

void GrTransPerspectiveDevice(u32 transform, float fov, float depth, int type) {
    const u32 width = GrDeviceGetMetric(GR_METRIC_WIDTH);
    const u32 height = GrDeviceGetMetric(GR_METRIC_HEIGHT);
    // Tested before dividing, as either size may be zero.
    const float aspect = width && height ? (float)width / (float)height : 1;
    GrTransPerspective(transform, fov, depth, aspect, type);
}

float GrTransConvertFov(float fov, float aspect, int fromType, int toType) {
    // Each type on its own: a combined case number would let an invalid pair
    // through as another valid one.
    if (fromType < 0 || fromType >= GR_PERSPECTIVE_TYPES || toType < 0 || toType >= GR_PERSPECTIVE_TYPES)
        ErrFatal(kBadType, __FILE__, __LINE__);
    // Extents in units of the view's height: vertical 1, horizontal aspect, diagonal d.
    const float d = std::sqrt(1 + aspect * aspect);
    // Three times the source plus the target gives each of the nine pairs its own number; 0, 4 and
    // 8 are equal types and reach the default, which returns fov as it came.
    switch (toType + 3 * fromType) {
        case GR_PERSPECTIVE_HORIZONTAL + 3 * GR_PERSPECTIVE_DIAGONAL:
            return ConvertAlong(fov, d, aspect);
        case GR_PERSPECTIVE_VERTICAL + 3 * GR_PERSPECTIVE_DIAGONAL:
            return ConvertAlong(fov, d, 1);
        case GR_PERSPECTIVE_DIAGONAL + 3 * GR_PERSPECTIVE_HORIZONTAL:
            return ConvertAlong(fov, aspect, d);
        case GR_PERSPECTIVE_VERTICAL + 3 * GR_PERSPECTIVE_HORIZONTAL:
            return ConvertAlong(fov, aspect, 1);
        case GR_PERSPECTIVE_DIAGONAL + 3 * GR_PERSPECTIVE_VERTICAL:
            return ConvertAlong(fov, 1, d);
        case GR_PERSPECTIVE_HORIZONTAL + 3 * GR_PERSPECTIVE_VERTICAL:
            return ConvertAlong(fov, 1, aspect);
        default:
            return fov;
    }
}

void GrTransOrtho(u32 transform, const float rect[4], float depth) {
    const float l = rect[0], t = rect[1], r = rect[2], b = rect[3], d = depth;
    const float sx = 2 / (r - l), sy = 2 / (b - t);
    // Nothing is divided afterwards, so the offsets are plain translations. A rect of {0, 0, 800,
    // 600} gives sx = 1/400 and ox = -1: x = 0 maps to -1 and x = 800 to 1.
    const float ox = -(r + l) / (r - l), oy = -(b + t) / (b - t);
    const u32 flags = GR_MATRIX_ORTHO | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SCALE;
    const GrMatrix m = {{{sx, 0, 0, ox}, {0, sy, 0, oy}, {0, 0, 1 / d, 0}}, flags};
    const GrMatrix inverse = {{{1 / sx, 0, 0, -ox / sx}, {0, 1 / sy, 0, -oy / sy}, {0, 0, d, 0}}, flags};
    IGrTransAppend(transform, m, inverse);
}

void GrTransRemapRect(u32 transform, const float from[4], const float to[4], const Vec2* offset, const Vec2* scale,
                      bool projective) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    const float mx = (to[2] - to[0]) / (from[2] - from[0]) * scale->x;
    const float my = (to[3] - to[1]) / (from[3] - from[1]) * scale->y;
    // Half the difference of the sums is the distance between the centres. From -1..1 to 0..1 with
    // scale 1 and offset 0, mx and tx are both 0.5, so -1 goes to 0 and 1 stays 1.
    const float tx = ((to[2] + to[0]) - (from[2] + from[0])) / 2 + offset->x;
    const float ty = ((to[3] + to[1]) - (from[3] + from[1])) / 2 + offset->y;
    u32 flags = 0;
    if (mx != 1 || my != 1)
        flags = mx == my ? GR_MATRIX_SCALE : GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    if (projective && (tx != 0 || ty != 0))
        flags |= GR_MATRIX_SHEAR;
    // Projective: the offset goes to the z column, so that it grows with z.
    const int c = projective ? 2 : 3;
    GrMatrix m = {{{mx, 0, 0, 0}, {0, my, 0, 0}, {0, 0, 1, 0}}, flags};
    GrMatrix inverse = {{{1 / mx, 0, 0, 0}, {0, 1 / my, 0, 0}, {0, 0, 1, 0}}, flags};
    m.m[0][c] = tx;
    m.m[1][c] = ty;
    // The same terms serve either column, because the third row is the identity and passes z
    // through.
    inverse.m[0][c] = -tx / mx;
    inverse.m[1][c] = -ty / my;
    IGrTransAppend(transform, m, inverse);
}

void GrTransMatrixTo4x4(const GrMatrix* matrix, float out[16]) {
    const float(&m)[3][4] = matrix->m;
    const float c[4][4] = {{m[0][0], m[0][1], m[0][2], m[0][3]},
                           {m[1][0], m[1][1], m[1][2], m[1][3]},
                           {m[2][0], m[2][1], m[2][2], m[2][3]},
                           {0, 0, 0, 1}};
    Transpose(c, out);
}

void GrTransProjectionTo4x4(const GrMatrix* matrix, float out[16]) {
    const float(&m)[3][4] = matrix->m;
    // The third row of the source is w, so depth is (w - 1/1024) * 1024/1023: 0 for w = 1/1024 and
    // 1 for w = 1. The last row repeats w for the divide.
    const float c[4][4] = {
        {m[0][0], m[0][1], m[0][2], m[0][3]},
        {m[1][0], m[1][1], m[1][2], m[1][3]},
        {m[2][0] * kDepthScale, m[2][1] * kDepthScale, m[2][2] * kDepthScale, (m[2][3] - kNearW) * kDepthScale},
        {m[2][0], m[2][1], m[2][2], m[2][3]}};
    Transpose(c, out);
    // Indexed [column][row] after the transpose, so o[2][3] is the share of view z in w, 1 / depth
    // for a plain frustum.
    float(*o)[4] = reinterpret_cast<float(*)[4]>(out);
    // A homogeneous matrix keeps its meaning when scaled: w = z afterwards.
    if (o[2][3] != 1) {
        ASSERTMSG(o[2][3] != 0, "m[2][3]");
        // Copied first, because the loop also overwrites o[2][3] itself.
        const float w = o[2][3];
        for (int i = 0; i < 16; ++i)
            out[i] /= w;
    }
    // Together these require w to be exactly view z, with no part from x, y or a translation.
    ASSERTMSG(o[0][3] == 0, "m[0][3] == 0");
    ASSERTMSG(o[1][3] == 0, "m[1][3] == 0");
    ASSERTMSG(o[2][3] == 1, "m[2][3] == 1");
    ASSERTMSG(o[3][3] == 0, "m[3][3] == 0");
}

void IGrTransProjectionTo4x4(const GrMatrix* projection, float out[16]) {
    if (projection->flags & GR_MATRIX_ORTHO)
        GrTransMatrixTo4x4(projection, out);
    else
        GrTransProjectionTo4x4(projection, out);
}

void GrTransGetViewProjection(float view[16], float proj[16]) {
    GrTransMatrixTo4x4(GrTransGetMatrix(GR_TRANSFORM_VIEW), view);
    LiveProjectionTo4x4(proj);
}

void GrTransProjectPoints4(u32 count, float points[][4]) {
    float o[16];
    LiveProjectionTo4x4(o);
    for (u32 i = 0; i < count; ++i) {
        float* p = points[i];
        // All four are read before the loop writes its results over them.
        const float x = p[0], y = p[1], z = p[2], w = p[3];
        for (int c = 0; c < 4; ++c)
            p[c] = x * o[c] + y * o[4 + c] + z * o[8 + c] + w * o[12 + c];
    }
}

Vec2* GrTransProjectPoint(Vec2* out, const Vec3* world) {
    const GrMatrix& proj = *GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    const Vec3 v = TransformPoint(*GrTransGetMatrix(GR_TRANSFORM_VIEW), world->x, world->y, world->z);
    const float x = Row(proj, 0, v), y = Row(proj, 1, v);
    // An orthographic projection gives normalised device coordinates without a divide.
    if (proj.flags & GR_MATRIX_ORTHO) {
        *out = {x, y};
        return out;
    }
    const float w = Row(proj, 2, v);
    *out = {x / w, y / w};
    return out;
}

float* GrTransUnproject(float out[3], float x, float y, bool farPlane) {
    // Device x is clip x / w, so multiplying by the plane's w restores the clip coordinates that
    // the inverse expects. At depth 1000 the near plane lies at view z = 1000/1024, about 0.98.
    const float w = farPlane ? 1 : kNearW;
    const Vec3 v = TransformPoint(KeptInverse(), x * w, y * w, w);
    Vec3 world;
    // Needs a view of rotation, translation and uniform scale, as no true inverse is computed.
    GrTransGetMatrix(GR_TRANSFORM_VIEW)->InverseTransformPoint(&world, v.x, v.y, v.z);
    out[0] = world.x;
    out[1] = world.y;
    out[2] = world.z;
    return out;
}

Vec3* GrTransGetPickRay(Vec3* out, float x, float y) {
    const GrMatrix& inv = KeptInverse();
    // The view-space point at w = 1, on the far plane, without the inverse's translation column;
    // as the eye is the view's origin, it serves as the direction.
    const Vec3 v = {inv.m[0][0] * x + inv.m[0][1] * y + inv.m[0][2], inv.m[1][0] * x + inv.m[1][1] * y + inv.m[1][2],
                    inv.m[2][0] * x + inv.m[2][1] * y + inv.m[2][2]};
    Vec3 dir;
    // Transformed as a vector, so that the eye's position does not enter the direction.
    GrTransGetMatrix(GR_TRANSFORM_VIEW)->InverseTransformVector(&dir, v.x, v.y, v.z);
    const float k = MathFastRecipSqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    *out = {dir.x * k, dir.y * k, dir.z * k};
    return out;
}

// For a centred frustum m[2][2] is 1 / depth and m[0][0] is 1 / half width, so their quotient is
// half width over depth.
Vec2* GrTransGetFovTangents(Vec2* out) {
    const GrMatrix& m = *GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    *out = {m.m[2][2] / m.m[0][0], m.m[2][2] / m.m[1][1]};
    return out;
}
