// Character classes of UTF-16 code units for names and text input.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : unsigned {
    CHAR_CLASS_RANGES = 17,
    CHAR_CLASS_IDEOGRAPH_FIRST = 0x4E00,
    CHAR_CLASS_IDEOGRAPH_LAST = 0x9FA5,
};

// Flags of CharClassIdeographFlags: exactly one of 0x80 and 0x40, plus any of
// the lower bits; the name rules give them their meaning.
enum : u8 {
    IDEOGRAPH_FLAG_GB2312 = 0x40,
    IDEOGRAPH_FLAG_NOT_GB2312 = 0x80,
};

// The index of the supported range that holds ch, or -1.
int CharClassRangeIndex(wchar ch);
bool CharClassIsLetter(wchar ch);
// ASCII letters only.
wchar CharClassToLower(wchar ch);
wchar CharClassToUpper(wchar ch);
// 0 outside U+4E00 to U+9FA5.
u8 CharClassIdeographFlags(wchar ch);
