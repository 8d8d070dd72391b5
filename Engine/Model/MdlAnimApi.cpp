// The public calls of the animation code, on the instance behind a handle.
#include <cstring>

#include "Engine/Model/Private/MdlAnim.h"

// Resolves a model handle to its instance with MdlGetModel and passes the work on to the animation
// code, keeping no state here. The calls that take no handle, such as the frame step and the wind,
// are not tied to one instance.
void ModelFrameUpdate(float seconds) {
    MdlAnimFrame(seconds);
}

u32 ModelUpdate(HModel model, float seconds, TGrowArray<HGrModel>* queue, u32 flags) {
    return MdlAnimUpdate(MdlGetModel(model), seconds, queue, flags);
}

void ModelSetPosition(HModel model, const Vec3* position, const Vec3* forward, const Vec3* up) {
    MdlAnimSetPosition(MdlGetModel(model), position, forward, up);
}

void ModelSetPositionForward(HModel model, const Vec3* position, const Vec3* forward) {
    MdlAnimSetPositionForward(MdlGetModel(model), position, forward);
}

void ModelSetLocation(HModel model, const Vec3* position) {
    MdlAnimSetLocation(MdlGetModel(model), position);
}

void ModelSetScale(HModel model, float scale) {
    MdlAnimSetScale(MdlGetModel(model), scale);
}

float ModelGetScale(HModel model) {
    return MdlGetModel(model)->scale;
}

void ModelSetWind(const Vec3* wind) {
    MdlAnimSetWind(*wind);
}

i32 ModelSuppressImpostors(bool on) {
    return MdlAnimCountSuppressImpostors(on);
}

void ModelSetFullLod(bool on) {
    MdlAnimCountFullLod(on);
}

// The three rows are built in one local 3x4 block and then copied out, so the caller's rows may
// lie apart in memory. Each must have room for four floats, and all three vector pointers are
// dereferenced, so none may be null.
void ModelMakeWorldMatrix(const Vec3* position, const Vec3* forward, const Vec3* up, float scale, float row0[4],
                          float row1[4], float row2[4]) {
    float rows[3][4];
    MdlAnimWorldRows(*position, *forward, *up, scale, rows);
    std::memcpy(row0, rows[0], sizeof rows[0]);
    std::memcpy(row1, rows[1], sizeof rows[1]);
    std::memcpy(row2, rows[2], sizeof rows[2]);
}
