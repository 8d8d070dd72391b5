// Options pages that are not built yet: empty frames, so that the dialog
// that hosts them runs. Each goes as its page is built.
#include "Ov/Ui/Dialog/UiDialog.h"

#define DLG_OPT_PENDING(name) \
    int name(const FrameMsgHdr* hdr, const void* msg, void* out) { return FrameDefProc(hdr, msg, out); }

DLG_OPT_PENDING(DlgOptGrProc)
DLG_OPT_PENDING(DlgOptGrAdvancedProc)
DLG_OPT_PENDING(DlgOptGamepadProc)
DLG_OPT_PENDING(DlgKeyProc)
DLG_OPT_PENDING(DlgTimeoutProc)
