// Self-replacement is not built: nothing installed ever asks for it.
#include "Base/Os/OsPatch.h"

#include "Base/Rtl/RtlLog.h"

u32 OsPatchRun(const void*, u32, const wchar* target, u32) {
    LogMsg(LOG_ERROR, u"OsPatch: cannot start %s", target ? target : u"");
    return 0;
}
