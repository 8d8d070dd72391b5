/*
 * Builds coded strings as readable text and queues decode requests until a test completes them.
 * The formatting functions write into a fresh scratch string, and the buffer forms copy such a
 * string into the caller's array. A decode request is copied to the pending list and leaves it by
 * delivery or cancellation. Requests and settings sit in one state object that FakeTextReset
 * replaces; the scratch strings and the batch being delivered are held apart from it and survive
 * the reset.
 */
#include "Fakes/FakeText.h"

#include <cstdarg>
#include <deque>
#include <string>
#include <utility>

namespace {

// Coded strings stay valid until TextReleaseBuffers, as the text engine's
// scratch buffers do: a caller may make many before the first is read.
std::deque<std::u16string>& Buffers() {
    static std::deque<std::u16string> s_buffers;
    return s_buffers;
}

// Adding at the end of a deque leaves its elements in place, so earlier results stay readable. A
// vector would move the strings as it grew, and with them the characters of short ones.
std::u16string& Scratch() {
    return Buffers().emplace_back();
}

}  // namespace

FakeTextState& FakeText() {
    static FakeTextState s_state;
    return s_state;
}

void FakeTextReset() {
    FakeText() = FakeTextState();
}

void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void* param) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(resultFunc, "resultFunc");
    ++FakeText().requests;
    FakeText().pending.push_back({codedString, resultFunc, param});
}

// The batch FakeTextDeliverAll is delivering: a callback may cancel a request
// of it, which then is not delivered.
static std::vector<FakeTextRequest>& Delivering() {
    static std::vector<FakeTextRequest> s_delivering;
    return s_delivering;
}

void TextDecodeCancel(TextDecodeFunc resultFunc, void* param) {
    for (FakeTextRequest& request : Delivering()) {
        if (request.resultFunc == resultFunc && request.param == param) {
            // Blanked, not erased: FakeTextDeliverAll walks this list by index and skips entries
            // without a function.
            request.resultFunc = nullptr;
            ++FakeText().cancelled;
        }
    }
    auto& pending = FakeText().pending;
    // Runs from the back, since an erase shifts only entries already checked. Each pending request
    // with this function and param goes, not just the first.
    for (std::size_t i = pending.size(); i-- > 0;) {
        if (pending[i].resultFunc == resultFunc && pending[i].param == param) {
            pending.erase(pending.begin() + (std::ptrdiff_t)i);
            ++FakeText().cancelled;
        }
    }
}

// "\x100" and the id in decimal, which FakeTextDeliverAll decodes to the id.
CodedString TextFromId(TextId textId) {
    std::u16string& text = Scratch();
    const std::string digits = std::to_string(textId);
    text.assign(1, u'\x100');
    text.append(digits.begin(), digits.end());
    return text.c_str();
}

// The parameters as "[kind:value]", strings as they are.
static void AppendParams(std::u16string* text, va_list params) {
    // Parameters come as a kind and then a value, and the list must end with TEXT_PARAM_END or the
    // loop reads past the arguments. The kind decides the type read: a non-null string pointer
    // from TEXT_PARAM_STR1 to TEXT_PARAM_CODED3, otherwise a u32.
    for (u32 kind; (kind = va_arg(params, u32)) != TEXT_PARAM_END;) {
        const std::string digits = std::to_string(kind) + ":";
        *text += u'[';
        text->append(digits.begin(), digits.end());
        if (kind >= TEXT_PARAM_STR1 && kind <= TEXT_PARAM_CODED3) {
            *text += va_arg(params, const wchar*);
        } else {
            const std::string value = std::to_string(va_arg(params, u32));
            text->append(value.begin(), value.end());
        }
        *text += u']';
    }
}

// TextFromId's form, then the parameters.
CodedString TextFormat(TextId textId, ...) {
    std::u16string& text = Scratch();
    // TextFromId takes a second scratch string, and text still refers to the first. Id 42 with a
    // number 7 of kind k ends as the 0x100 unit followed by "42[k:7]".
    text = TextFromId(textId);
    va_list params;
    va_start(params, textId);
    AppendParams(&text, params);
    va_end(params);
    return text.c_str();
}

// existing, then TextFormat's form.
CodedString TextAppendFormat(CodedString existing, TextId textId, ...) {
    std::u16string& text = Scratch();
    // existing may itself be an earlier scratch string; writing to a fresh one leaves it intact.
    // Null counts as empty.
    text = existing ? existing : u"";
    text += TextFromId(textId);
    va_list params;
    va_start(params, textId);
    AppendParams(&text, params);
    va_end(params);
    return text.c_str();
}

// The codes one after the other, as the text engine joins coded strings.
CodedString TextAppendId(CodedString existing, TextId textId) {
    std::u16string& text = Scratch();
    text = existing ? existing : u"";
    text += TextFromId(textId);
    return text.c_str();
}

CodedString TextConcat(CodedString existing, CodedString codedString) {
    std::u16string& text = Scratch();
    text = existing ? existing : u"";
    text += codedString ? codedString : u"";
    return text.c_str();
}

void TextUpdate(u32 ms) {
    FakeText().updatedMs += ms;
}

