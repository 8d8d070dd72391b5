// Recording fake of the composite models (Ov/Composite/Composite.h): every
// call goes to FakeCalls ("CompositeDataLoad", "CompositeDestroy", ...).
#include "Fakes/FakeCalls.h"
#include "Ov/Composite/Composite.h"

void CompositeDataLoad() {
    FakeCalls().push_back("CompositeDataLoad");
}

void CompositeDestroy() {
    FakeCalls().push_back("CompositeDestroy");
}

// Icon textures: a bare handle each ("CompositeLoadItemUiTexture 7", ...), so
// a test sees what was painted and, through FakeCompositeLiveIcons, what is
// still held.
#include <string>
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeComposite.h"

namespace {
// Follows FakeIcon's constructor and destructor, so it counts icon objects that still exist, not
// the calls made.
u32 s_liveIcons = 0;
struct FakeIcon final : CHandleObject {
    FakeIcon() { ++s_liveIcons; }
    ~FakeIcon() override { --s_liveIcons; }
};
// Logs the call, then wraps a new FakeIcon in a handle. Nothing here deletes the object, so its
// lifetime is the handle's.
HandleRec* NewIcon(std::string call) {
    FakeCalls().push_back(std::move(call));
    return HandleCreate(new FakeIcon, "HGrTexture", 0, nullptr, nullptr);
}
// Puts a space before each number, so the result can follow a call name directly: {7, 2} gives " 7
// 2".
std::string Words(std::initializer_list<u32> words) {
    std::string text;
    for (u32 word : words)
        text += " " + std::to_string(word);
    return text;
}
}  // namespace

u32 FakeCompositeLiveIcons() {
    return s_liveIcons;
}

HGrTexture CompositeLoadItemUiTexture(u32 itemId) {
    return NewIcon("CompositeLoadItemUiTexture" + Words({itemId}));
}

HGrTexture CompositeLoadUiTexture(u32 fileId, u32 itemFlags) {
    return NewIcon("CompositeLoadUiTexture" + Words({fileId, itemFlags}));
}

HGrTexture CompositeLoadUiTextureDyed(u32 fileId, u32 itemFlags, u32 dyeWord, u32 dyeByte) {
    return NewIcon("CompositeLoadUiTextureDyed" + Words({fileId, itemFlags, dyeWord, dyeByte}));
}

HGrTexture CompositeLoadUiTextureById(u32 fileId) {
    return NewIcon("CompositeLoadUiTextureById" + Words({fileId}));
}

HGrTexture CompositeCreatePvpItemIcon(u32 pvpIndex, u32 second) {
    return NewIcon("CompositeCreatePvpItemIcon" + Words({pvpIndex, second}));
}

HGrTexture CompositeCreateUnlockIcon(u32 unlockIndex) {
    return NewIcon("CompositeCreateUnlockIcon" + Words({unlockIndex}));
}

// --- composites ---
#include "Base/Os/OsErr.h"
#include "Fakes/FakeModel.h"
#include "Ov/Guild/Cli/GuildCli.h"

