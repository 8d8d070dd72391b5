// User agreement texts from any bytes: the dialog reads the file of its
// territory and language within its limits, lays it out one line item a line
// and draws it; a file it cannot read leaves only Decline, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeGrDevice.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"
#include "Tests/Engine/Event/EvtTestDrive.h"
#include "Ov/Ui/Account/UiAccount.h"

namespace {

PropContext* s_context;

void Stop() {
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

void StartOnce() {
    if (s_context)
        return;
    // The archive belongs to the default context: opened before the UI's.
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(381417, nullptr, 0, name);
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    FrameSystemInit(FakeGrDeviceHandle());
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    const u32 extents[2] = {1, 2};
    const wchar* names[] = {u"Latin.fnt"};
    const FrameFontRange ranges[] = {{0x20, 0x7E}};
    FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
    FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, u"Body");
    std::atexit(Stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(381417, data, size, name);
    const wchar* text = nullptr;
    u32 chars = 0;
    if (ActEulaText(data, (u32)size, &text, &chars) && (chars > ACT_EULA_TEXT_MAX_BYTES / 2 || size % 2))
        std::abort();
    const FrameId dialog = FrameCreate(0, 0, 10, ActDlgEulaProc, nullptr, u"Eula");
    FramePlace(dialog, {0, 0}, {(float)(120 + size % 400), 300});
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(dialog);
    // The art is cached past the frames, in lists the leak check cannot follow.
    FrameFreeArtTextures();
    return 0;
}
