// Parsers of outside text in the string module: GUID and hex text, numbers,
// UTF-8 decoding, text file bytes and tokens. Each must stay within its buffers on any input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Byte view, terminated as text from a file or the wire would be after reading.
    std::vector<char> text(data, data + size);
    text.push_back(0);

    GUID guid;
    GuidFromStringA(&guid, text.data());

    const char* cursor = text.data();
    u8 bytes[20];
    if (StrHexToBytesA(&cursor, sizeof(bytes), bytes, "- ")) {
        if (cursor < text.data() || cursor > text.data() + size)
            __builtin_trap();
    }

    const char* end = nullptr;
    StrToIntA(text.data(), &end, 0);
    StrToUnsignedA(text.data(), &end, 16);
    StrToInt64A(text.data(), &end, 10);

    // UTF-8: bounded by the byte count (unterminated) and by the output size.
    wchar wide[64];
    StrFromUtf8N(wide, reinterpret_cast<const char*>(data), arrsize(wide), (unsigned)size);
    std::vector<wchar> all(size + 1);
    const unsigned units = StrFromUtf8(all.data(), text.data(), (unsigned)all.size());
    if (units >= all.size() || all[units] != 0)
        __builtin_trap();

    // Typed text decodes whole code points, reading no byte past the count.
    const char* src = reinterpret_cast<const char*>(data);
    std::size_t limit = size;
    u32 code;
    while (StrUtf8DecodeChar(&src, &limit, &code, true)) {
        if (code > 0x10FFFF || src > reinterpret_cast<const char*>(data) + size)
            __builtin_trap();
    }

    // A file's bytes as wide text: the mark first, terminated, one unit a byte at most.
    unsigned chars = 0;
    wchar* fileText = StrTextToWide(data, (unsigned)size, &chars);
    if (fileText[0] != UNICODE_BOM || fileText[chars] != 0 || chars > size + 1)
        __builtin_trap();
    MemFree(fileText);

    // Re-encoding the decoded text fits in three bytes a unit.
    std::vector<char> utf8(3 * (size_t)units + 1);
    if (StrToUtf8(utf8.data(), all.data(), (unsigned)utf8.size()) + 1 != StrUtf8Bytes(all.data()))
        __builtin_trap();

    const wchar* wcursor = all.data();
    StrToFloat(wcursor, &wcursor);
    wcursor = all.data();
    wchar token[16];
    while (StrToken(&wcursor, token, arrsize(token), u" \"\t\r\n")) {
    }
    wcursor = all.data();
    for (;;) {
        TGrowArray<wchar> builder;
        if (!StrTokenArray(&wcursor, &builder, u" \"\t\r\n,"))
            break;
    }
    return 0;
}