namespace {

constexpr u32 KEY_COMPOSITE = HANDLE_KEY('c', 'o', 'm', 'p');
// These counters and the focus live outside FakeComposite: assigning a fresh FakeComposite
// restarts the serials but leaves them as they are.
u32 s_livePlayers = 0;
u32 s_liveMonsters = 0;
HCompositePlayer s_focus = nullptr;

// Every kind holds a model of the model fake and its slots' items.
struct FakeObject final : CHandleObject {
    // The serial is taken when the object is built, so a failed creation uses none up: after
    // composite 1 and a failure, the next one is 2.
    explicit FakeObject(bool isPlayer) : serial(FakeCompositeGet().nextSerial++), player(isPlayer) {
        ++(player ? s_livePlayers : s_liveMonsters);
    }
    // Closes the composite's own model reference. Those given out by Create and CompositeGetModel
    // are duplicates, which their holders close themselves.
    ~FakeObject() override {
        --(player ? s_livePlayers : s_liveMonsters);
        HandleClose(model);
    }
    u32 serial;
    bool player;
    HModel model = nullptr;
    u32 slots[COMPOSITE_EQUIP_SLOTS] = {};
};

// Resolves a handle to its object and asserts on null or on an object of another type. Some
// callers use it for these checks alone and drop the result.
FakeObject* ObjectOf(HComposite composite) {
    ASSERTMSG(composite, "composite");
    auto* object = dynamic_cast<FakeObject*>(HandleGetObject(composite, KEY_COMPOSITE));
    ASSERT(object);
    return object;
}

// Goes through ObjectOf, so tagging a null composite asserts. Callers that accept null have to
// test for it first.
std::string Tag(HComposite composite) {
    return " #" + std::to_string(ObjectOf(composite)->serial);
}

// Does the work of the three composite creators. The outputs are set before the failure check, so
// a failed creation still leaves a null model and a written scale.
HComposite Create(bool player, const Vec3* position, HModel* model, float* scale, float scaleValue) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = scaleValue;
    if (FakeCompositeGet().failCreate)
        return nullptr;
    auto* object = new FakeObject(player);
    object->model = FakeModelCreateBare();
    if (position) {
        // A given position comes with a fixed forward along +y. Without a position the model stays
        // as FakeModelCreateBare made it.
        const Vec3 forward{0, 1, 0};
        ModelSetPositionForward(object->model, position, &forward);
    }
    // The caller gets a reference of its own, to be closed apart from the composite's.
    if (model)
        *model = HandleDuplicate(object->model);
    // The type name follows the kind, but the key is shared, so ObjectOf can open players and the
    // others alike.
    return HandleCreate(object, player ? "HCompositePlayer" : "HComposite", KEY_COMPOSITE, nullptr, nullptr);
}

float ScaleOf(u32 appearance) {
    return FakeCompositeGet().scaleOf ? FakeCompositeGet().scaleOf(appearance) : 1.0f;
}

// Player calls with a null composite go to the controlled player's.
HCompositePlayer OrFocus(HCompositePlayer composite) {
    return composite ? composite : s_focus;
}

}  // namespace

FakeComposite& FakeCompositeGet() {
    static FakeComposite s_composite;
    return s_composite;
}

u32 FakeCompositeLivePlayers() {
    return s_livePlayers;
}

u32 FakeCompositeLiveMonsters() {
    return s_liveMonsters;
}

HCompositePlayer FakeCompositeFocus() {
    return s_focus;
}

u32 FakeCompositeSerial(HComposite composite) {
    return composite ? ObjectOf(composite)->serial : 0;
}

HCompositePlayer CompositeCreatePlayer(u32 flags, u32, u32 appearance, const Vec3* position, HModel* model,
                                       float* scale) {
    HCompositePlayer composite = Create(true, position, model, scale, ScaleOf(appearance));
    // A tag needs an existing object, so a failure gets a line of its own without serial or
    // arguments.
    FakeCalls().push_back(composite ? "CompositeCreatePlayer" + Tag(composite) + Words({flags, appearance})
                                    : std::string("CompositeCreatePlayer failed"));
    return composite;
}

HComposite CompositeCreateMonster(u32 agent, u32 classId, const Vec3* position, HModel* model, float* scale) {
    const auto found = FakeCompositeGet().monsterScales.find(classId);
    const float value = found == FakeCompositeGet().monsterScales.end() ? 1.0f : found->second;
    HComposite composite = Create(false, position, model, scale, value);
    // This line carries no serial, although the monster takes one from the shared counter: after a
    // monster made first, the next player logs as #2.
    FakeCalls().push_back(composite ? "CompositeCreateMonster" + Words({agent, classId})
                                    : std::string("CompositeCreateMonster failed"));
    return composite;
}

HComposite CompositeCreateFromFile(u32 modelFileId, u32 geometryId, const Vec3* position, HModel* model,
                                   float* scale) {
    // Created as a non-player, so it counts among the live monsters.
    HComposite composite = Create(false, position, model, scale, 1.0f);
    FakeCalls().push_back(composite ? "CompositeCreateFromFile" + Tag(composite) + Words({modelFileId, geometryId})
                                    : std::string("CompositeCreateFromFile failed"));
    return composite;
}

