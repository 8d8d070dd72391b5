// The vectors a generated vertex shader computes at most once: positions,
// normals, eye, half-angle and light directions in each space.
#include "Engine/Gr/BackEnd/Private/BeShaderGenInt.h"

namespace BeShaderGen {

// The squared length goes into reg.w and becomes its reciprocal square root, which then scales
// xyz, so no extra temporary is taken. For (3, 0, 4), w goes 25, then 0.2, and xyz ends as (0.6,
// 0, 0.8). Whatever reg.w held is lost and 1/length stays there.
void CShaderGenVertex::Normalise(u32 reg) {
    Op(BE_OP_DP3, D(reg, BE_MASK_W), S(reg), S(reg));
    Op(BE_OP_RSQ, D(reg, BE_MASK_W), S(reg, W));
    Op(BE_OP_MUL, D(reg, BE_MASK_XYZ), S(reg), S(reg, W));
}

// The transposed multiply by the object-to-world rows.
u32 CShaderGenVertex::ToObject(u32 source, bool negate) {
    // Summing x * row0 + y * row1 + z * row2 multiplies by the transpose, which undoes a pure
    // rotation. With row0 = (0, 1, 0), the world vector (1, 0, 0) comes back as (0, 1, 0). The
    // source register is left unchanged, and the caller owns the new temporary.
    const u32 rows = ObjectToWorld();
    const u32 d = NewTemp();
    auto src = [&](u32 swizzle) { return negate ? N(source, swizzle) : S(source, swizzle); };
    Op(BE_OP_MUL, D(d), src(X), S(rows));
    Op(BE_OP_MAD, D(d), src(Y), S(rows + 1), S(d));
    Op(BE_OP_MAD, D(d), src(Z), S(rows + 2), S(d));
    return d;
}

u32 CShaderGenVertex::ToTangent(u32 source) {
    const u32 t = ToObject(source, false);
    const u32 reg = NewTemp();
    ObjectToTangent(reg, t);
    return reg;
}

// reg = the object-space vector t in the tangent frame, normalised; t goes.
void CShaderGenVertex::ObjectToTangent(u32 reg, u32 t) {
    // reg and t must be different registers, because reg.x is written while t is still to be read
    // twice. The tangent, binormal and normal registers in m_temp must be filled before this
    // point.
    Op(BE_OP_DP3, D(reg, BE_MASK_X), S(m_temp.tangent), S(t));
    Op(BE_OP_DP3, D(reg, BE_MASK_Y), S(m_temp.binormal), S(t));
    Op(BE_OP_DP3, D(reg, BE_MASK_Z), S(m_temp.normal), S(t));
    Release(t);
    Normalise(reg);
}

// The unit vector along to - from.
u32 CShaderGenVertex::Direction(u32 to, u32 from) {
    const u32 reg = NewTemp();
    Op(BE_OP_ADD, D(reg, BE_MASK_XYZ), S(to), N(from));
    Normalise(reg);
    return reg;
}

// What object space goes through on its way to camera space: unskinned the
// object-to-camera rows from the object-space value, skinned the world-to-camera
// rows from the world-space one.
u32 CShaderGenVertex::ToViewRows(u32 objectValue, u32 (CShaderGenVertex::*worldValue)(), u32* source) {
    // The world value is passed as a member function so that its instructions are emitted only
    // when skinned. It runs before Const(), so constants it needs first come ahead of the view
    // rows in the constant map.
    if (m_in.skinned) {
        *source = (this->*worldValue)();
        return Const(BE_CONST_VIEW, 3);
    }
    *source = objectValue;
    return Const(BE_CONST_WORLD_VIEW, 3);
}

// The view-space depth in .z; *owned receives a temporary made for it.
u32 CShaderGenVertex::ViewDepth(u32* owned) {
    // A full view position is reused if there is one, and *owned is then left as the caller set
    // it. Otherwise a single dot product with the third row is enough. That temporary is not
    // stored in m_temp.viewPos, since only its z is valid.
    if (m_temp.viewPos != NONE)
        return m_temp.viewPos;
    u32 source;
    const u32 rows = ToViewRows(V_POSITION, &CShaderGenVertex::WorldPos, &source);
    *owned = NewTemp();
    Op(BE_OP_DP4, D(*owned, BE_MASK_Z), S(source), S(rows + 2));
    return *owned;
}

// Sources 8..12 in a space; *vector is set for the sources that are vectors.
u32 CShaderGenVertex::Source(u32 coordIndex, u32 space, bool* vector) {
    // *vector is written only on the paths that set it true, so the caller initialises it. The
    // register returned may be a vertex input or a cached value that other code reads, so it must
    // not be modified.
    switch (coordIndex) {
    case BE_TEXSRC_EYE_DIR:
        switch (space) {
        case BE_SPACE_TANGENT: *vector = true; return EyeDirTangent();
        case BE_SPACE_VIEW: return EyeDirView();
        case BE_SPACE_WORLD: return EyeDirWorld();
        }
        break;
    case BE_TEXSRC_HALF_ANGLE:
        *vector = true;
        switch (space) {
        case BE_SPACE_TANGENT: return HalfAngleTangent();
        case BE_SPACE_VIEW: return HalfAngleView();
        case BE_SPACE_WORLD: return HalfAngleWorld();
        }
        break;
    case BE_TEXSRC_LIGHT_DIR:
        *vector = true;
        switch (space) {
        case BE_SPACE_OBJECT: return LightDirObject();
        case BE_SPACE_TANGENT: return LightDirTangent();
        case BE_SPACE_WORLD: return LightDirWorld();
        }
        break;
    case BE_TEXSRC_NORMAL:
        switch (space) {
        case BE_SPACE_OBJECT: return m_temp.normal;
        case BE_SPACE_TANGENT: return TangentNormal();
        case BE_SPACE_VIEW: return ViewNormal();
        case BE_SPACE_WORLD: return WorldNormal();
        }
        break;
    case BE_TEXSRC_POSITION:
        switch (space) {
        case BE_SPACE_OBJECT:
        case BE_SPACE_TANGENT: return V_POSITION;
        case BE_SPACE_VIEW: return ViewPos();
        case BE_SPACE_WORLD: return WorldPos();
        }
        break;
    }
    // Includes the source numbers 14 and 15, which material data may hold.
    LogMsgA(2, "Unhandled vector / space combination %u, %u.", coordIndex, space);
    return Lit(0.0f);
}

// A position through three rows, w = 1.
u32 CShaderGenVertex::Transform(u32 source, u32 rows) {
    const u32 reg = NewTemp();
    Op(BE_OP_M4X3, D(reg, BE_MASK_XYZ), S(source), S(rows));
    // m4x3 writes just xyz. Setting w to 1 lets the result go through another set of rows with its
    // translation applied, as a skinned ViewPos() does with WorldPos().
    Op(BE_OP_MOV, D(reg, BE_MASK_W), S(Lit(1.0f)));
    return reg;
}

// A direction through three rows, normalised.
u32 CShaderGenVertex::Rotate(u32 source, u32 rows) {
    const u32 reg = NewTemp();
    Op(BE_OP_M3X3, D(reg, BE_MASK_XYZ), S(source), S(rows));
    Normalise(reg);
    return reg;
}

u32 CShaderGenVertex::WorldPos() {
    return Cached(&m_temp.worldPos, [&] { return Transform(V_POSITION, ObjectToWorld()); });
}

u32 CShaderGenVertex::ViewPos() {
    return Cached(&m_temp.viewPos, [&] {
        u32 source;
        const u32 rows = ToViewRows(V_POSITION, &CShaderGenVertex::WorldPos, &source);
        return Transform(source, rows);
    });
}

u32 CShaderGenVertex::WorldNormal() {
    return Cached(&m_temp.worldNormal, [&] { return Rotate(m_temp.normal, ObjectToWorld()); });
}

u32 CShaderGenVertex::ViewNormal() {
    return Cached(&m_temp.viewNormal, [&] {
        u32 source;
        const u32 rows = ToViewRows(m_temp.normal, &CShaderGenVertex::WorldNormal, &source);
        return Rotate(source, rows);
    });
}

u32 CShaderGenVertex::TangentNormal() {
    return Cached(&m_temp.tangentNormal, [&] {
        const u32 reg = NewTemp();
        // In its own tangent frame the normal is the z axis, matching ObjectToTangent(), which
        // puts the dot product with the normal in z.
        Op(BE_OP_MOV, D(reg, BE_MASK_XY), S(Lit(0.0f)));
        Op(BE_OP_MOV, D(reg, BE_MASK_ZW), S(Lit(1.0f)));
        return reg;
    });
}

u32 CShaderGenVertex::EyeDirWorld() {
    return Cached(&m_temp.eyeDirWorld, [&] {
        // Fetched into a local first because C++ leaves the evaluation order of arguments open,
        // and the constant map follows the order of first use.
        const u32 camera = Const(BE_CONST_CAMERA_POSITION, 1);
        return Direction(camera, WorldPos());
    });
}

u32 CShaderGenVertex::EyeDirView() {
    return Cached(&m_temp.eyeDirView, [&] {
        // The camera is the origin of view space, so the direction to it is the negated position.
        // The length is worked out in a new register to keep the cached position and its w intact.
        // A position of (0, 3, 4) gives (0, -0.6, -0.8).
        const u32 pos = ViewPos();
        const u32 reg = NewTemp();
        Op(BE_OP_DP3, D(reg, BE_MASK_W), S(pos), S(pos));
        Op(BE_OP_RSQ, D(reg, BE_MASK_W), S(reg, W));
        Op(BE_OP_MUL, D(reg, BE_MASK_XYZ), N(pos), S(reg, W));
        return reg;
    });
}

u32 CShaderGenVertex::EyeDirTangent() {
    return Cached(&m_temp.eyeDirTangent, [&] { return ToTangent(EyeDirWorld()); });
}

u32 CShaderGenVertex::HalfAngleWorld() {
    return Cached(&m_temp.halfAngleWorld, [&] {
        const u32 eye = EyeDirWorld();
        // Subtracting the light constant adds the direction towards the light, so this is the
        // normalised sum of the eye and light vectors.
        return Direction(eye, Const(BE_CONST_LIGHT_DIR_DIR0, 1));
    });
}

u32 CShaderGenVertex::HalfAngleView() {
    return Cached(&m_temp.halfAngleView, [&] {
        const u32 half = HalfAngleWorld();
        ASSERTMSG(m_temp.halfAngleWorld != (unsigned)-1, "m_temp.halfAngleWorld != (unsigned)-1");
        const u32 rows = Const(BE_CONST_VIEW, 3);
        const u32 reg = NewTemp();
        // Nothing normalises the result, so it has unit length only while the view rows are a pure
        // rotation.
        Op(BE_OP_DP3, D(reg, BE_MASK_X), S(half), S(rows));
        Op(BE_OP_DP3, D(reg, BE_MASK_Y), S(half), S(rows + 1));
        Op(BE_OP_DP3, D(reg, BE_MASK_Z), S(half), S(rows + 2));
        return reg;
    });
}

u32 CShaderGenVertex::HalfAngleTangent() {
    return Cached(&m_temp.halfAngleTangent, [&] { return ToTangent(HalfAngleWorld()); });
}

u32 CShaderGenVertex::LightDirObject() {
    return Cached(&m_temp.lightDirObject, [&] {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 t = NewTemp();
        // A vs_1_1 instruction can read only one constant register. The copy lets ToObject()
        // combine the light with object-to-world rows that are themselves constants.
        Op(BE_OP_MOV, D(t), S(light));
        const u32 reg = ToObject(t, true);
        Release(t);
        return reg;
    });
}

u32 CShaderGenVertex::LightDirTangent() {
    return Cached(&m_temp.lightDirTangent, [&] {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 reg = NewTemp();
        Op(BE_OP_MOV, D(reg), S(light));
        // ToObject() finishes reading reg and returns another register before ObjectToTangent()
        // overwrites reg, so one temporary serves as both the light copy and the result.
        ObjectToTangent(reg, ToObject(reg, true));
        return reg;
    });
}

u32 CShaderGenVertex::LightDirWorld() {
    return Cached(&m_temp.lightDirWorld, [&] {
        const u32 light = Const(BE_CONST_LIGHT_DIR_DIR0, 1);
        const u32 reg = NewTemp();
        Op(BE_OP_MOV, D(reg), S(light));
        // Negated as in the object and tangent versions, so all three point towards the light.
        Op(BE_OP_MOV, D(reg), N(reg));
        return reg;
    });
}

u32 CShaderGenVertex::EyeDotNormal() {
    return Cached(&m_temp.eyeDotNormal, [&] {
        const u32 eye = EyeDirWorld();
        ASSERTMSG(m_temp.eyeDirWorld != (unsigned)-1, "m_temp.eyeDirWorld != (unsigned)-1");
        const u32 normal = WorldNormal();
        const u32 reg = NewTemp();
        // Both inputs are unit vectors, so this is the cosine of the angle between them, from -1
        // to 1. Only x is written, so readers must select that component.
        Op(BE_OP_DP3, D(reg, BE_MASK_X), S(eye), S(normal));
        return reg;
    });
}

}  // namespace BeShaderGen
