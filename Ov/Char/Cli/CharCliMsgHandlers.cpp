// Received messages whose receivers are not built yet.
#include "CharCliMsgInt.h"
#include "Base/Rtl/RtlLog.h"

u32 CharCliMsgNotHandled(const u32* record, void*) {
    // Throttled: the server may send the same message many times a second.
    LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "CharCli: message %u not handled", record[0]);
    return 1;
}
