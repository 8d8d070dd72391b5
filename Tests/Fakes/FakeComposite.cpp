// Recording fake of the composite models (Ov/Composite/Composite.h): every
// call goes to FakeCalls ("CompositeStartup", "CompositeReleaseAll", ...).
#include "Fakes/FakeCalls.h"
#include "Ov/Composite/Composite.h"

void CompositeStartup() {
    FakeCalls().push_back("CompositeStartup");
}

void CompositeShutdown() {
    FakeCalls().push_back("CompositeShutdown");
}

void CompositeReleaseAll() {
    FakeCalls().push_back("CompositeReleaseAll");
}

// Icon textures: a bare handle each ("CompositeCreateItemIcon 7", ...), so a
// test sees what was painted and, through FakeCompositeLiveIcons, what is
// still held.
#include <string>
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeComposite.h"

namespace {
u32 s_liveIcons = 0;
struct FakeIcon final : CHandleObject {
    FakeIcon() { ++s_liveIcons; }
    ~FakeIcon() override { --s_liveIcons; }
};
HandleRec* NewIcon(std::string call) {
    FakeCalls().push_back(std::move(call));
    return HandleCreate(new FakeIcon, "HGrTexture", 0, nullptr, nullptr);
}
}  // namespace

u32 FakeCompositeLiveIcons() {
    return s_liveIcons;
}

HandleRec* CompositeCreateItemIcon(u32 itemId) {
    return NewIcon("CompositeCreateItemIcon " + std::to_string(itemId));
}

HandleRec* CompositeCreatePvpItemIcon(u32 pvpIndex, u32 second) {
    return NewIcon("CompositeCreatePvpItemIcon " + std::to_string(pvpIndex) + " " + std::to_string(second));
}

HandleRec* CompositeCreateUnlockIcon(u32 unlockIndex) {
    return NewIcon("CompositeCreateUnlockIcon " + std::to_string(unlockIndex));
}
