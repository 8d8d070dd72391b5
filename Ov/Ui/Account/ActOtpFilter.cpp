// The one-time code as it goes into the portal's XML body: letters and
// digits of the basic Latin range only, whatever was typed or pasted.
#include "Ov/Ui/Account/UiAccount.h"

namespace {

bool IsCodeChar(wchar ch) {
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

}  // namespace

u32 ActOtpFilter(const wchar* text, wchar* out, u32 capacity) {
    ASSERT(out && capacity);
    const u32 limit = capacity - 1 < ACT_OTP_CODE_CHARS ? capacity - 1 : ACT_OTP_CODE_CHARS;
    u32 chars = 0;
    for (; text && *text && chars < limit; ++text) {
        if (IsCodeChar(*text))
            out[chars++] = *text;
    }
    out[chars] = 0;
    return chars;
}
