// The text engine's per-thread context and the coded-string parser.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Text/Text.h"

constexpr u32 TEXT_BUFFER_CHUNK = 128;
// The first allocation of a new scratch buffer, in words: room for most
// coded strings in a block that the heap recycles cheaply.
constexpr u32 TEXT_BUFFER_FIRST = 32;
// Free scratch buffers kept across TextReleaseBuffers.
constexpr u32 TEXT_FREE_BUFFERS_MAX = 16;
constexpr u32 TEXT_LANGUAGES = 18;
// Deepest nesting of segments a parser pass follows; coded strings come from
// servers and string files too, and each level is a recursion.
constexpr u32 TEXT_PARSE_DEPTH_MAX = 64;
// A control character of a decoded string or of typed text is written as
// this one inside a literal run, which admits nothing below
// STRING_CHAR_FIRST, so that the finished text is still refused as invalid.
constexpr wchar TEXT_CHAR_SUBSTITUTE = 0x1A;

// A scratch buffer: a word array that TextReleaseBuffers recycles. A new one
// starts with room for a whole coded string instead of growing to it in
// five steps.
struct TextBuffer : TGrowArray<wchar> {
    TextBuffer() : TGrowArray<wchar>(TEXT_BUFFER_CHUNK) { SetAlloc(TEXT_BUFFER_FIRST, 0); }
    TLink<TextBuffer> link;
};

// String files, the cache, decode requests and fix-up spans.
#include "Engine/Text/Private/TextCacheInt.h"

struct TextContext {
    // Scratch buffers handed out since the last release, and the free ones.
    u32 usedCount = 0;
    LIST_DECLARE(TextBuffer, link) usedList;
    u32 m_freeCount = 0;
    LIST_DECLARE(TextBuffer, link) freeList;

    // What the parser's failure dump prints; set while a pass runs.
    const wchar* parserDebugDataStart = nullptr;
    const wchar* parserDebugDataTerm = nullptr;
    u32 substituteId = 0;
    const wchar* substituteString = nullptr;

    // ---- string files and text cache (begin) ----
    TextCache cache;
    // ---- string files and text cache (end) ----

    // Text ids that a parser pass collects.
    TGrowArray<u32> decodeIdArray{64};

    // ---- string bytes, string text and decode requests (begin) ----
    // One string record's payload and its unpacked text.
    TGrowArray<u8> stringBytes{256};
    TGrowArray<wchar> stringText{128};
    TextDecodeState decode;
    // ---- string bytes, string text and decode requests (end) ----

    // ---- fixup spans (begin) ----
    TGrowArray<TextSpan> m_spanArray{16};
    // ---- fixup spans (end) ----

    u32 playerSex = 0;  // 1 = female
    u32 language = 0;
    u32 strCount = 0;
    const u32* encryptedIds = nullptr;

    TextContext() = default;
    ~TextContext();
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;
};

// The calling thread's context, made on first use.
TextContext* TextContextGet();

// A scratch buffer, empty, valid until the next TextReleaseBuffers.
TextBuffer* TextBufferTake(TextContext* context);

// Reads one value at data (which must be a value word) into *value; returns
// the position behind it, or null when it runs past term or a digit is not a
// value word. Values wider than 64 bits keep their low bits.
const wchar* TextReadValue(const wchar* data, const wchar* term, u64* value);
// Appends value in the coded-string number form.
void TextWriteValue(TGrowArray<wchar>* out, u64 value);

// Logs words as "%04x " groups, eight to an error line; through the log
// throttle when the words came from outside.
void TextLogWords(const wchar* from, const wchar* to, bool throttled);
// The parser's failure dump of the pass that is open on the context.
void TextParserDump(const TextContext* context);
// Writes decoded with its placeholders filled from the parameters in
// [params, paramsEnd) of a ready coded part.
void TextParserFill(const wchar* decoded, const wchar* params, const wchar* paramsEnd, TGrowArray<wchar>* out);
// Writes the parameter that a resolved player id becomes: the segment of
// kind slot + TEXT_PARAM_CODED1 holding resolved, or an empty literal.
void TextParserResolveParam(u32 slot, const wchar* resolved, TGrowArray<wchar>* out);

inline bool TextIsValueWord(wchar word) {
    return (word & ~WORD_BIT_MORE) >= WORD_VALUE_BASE;
}

// The passes over coded strings. Each takes the range [data, term) of a
// coded string, with term just behind its TERM_FINAL. Strict passes treat a
// grammar fault as a broken invariant: they log the words and stop the
// program; lenient validation returns null instead.
class CParser {
public:
    // The position behind the body's end; valid when it equals term.
    static const wchar* Validate(const wchar* data, const wchar* term, bool strict);
    // Appends the text ids of the leaf coded parts. *keyed (when given)
    // becomes true if a coded part carries a key, and stays otherwise.
    static const wchar* CollectLeafIds(const wchar* data, const wchar* term, TGrowArray<u32>* ids,
                                       bool* keyed = nullptr);
    // Stores the key of each coded part named textId (0 without a key); the
    // last one wins, and *key stays when none matches.
    static void FindKey(const wchar* data, const wchar* term, u32 textId, u64* key);
    // Copies the body into out, replacing each ready part named textId by a
    // literal holding decoded with its placeholders filled; appends the ids of
    // parts that became ready; *keyed (when given) as CollectLeafIds tells
    // it of the parts that out keeps.
    static const wchar* Substitute(const wchar* data, const wchar* term, u32 textId, const wchar* decoded,
                                   TGrowArray<wchar>* out, TGrowArray<u32>* ids, bool* keyed = nullptr);
    // Copies the body into out, turning parameters of kinds firstKind to
    // lastKind into the segments or literals that resolveFunc gives. Lenient:
    // null when the input is malformed.
    static const wchar* ResolveParams(const wchar* data, const wchar* term, u32 firstKind, u32 lastKind,
                                      TextResolveFunc resolveFunc, TGrowArray<wchar>* out);
};
