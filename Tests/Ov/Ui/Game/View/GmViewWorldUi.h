// The game view's scenarios with the UI started as the program starts it
// (UiCreate), on real text: the archive holds the UI data set's files and
// the demo's English texts beside the town square (GmViewWorld.h).
#pragma once

#include <iterator>
#include <set>
#include <vector>

#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameText.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiShellArt.h"
#include "Ov/Ui/UiTuning.h"
#include "Tests/Ov/Ui/Game/View/GmViewWorld.h"
#include "Tests/Tools/UiData/UiDataShared.h"
#include "Tools/DataSet/DataSet.h"

namespace GcScenario {

inline void GmWorldPutFile(HArchive archive, u32 fileId, const std::vector<u8>& bytes) {
    HFile out = FileOpenIdEx(archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
    CHECK(out);
    if (!out)
        return;
    FileWrite(out, bytes.data(), (u32)bytes.size());
    HandleClose(out);
}

// What the program's data set gives the UI: its forms, tuning, art and
// glyphs, and the string files of language 0. The loading screen's pictures,
// which no game view shows, are left out: they are half the bytes, and
// every scenario writes its archive anew.
inline void GmWorldPutUiFiles(HArchive archive) {
    const std::set<u32> loading(std::begin(LD_PICTURE_FILE_IDS), std::end(LD_PICTURE_FILE_IDS));
    for (const UiDataFile& file : UiDataShared()) {
        if (!loading.count(file.fileId))
            GmWorldPutFile(archive, file.fileId, file.bytes);
    }
    DataSetOptions strings;
    DataSetAddStringFiles(&strings);
    std::set<u32> english;
    for (u32 index = 0; index < CONST_TEXT_FILES; ++index)
        english.insert(ConstTextGetFileIds(0)[index].fileId);
    for (size_t i = 0; i < strings.extraBaseIds.size(); ++i)
        if (english.count(strings.extraBaseIds[i]))
            GmWorldPutFile(archive, strings.extraBaseIds[i], strings.extraContents[i]);
}

inline void GmWorldUseArchiveWithUi() {
    GmWorldWriteArchive(GmWorldPutUiFiles);
}

// The UI's start once the frame system is up: the texts, fonts and styles
// the windows write with, the tuning and the forms they are laid out by.
inline void GmWorldStartUi() {
    UiLanguageInitText();
    UiDefineFonts();
    for (u32 i = 0; i < CONST_TEXT_STYLES; ++i) {
        const ConstTextStyle* row = ConstTxtStyleGet(i);
        const u32 color = 0xFF000000u | (u32)row->red << 16 | (u32)row->green << 8 | row->blue;
        FrameDefineTextStyle(row->id, row->font, row->flags, color, nullptr);
    }
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_TUNING_FILE_ID, name);
    UiLoadTuning(name);
    FileIdToPath(UI_FORM_FILE_ID, name);
    FrameLoadFormFile(name);
}

// No window of the view is made before the world is ready, long after.
inline void GmWorldCreateWithUi(const EventInfo* info, const void* data) {
    GmWorldCreate(info, data);
    if (GmWorld().game)
        GmWorldStartUi();
}

}  // namespace GcScenario
