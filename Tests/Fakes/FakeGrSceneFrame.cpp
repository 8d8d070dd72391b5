#include "Fakes/FakeGrSceneFrame.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

std::string FakeGrSceneFrameTakeLog() {
    return {};
}

// Not logged: the texture tests read the colours it makes.
void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block) {
    ImgDxtEncodeSolidBlock(argb, format, block);
}
