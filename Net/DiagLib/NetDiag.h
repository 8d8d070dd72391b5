// The network diagnostic tool.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Runs the tool as a modal dialog on the calling (main) thread, writing its
// log to logPath; returns when the user closes it.
void NetDiagRun(const wchar* logPath);
