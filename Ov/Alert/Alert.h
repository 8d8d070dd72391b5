// The alert dialog: a small modal window of its own, drawn without the game's
// UI, for messages that must reach the player when the game's UI cannot be
// used (a failed graphics device, a driver error, a start-up problem).
//
// Both calls block the calling thread until the player closes the dialog.
// Texts are UTF-8. urlId (1 .. URL_IDS - 1) names the web page whose address
// the dialog shows as its link; the link opens it in the user's browser.
// Without a display the text is only logged: AlertShow returns and AlertAsk
// answers 0.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// One button (OK).
void AlertShow(const char* text, u32 urlId);
// Two buttons: 1 when the accept button (the default) closed the dialog, 0
// for the decline button or the window's close box.
u32 AlertAsk(const char* text, const char* detailText, u32 urlId);
