// String files, the text cache, decode requests and the fix-up spans: the
// parts of the text context that turn coded strings into display text.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Text/Text.h"

struct TextContext;

// ---- string records ----

// The record header; records travel as bytes and are read field by field.
struct StringHeader {
    u16 length;  // of the whole record, header included
    u16 base;  // the character that packed index 32 stands for
    u8 bitsPerChar;  // 1 to 16
    u8 unused;
};
constexpr u32 STRING_HEADER_BYTES = 6;
constexpr u32 STRING_BITS_MAX = 16;

// The length field of a record known to be well formed.
inline u32 TextRecordLength(const u8* record) {
    return (u32)record[0] | ((u32)record[1] << 8);
}

// Reads the header at data; false when the record is not well formed in the
// bytes that remain (the header past the end, a length below the header or
// past the end, a bit width outside 1 to 16).
bool TextReadStringHeader(const u8* data, u64 bytesLeft, StringHeader* header);

// Writes the text of record (bytes long, at least a header) into the
// context's string text, with a terminating 0; a nonzero key deciphers the
// payload first.
void TextUnpackString(TextContext* context, const u8* record, u32 bytes, u64 key);

// ---- the cache ----

struct TextDecodeRequest;

struct TextCacheFile {
    u32 downloadAsked = 0;
    u32 pollTime = 0;  // ms accumulated since the file became pending
    const wchar* name = nullptr;  // a copy owned by the cache
    HFile file = nullptr;
    u32 language = 0;
    u32 firstId = 0;
    u32 endId = 0;  // exclusive
    TLink<TextCacheFile> pendingLink;
};

// Strings are keyed by {text id, language}.
struct TextStringKey {
    u32 textId;
    u32 language;
};

struct TextCacheString;

class CTextStringKey {
public:
    using Key = TextStringKey;
    static u32 Hash(TextStringKey key) { return HashDword(key.textId) ^ key.language; }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash({node->textId, node->language});
    }
    template <class N>
    static bool Equal(const N* node, TextStringKey key) {
        return node->textId == key.textId && node->language == key.language;
    }
};

struct TextCacheString {
    u32 textId = 0;
    u32 language = 0;
    TGrowArray<TextDecodeRequest*> m_pendingArray{64};
    u8* data = nullptr;  // the whole record, or none yet
    u32 lastUse = 0;
    u32 serving = 0;  // nonzero while its requests are being served
    THashLink<TextCacheString> hashLink;
    TLink<TextCacheString> readyLink;
};

struct TextCache {
    TextDownloadFunc m_downloadFunc = nullptr;
    LIST_DECLARE(TextCacheString, readyLink) readyList;
    // Its list of all strings runs from the least to the most recently used.
    HASH_DECLARE(TextCacheString, CTextStringKey, hashLink) table;
    TArray<TextCacheFile> m_fileArray[TEXT_LANGUAGES];
    LIST_DECLARE(TextCacheFile, pendingLink) pendingFileList;
    u32 m_stringsPerFile = 0;
    u32 time = 0;  // ms, the sum of every TextUpdate step

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
};

// Strings unused for longer than this go at the next update.
constexpr u32 TEXT_CACHE_KEEP_MS = 60000;
constexpr u32 TEXT_CACHE_EVICT_MAX = 128;

// Asks for the string of textId in language on behalf of request; false
// (with a log line) when no registered file holds it.
bool TextCacheRequest(TextContext* context, u32 language, u32 textId, TextDecodeRequest* request);

// ---- decode requests ----

struct TextDecodeRequest {
    TextDecodeFunc resultFunc = nullptr;
    void* param = nullptr;
    u32 current = 0;  // index of the buffer that holds the coded string
    TGrowArray<wchar> m_buffer[2] = {TGrowArray<wchar>(128), TGrowArray<wchar>(128)};
    u32 language = 0;
    u32 m_pendingCount = 0;
    u32 playerSex = 0;
    u32 failed = 0;  // a string could not be had: the text comes out empty
    bool keyed = false;  // a coded part of the current buffer carries a key
    THashLink<TextDecodeRequest> m_hashLink;
    TLink<TextDecodeRequest> listLink;
};

// Requests are keyed by {resultFunc, param}; several may share one key.
struct TextRequestKey {
    TextDecodeFunc resultFunc;
    void* param;
};

class CTextRequestKey {
public:
    using Key = TextRequestKey;
    static u32 Hash(TextRequestKey key) { return (u32)((unsigned_ptr)key.resultFunc ^ (unsigned_ptr)key.param); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash({node->resultFunc, node->param});
    }
    template <class N>
    static bool Equal(const N* node, TextRequestKey key) {
        return node->resultFunc == key.resultFunc && node->param == key.param;
    }
};

struct TextDecodeState {
    LIST_DECLARE(TextDecodeRequest, listLink) activeList;
    LIST_DECLARE(TextDecodeRequest, listLink) freeList;
    HASH_DECLARE(TextDecodeRequest, CTextRequestKey, m_hashLink) m_table;

    TextDecodeState() = default;
    ~TextDecodeState();
    TextDecodeState(const TextDecodeState&) = delete;
    TextDecodeState& operator=(const TextDecodeState&) = delete;
};

// The cache's call when the string of textId arrives for request; a null
// record when its file could not give it, and the decode comes out empty.
void TextDecodeOnString(TextContext* context, TextDecodeRequest* request, u32 textId, const u8* record);

// ---- fix-ups ----

enum : u32 {
    SPAN_TYPE_FIXUP = 0,  // a bracket token, "[" to "]"
    SPAN_TYPE_MARKUP = 1,  // a mark-up tag, copied unchanged
    SPAN_TYPE_WORD = 2,
    SPAN_TYPE_TEXT = 3,
};

struct TextSpan {
    const wchar* start;  // first character
    const wchar* end;  // last character
    u32 spanType;
    const TextFixupData* fixupData;  // fix-up spans only
    bool special;  // holds structure words or escapes, which the copy leaves out
};

// Appends the display text of source (a coded string whose parts are all
// literal) and a terminating 0 to dest; spans must be empty and are left so.
void TextFixupRun(TGrowArray<TextSpan>* spans, TGrowArray<wchar>* dest, const wchar* source, u32 language,
                  u32 playerSex);
