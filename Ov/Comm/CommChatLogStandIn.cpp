// Standing in for the chat log and its edit line until they are built: the
// comm client's library carries them so that its callers link; there is no
// log to keep the lines.
#include "Ov/Comm/CommMsg.h"

void ChatLogStart() {}
void ChatLogStop() {}
void ChatLogAdd(const wchar*, u32) {}
void ChatLogHold() {}
void ChatLogRelease() {}
void ChatEditRefresh() {}
void CommClearTextCache() {}
