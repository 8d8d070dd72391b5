// Stand-in for the post-processing until it is built: the scene is drawn as
// it is rendered.
#include "Engine/Services/PostProc/PostProc.h"

void PostProcInit(u32) {}

void PostProcShutdown() {}
