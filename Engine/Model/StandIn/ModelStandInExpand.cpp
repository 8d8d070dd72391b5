// Packed model files are not expanded yet: the downloader takes a fetched
// file as it is, and no UI impostor is ever unpacked. Both the stand-in and
// the real module's service take these two from here.
#include "Engine/Model/Model.h"

u32 ModelExpandFile(u32, u32, const void*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}

u32 IMdlDecompUnpackUiImpostor(u32) {
    return 0;
}
