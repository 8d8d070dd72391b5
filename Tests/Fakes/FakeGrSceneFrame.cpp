#include "Fakes/FakeGrSceneFrame.h"


#include "Engine/Gr/GrScene.h"

namespace {

std::string s_log;

}  // namespace

const void* FakeGrSceneFrameViewData(const void* viewState) {
    return (const u8*)viewState + 1;
}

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

void GrTransReleaseShared() {
    s_log += "TransReleaseShared\n";
}

// The front end's id object; the fake only hands its address on.
class CIGrIdObject;
const void* GrTransViewStateGetData(CIGrIdObject* viewState);

const void* GrTransViewStateGetData(CIGrIdObject* viewState) {
    return FakeGrSceneFrameViewData(viewState);
}
