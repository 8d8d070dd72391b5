// IPv4 endpoints: the address record, text conversion, comparison, and
// host-name lookups that never block their callers.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// family 2 (IPv4); port and address in network byte order; the rest zero.
// Every builder zeroes the whole record first.
struct ExeAddress {
    u16 family;
    u16 port;
    u32 address;
    u8 zero[16];
};

// Dotted text with an optional ":port" (numbers may be hexadecimal with 0x or
// octal with a leading 0). An address of 0 or a port of 0 or above 65535 fails.
bool AddrFromString(ExeAddress* addr, const wchar* text, u32 defaultPort);
// format 0: dotted address; 1: dotted address and port. Returns the characters written.
u32 AddrToString(const ExeAddress& addr, wchar* dst, u32 dstChars, u32 format);
// Address words as stored, then the stored port words.
int AddrCompare(const ExeAddress& a, const ExeAddress& b);
bool AddrEqualHost(const ExeAddress& a, const ExeAddress& b);
u32 AddrGetPort(const ExeAddress& addr);  // host order
void AddrSetPort(u32 port, ExeAddress* addr);

// Called once per lookup on the "ExeLookup" thread: count addresses, each with
// the lookup's port, or count 0 and no array on failure or cancel. The array
// lives only during the call; name is the name as the caller gave it.
using AddrLookupProc = void (*)(void* userData, const wchar* name, u32 count, const ExeAddress* addresses);

// name may end in ":port", which then replaces defaultPort. cancelId gets an
// odd id (3, 5, ...) for AddrLookupCancel.
void AddrLookup(u32* cancelId, AddrLookupProc lookupProc, const wchar* name, u32 defaultPort, void* userData);
// Every pending lookup of proc, or only cancelId when it is nonzero.
void AddrLookupCancel(AddrLookupProc proc, u32 cancelId);
// Stops the lookup thread; pending lookups complete as failures.
void AddrLookupDestroy(u32 timeoutMs);

// Test seam: with a path, lookups answer from that hosts-format file (plus
// dotted addresses) instead of the system resolver; null restores the resolver.
void AddrLookupTestSetHostsFile(const wchar* path);
