// The clipboard for unit tests (Base/Os/OsInput.h): a provider above every
// other one that holds the text in memory and counts the calls. Install
// registers it (fresh); Remove takes it out again.
#pragma once

#include <string>

#include "Base/Os/OsInput.h"

struct FakeClipboard {
    std::u16string text;
    u32 gets = 0;
    u32 sets = 0;
};

FakeClipboard* FakeClipboardInstall();
void FakeClipboardRemove();
