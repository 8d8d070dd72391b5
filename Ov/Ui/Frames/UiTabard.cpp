// Tabards: a control that shows a guild's cape as a 1:2 picture, and the
// cache that lets every control showing the same cape share one record and
// one material, counting references.
#include "Ov/Ui/Frames/UiFrames.h"

#include <cstdlib>
#include <cstring>

#include "Base/Rtl/RtlHash.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// Draws guild capes in frames and shares the costly part, the composed material, between controls
// that show the same cape. A control packs cape and styles into a key, acquires an id for it and
// holds one reference until it changes cape or is destroyed. The cache finds records by key
// through hash chains and by id through an array. A material is composed at the first draw that
// needs it and lives as long as its record. Each acquire must be matched by one release.
constexpr u32 HASH_SEED = 844963502;
constexpr u32 HASH_SLOTS_START = 8;
constexpr u32 ID_GROWTH = 64;
constexpr u32 TABARD_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 OVERLAY_TEXTURE_FLAGS = 16;
constexpr u32 UNPACK_VARIANT = 1;
constexpr u32 TABARD_LAYER_FLAGS = 2048;
constexpr int BUFFER_OP = 7;
constexpr unsigned STAGE_WORD = 3;
constexpr int STAGE_OP_OVERLAY = 13;
constexpr u32 TEX_OP_CAPE = 7;
constexpr u32 TEX_OP_OVERLAY = 13;
constexpr u32 OWN_GUILD = 0;
constexpr u32 DRAW_LAYER = 5;
constexpr u32 DRAW_LAYER_BIT = 1u << DRAW_LAYER;
constexpr float MEASURE_WIDTH_MAX = 64;

struct Tabard {
    UiTabardKey key;
    // Kept so that moving the record to a larger table or unlinking it needs no new pass over the
    // key.
    u32 hash;
    Tabard* next;  // in its hash slot
    u32 refCount;
    // Null until UiTabardGetMaterial first needs it; from then on the record owns this handle and
    // DeleteRecord closes it.
    HGrMaterial material;
    u32 id;
};

// A live record is in two places at once, a chain in slots and its index in refArray; acquire and
// release must change both.
struct TabardCache {
    TArray<Tabard*> slots;
    u32 count = 0;
    // Records by id; slot 0 stays empty, since id 0 means none.
    TGrowArray<Tabard*> refArray{ID_GROWTH};
    // Ids of deleted records, handed out again last in, first out, before refArray grows.
    TGrowArray<u32> freeIds{ID_GROWTH};
};

TabardCache* s_tabardMgr;

