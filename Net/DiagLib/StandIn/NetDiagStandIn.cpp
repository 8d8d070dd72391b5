/*
 * Stands in for the diagnostics run by logging that none is available.
 */
#include "Net/DiagLib/NetDiag.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

void NetDiagRun(const wchar* logPath) {
    ASSERT(logPath);
    LogMsg(LOG_ERROR, u"Network diagnostics are not available in this build");
}
