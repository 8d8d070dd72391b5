// Writes the text engine's string files: one record per text id, each plain
// (UTF-16), packed (narrow indices over a base character) or with its payload
// enciphered under a 64-bit key. For tests, the fuzz corpus and demo data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

// Plain: base 0, 16 bits a character, the text without terminator.
std::string StringRecordPlain(std::u16string_view text);
// Packed in the narrowest width that holds every character; texts that no
// width holds (or whose packed form would read as plain) come out plain.
std::string StringRecordPacked(std::u16string_view text);
// A record whose payload is enciphered as the client deciphers it with key.
std::string StringRecordEncipher(const std::string& record, u64 key);
// A record with the given header fields and payload bytes, unchecked (for
// damaged files).
std::string StringRecordRaw(u16 length, u16 base, u8 bitsPerChar, const std::string& payload);

// The records of consecutive text ids, one after another.
std::string StringFileJoin(const std::vector<std::string>& records);
