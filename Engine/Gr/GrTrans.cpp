/*
 * Keeps a stack of 3 x 4 matrices per transform and changes the top one through push, pop, load
 * and multiply calls. Points are columns with the translation in the fourth matrix column, and a
 * new factor goes on the right, so the one added last acts on a point first. An extra stack holds
 * the inverse of the projection, and the calls that change the projection make the matching change
 * there, which keeps both stacks at the same slot. A push records the current slot number and a
 * pop returns to it; composing calls write above that slot, so the matrix under a push survives.
 */
#include <cmath>

#include "Engine/Gr/Private/GrTrans.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

constexpr u32 INVERSE = GR_TRANSFORMS;  // the stack that mirrors transform 0 inverted

// Index 0 of both arrays is in use from the start: slot 0 holds the identity and is the base of
// the outermost level. An entry of s_stacks without this initializer would start as a zero matrix.
constexpr GrTransStack StartStack() {
    GrTransStack stack{};
    stack.m_matrix[0] = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0};
    return stack;
}

// Constant data: the stacks are ready before any code runs.
constinit GrTransStack s_stacks[GR_TRANSFORMS + 1] = {StartStack(), StartStack(), StartStack(),
                                                      StartStack(), StartStack(), StartStack()};

// Accepts the public transforms and not INVERSE, which the calls below reach through s_stacks
// directly. Some of them call this just for its range check, before other work.
GrTransStack& StackOf(u32 transform) {
    ASSERT(transform < GR_TRANSFORMS);
    return s_stacks[transform];
}

GrMatrix& Current(GrTransStack& s) {
    return s.m_matrix[s.m_matrixIndex];
}

int PushedBase(const GrTransStack& s) {
    return s.m_push[s.m_pushIndex];
}

// Every change of the projection or the view lands here: a view state cached
// for the old transforms must not be handed out again.
void ViewChanged(u32 transform) {
    if (transform == GR_TRANSFORM_PROJECTION || transform == GR_TRANSFORM_VIEW)
        IGrTransDropViewState();
}

// Moves to the next slot, which still holds old contents, so the caller must fill it. Slots come
// back on a pop or a restart; a long run of appends within one push reaches MATRIX_COUNT.
GrMatrix* Append(GrTransStack& s) {
    ++s.m_matrixIndex;
    ASSERTMSG(s.m_matrixIndex != GrTransStack::MATRIX_COUNT, "m_matrixIndex != MATRIX_COUNT");
    return &s.m_matrix[s.m_matrixIndex];
}

// The slot above the pushed base, for what replaces everything composed since the push.
GrMatrix* Restart(GrTransStack& s) {
    s.m_matrixIndex = PushedBase(s);
    return Append(s);
}

// A slot that may be changed in place: never the pushed base, which a pop must find unchanged.
GrMatrix* Writable(GrTransStack& s) {
    if (s.m_matrixIndex != PushedBase(s))
        return &Current(s);
    const GrMatrix base = Current(s);
    GrMatrix* slot = Append(s);
    *slot = base;
    return slot;
}

// Example: with slot 2 current, a push records 2, a scale goes into slot 3, and a pop makes slot 2
// current again. No matrix is copied.
void Push(GrTransStack& s) {
    ++s.m_pushIndex;
    ASSERTMSG(s.m_pushIndex != GrTransStack::PUSH_COUNT, "m_pushIndex != PUSH_COUNT");
    s.m_push[s.m_pushIndex] = s.m_matrixIndex;
}

void Pop(GrTransStack& s, u32 popCount) {
    ASSERT(popCount);
    ASSERTMSG((u32)s.m_pushIndex >= popCount, "m_pushIndex >= popCount");
    s.m_pushIndex -= (int)popCount;
    // The entry just above the new push index belongs to the outermost level being popped, and it
    // holds the slot that was current before that level began.
    s.m_matrixIndex = s.m_push[s.m_pushIndex + 1];
}

// Ends where popping popCount levels and then pushing once would. With a count of 1 the level
// stays open and returns to its base; with 0 it is a plain push.
void PushPop(GrTransStack& s, u32 popCount) {
    Push(s);
    ASSERTMSG((u32)s.m_pushIndex >= popCount, "m_pushIndex >= popCount");
    s.m_pushIndex -= (int)popCount;
    s.m_matrixIndex = s.m_push[s.m_pushIndex];
}

