// Server host names of the deployment.
#include "Base/Services/SvcDnsName.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsReg.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

struct DnsBase {
    const wchar* setting;
    const wchar* defaultDomain;
};

// Indexed by DNS_BASE_*, so the rows must keep the order of those constants.
const DnsBase s_dnsBaseNames[] = {
    {DNS_BASE_SERVER_SETTING, u"orvane.example"},             // DNS_BASE_SERVER
    {DNS_BASE_PLATFORM_SETTING, u"platform.orvane.example"},  // DNS_BASE_PLATFORM
};

bool IsDomainChar(wchar ch) {
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
           ch == u'.';
}

// The setting's domain when it is a plain host-name suffix, else the default.
void GetBaseDomain(const DnsBase& base, wchar (&domain)[DNS_BASE_DOMAIN_CHARS_MAX + 2]) {
    // Keeps the text empty when the settings key cannot be opened, which leads to the default
    // below.
    domain[0] = 0;
    // The setting is read anew for each name, so a change takes effect with the next name built.
    if (HKEY key = OsRegOpenKey(HKEY_CURRENT_USER, OS_SETTINGS_KEY, KEY_READ)) {
        OsRegGetString(key, base.setting, arrsize(domain), domain);
        OsRegCloseKey(key);
    }
    const unsigned chars = StrLen(domain);
    // The buffer holds 101 characters plus the terminator, one more than allowed, so a text just
    // over the limit is still recognised as too long. The length is tested first because
    // domain[chars - 1] needs a character.
    bool valid = chars && chars <= DNS_BASE_DOMAIN_CHARS_MAX && domain[0] != u'.' && domain[chars - 1] != u'.';
    for (unsigned i = 0; valid && i < chars; ++i)
        valid = IsDomainChar(domain[i]);
    if (!valid) {
        // An empty setting takes the default silently; only malformed text is logged.
        if (chars)
            LogMsg(LOG_ERROR, u"DnsName: the %s setting is not a domain name; using %s", base.setting,
                   base.defaultDomain);
        StrCopy(domain, base.defaultDomain, arrsize(domain));
    }
}

}  // namespace

unsigned DnsNameBuild(unsigned dnsBase, const wchar* prefix, u32 number, i32 index, unsigned dstChars, wchar* dst,
                      u32 flags) {
    ASSERT((unsigned)dnsBase < arrsize(s_dnsBaseNames));
    // Stays empty when the index is left out, so the format prints nothing for it.
    wchar suffix[4] = {};
    if (index != 1 || (flags & DNS_NAME_ALWAYS_INDEX))
        StrPrintf(suffix, arrsize(suffix), u".%d", index);
    wchar domain[DNS_BASE_DOMAIN_CHARS_MAX + 2];
    GetBaseDomain(s_dnsBaseNames[dnsBase], domain);
    // Prefix "Auth", number 3 and index 2 give "Auth3.2.orvane.example" with the default server
    // domain.
    return (unsigned)StrPrintf(dst, dstChars, u"%s%u%s.%s%s", prefix, number, suffix, domain,
                               (flags & DNS_NAME_FULLY_QUALIFIED) ? u"." : u"");
}