// The key is nine u32 words without padding, so a byte compare is exact. It also means that unused
// cape words must hold the same values in equal keys; SetCape zeroes them.
bool KeysEqual(const UiTabardKey& a, const UiTabardKey& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

void Link(TabardCache* cache, Tabard* tabard) {
    Tabard*& slot = cache->slots[tabard->hash % cache->slots.Count()];
    tabard->next = slot;
    slot = tabard;
}

void GrowSlots(TabardCache* cache) {
    // The old array is moved out first, so the new slots start empty and the records are linked in
    // afresh. A record with hash 13 goes from slot 5 of 8 to slot 13 of 16.
    TArray<Tabard*> old = std::move(cache->slots);
    cache->slots.SetCountExact(old.Count() * 2);
    for (Tabard* head : old) {
        while (head) {
            // Link overwrites the record's next pointer, so the rest of the old chain has to be
            // remembered first.
            Tabard* next = head->next;
            Link(cache, head);
            head = next;
        }
    }
}

void Unlink(TabardCache* cache, Tabard* tabard) {
    // Walking the address of each link lets the head of a chain and a record inside it be removed
    // the same way. The record must be in this chain, since the loop has no test for its end.
    Tabard** link = &cache->slots[tabard->hash % cache->slots.Count()];
    while (*link != tabard)
        link = &(*link)->next;
    *link = tabard->next;
}

void DeleteRecord(Tabard* tabard) {
    if (tabard->material)
        HandleClose(tabard->material);
    delete tabard;
}

void DestroyCache() {
    if (!s_tabardMgr)
        return;
    // Records still referenced at exit are deleted too, whatever their count.
    for (Tabard* tabard : s_tabardMgr->refArray) {
        if (tabard)
            DeleteRecord(tabard);
    }
    delete s_tabardMgr;
    s_tabardMgr = nullptr;
}

TabardCache* Cache() {
    if (!s_tabardMgr) {
        UiTabardCacheInit();
        std::atexit(DestroyCache);
    }
    return s_tabardMgr;
}

Tabard* Get(u32 tabardId) {
    TabardCache* cache = Cache();
    ASSERTMSG(tabardId && tabardId < cache->refArray.Count() && cache->refArray[tabardId],
              "m_idMgr.Validate(tabardId)");
    return cache->refArray[tabardId];
}

// Tries cape and overlay as two stages of a single pass. Null means the material could not be made
// or the device refused it, and CreateMaterial then falls back to two layers. The textures stay
// the caller's to close.
HGrMaterial CreatePassMaterial(HGrTexture cape, HGrTexture overlay) {
    const int bufferOp[1] = {BUFFER_OP};
    const unsigned stageCount[1] = {2};
    const unsigned stageWords[2] = {STAGE_WORD, STAGE_WORD};
    const HGrTexture textures[2] = {cape, overlay};
    const int colorOps[2] = {0, STAGE_OP_OVERLAY};
    const int alphaOps[2] = {0, STAGE_OP_OVERLAY};
    const unsigned stageFlags[2] = {TABARD_LAYER_FLAGS, TABARD_LAYER_FLAGS};
    const int stageArrays[2] = {0, 0};
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOp, stageCount, 2, stageWords, textures, colorOps,
                                                  alphaOps, stageFlags, stageArrays, nullptr, TABARD_MATERIAL_FLAGS, 0);
    if (material && !GrDeviceValidateMaterial(nullptr, material)) {
        HandleClose(material);
        material = nullptr;
    }
    return material;
}

HGrMaterial CreateMaterial(const Tabard& tabard) {
    const u32 resolution = (tabard.key.flags & UI_TABARD_KEY_LOW_RES) ? COMPOSITE_RESOLUTION_HALF
                                                                       : COMPOSITE_RESOLUTION_FULL;
    HGrTexture cape = CompositeCreateTabardTexture(resolution);
    const bool hasCape = !(tabard.key.flags & UI_TABARD_KEY_NO_CAPE);
    // The key holds the whole cape as raw words, so the record can be drawn long after the
    // caller's GuildCape is gone.
    CompositeDrawTabard(cape, resolution, tabard.key.firstWord, hasCape ? (const GuildCape*)tabard.key.cape : nullptr);
    GrTextureUnpack(cape, UNPACK_VARIANT);

    const bool overlay = (tabard.key.flags & UI_TABARD_KEY_OVERLAY) != 0;
    HGrTexture textures[2] = {cape, nullptr};
    HGrMaterial material = nullptr;
    if (overlay) {
        textures[1] = GrTextureCreateFromFile(UiCtlArtName(UI_TABARD_OVERLAY_FILE).name, OVERLAY_TEXTURE_FLAGS);
        material = CreatePassMaterial(cape, textures[1]);
    }
    if (!material) {
        const u32 texOps[2] = {TEX_OP_CAPE, TEX_OP_OVERLAY};
        const u32 texFlags[2] = {TABARD_LAYER_FLAGS, TABARD_LAYER_FLAGS};
        const int texArrays[2] = {0, 0};
        // Reached without an overlay, or when the single pass failed. With one layer the second
        // entry of each array goes unused.
        material = GrMaterialCreate(overlay ? 2 : 1, textures, texOps, texFlags, texArrays, nullptr, TABARD_MATERIAL_FLAGS, 0);
    }
    // Both ways of building the material are done with the textures here, so the local handles are
    // closed; without an overlay the second one is null.
    for (HGrTexture texture : textures) {
        if (texture)
            HandleClose(texture);
    }
    ASSERTMSG(material, "material");
    return material;
}

}  // namespace

// SetCape copies a cape into the key and CreateMaterial reads it back through a cast, so both
// sizes must agree.
static_assert(sizeof(GuildCape) == sizeof(UiTabardKey::cape));

