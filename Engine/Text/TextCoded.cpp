// Building coded strings: values, coded parts and their parameters, joins.
// Everything built here is validated strictly: a fault is ours.
#include "TextInt.h"

// Reads one number, most significant digit first; each word but the last carries WORD_BIT_MORE.
// Returns the position behind the last digit, or nullptr when a word is no digit or term comes
// first; *value is then left as it was.
const wchar* TextReadValue(const wchar* data, const wchar* term, u64* value) {
    u64 result = 0;
    for (; data < term; ++data) {
        if (!TextIsValueWord(*data))
            return nullptr;
        // Digits 1 and 5 give 1 * WORD_VALUE_RADIX + 5.
        result = result * WORD_VALUE_RADIX + (u64)((*data & ~WORD_BIT_MORE) - WORD_VALUE_BASE);
        if (!(*data & WORD_BIT_MORE)) {
            *value = result;
            return data + 1;
        }
    }
    return nullptr;
}

// Counterpart of TextReadValue. Zero still gives one word, WORD_VALUE_BASE, because a number needs
// a last digit without WORD_BIT_MORE. WORD_VALUE_RADIX + 5 gives two words: base + 1 with the bit
// set, then base + 5.
void TextWriteValue(TGrowArray<wchar>* out, u64 value) {
    u64 power = 1;
    // Power grows only while value still holds a further digit, so it stays at or below a nonzero
    // value and cannot overflow.
    while (value / power >= WORD_VALUE_RADIX)
        power *= WORD_VALUE_RADIX;
    for (; power > 1; power /= WORD_VALUE_RADIX)
        out->Add((wchar)((WORD_VALUE_BASE + (value / power) % WORD_VALUE_RADIX) | WORD_BIT_MORE));
    out->Add((wchar)(WORD_VALUE_BASE + value % WORD_VALUE_RADIX));
}

