// Start-up of the template file fuzz target: the account client's property
// slot only, without its message tables, which stay registered until exit.
#pragma once

#include "AccountCliContext.h"
#include "Base/Os/OsInit.h"

inline void AccountTemplateFuzzStaticInit() {
    BaseStaticInit();
    AccountCliContextStaticInit();
}