// Appends current x R on a stack and, for the projection, R's inverse x the
// kept inverse's current.
void AppendFactor(u32 transform, const GrMatrix& r, const GrMatrix& rInverse) {
    GrTransStack& s = StackOf(transform);
    const GrMatrix product = Current(s);
    Append(s)->SetProduct(product, r);
    if (transform == GR_TRANSFORM_PROJECTION) {
        GrTransStack& inv = s_stacks[INVERSE];
        const GrMatrix old = Current(inv);
        Append(inv)->SetProduct(rInverse, old);
    }
    ViewChanged(transform);
}

GrMatrix Diagonal(float x, float y, float z, u32 flags) {
    return {{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}}, flags};
}

// Sides that differ slightly still count as uniform: (1, 1, 1.005) gives 0.000025, below the
// limit, while (1, 1, 1.02) gives 0.0004 and gets the non-uniform flag. Inverse later picks its
// method by that flag.
u32 ScaleVecFlags(const float s[3]) {
    const float dxy = s[0] - s[1], dyz = s[1] - s[2];
    return dxy * dxy + dyz * dyz < 0.0001f ? GR_MATRIX_SCALE : GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
}

// Texture transforms may mirror or flatten, so they skip the sign test; texture2Too extends this
// to the second one. Others need positive scales, and the view takes none.
void CheckScaleVec(u32 transform, const float s[3], bool texture2Too) {
    if (transform == GR_TRANSFORM_TEXTURE || (texture2Too && transform == GR_TRANSFORM_TEXTURE2))
        return;
    ASSERTMSG(s[0] > 0, "scale.x > 0");
    ASSERTMSG(s[1] > 0, "scale.y > 0");
    ASSERTMSG(s[2] > 0, "scale.z > 0");
    ASSERT(transform != GR_TRANSFORM_VIEW);
}

// Just the projection stores the inverse built from 1 / s, so a zero is refused there.
void CheckInverseScaleVec(u32 transform, const float s[3]) {
    if (transform != GR_TRANSFORM_PROJECTION)
        return;
    ASSERTMSG(s[0] != 0, "scale.x");
    ASSERTMSG(s[1] != 0, "scale.y");
    ASSERTMSG(s[2] != 0, "scale.z");
}

// Scale first, then offset; its inverse undoes the offset, then the scale.
void AppendScaleTranslate(u32 transform, const float s[3], const float o[3]) {
    const u32 flags = ScaleVecFlags(s);
    const GrMatrix r = {{{s[0], 0, 0, o[0]}, {0, s[1], 0, o[1]}, {0, 0, s[2], o[2]}}, flags};
    const float x = 1 / s[0], y = 1 / s[1], z = 1 / s[2];
    const GrMatrix rInverse = {{{x, 0, 0, -o[0] * x}, {0, y, 0, -o[1] * y}, {0, 0, z, -o[2] * z}}, flags};
    AppendFactor(transform, r, rInverse);
}

// Drops the translation. The result is an inverse for a pure rotation; callers with a translation
// fill in the last column themselves.
GrMatrix Transposed(const GrMatrix& a) {
    GrMatrix t;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            t.m[r][c] = a.m[c][r];
        t.m[r][3] = 0;
    }
    t.flags = a.flags;
    return t;
}

// The inverse of a matrix on the stacks, the cheap way when the flags allow it.
GrMatrix Inverse(const GrMatrix& a) {
    GrMatrix inverse = a;
    if (a.flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))
        inverse.Invert();
    else
        inverse.InvertUniform();
    return inverse;
}

// Works in place. The projection's inverse comes from the kept stack; for the others the matrix
// methods undo the current matrix directly. Vectors leave out the translation, points include it.
void Transform(u32 transform, bool inverse, u32 count, Vec3* items, bool points) {
    GrTransStack& s = StackOf(transform);
    if (inverse && transform != GR_TRANSFORM_PROJECTION) {
        const GrMatrix& m = Current(s);
        for (u32 i = 0; i < count; ++i) {
            Vec3& v = items[i];
            if (points)
                m.InverseTransformPoint(&v, v.x, v.y, v.z);
            else
                m.InverseTransformVector(&v, v.x, v.y, v.z);
        }
        return;
    }
    const GrMatrix& m = inverse ? Current(s_stacks[INVERSE]) : Current(s);
    for (u32 i = 0; i < count; ++i) {
        // Copied, because the result is written over the same item.
        const Vec3 v = items[i];
        Vec3 out = {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z,
                    m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
                    m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
        if (points)
            out = {out.x + m.m[0][3], out.y + m.m[1][3], out.z + m.m[2][3]};
        items[i] = out;
    }
}

}  // namespace

