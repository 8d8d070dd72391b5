#include "Fakes/FakeCommCli.h"

FakeCommCli& FakeCommCliGet() {
    static FakeCommCli s_comm;
    return s_comm;
}

void CommCliDisplayCodedText(u32 commType, const wchar* codedText) {
    FakeCommCliGet().lines.push_back({commType, codedText ? codedText : u""});
}

void CommCliSend(const wchar* text, u32 agentId) {
    FakeCommCliGet().sent.push_back({agentId, text ? text : u""});
}

u32 CommGetNoticeTextId(u32 type) {
    return FAKE_COMM_NOTICE_TEXT_BASE + type;
}

void CommClearTextCache() {
    FakeCalls().push_back("CommClearTextCache");
}

// The fake keeps the lines as they come, names unresolved.
void CommCliSetPlayerNameProc(CommPlayerNameProc) {}

// The fake takes no chat lines from the server: its messages stay unregistered.
void CommMsgStaticInit() {}
