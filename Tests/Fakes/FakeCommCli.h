// Recording fake of the comm client's chat lines (Ov/Comm/CommMsg.h).
#pragma once

#include <string>
#include <vector>

#include "Ov/Comm/CommMsg.h"

struct FakeCommCli {
    struct Line {
        u32 commType;
        std::u16string codedText;  // up to its end
    };
    std::vector<Line> lines;
};
// Reset it with FakeCommCliGet() = {}.
FakeCommCli& FakeCommCliGet();
