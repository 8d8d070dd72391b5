// Options pages that are not built yet: empty frames, so that the dialog
// that hosts them runs. Each goes as its page is built.
#include "Ov/Ui/Dialog/UiDialog.h"

#define DLG_OPT_PENDING(name) \
    int name(const FrameMsgHdr* hdr, const void* msg, void* out) { return FrameDefProc(hdr, msg, out); }

DLG_OPT_PENDING(DlgOptionsProc)
DLG_OPT_PENDING(DlgOptGeneralProc)
DLG_OPT_PENDING(DlgOptSoundProc)
