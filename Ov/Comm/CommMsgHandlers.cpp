// Received messages whose receivers are not built yet.
#include "CommMsgInt.h"
#include "Base/Rtl/RtlLog.h"

u32 CommMsgNotHandled(const u32* record, void*) {
    // Throttled: the server may send the same message many times a second.
    LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__, "Comm: message %u not handled", record[0]);
    return 1;
}
