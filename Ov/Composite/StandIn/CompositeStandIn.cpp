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

// A player composite without parts: a bare handle, and a model that the model
// stand-in takes and never draws. Items, slots and the focus change nothing.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"

namespace {
struct BareObject final : CHandleObject {};
HandleRec* NewBare(const char* typeName) {
    return HandleCreate(new BareObject, typeName, 0, nullptr, nullptr);
}
}  // namespace

HCompositePlayer CompositePlayerCreate(u32, u32, u32, const Vec3*, HModel* model, u32) {
    ASSERT(model);
    *model = NewBare("HModel");
    return NewBare("HCompositePlayer");
}

bool CompositePlayerSetAppearance(HCompositePlayer composite, u32, Vec3* anchor) {
    ASSERT(composite);
    if (anchor)
        *anchor = {0, 0, 0};
    return true;
}

void CompositePlayerAddItem(HCompositePlayer composite, u32, u32, u32) {
    ASSERT(composite);
}

void CompositePlayerClearItems(HCompositePlayer composite) {
    ASSERT(composite);
}

void CompositePlayerSetSlot(HCompositePlayer composite, u32, u32, u32) {
    ASSERT(composite);
}

void CompositeSetFocus(HCompositePlayer) {}

void CompositePollPending() {}

u32 CompositeGetKind(u32) {
    return COMPOSITE_KIND_UNKNOWN;
}

bool CompositeIsItem(u32 compositeId) {
    return CompositeGetKind(compositeId) >= COMPOSITE_KIND_FIRST_ITEM;
}

void CompositeGetManifestFiles(u32, const u32*, TGrowArray<u32>*) {}
