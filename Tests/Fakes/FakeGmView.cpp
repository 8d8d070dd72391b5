#include "Fakes/FakeGmView.h"

#include "Base/Os/OsErr.h"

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