u32 HashKey36(const UiTabardKey& key) {
    const u8* bytes = (const u8*)&key;
    u32 h = HASH_SEED;
    // Each step mixes the top byte of the running hash, one key byte and the shifted hash, so the
    // order of the bytes matters as well as their values.
    for (u32 i = 0; i < sizeof(key); ++i)
        h += g_hashTable[h >> 24] ^ g_hashTable[bytes[i]] ^ (h >> 6);
    return h;
}

void UiTabardCacheInit() {
    ASSERTMSG(!s_tabardMgr, "!s_tabardMgr");
    s_tabardMgr = new TabardCache;
    s_tabardMgr->slots.SetCountExact(HASH_SLOTS_START);
}

u32 UiTabardAcquire(const UiTabardKey& key) {
    TabardCache* cache = Cache();
    const u32 hash = HashKey36(key);
    for (Tabard* tabard = cache->slots[hash % cache->slots.Count()]; tabard; tabard = tabard->next) {
        // Comparing the stored hashes first spares the full key compare for most strangers in the
        // chain.
        if (tabard->hash == hash && KeysEqual(tabard->key, key)) {
            ++tabard->refCount;
            return tabard->id;
        }
    }
    // Chains average at most two records: with 8 slots, the 17th record doubles them to 16.
    // Growing comes before Link, which picks the slot from the current slot count.
    if (cache->count >= cache->slots.Count() * 2)
        GrowSlots(cache);
    auto* tabard = new Tabard{key, hash, nullptr, 1, nullptr, 0};
    Link(cache, tabard);
    ++cache->count;
    if (cache->freeIds.Count()) {
        tabard->id = cache->freeIds[cache->freeIds.Count() - 1];
        cache->freeIds.Shrink(cache->freeIds.Count() - 1);
    } else {
        // The first record puts a null at index 0, so ids start at 1 and 0 can mean no tabard.
        if (!cache->refArray.Count())
            cache->refArray.Add(nullptr);
        tabard->id = cache->refArray.Count();
        cache->refArray.Add(nullptr);
    }
    // The entry is null at this point, whether the id was reused or has just been appended.
    cache->refArray[tabard->id] = tabard;
    return tabard->id;
}

void UiTabardRelease(u32 tabardId) {
    Tabard* tabard = Get(tabardId);
    ASSERTMSG(tabard->refCount, "m_refCount");
    // Other holders remain, so the record and its material stay.
    if (--tabard->refCount)
        return;
    TabardCache* cache = s_tabardMgr;
    ASSERTMSG(cache->refArray[tabardId], "m_refArray[index]");
    cache->refArray[tabardId] = nullptr;
    cache->freeIds.Add(tabardId);
    // Unlink reads the record's hash and next pointer, so it has to come before DeleteRecord.
    Unlink(cache, tabard);
    --cache->count;
    DeleteRecord(tabard);
}

HGrMaterial UiTabardGetMaterial(u32 tabardId) {
    ASSERTMSG(tabardId, "m_tabardId");
    Tabard* tabard = Get(tabardId);
    if (!tabard->material)
        tabard->material = CreateMaterial(*tabard);
    // The caller closes its duplicate while the record keeps its own handle for the next draw.
    return HandleDuplicate(tabard->material);
}

u32 UiTabardGetRefCount(u32 tabardId) {
    TabardCache* cache = Cache();
    // Unlike Get, this accepts any id: 0, a free id and one past the end all give 0.
    return tabardId < cache->refArray.Count() && cache->refArray[tabardId] ? cache->refArray[tabardId]->refCount : 0;
}

u32 UiTabardCount() {
    return Cache()->count;
}

FrameRect UiTabardPictureRect(FramePoint dims) {
    float width = dims.x, height = 2 * dims.x;
    // A frame wider than 1:2 is limited by its height: 100 x 100 gives a 50 x 100 picture at x 25.
    // A narrower one is limited by its width: 40 x 100 gives 40 x 80 at y 10. The test on dims.y
    // avoids dividing by zero.
    if (dims.y > 0 && dims.x / dims.y > 0.5f) {
        width = dims.y / 2;
        height = dims.y;
    }
    const float x = (dims.x - width) / 2, y = (dims.y - height) / 2;
    return {x, y, x + width, y + height};
}

