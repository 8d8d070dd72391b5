// Weak defaults of the portal web gate's start and end, until its own code
// is in the tree: the gate is then simply not set up.
#include "GcPortalWeb.h"

__attribute__((weak)) void GcPortalWebInitialize(const wchar*) {}
__attribute__((weak)) void GcPortalWebShutdown() {}
