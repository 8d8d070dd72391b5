// Asynchronous decoding: a request fetches the strings its coded string
// names, substitutes them bottom-up as they arrive, runs the grammar fix-ups
// and hands the display text to its callback.
#include "Base/Crypt/Crypt.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Text/Private/TextInt.h"

namespace {

constexpr u32 RC4_KEY_BYTES = 20;

// What packed indices 1 to 31 stand for.
const wchar s_packedChars[32] = {
    0,    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u's', u't', u'r', u'n', u'u', u'm', u'(', u')',
    u'[', u']', u'<', u'>', u'%', u'#', u'/', u':', u'-', u'\'', u'"', u' ', u',', u'.', u'!', u'\n',
};

TGrowArray<wchar>& SwapBuffers(TextDecodeRequest* request, TGrowArray<wchar>** source) {
    *source = &request->m_buffer[request->current];
    request->current ^= 1;
    TGrowArray<wchar>& dest = request->m_buffer[request->current];
    dest.Shrink(0);
    return dest;
}

// Requests the strings of the ids a parser pass collected. An id that
// comes again soon after is asked for once: its string replaces every ready
// part named by it in one pass. Only the last few ids asked are looked at:
// a string of many parts from outside stays linear.
void RequestCollected(TextContext* context, TextDecodeRequest* request) {
    constexpr u32 REPEAT_WINDOW = 16;
    TGrowArray<u32>& ids = context->decodeIdArray;
    u32 asked = 0;
    for (u32 index = 0; index < ids.Count(); ++index) {
        const u32 textId = ids[index];
        bool repeated = false;
        for (u32 before = asked > REPEAT_WINDOW ? asked - REPEAT_WINDOW : 0; before < asked && !repeated; ++before)
            repeated = ids[before] == textId;
        if (repeated)
            continue;
        if (TextCacheRequest(context, request->language, textId, request)) {
            ++request->m_pendingCount;
            ids[asked++] = textId;
        } else {
            request->failed = 1;
        }
    }
    ids.Shrink(0);
}

// A text with control characters other than the line feed is not shown.
bool RefuseControls(TGrowArray<wchar>* text) {
    const u32 chars = text->Count() - 1;
    u32 index = 0;
    while (index < chars && (text->Ptr()[index] >= 32 || text->Ptr()[index] == u'\n'))
        ++index;
    if (index == chars)
        return false;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Invalid string:");
    TextLogWords(text->Ptr(), text->Ptr() + chars, true);
    text->Shrink(0);
    text->Add(0);
    return true;
}

void Finish(TextContext* context, TextDecodeRequest* request) {
    TGrowArray<wchar>* source;
    TGrowArray<wchar>& dest = SwapBuffers(request, &source);
    if (request->failed) {
        dest.Add(0);
    } else {
        TextFixupRun(&context->m_spanArray, &dest, source->Ptr(), request->language, request->playerSex);
        ASSERTMSG(dest.Count(), "dest->Count()");
        ASSERTMSG(!dest[dest.Count() - 1], "!*dest->Top()");
        RefuseControls(&dest);
    }
    // The request leaves the table before its call, so that the callback may
    // cancel and decode with the same function and param.
    TextDecodeState& state = context->decode;
    if (request->m_hashLink.m_slotLink.IsLinked())
        state.m_table.Remove(request);
    const TextDecodeFunc resultFunc = request->resultFunc;
    void* const param = request->param;
    request->resultFunc = nullptr;
    request->param = nullptr;
    if (resultFunc)
        resultFunc(param, dest.Ptr());
    state.freeList.Link(request);
}

void Release(TextContext* context, TextDecodeRequest* request) {
    ASSERTMSG(request->m_pendingCount, "m_pendingCount");
    if (!--request->m_pendingCount)
        Finish(context, request);
}

}  // namespace

TextDecodeState::~TextDecodeState() {
    // A run may end while a decode still waits for a string file: it ends
    // with its context, unanswered.
    while (TextDecodeRequest* request = m_table.Head())
        m_table.Remove(request);
    while (TextDecodeRequest* request = activeList.Head())
        delete request;
    while (TextDecodeRequest* request = freeList.Head())
        delete request;
}

