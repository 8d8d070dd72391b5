// The one-time code typed or pasted into the login's second step: whatever
// the units, what goes to the portal is the input's basic Latin letters and
// digits in order, cut at the limit, terminated, never past the buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Ui/Account/UiAccount.h"

namespace {

bool IsCodeChar(wchar ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size)
        return 0;
    // The first byte sizes the output buffer (1 to 32 units), the rest are
    // little-endian units of the typed text.
    const u32 capacity = data[0] % 32 + 1;
    std::vector<wchar> text((size - 1) / 2 + 1);
    for (size_t i = 0; i + 1 < text.size(); ++i)
        text[i] = (wchar)(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    text.back() = 0;

    std::vector<wchar> out(capacity, 0xFFFF);
    const u32 chars = ActOtpFilter(text.data(), out.data(), capacity);
    if (chars >= capacity || chars > ACT_OTP_CODE_CHARS || out[chars] != 0)
        __builtin_trap();
    // The kept units are the text's code characters, in order.
    u32 kept = 0;
    for (size_t i = 0; text[i] && kept < chars; ++i) {
        if (!IsCodeChar(text[i]))
            continue;
        if (out[kept] != text[i])
            __builtin_trap();
        ++kept;
    }
    if (kept != chars)
        __builtin_trap();
    return 0;
}
