#include "Fakes/FakeSound.h"

#include <cstdio>
#include <string>

namespace {

void Call(const std::string& text) {
    FakeCalls().push_back(text);
}

std::string Name(const wchar* fileName) {
    std::string out;
    char hex[8];
    for (const wchar* c = fileName; *c; ++c) {
        std::snprintf(hex, sizeof(hex), "%s%04x", out.empty() ? "" : " ", (unsigned)*c);
        out += hex;
    }
    return out;
}

}  // namespace

void SndSetDriver(u32 driver) {
    Call("SndSetDriver " + std::to_string(driver));
}

void SndSetVar(const SndVar& var) {
    char text[64];
    std::snprintf(text, sizeof(text), "SndSetVar 0x%08x %d", var.key, var.value);
    Call(text);
}

void SndLoadSettings(const wchar* fileName) {
    Call("SndLoadSettings " + Name(fileName));
}

void SndLoadEnvironments(const wchar* fileName) {
    Call("SndLoadEnvironments " + Name(fileName));
}

void SndStartup(u32 seed) {
    Call("SndStartup " + std::to_string(seed));
}

void SndShutdown() {
    Call("SndShutdown");
}

void SndSetAudible(bool audible) {
    Call(std::string("SndSetAudible ") + (audible ? "1" : "0"));
}
