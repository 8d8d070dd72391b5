// Process services: the application data folder.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Only while the folder is still unset: keeps path (260 characters) and
// creates it with its parents. Start-up passes the per-user data folder.
void OsSetAppDataDir(const wchar* path);
