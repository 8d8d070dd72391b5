// Mark-up texts from any bytes (one character a byte): the control measures,
// places (image and link children) and draws each one on the frame system
// with the graphics fake. Bad mark-up is logged and skipped, never trusted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"

namespace {

PropContext* s_context;
FrameId s_controls[2];

void Stop() {
    FrameSystemShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

void StartOnce() {
    if (s_context)
        return;
    // Archive file 1337 exists for "<img fileId=1337 ...>"; other ids miss.
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(1337, (const uint8_t*)"", 0, name);
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    FrameSystemInit(FakeGrDeviceHandle());
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    const u32 extents[2] = {1, 2};
    const wchar* names[] = {u"Latin.fnt"};
    const FrameFontRange ranges[] = {{0x20, 0x7E}};
    FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
    FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, u"Body");
    FrameDefineTextStyle(1, 0, 1, 0xFFFF0000, u"Title");
    // Links drawn by the control, and links as child buttons.
    s_controls[0] = FrameCreate(0, 0, 1, CtlTextMlProc, nullptr, nullptr);
    s_controls[1] = FrameCreate(0, CTL_TEXTML_STYLE_LINK_BUTTONS | CTL_TEXTML_STYLE_LINK_CLICK_ON_PRESS, 2,
                                CtlTextMlProc, nullptr, nullptr);
    const float size[2] = {8, 8}, zero[2] = {0, 0};
    CtlTextMlSetBullet(u"Bullet.tga", size, zero, size, zero);
    std::atexit(Stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    std::u16string text(size, u' ');
    for (size_t i = 0; i < size; ++i)
        text[i] = data[i] ? (char16_t)data[i] : u' ';
    const wchar* files[] = {u"A.tga", u"B.tga"};
    for (FrameId ml : s_controls) {
        FakeTextReset();
        const CtlTextMlCodedImages msg = {u"\x100", 2, files};
        FrameSendMessage(ml, CTL_TEXTML_MSG_SET_CODED_IMAGES, &msg, nullptr);
        FakeTextDeliver(0, text.c_str());
        FrameMeasure(ml, {120, 0});
        FrameMeasure(ml, {40, 30});
        FramePlace(ml, {0, 0}, {160, 120});
        FrameLayoutPass();
        FrameUpdateContents(0);
    }
    // The graphics fakes' logs are never read here; kept, they would hold
    // every text model of the run.
    FakeGrSceneClearLogs();
    std::vector<std::string>().swap(FakeGrDevice().calls);
    return 0;
}
