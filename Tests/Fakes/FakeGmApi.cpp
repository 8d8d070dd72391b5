#include "Fakes/FakeGmApi.h"

#include <cstdio>
#include <string>

namespace {

void Call(const char* name, float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s %g", name, value);
    FakeCalls().push_back(text);
}

}  // namespace

void GmSetCameraFov(float degrees) {
    Call("GmSetCameraFov", degrees);
}

void GmSetCameraRotateSpeed(float speed) {
    Call("GmSetCameraRotateSpeed", speed);
}

void GmApiSkillIconCacheAddRef() {
    FakeCalls().push_back("GmApiSkillIconCacheAddRef");
}

void GmApiSkillIconCacheRelease() {
    FakeCalls().push_back("GmApiSkillIconCacheRelease");
}

void GmApiSkillIconCacheFlush() {
    FakeCalls().push_back("GmApiSkillIconCacheFlush");
}

void GmApiOnUiMessage(u32 a, u32 b) {
    FakeCalls().push_back("GmApiOnUiMessage " + std::to_string(a) + " " + std::to_string(b));
}