// The caller must pass a true inverse of r. It isn't checked, and for the projection it goes
// straight into the kept inverse.
void IGrTransAppend(u32 transform, const GrMatrix& r, const GrMatrix& rInverse) {
    AppendFactor(transform, r, rInverse);
}

// Takes INVERSE as an index too. Writing through the pointer bypasses both the kept inverse and
// ViewChanged.
GrTransStack* IGrTransGetStack(u32 index) {
    ASSERT(index <= GR_TRANSFORMS);
    return &s_stacks[index];
}

void GrTransIdentity(u32 transform) {
    Restart(StackOf(transform))->SetIdentity();
    if (transform == GR_TRANSFORM_PROJECTION)
        Restart(s_stacks[INVERSE])->SetIdentity();
    ViewChanged(transform);
}

// The kept inverse follows a loaded projection, and a cached view state is
// dropped as for every other change, so that neither goes stale.
void GrTransLoad(u32 transform, const GrMatrix* matrix) {
    // Copied first, because matrix may point into a stack, as the result of GrTransGetMatrix does,
    // and its slot may be overwritten here.
    const GrMatrix loaded = *matrix;
    *Restart(StackOf(transform)) = loaded;
    if (transform == GR_TRANSFORM_PROJECTION)
        *Restart(s_stacks[INVERSE]) = Inverse(loaded);
    ViewChanged(transform);
}

// Both projection stacks are pushed together, so that a later pop finds the same levels on each.
void GrTransPush(u32 transform) {
    Push(StackOf(transform));
    if (transform == GR_TRANSFORM_PROJECTION)
        Push(s_stacks[INVERSE]);
    ViewChanged(transform);
}

void GrTransPop(u32 transform, u32 popCount) {
    Pop(StackOf(transform), popCount);
    if (transform == GR_TRANSFORM_PROJECTION)
        Pop(s_stacks[INVERSE], popCount);
    ViewChanged(transform);
}

void GrTransPushPop(u32 transform, u32 popCount) {
    PushPop(StackOf(transform), popCount);
    if (transform == GR_TRANSFORM_PROJECTION)
        PushPop(s_stacks[INVERSE], popCount);
    ViewChanged(transform);
}

// Ends the level like a pop, but then adds the inverse of the level's last matrix x its base. If
// the base moves by 2 and the last matrix by 5 along an axis, the result moves by -5 + 2 = -3, and
// the kept inverse by -2 + 5 = 3.
void GrTransPopRelative(u32 transform) {
    GrTransStack& s = StackOf(transform);
    const bool projection = transform == GR_TRANSFORM_PROJECTION;
    GrTransStack& inv = s_stacks[INVERSE];
    // Copied before Append, which reuses the slot right above the base, where this matrix may lie.
    const GrMatrix old = Current(s);
    const GrMatrix oldInverse = projection ? Current(inv) : Inverse(old);
    ASSERTMSG(s.m_pushIndex >= 1, "m_pushIndex >= popCount");
    const GrMatrix base = s.m_matrix[PushedBase(s)];
    s.m_matrixIndex = PushedBase(s);
    --s.m_pushIndex;
    Append(s)->SetProduct(oldInverse, base);
    if (projection) {
        const GrMatrix baseInverse = inv.m_matrix[PushedBase(inv)];
        inv.m_matrixIndex = PushedBase(inv);
        --inv.m_pushIndex;
        Append(inv)->SetProduct(baseInverse, old);
    }
    ViewChanged(transform);
}

// Points into the stack, so later calls on this transform can change what it shows.
const GrMatrix* GrTransGetMatrix(u32 transform) {
    return &Current(StackOf(transform));
}

void GrTransMultiply(u32 transform, const float row0[4], const float row1[4], const float row2[4]) {
    GrMatrix r = {{}, GR_MATRIX_ROTATION};
    for (int c = 0; c < 4; ++c) {
        r.m[0][c] = row0[c];
        r.m[1][c] = row1[c];
        r.m[2][c] = row2[c];
    }
    // Rigid: the transpose undoes the rotation, then the translation goes back.
    GrMatrix rInverse = Transposed(r);
    for (int i = 0; i < 3; ++i)
        rInverse.m[i][3] = -(rInverse.m[i][0] * r.m[0][3] + rInverse.m[i][1] * r.m[1][3] +
                             rInverse.m[i][2] * r.m[2][3]);
    AppendFactor(transform, r, rInverse);
}

