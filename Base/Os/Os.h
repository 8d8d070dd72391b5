// The platform layer: what other modules include.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsInput.h"
#include "Base/Os/OsInstall.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPatch.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Os/OsShell.h"
#include "Base/Os/OsSocket.h"
#include "Base/Os/OsSys.h"
