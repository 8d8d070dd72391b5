// Stand-in for the in-game store until it is built: an empty screen.
#include "Ov/Ui/Store/UiStore.h"

int UiStoreProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

const UiScreenRow g_uiStoreScreenRow = {UI_SCREEN_VERSION, "Store", UiScreenCreateFrame<UiStoreProc>, nullptr, nullptr,
                                        nullptr};
