// A time in whole seconds and quarters: "2¾", "¼".
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

// No quarter, one quarter, one half, three quarters.
constexpr wchar QUARTERS[4] = {0, 0x00BC, 0x00BD, 0x00BE};
// Larger times are held (an endless recharge): shown as this many seconds.
constexpr double LONGEST_SECONDS = 4294967295.0;

}  // namespace

CodedString GmSkFormatQuarterSeconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmSk: a time of %g seconds shows as none", (double)seconds);
        return TextFromId(CONST_TEXT_ID_EMPTY);
    }
    if (seconds == 0)
        return TextFromId(CONST_TEXT_ID_EMPTY);
    // Any time above 0 shows at least a quarter.
    u64 quarters = (u64)std::llround(std::fmin((double)seconds, LONGEST_SECONDS) * 4);
    if (!quarters)
        quarters = 1;
    const u32 whole = (u32)(quarters / 4);
    CodedString text = whole ? TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, whole, TEXT_PARAM_END)
                             : TextFromId(CONST_TEXT_ID_EMPTY);
    if (const wchar part = QUARTERS[quarters % 4]) {
        const wchar fraction[2] = {part, 0};
        text = TextConcat(text, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, fraction, TEXT_PARAM_END));
    }
    return text;
}
