/*
 * Replaces the view and its camera: context calls and the fov and rotation settings become lines
 * in FakeCalls, while the other camera calls read or write the record from FakeGmCamGet. The flag
 * s_context only tracks whether a context exists and is separate from the GmContext record.
 * Creating, resetting or destroying the context therefore leaves that record as it is, and
 * GmContextGet answers it at any time.
 */
#include "Fakes/FakeGmView.h"

#include "Base/Os/OsErr.h"

#include <cstdio>
#include <string>

namespace {

bool s_context;

}  // namespace

bool FakeGmContextExists() {
    return s_context;
}

int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void GmContextCreate() {
    // The flag outlives a single test, so a test that creates a context has to destroy it before
    // the next creation.
    ASSERTMSG(!s_context, "!s_context");
    s_context = true;
    FakeCalls().push_back("GmContextCreate");
}

void GmContextDestroy() {
    s_context = false;
    FakeCalls().push_back("GmContextDestroy");
}

void GmContextReset() {
    FakeCalls().push_back("GmContextReset");
}

void GmCamSetFov(float degrees) {
    char text[48];
    std::snprintf(text, sizeof(text), "GmCamSetFov %g", degrees);
    FakeCalls().push_back(text);
}

void GmCamSetRotationSpeed(float speed) {
    char text[48];
    std::snprintf(text, sizeof(text), "GmCamSetRotationSpeed %g", speed);
    FakeCalls().push_back(text);
}

const UiScreenRow g_gmViewScreenRow = {UI_SCREEN_VERSION, "GameView", UiScreenCreateFrame<GmViewProc>, nullptr, nullptr,
                                       nullptr};

FakeGmCam& FakeGmCamGet() {
    static FakeGmCam s_fake;
    return s_fake;
}

void GmCamSetMode(u32 request, u32 flag) {
    ASSERT(request < GM_CAM_MODES);
    // Any nonzero flag is stored as 1, so GmCamGetMode reads back 1 after a flag of 4.
    FakeGmCamGet().modes[request] = flag ? 1 : 0;
}

u32 GmCamGetMode(u32 request) {
    ASSERT(request < GM_CAM_MODES);
    return FakeGmCamGet().modes[request];
}

void GmCamGetViewDir(Vec3* out, u32) {
    *out = FakeGmCamGet().viewDir;
}

u32 GmCamIsFreeLook() {
    return FakeGmCamGet().freeLook;
}

void GmCamNoteKeyTurn() {
    ++FakeGmCamGet().keyTurns;
}

void GmCamSetStickDir(const Vec2& direction) {
    FakeGmCamGet().stickDir = direction;
}

// The fake view builds no windows: what the program registers is not kept.
void GmViewRegisterWindowRows(std::span<const GmWindowRow* const>) {}

std::map<u32, GmWindowRow>& FakeGmViewRows() {
    static std::map<u32, GmWindowRow> s_rows;
    return s_rows;
}

// The pointer leads into the map and stays good while other rows are added, until this row is
// erased or the map cleared.
const GmWindowRow* GmViewFindWindow(u32 code) {
    const auto found = FakeGmViewRows().find(code);
    return found == FakeGmViewRows().end() ? nullptr : &found->second;
}

GmContext& FakeGmContext() {
    static GmContext s_record;
    return s_record;
}

GmContext* GmContextGet() {
    return &FakeGmContext();
}
