// Localised text as the engine modules use it: coded strings decode into the
// display text of the current language, asynchronously.
#pragma once

#include "Base/Rtl/Rtl.h"

// Receives the decoded text, which is valid only during the call.
using TextDecodeFunc = void (*)(void* param, const wchar* text);

// Queues the decoding of a coded string; resultFunc runs later on this thread.
void TextDecodeAsync(const wchar* codedString, TextDecodeFunc resultFunc, void* param);
// Withdraws every pending decoding with that function and param.
void TextDecodeCancel(TextDecodeFunc resultFunc, void* param);
