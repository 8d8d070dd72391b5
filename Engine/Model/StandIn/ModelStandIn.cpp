// Packed model files are not expanded yet: the downloader takes a fetched
// file as it is, and no UI impostor is ever unpacked. The rest of the model
// calls are the real module's.
#include "Engine/Model/Model.h"

u32 ModelExpandFile(u32, u32, const void*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}

u32 IMdlDecompUnpackUiImpostor(u32) {
    return 0;
}
