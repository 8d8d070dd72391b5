// Fuzz targets that drive screens: the frame system on the graphics fake,
// with one Latin font and a body text style, on an interactive context of
// its own, started once and taken down at exit. The archive belongs to the
// default context, so it is opened first, with file fileId empty.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Text/Text.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzArchive.h"
#include "Tests/Engine/Event/EvtTestDrive.h"

inline PropContext*& FuzzFramesContext() {
    static PropContext* s_context;
    return s_context;
}

inline void FuzzFramesStop() {
    FrameSystemShutdown();
    EventTestReleaseGrDevice();
    PropContextSet(nullptr);
    PropContextDestroy(FuzzFramesContext());
}

inline void FuzzFramesStart(u32 fileId) {
    PropContext*& context = FuzzFramesContext();
    if (context)
        return;
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(fileId, nullptr, 0, name);
    context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(context);
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    FrameSystemInit(FakeGrDeviceHandle());
    const u32 screen[2] = {1024, 768};
    FrameSetScreenSize(screen, 1);
    const u32 extents[2] = {1, 2};
    const wchar* names[] = {u"Latin.fnt"};
    const FrameFontRange ranges[] = {{0x20, 0x7E}};
    FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
    FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, u"Body");
    std::atexit(FuzzFramesStop);
}

// After each input: the art the screen drew is cached past its frames, in
// lists the leak check cannot follow. The ids of its destroyed frames and the
// coded strings it built are freed when a frame of the program ends, which
// one tick stands for here. The fakes' call logs are never read here. Each
// would grow with every input.
inline void FuzzFramesEndInput() {
    FrameFreeArtTextures();
    const u32 tickMs = 16;
    EventTestDispatch(EVENT_TICK, sizeof(tickMs), &tickMs);
    TextReleaseBuffers();
    FakeGrSceneClearLogs();
    std::vector<std::string>().swap(FakeGrDevice().calls);
    std::vector<std::string>().swap(FakeCalls());
}
