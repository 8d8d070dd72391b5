// Received messages whose receivers are not built yet.
#include "AccountCliMsgInt.h"
#include "Base/Rtl/RtlLog.h"

u32 AccountCliMsgNotHandled(const u32* record, void*) {
    // Throttled: the server may send the same message many times a second.
    LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "AccountCli: message %u not handled", record[0]);
    return 1;
}