namespace {

const wchar* Top(TGrowArray<wchar>* buffer) {
    return buffer->Term() - 1;
}

bool IsValidStrict(const wchar* data, const wchar* term) {
    // Validate answers with the position it reached; only term means that the whole range was
    // accepted.
    return CParser::Validate(data, term, true) == term;
}

const wchar* CodedTerm(const wchar* codedString) {
    // The range includes the closing zero, which is the TERM_FINAL that BeginPart looks for.
    return codedString + StrLen(codedString) + 1;
}

// A part joins a non-empty buffer in place of its TERM_FINAL.
void BeginPart(TGrowArray<wchar>* buffer) {
    // Parts A and B become A, CONCAT_CODED, B, and FinishPart then adds the one TERM_FINAL. An
    // empty buffer gets no join word.
    if (buffer->Count()) {
        ASSERTMSG(*Top(buffer) == TERM_FINAL, "*buffer->Top() == TERM_FINAL");
        buffer->Term()[-1] = CONCAT_CODED;
    }
}

// Closes the part BeginPart opened. A join word on top would mean that nothing was written since,
// so it is refused before TERM_FINAL goes on. The result points into the buffer and lasts until
// the buffer is changed or reused.
wchar* FinishPart(TGrowArray<wchar>* m_buffer) {
    ASSERTMSG(m_buffer->Count(), "m_buffer->Count()");
    ASSERTMSG(*Top(m_buffer) != TERM_FINAL, "*Top(m_buffer) != TERM_FINAL");
    ASSERTMSG(*Top(m_buffer) != CONCAT_CODED, "*Top(m_buffer) != CONCAT_CODED");
    ASSERTMSG(*Top(m_buffer) != CONCAT_LITERAL, "*Top(m_buffer) != CONCAT_LITERAL");
    m_buffer->Add(TERM_FINAL);
    ASSERTMSG(IsValidStrict(m_buffer->Ptr(), m_buffer->Term()),
              "CParser::Validate(buffer->Ptr(), buffer->Term(), true ) == buffer->Term()");
    return m_buffer->Ptr();
}

// Enciphered strings are named only by coded strings that carry their key.
bool IsEncrypted(const TextContext* context, TextId textId) {
    // One bit per id, 32 to a word: id 37 is bit 5 of word 1. The count is tested first so that a
    // large id cannot read past the bitmap.
    return context->encryptedIds && textId < context->strCount &&
           (context->encryptedIds[textId / 32] >> (textId % 32) & 1);
}

// The list runs kind, value, kind, value and closes with TEXT_PARAM_END. The kind decides what
// va_arg reads: a pointer for the STR and CODED kinds, a u32 for the rest. A mismatched type or a
// missing end is undefined behaviour.
void WriteParams(TGrowArray<wchar>* buffer, va_list params) {
    for (;;) {
        const u32 kind = va_arg(params, u32);
        if (kind == TEXT_PARAM_END)
            return;
        ASSERT(kind <= TEXT_PARAM_PLAYER3);
        // A kind is one word without WORD_BIT_MORE; TextFormatCoded tells it from a key by that.
        buffer->Add((wchar)(WORD_VALUE_BASE + kind));
        if (kind >= TEXT_PARAM_STR1 && kind <= TEXT_PARAM_STR3) {
            const wchar* string = va_arg(params, const wchar*);
            ASSERTMSG(string, "string");
            for (; *string; ++string) {
                // Unescaped, these would act as tokens or escapes in the fix-up pass: a[b is
                // stored as a\[b and shown as typed.
                if (*string == u'[' || *string == u']' || *string == u'\\')
                    buffer->Add(u'\\');
                // Typed text may hold control characters, which would end the
                // run; they stay refusable for the decoder instead.
                buffer->Add(*string < STRING_CHAR_FIRST ? TEXT_CHAR_SUBSTITUTE : *string);
            }
            buffer->Add(TERM_INTERMEDIATE);
        } else if (kind >= TEXT_PARAM_CODED1 && kind <= TEXT_PARAM_CODED3) {
            const wchar* string = va_arg(params, const wchar*);
            ASSERTMSG(string, "string");
            // The nested string's own terminator is left out, since it would end the outer string;
            // TERM_INTERMEDIATE closes the run instead.
            buffer->Append(string, StrLen(string));
            buffer->Add(TERM_INTERMEDIATE);
        } else {
            // A number needs no terminator: its last digit lacks WORD_BIT_MORE.
            TextWriteValue(buffer, va_arg(params, u32));
        }
    }
}

wchar* FormatPart(TGrowArray<wchar>* buffer, TextId textId, va_list params) {
    BeginPart(buffer);
    if (IsEncrypted(TextContextGet(), textId)) {
        LogMsg(LOG_ERROR, u"Text: Encoding encrypted string (%u). Check this string's security field.", textId);
        // The part is written without a key, so id 0 takes the place of the enciphered one; the
        // parameters still follow it.
        textId = 0;
    }
    TextWriteValue(buffer, textId);
    WriteParams(buffer, params);
    return FinishPart(buffer);
}

void CheckExisting(const wchar* existing) {
    ASSERT(existing);
    const wchar* existingTerm = CodedTerm(existing);
    ASSERTMSG(!existing[0] || IsValidStrict(existing, existingTerm),
              "!existing[0] || (CParser::Validate(existing, existingTerm, true ) == existingTerm)");
}

void CheckBuffer(TGrowArray<wchar>* buffer) {
    ASSERT(buffer);
    ASSERTMSG(!buffer->Count() || IsValidStrict(buffer->Ptr(), buffer->Term()),
              "!buffer->Count() || (CParser::Validate(buffer->Ptr(), buffer->Term(), true ) == buffer->Term())");
}

void CheckAppended(const wchar* codedString) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(codedString[0], "codedString[0]");
    ASSERTMSG(IsValidStrict(codedString, CodedTerm(codedString)),
              "CParser::Validate(codedString, codedString + StrLen(codedString) + 1, true )");
}

// codedString must lie outside this buffer: BeginPart overwrites the terminator that StrLen would
// have to find.
wchar* AppendCoded(TGrowArray<wchar>* buffer, const wchar* codedString) {
    BeginPart(buffer);
    buffer->Append(codedString, StrLen(codedString));
    return FinishPart(buffer);
}

// A scratch buffer holding existing with its terminator (nothing when empty).
TGrowArray<wchar>* TakeWith(const wchar* existing) {
    // existing may itself be an earlier result: its buffer stays on the used list until a release,
    // so the one taken here is another.
    TGrowArray<wchar>* buffer = TextBufferTake(TextContextGet());
    if (existing[0])
        buffer->Append(existing, StrLen(existing) + 1);
    return buffer;
}

}  // namespace

