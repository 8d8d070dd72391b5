/*
 * Masks listed words in a wide-character string in place, using a word tree kept as one flat array
 * whose nodes name their children by index range. ConstFilterLoad parses and checks a binary list
 * into a local tree and moves it into place under s_treeLock only when it passes, so that matching
 * can index nodes without further checks. ConstFilterChatApply normalizes a copy of the text and
 * walks it once under the same lock, following a match from each non-space character in a ring of
 * slots. Masking writes to the original text and not to the copy, so it cannot disturb matches
 * still open.
 */
#include "Net/Const/ConstFilter.h"

#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlLog.h"

namespace {

struct WordTree {
    std::vector<FilterRec> nodes;
    u16 rootCount = 0;
};

// The word tree ships empty; the server's list fills it.
CCritSect s_treeLock;
WordTree s_tree;

u16 ReadU16(const u8* p) {
    return (u16)(p[0] | (p[1] << 8));
}

// Establishes what FindChild relies on: the range lies inside the list and its characters strictly
// rise, so equal neighbours are refused too. Both numbers come from 16-bit fields, so their sum
// cannot wrap.
const char* CheckRange(const std::vector<FilterRec>& nodes, unsigned first, unsigned count) {
    if (first + count > nodes.size())
        return "child range outside the list";
    for (unsigned i = first; i < first + count; ++i) {
        if (!nodes[i].character)
            return "node character 0";
        if (i > first && nodes[i - 1].character >= nodes[i].character)
            return "children not sorted";
    }
    return nullptr;
}

const char* ParseList(const u8* data, u32 bytes, WordTree* tree) {
    if (bytes < FILTER_LIST_HEADER_BYTES)
        return "header cut";
    const unsigned nodeCount = ReadU16(data);
    const unsigned rootCount = ReadU16(data + 2);
    if (nodeCount > FILTER_NODES_MAX)
        return "too many nodes";
    // The size must match exactly, for example 4 + 2 * 9 = 22 bytes for two nodes; the loop below
    // reads without bounds checks because of it.
    if (bytes != FILTER_LIST_HEADER_BYTES + nodeCount * FILTER_REC_BYTES)
        return "size does not match the node count";
    tree->nodes.resize(nodeCount);
    const u8* p = data + FILTER_LIST_HEADER_BYTES;
    for (FilterRec& node : tree->nodes) {
        node.character = ReadU16(p);
        node.firstChild = ReadU16(p + 2);
        node.childCount = ReadU16(p + 4);
        for (unsigned level = 0; level < FILTER_LEVELS; ++level) {
            node.level[level] = p[6 + level];
            if (node.level[level] >= FILTER_ACTIONS)
                return "unknown action";
        }
        p += FILTER_REC_BYTES;
    }
    tree->rootCount = (u16)rootCount;
    if (const char* error = CheckRange(tree->nodes, 0, rootCount))
        return error;
    // Child ranges may point at later nodes, so they are checked only once all nodes are read.
    for (const FilterRec& node : tree->nodes) {
        if (const char* error = CheckRange(tree->nodes, node.firstChild, node.childCount))
            return error;
    }
    return nullptr;
}

bool IsHalfWidthKana(wchar ch) {
    return ch >= 0xFF66 && ch <= 0xFF9F;
}

// Hiragana of the half-width katakana U+FF66 to U+FF9F.
constexpr wchar kHalfWidthKana[] = {
    0x3092, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3083, 0x3085, 0x3087, 0x3063, 0x309C, 0x3042,
    0x3044, 0x3046, 0x3048, 0x304A, 0x304B, 0x304D, 0x304F, 0x3051, 0x3053, 0x3055, 0x3057, 0x3059,
    0x305B, 0x305D, 0x305F, 0x3061, 0x3064, 0x3066, 0x3068, 0x306A, 0x306B, 0x306C, 0x306D, 0x306E,
    0x306F, 0x3072, 0x3075, 0x3078, 0x307B, 0x307E, 0x307F, 0x3080, 0x3081, 0x3082, 0x3084, 0x3086,
    0x3088, 0x3089, 0x308A, 0x308B, 0x308C, 0x308D, 0x308F, 0x3093, 0x309B, 0x309C,
};
static_assert(sizeof(kHalfWidthKana) / sizeof(kHalfWidthKana[0]) == 0xFF9F - 0xFF66 + 1);

// Folds variants of a character to one form: U+30AB becomes U+304B, and punctuation becomes a
// space. List characters are compared as they are, so a node holding 'A' would match nothing.
wchar Normalize(wchar ch) {
    // Full-width forms go first so that the tests below see their plain counterparts: U+FF21
    // becomes 'A', then 'a'.
    if (ch >= 0xFF01 && ch <= 0xFF5E)
        ch = (wchar)(ch - 0xFEE0);
    if (ch >= 'A' && ch <= 'Z')
        return (wchar)(ch + ('a' - 'A'));
    if ((ch >= 0x20 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) ||
        (ch >= 0x7B && ch <= 0xBF) || (ch >= 0x3000 && ch <= 0x301F) || (ch >= 0x2010 && ch <= 0x2670) ||
        (ch >= 0xFF61 && ch <= 0xFF65))
        return ' ';
    if (ch >= 0x30A1 && ch <= 0x30F6)
        return (wchar)(ch - 0x60);
    if (IsHalfWidthKana(ch))
        return kHalfWidthKana[ch - 0xFF66];
    return ch;
}

constexpr int kNone = -1;

// One match attempt. first and count give the nodes the next character may continue with; wordEnd
// is the exclusive end of the longest word accepted so far.
struct MatchSlot {
    bool active;
    bool atWordStart;
    int start;
    int wordEnd;
    unsigned first;
    unsigned count;
};

const FilterRec* FindChild(const WordTree& tree, unsigned first, unsigned count, wchar ch) {
    unsigned lo = first, hi = first + count;
    while (lo < hi) {
        const unsigned mid = (lo + hi) / 2;
        if (tree.nodes[mid].character < ch)
            lo = mid + 1;
        else if (tree.nodes[mid].character > ch)
            hi = mid;
        else
            return &tree.nodes[mid];
    }
    return nullptr;
}

bool ActionSatisfied(u8 action, const MatchSlot& slot, bool spaceInSpan, int pos, const std::vector<wchar>& norm) {
    const bool single = pos == slot.start;
    switch (action) {
        case FILTER_ACTION_WORD:
            return single || !spaceInSpan;
        case FILTER_ACTION_WORD_SPACED:
            return true;
        case FILTER_ACTION_WORD_START:
            return (single || !spaceInSpan) && slot.atWordStart;
        case FILTER_ACTION_WORD_WHOLE:
            // pos + 1 stays inside norm: no node has character 0, so a match cannot sit on the
            // terminator.
            return (single || !spaceInSpan) && slot.atWordStart && (!norm[pos + 1] || norm[pos + 1] == ' ');
        default:
            return false;
    }
}

// Tests the original character, so "b.a.d" becomes "-----" but "b a d" becomes "- - -".
void Mask(wchar* text, int start, int end) {
    for (int i = start; i < end; ++i) {
        if (text[i] != ' ')
            text[i] = '-';
    }
}

}  // namespace