void CompositeSetSlotItem(HComposite composite, u32 slot, u32 itemId, u32 dyeWord) {
    // The slot is checked before it indexes the object's fixed array.
    ASSERTMSG(slot < COMPOSITE_EQUIP_SLOTS, "slot < arrsize(m_slotItemId)");
    ObjectOf(composite)->slots[slot] = itemId;
    FakeCalls().push_back("CompositeSetSlotItem" + Tag(composite) + Words({slot, itemId, dyeWord}));
}

u32 CompositeGetSlotItem(HComposite composite, u32 slot) {
    ASSERTMSG(slot < COMPOSITE_EQUIP_SLOTS, "slot < arrsize(m_slotItemId)");
    return ObjectOf(composite)->slots[slot];
}

HModel CompositeGetSlotLinkModel(HComposite composite, u32 slot, u32) {
    // Called for its asserts alone, since the answer depends on the slot and not on the composite.
    ObjectOf(composite);
    const auto found = FakeCompositeGet().linkedSlots.find(slot);
    // Each hit makes a new model for the caller to close. A slot mapped to false answers null,
    // like one without an entry.
    return found != FakeCompositeGet().linkedSlots.end() && found->second ? FakeModelCreateBare() : nullptr;
}

u32 CompositeGetSlotClassFlags(HComposite composite, u32 slot) {
    ObjectOf(composite);
    const auto found = FakeCompositeGet().slotClassFlags.find(slot);
    return found == FakeCompositeGet().slotClassFlags.end() ? 0 : found->second;
}

HModel CompositeGetModel(HComposite composite) {
    // A new reference for the caller to close; the composite keeps its own.
    return HandleDuplicate(ObjectOf(composite)->model);
}

HModel CompositeCreateItemModel(u32 itemId, const Vec3*) {
    FakeCalls().push_back("CompositeCreateItemModel" + Words({itemId}));
    return FakeModelCreateBare();
}

u32 CompositeSetAppearance(HCompositePlayer composite, u32 appearance, float* scale) {
    composite = OrFocus(composite);
    // Null stands for the controlled player, but having neither asserts here, whereas
    // CompositeSetItem and CompositeClearItems then return without a log line.
    ASSERTMSG(composite, "composite || s_controlledPlayer");
    FakeCalls().push_back("CompositeSetAppearance" + Tag(composite) + Words({appearance}));
    // Without scaleOf the scale is left as it was: no height is known.
    if (scale && FakeCompositeGet().scaleOf)
        *scale = ScaleOf(appearance);
    // The answer is scripted and the object itself is not changed: the appearance shows up in the
    // log line only.
    return FakeCompositeGet().inPlace ? 1 : 0;
}

u32 CompositeSetItem(HCompositePlayer composite, u32 compositeItemId, u32 dyeWord, u32 dyeByte) {
    composite = OrFocus(composite);
    if (!composite)
        return 0;
    FakeCalls().push_back("CompositeSetItem" + Tag(composite) + Words({compositeItemId, dyeWord, dyeByte}));
    // Answers 1 for any item id once there is a composite. The item is logged but not stored, so
    // CompositeGetSlotItem does not see it.
    return 1;
}

void CompositeClearItems(HCompositePlayer composite) {
    composite = OrFocus(composite);
    if (composite)
        FakeCalls().push_back("CompositeClearItems" + Tag(composite));
}

void CompositeSetVisibility(HCompositePlayer composite, u32 baseSet, u32 baseClear, u32 itemSet, u32 itemClear) {
    // There is no fallback to the controlled player here: a null composite asserts in Tag.
    FakeCalls().push_back("CompositeSetVisibility" + Tag(composite) + Words({baseSet, baseClear, itemSet, itemClear}));
}

void CompositeSetTeamColor(HCompositePlayer composite, u32 teamColorId) {
    ASSERTMSG(teamColorId, "teamColorId");
    FakeCalls().push_back("CompositeSetTeamColor" + Tag(composite) + Words({teamColorId}));
}

void CompositeSetEmblem(HCompositePlayer composite, u32 teamColorId, const GuildCape* tabard) {
    // Of the tabard just the first value is logged, so a test tells tabards apart by that value.
    FakeCalls().push_back("CompositeSetEmblem" + Tag(composite) + Words({teamColorId}) +
                          (tabard ? Words({tabard->values[0]}) : std::string(" none")));
}

void CompositeClearEmblem(HCompositePlayer composite) {
    FakeCalls().push_back("CompositeClearEmblem" + Tag(composite));
}

