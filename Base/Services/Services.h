// Base services: token tables, chunk files, bit streams and Base64, scratch
// spaces, id caches and string lists, character classes, upgrade chains and
// colours, and profile text files.
#pragma once

#include "Base/Services/SvcBase64.h"
#include "Base/Services/SvcBitIo.h"
#include "Base/Services/SvcCharClass.h"
#include "Base/Services/SvcColor.h"
#include "Base/Services/SvcDnsName.h"
#include "Base/Services/SvcIdCache.h"
#include "Base/Services/SvcProfile.h"
#include "Base/Services/SvcRiff.h"
#include "Base/Services/SvcSpace.h"
#include "Base/Services/SvcStrList.h"
#include "Base/Services/SvcTokenTable.h"
#include "Base/Services/SvcUpgrade.h"
#include "Base/Services/SvcUrl.h"
