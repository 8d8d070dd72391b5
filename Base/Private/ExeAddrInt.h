// Parsers of the address module, open to its tests and fuzz target.
#pragma once

#include <cstddef>

#include "Base/Os/OsAddr.h"

// Dotted address text (narrow), the same rules as AddrFromString; the port
// suffix is not read. False for anything else.
bool AddrParseHostA(const char* text, std::size_t chars, u32* addressHostOrder);

// Looks name up in hosts-file text ("address name alias ... # comment" lines);
// IPv4 lines only, in file order, at most maxOut. Returns the count.
u32 AddrHostsFind(const char* text, std::size_t bytes, const char* name, u32 port, ExeAddress* out, u32 maxOut);

// A blocking lookup by the rules of the lookup thread (the hosts file while a
// test names one), for a thread of its own that may wait: IPv4 addresses with
// port, in the resolver's order. Returns the count, 0 on failure.
constexpr u32 ADDR_RESOLVE_MAX_ADDRESSES = 32;
u32 AddrResolveA(const char* name, u32 port, ExeAddress (&out)[ADDR_RESOLVE_MAX_ADDRESSES]);
