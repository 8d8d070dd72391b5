// Screens of the login road that are not built yet: empty frames, so that the
// screens that open them run. Each goes as its screen is built.
#include "Ov/Ui/Account/UiAccount.h"

#define ACT_PENDING(name) \
    int name(const FrameMsgHdr* hdr, const void* msg, void* out) { return FrameDefProc(hdr, msg, out); }

ACT_PENDING(UiConciseSkillOfferProc)
