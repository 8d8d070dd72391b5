// Stand-in for the model module until it is built: there are no models to
// cache, detail or free.
#include "Engine/Model/Model.h"

void ModelSetKeepCache(u32) {}

void ModelSuppressImpostors(u32) {}

void ModelSetFullLod(u32) {}

void ModelShutdown() {}
