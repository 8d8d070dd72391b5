#include "Base/Os/OsInput.h"

// There is no media shell to return to here.
void OsShellLaunchMediaCenter() {}
