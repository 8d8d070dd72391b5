// The chat word filter: masks listed words in text shown to the player.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : unsigned {
    FILTER_LEVELS = 3,
    // Matches still open at once; an older one is dropped unmasked.
    FILTER_MATCH_SLOTS = 17,
    // Cap on the nodes of a word list, checked before anything is allocated.
    FILTER_NODES_MAX = 16384,
    // Bytes of one node in a word list: character, first child, child count
    // (16 bits each, little-endian), then one action byte per level.
    FILTER_REC_BYTES = 9,
    // A word list starts with the node count and the root's child count.
    FILTER_LIST_HEADER_BYTES = 4,
};

// Action of a node for one level, when the word path reaches it.
enum : u8 {
    FILTER_ACTION_NONE = 0,
    FILTER_ACTION_WORD = 1,             // the matched span holds no space
    FILTER_ACTION_WORD_SPACED = 2,      // spaces in the span allowed
    FILTER_ACTION_WORD_START = 3,       // as 1, begun at the start of a word
    FILTER_ACTION_WORD_WHOLE = 4,       // as 3, followed by a space or the end
    FILTER_ACTIONS = 5,
};

struct FilterRec {
    wchar character;
    u16 firstChild;
    u16 childCount;
    u8 level[FILTER_LEVELS];
};

// Replaces the word tree with a list received from outside. The root's
// children are nodes 0 to rootCount - 1; every child range lies inside the
// list, children are sorted by character without repeats, no character is 0
// and every action is below FILTER_ACTIONS. A malformed list is refused with a
// log line and the tree in use stays; returns whether the list was taken.
bool ConstFilterLoad(const void* data, u32 bytes);

// Masks the listed words of text in place with '-' for filter level 1..3;
// level 0 or above 3 leaves the text as it is. Length and spaces never change.
void ConstFilterChatApply(wchar* text, unsigned level);
