// Stand-in for the person notifications until they are built: nobody is
// told when a friend or a guild member comes or goes.
#include "Ov/Ui/Game/Controls/GmInteractCore.h"

void PersonNotifyFriend(u32, const wchar*, const wchar*) {}

void PersonNotifyGuildMember(u32, const wchar*, const wchar*) {}