FramePoint UiTabardMeasure(FramePoint offered) {
    const float width = offered.x < MEASURE_WIDTH_MAX ? offered.x : MEASURE_WIDTH_MAX;
    const float height = 2 * width;
    // An offer of 100 x 200 gives 64 x 128. With 100 x 64 the height is short, so the width
    // shrinks in step to 32 x 64. The test on height avoids dividing by zero when no width is
    // offered.
    if (offered.y < height)
        return {height > 0 ? offered.y / height * width : 0, offered.y};
    return {width, height};
}

namespace {

class UiTabardCtl : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const GuildCape* own = nullptr;
        if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_OWN_GUILD)) {
            FrameRegisterMessage(m_frameId, UI_MSG_GUILD_CAPE_CHANGED);
            own = GuildCliGetCape(OWN_GUILD);
        }
        // If the own guild has no cape yet, the create parameter serves until a change message
        // arrives.
        if (own)
            SetCape({0, own});
        else if (msg && msg->createParam)
            SetCape(*(const UiTabardCape*)msg->createParam);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }

    void OnFrameDestroy() override {
        if (m_tabardId)
            UiTabardRelease(m_tabardId);
        m_tabardId = 0;
    }

    void OnFrameDraw(const FrameMsgDraw* msg) override {
        // Without a cape set, or when another layer is being drawn, there is nothing to add, and
        // no material gets composed.
        if (!m_tabardId || !(msg->layers & DRAW_LAYER_BIT))
            return;
        HGrMaterial material = UiTabardGetMaterial(m_tabardId);
        HGrModel model = nullptr;
        FrameContentAddQuad(m_frameId, UiTabardPictureRect({msg->width, msg->height}), material, {-1, -1}, {1, 1},
                            DRAW_LAYER, &model);
        HandleClose(material);
        if (!model)
            return;
        // The cape is painted lying on its side: a quarter turn stands it up.
        static constexpr float ROWS[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransMultiply(GR_TRANSFORM_TEXTURE, ROWS[0], ROWS[1], ROWS[2]);
        GrModelSetTexTransform(model, 0);
        HandleClose(model);
    }

    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        *msg->out = UiTabardMeasure({msg->maxWidth, msg->maxHeight});
    }

    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId == UI_TABARD_MSG_SET_CAPE) {
            SetCape(msg ? *(const UiTabardCape*)msg : UiTabardCape{0, nullptr});
        } else if (hdr->msgId == UI_MSG_GUILD_CAPE_CHANGED) {
            // Arrives through the registration made at creation for the own-guild style. A null
            // cape is fine here: SetCape turns it into the no-cape key.
            SetCape({0, GuildCliGetCape(OWN_GUILD)});
        } else {
            return false;
        }
        *result = 1;
        return true;
    }

private:
    void SetCape(const UiTabardCape& cape) {
        // The cape words start at zero, so that all keys without a cape and with equal flags and
        // first word match.
        UiTabardKey key = {cape.firstWord, 0, {}};
        if (cape.cape)
            std::memcpy(key.cape, cape.cape, sizeof(key.cape));
        else
            key.flags |= UI_TABARD_KEY_NO_CAPE;
        if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_LOW_RES))
            key.flags |= UI_TABARD_KEY_LOW_RES;
        if (FrameTestStyles(m_frameId, UI_TABARD_STYLE_OVERLAY))
            key.flags |= UI_TABARD_KEY_OVERLAY;
        // Acquire before release: when the same cape is set again its count goes from 1 to 2 and
        // back to 1. The other order would drop it to 0 and throw away a material that is needed
        // again at once.
        const u32 id = UiTabardAcquire(key);
        if (m_tabardId)
            UiTabardRelease(m_tabardId);
        m_tabardId = id;
        FrameInvalidate(m_frameId);
    }

    u32 m_tabardId = 0;
};

}  // namespace

int UiTabardProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The class messages are answered here and do not reach the instance code.
    if (hdr->msgId == FRAME_MSG_CLASS_INIT || hdr->msgId == FRAME_MSG_CLASS_TERM)
        return 1;
    return UiCtlInstanceProc<UiTabardCtl>(hdr, msg, out);
}
