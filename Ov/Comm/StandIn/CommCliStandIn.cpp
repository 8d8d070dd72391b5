// Stand-in for the comm client's chat lines until that client is built:
// there is no chat window to show them.
#include "Ov/Comm/CommMsg.h"

void CommCliDisplayCodedText(u32, const wchar*) {}
void ChatLogStart() {}
void ChatLogStop() {}
void ChatLogAdd(const wchar*, u32) {}
void ChatLogHold() {}
void ChatLogRelease() {}
void ChatEditRefresh() {}
void CommClearTextCache() {}
