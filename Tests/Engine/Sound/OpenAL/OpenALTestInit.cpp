/*
 * Starts the base module, then forces ALSOFT_DRIVERS to null, replacing a value already set.
 */
#include "OpenALTestInit.h"

#include <cstdlib>

#include "Base/Os/OsInit.h"

void OpenALTestStaticInit() {
    BaseStaticInit();
    setenv("ALSOFT_DRIVERS", "null", 1);
}
