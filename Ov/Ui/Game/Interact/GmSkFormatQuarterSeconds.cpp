// A time in whole seconds and quarters: "2¾", "¼".
#include <cmath>

#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

// One quarter, one half, three quarters.
constexpr wchar QUARTERS[3] = {0x00BC, 0x00BD, 0x00BE};

}  // namespace

CodedString GmSkFormatQuarterSeconds(float seconds) {
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    const u32 quarters = (u32)std::lround(seconds * 4);
    const u32 whole = quarters / 4;
    CodedString text = whole ? TextFormat(CONST_TEXT_ID_NUMBER, TEXT_PARAM_NUM1, whole, TEXT_PARAM_END)
                             : TextFromId(CONST_TEXT_ID_EMPTY);
    if (const u32 part = quarters % 4) {
        const wchar fraction[2] = {QUARTERS[part - 1], 0};
        text = TextConcat(text, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, fraction, TEXT_PARAM_END));
    }
    return text;
}
