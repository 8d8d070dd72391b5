// Recording fake of the chat log and edit line (Ov/Chat/Chat.h) as the UI
// shell drives them: the lines go to FakeChatGet().lines, the other calls to
// FakeCalls ("ChatInit", "ChatShutdown", "ChatWhispersSetReady",
// "ChatWhispersSetNotReady", "ChatEditRebuildNameSet").
#pragma once

#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Chat/Chat.h"

struct FakeChat {
    struct Line {
        u32 commType;
        std::u16string codedText;  // up to its end
    };
    std::vector<Line> lines;  // ChatLogAdd's
    std::u16string lastWhisper;  // ChatEditGetLastWhisperName; empty answers null
};
// Reset it with FakeChatGet() = {}.
FakeChat& FakeChatGet();
