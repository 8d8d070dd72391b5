// Server host names: a prefix, a number and one of the deployment's base domains.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : unsigned {
    DNS_BASE_SERVER = 0,    // the maker's server domain
    DNS_BASE_PLATFORM = 1,  // the publisher's platform domain
};

// Each base domain is a setting (under the settings key of OsPatch.h); an empty
// or malformed one gives the built-in default, "orvane.example" for the
// server domain and "platform.orvane.example" for the platform domain.
#define DNS_BASE_SERVER_SETTING u"ServerDomain"
#define DNS_BASE_PLATFORM_SETTING u"PlatformDomain"
enum : unsigned { DNS_BASE_DOMAIN_CHARS_MAX = 100 };

enum : u32 {
    DNS_NAME_FULLY_QUALIFIED = 1,  // end the name with "."
    DNS_NAME_ALWAYS_INDEX = 2,     // write the index even when it is 1
};

// Writes "<prefix><number>[.<index>].<base domain>[.]" into dst (cut to
// dstChars - 1 characters) and returns the characters written. The index is
// left out when it is 1, unless DNS_NAME_ALWAYS_INDEX is set.
unsigned DnsNameBuild(unsigned dnsBase, const wchar* prefix, u32 number, i32 index, unsigned dstChars, wchar* dst,
                      u32 flags);