bool ConstFilterLoad(const void* data, u32 bytes) {
    WordTree tree;
    if (const char* error = ParseList(data ? (const u8*)data : nullptr, data ? bytes : 0, &tree)) {
        LogMsgA(LOG_ERROR, "ConstFilterLoad(): word list of %u bytes refused: %s", bytes, error);
        return false;
    }
    // Parsing is done by now, so chat waits only for the move.
    std::lock_guard<CCritSect> lock(s_treeLock);
    s_tree = std::move(tree);
    return true;
}

void ConstFilterChatApply(wchar* text, unsigned level) {
    if (!level || level > FILTER_LEVELS)
        return;
    const unsigned filterLevelIndex = level - 1;
    ASSERTMSG(filterLevelIndex < FILTER_LEVELS, "filterLevelIndex < marrsize(FilterRec, level)");

    std::vector<wchar> norm;
    for (const wchar* p = text; *p; ++p)
        norm.push_back(Normalize(*p));
    // The loop below visits this terminator too; it fails every open match and so masks a word
    // that ends the text.
    norm.push_back(0);
    const int length = (int)norm.size() - 1;

    std::lock_guard<CCritSect> lock(s_treeLock);
    MatchSlot slots[FILTER_MATCH_SLOTS] = {};
    unsigned nextSlot = 0;
    bool wordStart = true;
    int lastSpace = kNone;
    for (int pos = 0; pos <= length; ++pos) {
        const wchar ch = norm[pos];
        // A space neither advances nor ends an open match; ActionSatisfied later decides whether
        // the word may span it.
        if (ch == ' ') {
            wordStart = true;
            lastSpace = pos;
            continue;
        }
        // A slot is taken again 17 non-space characters later, whether or not its match is still
        // open.
        slots[nextSlot] = {true, wordStart, pos, kNone, 0, s_tree.rootCount};
        nextSlot = (nextSlot + 1) % FILTER_MATCH_SLOTS;
        wordStart = false;
        for (MatchSlot& slot : slots) {
            if (!slot.active)
                continue;
            if (const FilterRec* node = FindChild(s_tree, slot.first, slot.count, ch)) {
                slot.first = node->firstChild;
                slot.count = node->childCount;
                // Later hits replace earlier ones, so the longest word wins. With "ab" and "abcd"
                // listed, "abcx" sets wordEnd to 2, fails at 'x' and becomes "--cx".
                if (ActionSatisfied(node->level[filterLevelIndex], slot, lastSpace > slot.start, pos, norm))
                    slot.wordEnd = pos + 1;
                continue;
            }
            if (slot.wordEnd != kNone)
                Mask(text, slot.start, slot.wordEnd);
            slot.active = false;
        }
    }
}