void TextUnpackString(TextContext* context, const u8* record, u32 bytes, u64 key) {
    ASSERTMSG(bytes >= STRING_HEADER_BYTES, "data->bytes >= sizeof(StringHeader)");
    const u32 base = (u32)record[2] | ((u32)record[3] << 8);
    const u32 bitsPerChar = record[4];
    const u32 payloadBytes = bytes - STRING_HEADER_BYTES;
    const u8* payload = record + STRING_HEADER_BYTES;

    // Only an enciphered payload needs a copy of its own.
    const u8* data = payload;
    if (key) {
        TGrowArray<u8>& raw = context->stringBytes;
        u8 keyBytes[8];
        for (u32 index = 0; index < 8; ++index)
            keyBytes[index] = (u8)(key >> (8 * index));
        TArray<u8> derived;
        CptKeyDerive(CPT_ALG_RC4, 0, sizeof(keyBytes), keyBytes, &derived);
        HCryptKey cryptKey = CptKeyCreate(CPT_ALG_RC4, RC4_KEY_BYTES, derived.Ptr());
        CptKeyProcess(cryptKey, &raw, payloadBytes, payload);
        HandleClose(cryptKey);
        data = raw.Ptr();
    }

    TGrowArray<wchar>& text = context->stringText;
    if (!base && bitsPerChar == 16 && !(payloadBytes & 1)) {
        text.SetCount(payloadBytes / 2 + 1);
        wchar* out = text.Ptr();
        for (u32 index = 0; index < payloadBytes / 2; ++index)
            out[index] = (wchar)(data[2 * index] | (data[2 * index + 1] << 8));
        out[payloadBytes / 2] = 0;
        return;
    }
    // Indices are read from the low bits up through a bit buffer that is
    // refilled a byte at a time; bytes past the payload read as 0.
    const u32 mask = (1u << bitsPerChar) - 1;
    const u32 chars = (u32)((u64)payloadBytes * 8 / bitsPerChar) + 1;
    text.SetCount(chars);
    wchar* out = text.Ptr();
    u32 bits = 0, held = 0, next = 0;
    for (u32 index = 0; index < chars; ++index) {
        for (; held < bitsPerChar; held += 8, ++next)
            bits |= (u32)(next < payloadBytes ? data[next] : 0) << held;
        const u32 packed = bits & mask;
        bits >>= bitsPerChar;
        held -= bitsPerChar;
        out[index] = packed < 32 ? s_packedChars[packed] : (wchar)(base + packed - 32);
    }
    // Bits that end inside the payload can leave the last index nonzero.
    if (text[chars - 1])
        text.Add(0);
}

void TextDecodeOnString(TextContext* context, TextDecodeRequest* request, u32 textId, const u8* record) {
    if (!record) {
        request->failed = 1;
        Release(context, request);
        return;
    }
    TGrowArray<wchar>* source;
    TGrowArray<wchar>& dest = SwapBuffers(request, &source);

    // Most coded strings carry no key: then none is looked for.
    u64 key = 0;
    if (request->keyed)
        CParser::FindKey(source->Ptr(), source->Term(), textId, &key);
    TextUnpackString(context, record, TextRecordLength(record), key);

    ASSERTMSG(!context->decodeIdArray.Count(), "!context->decodeIdArray.Count()");
    bool keyed = false;
    CParser::Substitute(source->Ptr(), source->Term(), textId, context->stringText.Ptr(), &dest,
                        &context->decodeIdArray, &keyed);
    request->keyed = keyed;
    RequestCollected(context, request);
    Release(context, request);
}

void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void* param) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(resultFunc, "resultFunc");
    ASSERTMSG((codedString[0] & ~WORD_BIT_MORE) >= WORD_VALUE_BASE,
              "(codedString[0] & ~WORD_BIT_MORE) >= WORD_VALUE_BASE");
    const wchar* codedStringTerm = codedString + StrLen(codedString) + 1;
    TextContext* context = TextContextGet();
    // The strict pass that collects the leaves validates the words as well.
    ASSERTMSG(!context->decodeIdArray.Count(), "!context->decodeIdArray.Count()");
    bool keyed = false;
    ASSERTMSG(CParser::CollectLeafIds(codedString, codedStringTerm, &context->decodeIdArray, &keyed) ==
                  codedStringTerm,
              "CParser::Validate(codedString, codedStringTerm, true ) == codedStringTerm");
    ASSERTMSG(context->decodeIdArray.Count(), "context->decodeIdArray.Count()");

    TextDecodeState& state = context->decode;
    TextDecodeRequest* request = state.freeList.Head();
    if (!request)
        request = new TextDecodeRequest;
    state.activeList.Link(request);
    request->resultFunc = resultFunc;
    request->param = param;
    state.m_table.Add(request);

    ASSERTMSG(!request->m_pendingCount, "!m_pendingCount");
    request->language = context->language;
    request->playerSex = context->playerSex;
    request->failed = 0;
    request->current = 0;
    TGrowArray<wchar>& buffer = request->m_buffer[0];
    buffer.Shrink(0);
    // A copy of the words validated above. Each buffer after it is written by
    // a strict substitution pass, which checks its source as it copies it.
    buffer.Append(codedString, (u32)(codedStringTerm - codedString));
    request->m_pendingCount = 1;
    request->keyed = keyed;
    RequestCollected(context, request);

    TextUpdate(0);
    Release(context, request);
}

void TextDecodeCancel(TextDecodeFunc resultFunc, void* param) {
    TextDecodeState& state = TextContextGet()->decode;
    while (TextDecodeRequest* request = state.m_table.Find({resultFunc, param})) {
        state.m_table.Remove(request);
        request->resultFunc = nullptr;
        request->param = nullptr;
        if (!request->m_pendingCount) {
            ASSERTMSG(!request->m_hashLink.m_slotLink.IsLinked(), "!m_hashLink.IsLinked()");
            state.freeList.Link(request);
        }
    }
}
