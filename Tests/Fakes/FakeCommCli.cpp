#include "Fakes/FakeCommCli.h"

FakeCommCli& FakeCommCliGet() {
    static FakeCommCli s_comm;
    return s_comm;
}

void CommCliDisplayCodedText(u32 commType, const wchar* codedText) {
    FakeCommCliGet().lines.push_back({commType, codedText ? codedText : u""});
}

u32 CommGetNoticeTextId(u32 type) {
    return FAKE_COMM_NOTICE_TEXT_BASE + type;
}

void ChatLogStart() {
    FakeCalls().push_back("ChatLogStart");
}
void ChatLogStop() {
    FakeCalls().push_back("ChatLogStop");
}
void ChatLogAdd(const wchar* codedText, u32 channel) {
    FakeCommCliGet().chatLog.push_back({channel, codedText ? codedText : u""});
}
void ChatLogHold() {
    FakeCalls().push_back("ChatLogHold");
}
void ChatLogRelease() {
    FakeCalls().push_back("ChatLogRelease");
}
void ChatEditRefresh() {
    FakeCalls().push_back("ChatEditRefresh");
}
void CommClearTextCache() {
    FakeCalls().push_back("CommClearTextCache");
}