void GrTransMultiplyInverseView(u32 transform) {
    StackOf(transform);
    GrMatrix inverseView = Current(s_stacks[GR_TRANSFORM_VIEW]);
    // Relies on a view without uneven scale; the scale calls assert that they aren't used on the
    // view.
    inverseView.InvertUniform();
    AppendFactor(transform, inverseView, Current(s_stacks[GR_TRANSFORM_VIEW]));
}

void GrTransTranslate(u32 transform, const float offset[3]) {
    const Vec3 t = {offset[0], offset[1], offset[2]};
    // Edits the top slot in place, so repeated translations within a level take one slot at most.
    // The inverse gets the opposite offset on its left side, as in AppendFactor.
    GrMatrix* m = Writable(StackOf(transform));
    m->SetTranslated(*m, &t);
    if (transform == GR_TRANSFORM_PROJECTION) {
        const Vec3 back = {-t.x, -t.y, -t.z};
        GrMatrix* inv = Writable(s_stacks[INVERSE]);
        inv->SetOffset(&back, *inv);
    }
    ViewChanged(transform);
}

void GrTransScale(u32 transform, float scale) {
    StackOf(transform);
    if (transform != GR_TRANSFORM_TEXTURE) {
        ASSERT(scale > 0);
        ASSERT(scale < 10000.0f);
        ASSERT(transform != GR_TRANSFORM_VIEW);
    }
    if (transform == GR_TRANSFORM_PROJECTION)
        ASSERT(scale);
    const float inverse = 1 / scale;
    AppendFactor(transform, Diagonal(scale, scale, scale, GR_MATRIX_SCALE),
                 Diagonal(inverse, inverse, inverse, GR_MATRIX_SCALE));
}

void GrTransScaleVec(u32 transform, const Vec3* scale) {
    StackOf(transform);
    const float s[3] = {scale->x, scale->y, scale->z};
    CheckScaleVec(transform, s, true);
    CheckInverseScaleVec(transform, s);
    const float zero[3] = {0, 0, 0};
    AppendScaleTranslate(transform, s, zero);
}

void GrTransScaleTranslate(u32 transform, const float scale[3], const float offset[3]) {
    StackOf(transform);
    CheckScaleVec(transform, scale, false);
    CheckInverseScaleVec(transform, scale);
    AppendScaleTranslate(transform, scale, offset);
}

// The angle is in radians, and the axis must already be of unit length. A quarter turn about +z
// takes +x to -y. The transpose is the inverse, as there is no translation.
void GrTransRotate(u32 transform, float angle, const Vec3* axis) {
    StackOf(transform);
    const float x = axis->x, y = axis->y, z = axis->z;
    const float magSq = x * x + y * y + z * z;
    ASSERT(fabs(magSq - 1.0f) < 0.02f);
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const GrMatrix r = {{{c + k * x * x, k * x * y + s * z, k * x * z - s * y, 0},
                         {k * x * y - s * z, c + k * y * y, k * y * z + s * x, 0},
                         {k * x * z + s * y, k * y * z - s * x, c + k * z * z, 0}},
                        GR_MATRIX_ROTATION};
    AppendFactor(transform, r, Transposed(r));
}

void GrTransLookAt(u32 transform, const Vec3* eye, const Vec3* target, const Vec3* up) {
    StackOf(transform);
    const float upMag = std::sqrt(up->x * up->x + up->y * up->y + up->z * up->z);
    ASSERT(fabs(upMag - 1.0f) < 0.01f);
    Vec3 forward;
    MathNormalize(&forward, {target->x - eye->x, target->y - eye->y, target->z - eye->z});
    GrMatrix look;
    look.SetLookDir(eye, &forward, up);
    // Camera to world: the rows become columns and the eye the translation.
    GrMatrix back = Transposed(look);
    back.m[0][3] = eye->x;
    back.m[1][3] = eye->y;
    back.m[2][3] = eye->z;
    AppendFactor(transform, look, back);
}

// Goes through Writable, so parts are removed from a copy when the current matrix is the pushed
// base, and a pop brings them back.
void GrTransStrip(u32 transform, u32 partFlags) {
    Writable(StackOf(transform))->RemoveParts(partFlags);
    if (transform == GR_TRANSFORM_PROJECTION)
        Writable(s_stacks[INVERSE])->RemoveParts(partFlags);
    ViewChanged(transform);
}

void GrTransTransformPoints(u32 transform, bool inverse, u32 count, Vec3* points) {
    Transform(transform, inverse, count, points, true);
}

void GrTransTransformVectors(u32 transform, bool inverse, u32 count, Vec3* vectors) {
    Transform(transform, inverse, count, vectors, false);
}
