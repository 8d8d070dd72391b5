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

// --- player composites ---
#include "Base/Os/OsErr.h"
#include "Fakes/FakeModel.h"

namespace {

constexpr u32 KEY_PLAYER = HANDLE_KEY('c', 'p', 'p', 'l');
u32 s_livePlayers = 0;
HCompositePlayer s_focus = nullptr;

struct FakePlayer final : CHandleObject {
    FakePlayer() : serial(FakeCompositeGet().nextSerial++) { ++s_livePlayers; }
    ~FakePlayer() override { --s_livePlayers; }
    u32 serial;
};

FakePlayer* PlayerOf(HCompositePlayer composite) {
    ASSERT(composite);
    auto* player = dynamic_cast<FakePlayer*>(HandleGetObject(composite, KEY_PLAYER));
    ASSERT(player);
    return player;
}

std::string Tag(HCompositePlayer composite) {
    return "#" + std::to_string(PlayerOf(composite)->serial);
}

}  // namespace

FakeComposite& FakeCompositeGet() {
    static FakeComposite s_composite;
    return s_composite;
}

u32 FakeCompositeLivePlayers() {
    return s_livePlayers;
}

HCompositePlayer FakeCompositeFocus() {
    return s_focus;
}

HCompositePlayer CompositePlayerCreate(u32 kind, u32, u32 appearance, const Vec3* position, HModel* model, u32) {
    ASSERT(model);
    *model = nullptr;
    if (FakeCompositeGet().failCreate) {
        FakeCalls().push_back("CompositePlayerCreate failed");
        return nullptr;
    }
    HCompositePlayer composite = HandleCreate(new FakePlayer, "HCompositePlayer", KEY_PLAYER, nullptr, nullptr);
    FakeCalls().push_back("CompositePlayerCreate " + Tag(composite) + " " + std::to_string(kind) + " " +
                          std::to_string(appearance));
    *model = FakeModelCreateBare();
    if (position) {
        const Vec3 forward{0, 1, 0};
        ModelSetPositionForward(*model, position, &forward);
    }
    return composite;
}

// Monster composites hold a model of the model fake; the view takes its own
// handle on it.
namespace {
constexpr u32 KEY_MONSTER = HANDLE_KEY('c', 'p', 'm', 'o');
u32 s_liveMonsters = 0;
struct FakeMonster final : CHandleObject {
    FakeMonster() { ++s_liveMonsters; }
    ~FakeMonster() override {
        --s_liveMonsters;
        HandleClose(model);
    }
    HModel model = nullptr;
};
}  // namespace

u32 FakeCompositeLiveMonsters() {
    return s_liveMonsters;
}

HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = 1.0f;
    if (FakeCompositeGet().failCreate) {
        FakeCalls().push_back("CompositeCreateMonster failed");
        return nullptr;
    }
    FakeCalls().push_back("CompositeCreateMonster " + std::to_string(agent) + " " + std::to_string(classId));
    auto* monster = new FakeMonster;
    monster->model = FakeModelCreateBare();
    if (position) {
        const Vec3 forward{0, 1, 0};
        ModelSetPositionForward(monster->model, position, &forward);
    }
    if (model)
        *model = HandleDuplicate(monster->model);
    return HandleCreate(monster, "HComposite", KEY_MONSTER, nullptr, nullptr);
}

bool CompositePlayerSetAppearance(HCompositePlayer composite, u32 appearance, Vec3* anchor) {
    FakeCalls().push_back("CompositePlayerSetAppearance " + Tag(composite) + " " + std::to_string(appearance));
    if (anchor)
        *anchor = FakeCompositeGet().anchor ? FakeCompositeGet().anchor(appearance) : Vec3{0, 0, 0};
    return FakeCompositeGet().inPlace;
}

void CompositePlayerAddItem(HCompositePlayer composite, u32 itemId, u32 color, u32 second) {
    FakeCalls().push_back("CompositePlayerAddItem " + Tag(composite) + " " + std::to_string(itemId) + " " +
                          std::to_string(color) + " " + std::to_string(second));
}

void CompositePlayerClearItems(HCompositePlayer composite) {
    FakeCalls().push_back("CompositePlayerClearItems " + Tag(composite));
}

void CompositePlayerSetSlot(HCompositePlayer composite, u32 slot, u32 itemId, u32 color) {
    FakeCalls().push_back("CompositePlayerSetSlot " + Tag(composite) + " " + std::to_string(slot) + " " +
                          std::to_string(itemId) + " " + std::to_string(color));
}

void CompositeSetFocus(HCompositePlayer composite) {
    s_focus = composite;
    FakeCalls().push_back("CompositeSetFocus " + (composite ? Tag(composite) : std::string("none")));
}

void CompositeGetChoiceCount(u32 kind, u32, u32, u32* count) {
    const auto found = FakeCompositeGet().choiceCounts.find(kind);
    *count = found == FakeCompositeGet().choiceCounts.end() ? FakeCompositeGet().choiceCount : found->second;
}

void CompositeRefreshItem(u32 itemId) {
    FakeCalls().push_back("CompositeRefreshItem " + std::to_string(itemId));
}

void CompositePollPending() {
    FakeCalls().push_back("CompositePollPending");
}

u32 CompositeGetKind(u32 compositeId) {
    const auto found = FakeCompositeGet().kinds.find(compositeId);
    return compositeId && found != FakeCompositeGet().kinds.end() ? found->second : COMPOSITE_KIND_UNKNOWN;
}

bool CompositeIsItem(u32 compositeId) {
    return CompositeGetKind(compositeId) >= COMPOSITE_KIND_FIRST_ITEM;
}

u32 CompositeGetSummary(HCompositePlayer, CompositeSummary* out) {
    ASSERT(out);
    *out = FakeCompositeGet().summaryFound ? FakeCompositeGet().summary : CompositeSummary{};
    return FakeCompositeGet().summaryFound ? 1 : 0;
}

void CompositeGetManifestFiles(u32 count, const u32* compositeIds, TGrowArray<u32>* fileIds) {
    ASSERT(fileIds);
    for (u32 i = 0; i < count; ++i) {
        const auto found = FakeCompositeGet().missingFiles.find(compositeIds[i]);
        if (found == FakeCompositeGet().missingFiles.end())
            continue;
        for (u32 id : found->second)
            fileIds->Add(id);
    }
}

u32 CpsGetCompositeFileId(u32 fileId) {
    const auto found = FakeCompositeGet().compositeFileIds.find(fileId);
    return found == FakeCompositeGet().compositeFileIds.end() ? 0 : found->second;
}

// --- capes ---
#include "Engine/Gr/Gr.h"
#include "Ov/Guild/Cli/GuildCli.h"

HandleRec* CpsCreateCapeTexture(u32 resolution) {
    FakeCalls().push_back("CpsCreateCapeTexture " + std::to_string(resolution));
    const u32 dims[2] = {64u << resolution, 128u << resolution};
    return GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS);
}

void CpsRenderCape(HandleRec* texture, u32 resolution, u32 firstWord, const GuildCape* cape) {
    ASSERT(texture);
    FakeCalls().push_back("CpsRenderCape " + std::to_string(resolution) + " " + std::to_string(firstWord) + " " +
                          (cape ? std::to_string(cape->values[0]) : std::string("default")));
}
