// The chat filter's rule lists and the one parser of filter files (the
// player's file and the server's) for the module and its tests.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    // Caps on what a filter file may make: a larger file is not read, a
    // longer phrase is skipped, phrases past the count are skipped.
    CHAT_FILTER_FILE_MAX_BYTES = 256u << 10,
    CHAT_FILTER_RULES_MAX = 4096,
    CHAT_FILTER_PHRASE_MAX = 256,
    // Bad lines of one file that get a log line each; the rest are counted.
    CHAT_FILTER_BAD_LINES_LOGGED = 8,
    // The player's file is looked at again after this long.
    CHAT_FILTER_CHECK_MS = 1000,
};

enum : u8 {
    CHAT_FILTER_KIND_WORD = 'w',      // only between word boundaries
    CHAT_FILTER_KIND_ANYWHERE = 'a',  // anywhere in the text
};

struct ChatFilterRule {
    u8 kind;                 // CHAT_FILTER_KIND_*
    u16 pairHash;            // of the phrase's first two characters, when it has two
    std::u16string phrase;   // ASCII letters in lower case
};
using ChatFilterList = std::vector<ChatFilterRule>;

// Which of CHAT_FILTER_PAIR_BITS a pair of adjacent characters (lower case)
// marks: a text whose pairs do not mark a phrase's first pair cannot hold it.
constexpr u32 CHAT_FILTER_PAIR_BITS = 4096;
inline u16 ChatFilterPairHash(wchar first, wchar second) {
    return (u16)(((u32)first * 0x9E3779B1u ^ (u32)second * 0x85EBCA77u) >> 20);
}

struct ChatFilterLists {
    ChatFilterList suppress;
    ChatFilterList censor;
};

// Parses a filter file's bytes (UTF-16 with or without its mark, or UTF-8):
// the keys of section "ChatFilter" are phrases, a key's first value its
// action ("Censor", the default when absent or empty, or "Suppress"; any
// other ignores the key), its second value "Word" for whole words. A later
// line of the same key replaces the earlier one. A bad line is skipped with a
// log line. False, with a log line and empty lists, when the file is too large.
bool ChatFilterParse(const void* data, u32 bytes, ChatFilterLists* lists);

// Matches the list against text in order. suppress: the first match empties
// the text and gives 1. Otherwise every match overwrites the first occurrence
// of its phrase with '-', and the result is 0.
u32 ChatFilterMatch(const ChatFilterList& list, bool suppress, wchar* text);
