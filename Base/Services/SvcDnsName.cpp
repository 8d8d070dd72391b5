// Server host names of the deployment.
#include "Base/Services/SvcDnsName.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlStr.h"

static const char* const s_dnsBaseNames[] = {
    "orvane.example",           // DNS_BASE_SERVER
    "platform.orvane.example",  // DNS_BASE_PLATFORM
};

unsigned DnsNameBuild(unsigned dnsBase, const wchar* prefix, u32 number, i32 index, unsigned dstChars, wchar* dst,
                      u32 flags) {
    ASSERT((unsigned)dnsBase < arrsize(s_dnsBaseNames));
    wchar suffix[4] = {};
    if (index != 1 || (flags & DNS_NAME_ALWAYS_INDEX))
        StrPrintf(suffix, arrsize(suffix), u".%d", index);
    return (unsigned)StrPrintf(dst, dstChars, u"%s%u%s.%S%s", prefix, number, suffix, s_dnsBaseNames[dnsBase],
                               (flags & DNS_NAME_FULLY_QUALIFIED) ? u"." : u"");
}
