// Recording fake of the comm client's chat lines and notice texts
// (Ov/Comm/CommMsg.h).
#pragma once

#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Comm/CommMsg.h"

struct FakeCommCli {
    struct Line {
        u32 commType;
        std::u16string codedText;  // up to its end
    };
    std::vector<Line> lines;
    std::vector<Line> sent;  // CommCliSend's lines, the agent in commType's place
};
// CommClearTextCache goes to FakeCalls ("CommClearTextCache").
// CommGetNoticeTextId gives this base plus the notice type, so that a test
// sees which type was asked.
constexpr u32 FAKE_COMM_NOTICE_TEXT_BASE = 900000;
// Reset it with FakeCommCliGet() = {}.
FakeCommCli& FakeCommCliGet();
