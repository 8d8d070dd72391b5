// The program's command-line options.
#pragma once

#include "Base/Rtl/Rtl.h"

void ParamStaticInit();
