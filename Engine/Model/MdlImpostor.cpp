// Impostors are switched off: instances are always drawn as models.
#include "Engine/Model/Private/MdlImpostor.h"

bool MdlImpostorsEnabled() {
    return false;
}

HandleRec* MdlImpostorCreate(CModel*) {
    return nullptr;
}

void MdlImpostorRelease(HandleRec*) {}

i32 MdlImpostorGetFade(HandleRec*) {
    return -1;
}

void MdlImpostorSetPlacement(HandleRec*, const Vec3*, const Vec3*, const Vec3*) {}

void MdlImpostorFrame(i32) {}