void CompositeAttachAgentParts(HComposite composite, u32 agent) {
    ASSERTMSG(agent, "agentId");
    FakeCalls().push_back("CompositeAttachAgentParts" + Tag(composite) + Words({agent}));
}

void CompositeSetControlledPlayer(HCompositePlayer composite) {
    // The focus is a plain copy of the handle, not a duplicate, so it does not keep the composite
    // open. Set another one or null before closing it, or a later call with a null composite
    // reaches a closed handle.
    s_focus = composite;
    FakeCalls().push_back("CompositeSetControlledPlayer" + (composite ? Tag(composite) : std::string(" none")));
}

const u16* CompositeDataLookup(u32 type, u32, u32, u32* count) {
    const auto found = FakeCompositeGet().choiceCounts.find(type);
    *count = found == FakeCompositeGet().choiceCounts.end() ? FakeCompositeGet().choiceCount : found->second;
    // Only the count is scripted. The list is null even when the count is not 0, so callers must
    // not read through it.
    return nullptr;
}

void CompositeRefreshItem(u32 itemId) {
    FakeCalls().push_back("CompositeRefreshItem" + Words({itemId}));
}

void CompositePollPending() {
    FakeCalls().push_back("CompositePollPending");
}

u32 CompositeGetItemType(u32 compositeItemId) {
    const auto found = FakeCompositeGet().kinds.find(compositeItemId);
    // Id 0 is unknown even if the kinds map has an entry for it.
    return compositeItemId && found != FakeCompositeGet().kinds.end() ? found->second : COMPOSITE_TYPE_UNKNOWN;
}

bool CompositeIsItem(u32 compositeItemId) {
    const u32 type = CompositeGetItemType(compositeItemId);
    // Unknown is ruled out by name, so the result does not depend on how its value compares with
    // the first item type.
    return type != COMPOSITE_TYPE_UNKNOWN && type >= COMPOSITE_TYPE_FIRST_ITEM;
}

bool CompositeItemMatches(u32 compositeItemId, u32, u32 type) {
    // Id 0 matches no type, not even COMPOSITE_TYPE_UNKNOWN, while a nonzero id without a kind
    // does match that one.
    return compositeItemId && CompositeGetItemType(compositeItemId) == type;
}

u32 CompositeGetSummary(HCompositePlayer, CompositeSummary* out) {
    ASSERTMSG(out, "summary");
    *out = FakeCompositeGet().summaryFound ? FakeCompositeGet().summary : CompositeSummary{};
    return FakeCompositeGet().summaryFound ? 1 : 0;
}

// Entries already in fileIds stay, and repeated ids are not merged: with 5 -> {70, 71} and nothing
// for 9, the ids {5, 9, 5} append 70, 71, 70, 71.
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

void CompositeGetMissingFiles(TGrowArray<u32>* fileIds) {
    ASSERT(fileIds);
    // Goes through the whole map in ascending id order, so a file listed under two composites is
    // added twice.
    for (const auto& [id, files] : FakeCompositeGet().missingFiles)
        for (u32 file : files)
            fileIds->Add(file);
}

u32 CompositeGetGeometry(u32 compositeItemId) {
    const auto found = FakeCompositeGet().compositeFileIds.find(compositeItemId);
    return found == FakeCompositeGet().compositeFileIds.end() ? 0 : found->second;
}

// --- capes ---
#include "Engine/Gr/Gr.h"

HGrTexture CompositeCreateTabardTexture(u32 resolution) {
    FakeCalls().push_back("CompositeCreateTabardTexture" + Words({resolution}));
    // The resolution is a shift count, so each step halves both sides: 1 gives 64 x 128.
    const u32 dims[2] = {128u >> resolution, 256u >> resolution};
    return GrTextureCreateEmpty(GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS);
}

void CompositeDrawTabard(HGrTexture texture, u32 resolution, u32 teamColorId, const GuildCape* tabard) {
    // The texture is checked but not drawn on; the log line is the only effect.
    ASSERT(texture);
    FakeCalls().push_back("CompositeDrawTabard" + Words({resolution, teamColorId}) +
                          (tabard ? Words({tabard->values[0]}) : std::string(" default")));
}
