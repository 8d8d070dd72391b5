// Message-of-the-day files from any bytes: the sections a player sees stay
// within the caps (64 sections, 2,048 characters a text), a bad token drops
// only its section, and the panel builds, lays out and draws the entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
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
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(MOTD_FILE_ID, nullptr, 0, name);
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
    FuzzArchivePut(MOTD_FILE_ID, data, size, name);
    // Every territory and language bit: the most sections the file can show.
    std::vector<MotdItem> items;
    MotdReadFile(0xFFFFFFFF, &items);
    if (items.size() > MOTD_MAX_SECTIONS)
        std::abort();
    for (const MotdItem& item : items) {
        if (item.header.size() > MOTD_TEXT_MAX_CHARS || item.body.size() > MOTD_TEXT_MAX_CHARS)
            std::abort();
    }
    FakeTextReset();
    FakeNetGameClientGet().serverTerritory = (i32)(size % 8) - 1;
    const FrameId motd = FrameCreate(0, 0, 4, MotdProc, nullptr, u"Motd");
    FakeTextDeliverAll();
    FramePlace(motd, {0, 0}, {360, 480});
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(motd);
    // The art is cached past the frames, in lists the leak check cannot follow.
    FrameFreeArtTextures();
    return 0;
}
