// Stand-in for the text engine until it is built: there are no string files
// to decode from, so a decoding never completes and cancelling has nothing to do.
#include "Engine/Text/Text.h"

void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void*) {
    ASSERTMSG(codedString, "codedString");
    ASSERTMSG(resultFunc, "resultFunc");
}

void TextDecodeCancel(TextDecodeFunc, void*) {}