// The result lives in a scratch buffer of the calling thread's context and holds until
// TextReleaseBuffers gives that buffer back for reuse.
CodedString TextFormatV(TextId textId, va_list params) {
    return FormatPart(TextBufferTake(TextContextGet()), textId, params);
}

CodedString TextFormat(TextId textId, ...) {
    va_list params;
    va_start(params, textId);
    CodedString result = TextFormatV(textId, params);
    va_end(params);
    return result;
}

CodedString TextFromId(TextId textId) {
    return TextFormat(textId, TEXT_PARAM_END);
}

CodedString TextFormatCoded(CodedString codedString, ...) {
    ASSERTMSG(codedString, "codedString");
    TGrowArray<wchar>* buffer = TextBufferTake(TextContextGet());
    // The leading text id, and the key when the next word starts a value.
    const wchar* data = codedString;
    for (u32 value = 0; value < 2; ++value) {
        // A parameter kind and the terminator lack WORD_BIT_MORE, so a word that has it here
        // begins the key. Parameters already in codedString are not copied; the new ones replace
        // them.
        if (value && !(*data & WORD_BIT_MORE))
            break;
        for (bool more = true; more; ++data) {
            ASSERTMSG(TextIsValueWord(*data), "(value & ~WORD_BIT_MORE) >= WORD_VALUE_BASE");
            buffer->Add(*data);
            more = *data & WORD_BIT_MORE;
        }
    }
    va_list params;
    va_start(params, codedString);
    WriteParams(buffer, params);
    va_end(params);
    return FinishPart(buffer);
}

CodedString TextResolveParams(CodedString codedString, u32 firstKind, u32 lastKind, TextResolveFunc resolveFunc) {
    ASSERTMSG(codedString, "codedString");
    TextBuffer* buffer = TextBufferTake(TextContextGet());
    const wchar* term = CodedTerm(codedString);
    const bool resolved = CParser::ResolveParams(codedString, term, firstKind, lastKind, resolveFunc, buffer) == term &&
                          CParser::Validate(buffer->Ptr(), buffer->Term(), false) == buffer->Term();
    if (!resolved) {
        // Part of the output may be written by now. It is discarded for a bare text id 0, so the
        // caller gets a coded string even on failure.
        buffer->Shrink(0);
        TextWriteValue(buffer, 0);
        buffer->Add(TERM_FINAL);
    }
    return buffer->Ptr();
}

CodedString TextConcat(CodedString existing, CodedString codedString) {
    CheckExisting(existing);
    CheckAppended(codedString);
    return AppendCoded(TakeWith(existing), codedString);
}

CodedString TextAppendFormat(CodedString existing, TextId textId, ...) {
    CheckExisting(existing);
    va_list params;
    va_start(params, textId);
    CodedString result = FormatPart(TakeWith(existing), textId, params);
    va_end(params);
    return result;
}

CodedString TextAppendId(CodedString existing, TextId textId) {
    return TextAppendFormat(existing, textId, TEXT_PARAM_END);
}

wchar* TextFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...) {
    ASSERT(buffer);
    // Once emptied, the buffer gives BeginPart nothing to join to; TextAppendFormatTo keeps the
    // old parts and joins.
    buffer->Shrink(0);
    va_list params;
    va_start(params, textId);
    wchar* result = FormatPart(buffer, textId, params);
    va_end(params);
    return result;
}

wchar* TextFromIdTo(TGrowArray<wchar>* buffer, TextId textId) {
    return TextFormatTo(buffer, textId, TEXT_PARAM_END);
}

wchar* TextAppendFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...) {
    CheckBuffer(buffer);
    va_list params;
    va_start(params, textId);
    wchar* result = FormatPart(buffer, textId, params);
    va_end(params);
    return result;
}

wchar* TextAppendIdTo(TGrowArray<wchar>* buffer, TextId textId) {
    return TextAppendFormatTo(buffer, textId, TEXT_PARAM_END);
}

wchar* TextAppendCodedTo(TGrowArray<wchar>* buffer, CodedString codedString) {
    CheckBuffer(buffer);
    CheckAppended(codedString);
    return AppendCoded(buffer, codedString);
}

// Reports a bad string instead of asserting: null, a first word that is no digit and a failed
// check give 0. The check is the non-strict one.
int TextValidateCoded(CodedString codedString) {
    if (!codedString || !TextIsValueWord(codedString[0]))
        return 0;
    const wchar* term = CodedTerm(codedString);
    return CParser::Validate(codedString, term, false) == term;
}
