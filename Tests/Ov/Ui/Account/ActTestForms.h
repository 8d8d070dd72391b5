// The data set's forms in the test archive, loaded as the UI loads them, so
// that the screens under test are laid out as the player sees them.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Engine/Frame/Frame.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Ui/Ui.h"
#include "Tools/UiData/UiData.h"

inline void ActTestLoadForms(HArchive archive) {
    const std::vector<u8> forms = UiDataProfile(g_uiDataForms);
    FakeArchivePut((ExeFileArchive*)FileGetContainer(archive), UI_FORM_FILE_ID, 0,
                   std::string(forms.begin(), forms.end()));
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_FORM_FILE_ID, name);
    FrameLoadFormFile(name);
}
