// Screens of the login road that are not built yet: empty frames, so that the
// screens that open them run. Each goes as its screen is built.
#include "Ov/Ui/Account/UiAccount.h"

#define ACT_PENDING(name) \
    int name(const FrameMsgHdr* hdr, const void* msg, void* out) { return FrameDefProc(hdr, msg, out); }

ACT_PENDING(UiAccountCreateProc)
ACT_PENDING(UiAccountEditProc)
ACT_PENDING(UiConciseSkillOfferProc)
ACT_PENDING(ActFrLoginProc)
ACT_PENDING(ActDlgLoginProc)
ACT_PENDING(ActDlgMatrixCardProc)
ACT_PENDING(ActCtlChangeEmailProc)
ACT_PENDING(ActDlgValidationErrorProc)
ACT_PENDING(ActDlgChooseAcctProc)
ACT_PENDING(ActDlgOtpProc)
ACT_PENDING(ActDlgPlatformLinkProc)
ACT_PENDING(ActDlgLoginPlatformNativeProc)
ACT_PENDING(ActDlgAuthProc)

void ActFrLoginSubmit(FrameId, const wchar*) {}
