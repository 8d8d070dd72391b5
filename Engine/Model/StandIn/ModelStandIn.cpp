// Stand-in for the model module until it is built: there are no models to
// cache, detail or free.
#include "Engine/Model/Model.h"

void ModelSetKeepCache(u32) {}

void ModelSuppressImpostors(u32) {}

void ModelSetFullLod(u32) {}

void ModelShutdown() {}

// No models: the file is taken as it is.
u32 ModelExpandFile(u32, u32, const void*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}
