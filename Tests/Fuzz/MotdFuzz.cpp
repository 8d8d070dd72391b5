// Message-of-the-day files from any bytes: the sections a player sees stay
// within the caps (64 sections, 2,048 characters a text), a bad token drops
// only its section, and the panel builds, lays out and draws the entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/Event/Event.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Ui/Account/UiAccount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(MOTD_FILE_ID);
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
    FuzzFramesEndInput();
    return 0;
}
