// Stand-in for the composite models until they are built.
#include "Ov/Composite/Composite.h"

void CompositeStartup() {}

void CompositeShutdown() {}

void CompositeReleaseAll() {}

// No composites are painted yet: windows show no icon.
HandleRec* CompositeCreateItemIcon(u32) {
    return nullptr;
}
HandleRec* CompositeCreatePvpItemIcon(u32, u32) {
    return nullptr;
}
HandleRec* CompositeCreateUnlockIcon(u32) {
    return nullptr;
}
