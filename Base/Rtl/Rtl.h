// The base runtime library: what other modules include.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTypes.h"
