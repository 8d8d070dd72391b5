#include "Fakes/FakeGrSceneFrame.h"


#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

namespace {

std::string s_log;

}  // namespace

std::string FakeGrSceneFrameTakeLog() {
    std::string log;
    log.swap(s_log);
    return log;
}

void GrModelReleasePrepared(u32 deviceId) {
    s_log += "ReleasePrepared " + std::to_string(deviceId) + "\n";
}

void GrLightEndSubFrame() {
    s_log += "LightEndSubFrame\n";
}

void GrLightEndFrame() {
    s_log += "LightEndFrame\n";
}

// Not logged: the texture tests read the colours it makes.
void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block) {
    ImgDxtEncodeSolidBlock(argb, format, block);
}
