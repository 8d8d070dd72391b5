// The game network client: connections to the auth and game servers.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Makes host the authentication server (replacing the built-in endpoint);
// called at start-up before any connection.
void NetGameClientSetAuthServer(const wchar* host);
