// Stand-in for the composite models until they are built.
#include "Ov/Composite/Composite.h"

#include "Base/Rtl/RtlFile.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"

namespace {
// As icon files load everywhere.
constexpr u32 ICON_FILE_FLAGS = 80;
}  // namespace

void CompositeDataLoad() {
    ItemCliSetCompositeRefresh(CompositeRefreshItem);
    ItemCliSetCompositeManifestQuery(CompositeGetManifestFiles);
}

void CompositeDestroy() {}

// No composites are painted yet: an item shows the icon file its data names,
// PvP items and unlocks show none.
HGrTexture CompositeLoadItemUiTexture(u32 itemId) {
    const ItemData* data = ItemCliGetData(itemId);
    return data ? CompositeLoadUiTextureById(data->fileId) : nullptr;
}
HGrTexture CompositeLoadUiTextureById(u32 fileId) {
    if (!fileId || fileId > FILE_ID_MAX)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, ICON_FILE_FLAGS);
}
HGrTexture CompositeLoadUiTexture(u32 fileId, u32) {
    return CompositeLoadUiTextureById(fileId);
}
HGrTexture CompositeLoadUiTextureDyed(u32 fileId, u32, u32, u32) {
    return CompositeLoadUiTextureById(fileId);
}
HGrTexture CompositeCreatePvpItemIcon(u32, u32) {
    return nullptr;
}
HGrTexture CompositeCreateUnlockIcon(u32) {
    return nullptr;
}
// Nor has the player a composite to map an icon through.
u32 CompositeGetGeometry(u32) {
    return 0;
}

// A player composite without parts: a bare handle, and a model of no file
// that the model system keeps unloaded and never draws. Items, slots and the
// focus change nothing.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/Model.h"

// Weak, so that a binary without the model system does not link it for the
// stand-in: there no model call sees the bare handle that stands in.
HModel ModelCreateAt(const wchar* fileName, const Vec3* position) __attribute__((weak));

namespace {
struct BareObject final : CHandleObject {};
HandleRec* NewBare(const char* typeName) {
    return HandleCreate(new BareObject, typeName, 0, nullptr, nullptr);
}
}  // namespace

HCompositePlayer CompositeCreatePlayer(u32, u32, u32, const Vec3* position, HModel* model, float* scale) {
    ASSERT(model);
    const Vec3 origin = {0, 0, 0};
    *model = ModelCreateAt ? ModelCreateAt(u"", position ? position : &origin) : NewBare("HModel");
    if (scale)
        *scale = 1.0f;
    return NewBare("HCompositePlayer");
}

// A monster's body is its class's model file, without skin or size: what
// the composites will add to it comes with them. Weak, as above: only
// binaries with the character views and models call it; the character
// client's call is declared here because the client includes this module.
HModel ModelCreate(const ModelCreateParams* params) __attribute__((weak));
void ModelSetLayer(HModel model, u32 layer) __attribute__((weak));
const u32* CharCliClassFindRecord(u32 classId) __attribute__((weak));

namespace {
constexpr u32 MONSTER_MODEL_LAYER = 1;
constexpr u32 CLASS_WORD_MODEL_FILE = 0;  // CHAR_CLASS_WORD_MODEL_FILE
struct MonsterObject final : CHandleObject {
    ~MonsterObject() override { HandleClose(model); }
    HModel model = nullptr;
};
}  // namespace

HComposite CompositeCreateMonster(u32, u32 classId, const Vec3* position, HModel* model, float* scale) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = 1.0f;
    const u32* record = CharCliClassFindRecord ? CharCliClassFindRecord(classId) : nullptr;
    if (!record || !ModelCreate || !ModelSetLayer) {
        LogMsgA(LOG_ERROR, "CompositeCreateMonster: no class record for class 0x%08x", classId);
        return nullptr;
    }
    const u32 fileId = record[CLASS_WORD_MODEL_FILE];
    wchar name[FILE_ID_PATH_CHARS] = {};
    if (fileId && fileId <= FILE_ID_MAX)
        FileIdToPath(fileId, name);
    ModelCreateParams params = {};
    params.fileName = name;
    params.position = position;
    HModel body = ModelCreate(&params);
    if (!body)
        return nullptr;
    ModelSetLayer(body, MONSTER_MODEL_LAYER);
    auto* monster = new MonsterObject;
    monster->model = body;
    if (model)
        *model = HandleDuplicate(body);
    return HandleCreate(monster, "HComposite", 0, nullptr, nullptr);
}

// Only a monster's body is a model here; a player composite has none of its own.
HModel CompositeGetModel(HComposite composite) {
    ASSERTMSG(composite, "composite");
    auto* monster = dynamic_cast<MonsterObject*>(HandleGetObject(composite, 0));
    return monster && monster->model ? HandleDuplicate(monster->model) : nullptr;
}

u32 CompositeSetAppearance(HCompositePlayer composite, u32, float* scale) {
    if (!composite)
        return 0;
    if (scale)
        *scale = 1.0f;
    return 1;
}

u32 CompositeSetItem(HCompositePlayer composite, u32, u32, u32) {
    return composite ? 1 : 0;
}

void CompositeClearItems(HCompositePlayer) {}

void CompositeSetSlotItem(HComposite composite, u32 slot, u32, u32) {
    ASSERT(composite);
    ASSERTMSG(slot < COMPOSITE_EQUIP_SLOTS, "slot < arrsize(m_slotItemId)");
}

u32 CompositeGetSlotItem(HComposite composite, u32 slot) {
    ASSERT(composite);
    ASSERTMSG(slot < COMPOSITE_EQUIP_SLOTS, "slot < arrsize(m_slotItemId)");
    return 0;
}

