#include "Fakes/FakeGmApi.h"

#include <cstdio>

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
