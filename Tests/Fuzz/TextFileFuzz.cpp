// String files from the archive: any bytes as the file of eight strings,
// decoded id by id, once with a key and once nested in another string. Each
// decode calls back once with a text free of control characters, and the log
// gets a few lines at most; nothing else may happen.
#include <cstddef>
#include <cstdint>

#include <vector>

#include "Engine/Text/Text.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

constexpr u32 STRINGS = 8;
constexpr u32 FILE_ID = 0x7100;
constexpr u32 KEY_BYTES = 8;

u32 s_calls;

void OnDownload(u32) {}

// A value in the coded-string number form: base 0x7F00 digits, most
// significant first, each but the last marked.
void WriteValue(std::vector<wchar>* out, u64 value) {
    wchar digits[8];
    u32 count = 0;
    do {
        digits[count++] = (wchar)(value % WORD_VALUE_RADIX + WORD_VALUE_BASE);
        value /= WORD_VALUE_RADIX;
    } while (value);
    while (count--)
        out->push_back(count ? (wchar)(digits[count] | WORD_BIT_MORE) : digits[count]);
}

void OnText(void*, const wchar* text) {
    ++s_calls;
    for (; *text; ++text) {
        if (*text < 32 && *text != u'\n')
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < KEY_BYTES)
        return 0;
    FuzzLogBudget logBudget;
    u64 key = 0;
    for (u32 index = 0; index < KEY_BYTES; ++index)
        key |= (u64)data[index] << (8 * index);
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(FILE_ID, data + KEY_BYTES, size - KEY_BYTES, name);

    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    TextSetDownloadFunc(OnDownload, STRINGS);
    const wchar* names[1] = {name};
    TextRegisterLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, names);

    s_calls = 0;
    u32 decodes = 0;
    for (u32 textId = 0; textId < STRINGS; ++textId, ++decodes)
        TextDecodeAsync(TextFormat(textId, TEXT_PARAM_NUM1, 1234567u, TEXT_PARAM_STR1, u"a[b]<c>", 0), OnText, nullptr);
    std::vector<wchar> keyed;
    WriteValue(&keyed, 1);
    WriteValue(&keyed, key | 0x8000000000000000ull);  // long enough to read as a key
    keyed.push_back(TERM_FINAL);
    TextDecodeAsync(keyed.data(), OnText, nullptr);
    TextDecodeAsync(TextFormat(2, TEXT_PARAM_CODED1, TextFromId(3), TEXT_PARAM_CODED2, keyed.data(), 0), OnText,
                    nullptr);
    decodes += 2;
    TextUpdate(16);
    // The file is in place: no decode waits, whatever the file holds.
    if (s_calls != decodes)
        __builtin_trap();

    TextDecodeCancel(OnText, nullptr);
    TextReleaseBuffers();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