HModel CompositeGetSlotLinkModel(HComposite composite, u32, u32) {
    ASSERT(composite);
    return nullptr;
}

u32 CompositeGetSlotClassFlags(HComposite composite, u32) {
    ASSERT(composite);
    return 0;
}

void CompositeSetVisibility(HCompositePlayer composite, u32, u32, u32, u32) {
    ASSERT(composite);
}

void CompositeSetTeamColor(HCompositePlayer composite, u32) {
    ASSERT(composite);
}

void CompositeSetEmblem(HCompositePlayer composite, u32, const GuildCape*) {
    ASSERT(composite);
}

void CompositeClearEmblem(HCompositePlayer composite) {
    ASSERT(composite);
}

void CompositeSetControlledPlayer(HCompositePlayer) {}

void CompositeAttachAgentParts(HComposite composite, u32) {
    ASSERT(composite);
}

HComposite CompositeCreateFromFile(u32, u32, const Vec3*, HModel* model, float* scale) {
    if (model)
        *model = nullptr;
    if (scale)
        *scale = 1.0f;
    return nullptr;
}

HModel CompositeCreateItemModel(u32, const Vec3*) {
    return nullptr;
}

void CompositePollPending() {}

// Without the composite data the body parts offered are those the constant
// tables count; the ids themselves are not known.
const u16* CompositeDataLookup(u32 type, u32 race, u32 profession, u32* count) {
    constexpr u32 FACE_OF_SEX_1 = 10, HAIR_STYLE_OF_SEX_1 = 12, HAIR_STYLE_OF_SEX_0 = 13;
    constexpr u32 SLOT_FACE = 0, SLOT_HAIR_STYLE = 2, RACES = 3, PROFESSIONS = 11;
    *count = 0;
    if (race >= RACES || !profession || profession >= PROFESSIONS || type < FACE_OF_SEX_1 || type > HAIR_STYLE_OF_SEX_0)
        return nullptr;
    const u32 slot = type >= HAIR_STYLE_OF_SEX_1 ? SLOT_HAIR_STYLE : SLOT_FACE;
    const u32 sex = (type == FACE_OF_SEX_1 || type == HAIR_STYLE_OF_SEX_1) ? 1 : 0;
    *count = ConstCharGetAppearanceCount(slot, race, profession, sex);
    return nullptr;
}

// No composite is summed up yet.
u32 CompositeGetSummary(HCompositePlayer, CompositeSummary* out) {
    ASSERTMSG(out, "summary");
    *out = {};
    return 0;
}

u32 CompositeGetItemType(u32) {
    return COMPOSITE_TYPE_UNKNOWN;
}

bool CompositeIsItem(u32 compositeItemId) {
    return CompositeGetItemType(compositeItemId) != COMPOSITE_TYPE_UNKNOWN &&
           CompositeGetItemType(compositeItemId) >= COMPOSITE_TYPE_FIRST_ITEM;
}

bool CompositeItemMatches(u32, u32, u32) {
    return false;
}

void CompositeGetManifestFiles(u32, const u32*, TGrowArray<u32>*) {}
void CompositeGetMissingFiles(TGrowArray<u32>*) {}

// No composite holds an item copy here.
void CompositeRefreshItem(u32) {}

// Capes without their art: the texture takes the cape's background colour
// alone, so that a tabard still shows the guild's colour.
#include <algorithm>

#include "Engine/Gr/Gr.h"
#include "Ov/Guild/Cli/GuildCli.h"

namespace {

constexpr u32 CAPE_DIMS[2][2] = {{128, 256}, {64, 128}};  // full, half
constexpr u32 CAPE_TEXTURE_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_FORCE_MIP_LEVELS;
constexpr u32 DEFAULT_CAPE_COLOR = 0xFF5A6478;
// The guild colours by the high nibble of the packed colour; the low nibble
// is the brightness, 0 to 15.
constexpr u32 GUILD_COLORS[16] = {
    0xFFB8B8B8, 0xFF9E1B1B, 0xFFC8641E, 0xFFD2AA28, 0xFF4E8A2A, 0xFF1E6E5A, 0xFF2A6EA8, 0xFF283C8C,
    0xFF5A2E8C, 0xFF8C2E6E, 0xFF6E4628, 0xFF3C3C3C, 0xFFE6DCC8, 0xFF143C28, 0xFF7A1E32, 0xFF1E2846,
};

u32 CapeColor(const GuildCape* cape) {
    if (!cape)
        return DEFAULT_CAPE_COLOR;
    const u32 packed = cape->values[0] & 0xFF;
    const u32 base = GUILD_COLORS[packed >> 4];
    const u32 level = 9 + (packed & 15);  // 9/24 to 24/24 of the full colour
    u32 color = 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8)
        color |= (((base >> shift) & 0xFF) * level / 24) << shift;
    return color;
}

}  // namespace

HGrTexture CompositeCreateTabardTexture(u32 resolution) {
    ASSERT(resolution <= COMPOSITE_RESOLUTION_HALF);
    return GrTextureCreateEmpty(GR_FORMAT_ARGB8888, CAPE_DIMS[resolution], 1, CAPE_TEXTURE_FLAGS);
}

void CompositeDrawTabard(HGrTexture texture, u32 resolution, u32, const GuildCape* cape) {
    ASSERT(texture && resolution <= COMPOSITE_RESOLUTION_HALF);
    const u32* dims = CAPE_DIMS[resolution];
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    std::fill(pixels, pixels + (size_t)dims[0] * dims[1], CapeColor(cape));
    HGrTexture fill = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_BLIT_SOURCE);
    GrImageFree(bits);
    const i32 origin[2] = {0, 0};
    GrTextureCopy(texture, origin, fill, 0);
    HandleClose(fill);
}