void TextReleaseBuffers() {
    Buffers().clear();
}

CodedString TextResolveParams(CodedString codedString, u32, u32, TextResolveFunc) {
    return codedString;
}

// Null fails, and so does an empty string, whose first unit is the ending zero.
int TextValidateCoded(CodedString codedString) {
    return codedString && codedString[0] >= 0x100;
}

void FakeTextDeliver(std::size_t index, const wchar* text) {
    auto& pending = FakeText().pending;
    ASSERT(index < pending.size());
    const FakeTextRequest request = pending[index];
    // The text may point into a pending request, which the erase frees.
    const std::u16string copy = text ? text : u"";
    // Erased before the callback runs, so the callback can add or cancel requests without touching
    // this one. Null text reaches it as null, not as an empty string.
    pending.erase(pending.begin() + (std::ptrdiff_t)index);
    request.resultFunc(request.param, text ? copy.c_str() : nullptr);
}

void FakeTextDeliverAll() {
    std::vector<FakeTextRequest>& delivering = Delivering();
    // A callback may call this function again, so each call owns only the entries from first on.
    // With 3 requests in the outer batch and 2 new ones in the nested call, the nested one
    // delivers entries 3 and 4 and then trims the list back to 3.
    const std::size_t first = delivering.size();
    delivering.insert(delivering.end(), FakeText().pending.begin(), FakeText().pending.end());
    const std::size_t end = delivering.size();
    FakeText().pending.clear();
    for (std::size_t i = first; i < end; ++i) {
        // Taken as a copy, because a nested call can grow the list and move its entries.
        const FakeTextRequest request = delivering[i];
        if (!request.resultFunc)
            continue;
        const std::u16string text = request.coded.empty() ? request.coded : request.coded.substr(1);
        request.resultFunc(request.param, text.c_str());
    }
    delivering.resize(first);
}

void TextSetStringTable(u32 count, const wchar* const* table) {
    ASSERT(table || !count);
    FakeTextState& fake = FakeText();
    // The first non-zero count holds until the reset, and later tables must match it. The table's
    // strings are not kept.
    ASSERTMSG(!fake.stringTableCount || fake.stringTableCount == count,
              "!context->strCount || (context->strCount == count)");
    fake.stringTableCount = count;
}

void TextSetDownloadFunc(TextDownloadFunc downloadFunc, u32 stringsPerFile) {
    FakeText().downloadFunc = downloadFunc;
    FakeText().stringsPerFile = stringsPerFile;
}

void TextRegisterLanguageFiles(u32 language, u32 fileCount, const wchar* const* names) {
    ASSERT(names || !fileCount);
    FakeTextState::Files files{language, {}};
    for (u32 index = 0; index < fileCount; ++index)
        files.names.emplace_back(names[index]);
    FakeText().languageFiles.push_back(std::move(files));
}

u32 TextGetLanguage() {
    return FakeText().language;
}

void TextSetLanguage(u32 language) {
    FakeText().language = language;
}

void TextSetPlayerSex(u32 sex) {
    FakeText().playerSex = sex;
}

// The fake keeps its state outside the property slots.
void TextStaticInit() {}

// The codes one after the other in a buffer that ends in a zero.
wchar* TextAppendCodedTo(TGrowArray<wchar>* buffer, CodedString codedString) {
    // Drops the old ending zero so that the new text joins the content: "ab" and its zero plus "c"
    // becomes "abc" and one zero. codedString must not point into the buffer, which may move as it
    // grows.
    if (buffer->Count() && (*buffer)[buffer->Count() - 1] == 0)
        buffer->SetCount(buffer->Count() - 1);
    for (const wchar* c = codedString; c && *c; ++c)
        buffer->Add(*c);
    buffer->Add(0);
    return buffer->Ptr();
}

wchar* TextAppendIdTo(TGrowArray<wchar>* buffer, TextId textId) {
    return TextAppendCodedTo(buffer, TextFromId(textId));
}

CodedString TextFormatV(TextId textId, va_list params) {
    std::u16string& text = Scratch();
    text = TextFromId(textId);
    va_list copy;
    // Reading through a copy leaves the caller's list where it was, and the caller still has to
    // end it.
    va_copy(copy, params);
    AppendParams(&text, copy);
    va_end(copy);
    return text.c_str();
}

// The buffer forms: TextFormat's form in place of or after the content.
wchar* TextAppendFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...) {
    va_list params;
    va_start(params, textId);
    CodedString coded = TextFormatV(textId, params);
    va_end(params);
    return TextAppendCodedTo(buffer, coded);
}

wchar* TextFormatTo(TGrowArray<wchar>* buffer, TextId textId, ...) {
    // The buffer is emptied before the arguments are read, so a string argument must not point
    // into it.
    buffer->Shrink(0);
    va_list params;
    va_start(params, textId);
    CodedString coded = TextFormatV(textId, params);
    va_end(params);
    return TextAppendCodedTo(buffer, coded);
}

wchar* TextFromIdTo(TGrowArray<wchar>* buffer, TextId textId) {
    buffer->Shrink(0);
    return TextAppendIdTo(buffer, textId);
}
