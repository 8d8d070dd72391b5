// User agreement texts from any bytes: the dialog reads the file of its
// territory and language within its limits, lays it out one line item a line
// and draws it; a file it cannot read leaves only Decline, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Event/Event.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Ui/Account/UiAccount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFramesStart(381417);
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
    FuzzFramesEndInput();
    return 0;
}
