/*
 * Keeps added chat lines and the last whisper name in one static record, while the other calls
 * just log their names.
 */
#include "Fakes/FakeChat.h"

FakeChat& FakeChatGet() {
    static FakeChat s_chat;
    return s_chat;
}

void ChatInit() {
    FakeCalls().push_back("ChatInit");
}
void ChatShutdown() {
    FakeCalls().push_back("ChatShutdown");
}
void ChatLogAdd(const wchar* codedText, u32 commType) {
    FakeChatGet().lines.push_back({commType, codedText ? codedText : u""});
}
void ChatWhispersSetReady() {
    FakeCalls().push_back("ChatWhispersSetReady");
}
void ChatWhispersSetNotReady() {
    FakeCalls().push_back("ChatWhispersSetNotReady");
}
void ChatEditRebuildNameSet() {
    FakeCalls().push_back("ChatEditRebuildNameSet");
}

const wchar* ChatEditGetLastWhisperName() {
    const std::u16string& name = FakeChatGet().lastWhisper;
    // The pointer aims into the record, so it holds only until lastWhisper changes or the record
    // is reset.
    return name.empty() ? nullptr : (const wchar*)name.c_str();
}
