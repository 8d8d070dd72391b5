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
