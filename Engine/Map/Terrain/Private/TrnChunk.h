// The chunk records and the chunk table.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct TrnChunkMgr {};
