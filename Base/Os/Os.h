// The platform layer: what other modules include.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInit.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsMem.h"
