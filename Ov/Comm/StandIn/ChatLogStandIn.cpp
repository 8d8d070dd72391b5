// Stand-in of the chat log and its edit line until they are built: no log
// keeps the lines.
#include "Ov/Comm/CommMsg.h"

void ChatLogStart() {}
void ChatLogStop() {}
void ChatLogAdd(const wchar*, u32) {}
void ChatLogHold() {}
void ChatLogRelease() {}
void ChatEditRefresh() {}
void CommClearTextCache() {}
