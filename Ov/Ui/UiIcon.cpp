// The icon caches: item, PvP item, unlock and skill textures, each kept in a
// small least-recently-used cache so windows of many icons load each once.
#include "Ov/Ui/UiIcon.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Ov/Composite/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Ui/Private/UiIconCache.h"
#include "Ov/Ui/UiServices.h"

// Creates icon textures on demand, keeps them by key and composes skill icons into image lists.
// UiIconCache holds its textures in a list from least to most recently used, with a map from key
// to node, and its subclasses supply the creating calls. The UiIconGet functions return a
// duplicate handle, while UiIconSetSkill uses the cached texture directly. UiIconInitialize must
// run before icons are composed, since the overlays come from the sheet it loads.
UiIconCache::UiIconCache(u32 maxCount) : m_maxCount(maxCount) {
    ASSERTMSG(maxCount, "maxCount");
}

UiIconCache::~UiIconCache() {
    ReleaseAll();
}

// The returned handle still belongs to the cache and may be closed by a later Find, so callers use
// it at once or duplicate it.
template <class Create>
HGrTexture UiIconCache::Find(u32 key, Create create) {
    if (auto found = m_byKey.find(key); found != m_byKey.end()) {
        // Splicing moves the node to the recent end without invalidating its iterator, so the map
        // entry stays right.
        m_lru.splice(m_lru.end(), m_lru, found->second);
        return found->second->texture;
    }
    // Free before creating so the cache never holds more than its size.
    if (m_count == m_maxCount)
        Free(m_lru.begin());
    // A null texture is stored like any other, so a failed icon is not tried again until its node
    // is evicted or released.
    m_lru.push_back(Node{key, create()});
    m_byKey.emplace(key, std::prev(m_lru.end()));
    ++m_count;
    return m_lru.back().texture;
}

HGrTexture UiIconCache::Get(u32 id) {
    ASSERTMSG(id, "id");
    return Find(id, [&] { return CreateById(id); });
}

HGrTexture UiIconCache::GetPair(u32 id, u32 second) {
    ASSERTMSG(id, "id");
    // The second value must stay below the stride, or two pairs would share a key: (1, stride) and
    // (2, 0) both give 2 * stride. Plain ids from Get live in the same key space.
    return Find(id * UI_ICON_PAIR_STRIDE + second, [&] { return CreateByPair(id, second); });
}

void UiIconCache::Free(std::list<Node>::iterator node) {
    HandleCloseSafe(node->texture);
    // The map entry goes first, because its key is read from the node that the next line destroys.
    m_byKey.erase(node->key);
    m_lru.erase(node);
    --m_count;
}

// A key that is not cached is ignored.
void UiIconCache::Release(u32 key) {
    if (auto found = m_byKey.find(key); found != m_byKey.end())
        Free(found->second);
}

void UiIconCache::ReleaseAll() {
    while (!m_lru.empty())
        Free(m_lru.begin());
}

HGrTexture UiIconCreateFileTexture(u32 fileId) {
    // Records without an icon name file 0; ids come from the servers' data.
    if (!fileId || fileId > FILE_ID_MAX)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, UI_ICON_FILE_FLAGS);
}

namespace {

class ItemCache final : public UiIconCache {
public:
    ItemCache() : UiIconCache(UI_ICON_ITEM_CACHE_SIZE) {}

protected:
    HGrTexture CreateById(u32 id) override { return CompositeLoadItemUiTexture(id); }
    HGrTexture CreateByPair(u32 id, u32) override { return UiIconCreateFileTexture(id); }
};

class PvpCache final : public UiIconCache {
public:
    PvpCache() : UiIconCache(UI_ICON_ITEM_CACHE_SIZE) {}

protected:
    HGrTexture CreateById(u32 id) override { return UiIconCreateFileTexture(id); }
    HGrTexture CreateByPair(u32 id, u32 second) override { return CompositeCreatePvpItemIcon(id, second); }
};

class UnlockCache final : public UiIconCache {
public:
    UnlockCache() : UiIconCache(UI_ICON_ITEM_CACHE_SIZE) {}

protected:
    HGrTexture CreateById(u32 id) override { return CompositeCreateUnlockIcon(id); }
    HGrTexture CreateByPair(u32, u32) override { return nullptr; }
};

class SkillCache final : public UiIconCache {
public:
    SkillCache() : UiIconCache(UI_ICON_SKILL_CACHE_SIZE) {}

protected:
    HGrTexture CreateById(u32 id) override { return UiIconCreateFileTexture(UiGetSkillIconFileId(id, false)); }
    HGrTexture CreateByPair(u32, u32) override { return nullptr; }
};

ItemCache s_items;
PvpCache s_pvpItems;
UnlockCache s_unlocks;
SkillCache s_skills;

// Skill 0, the placeholder of the skill table, lends the unknown skill its icon.
constexpr u32 UNKNOWN_SKILL = 0;
constexpr u32 OVERLAY_ART_DIMS[2] = {256, 128};
constexpr u32 LIST_TEX_OP = 7;
constexpr u32 OVERLAY_LIST_FLAGS = 18;
constexpr u32 SMALL_LIST_FLAGS = 18;
constexpr u32 LARGE_LIST_TEX_OP = 0;
constexpr u32 LARGE_LIST_FLAGS = 0x100000;
constexpr u32 LARGE_OVERLAY_LAYER_FLAGS = 0;
// Image list copy flags: bit 1 picks the overlay layer, bit 0 blends.
constexpr u32 INTO_ICON = 0;
constexpr u32 INTO_OVERLAY = 2;
constexpr u32 OVER_OVERLAY = 3;
// Skill icon files carry a margin around the 56 pixels an icon shows.
constexpr u32 SKILL_ICON_MARGIN[2] = {4, 4};
constexpr u32 ICON_ORIGIN[2] = {0, 0};
constexpr float DISABLED_SATURATION = 0.25f;

HFrameImageList s_overlaysSkills = nullptr;
HGrTexture s_unknownSkill = nullptr;

// The buffer is static so that the returned pointer stays valid after the call.
const wchar* OverlayArtName() {
    static wchar s_name[FILE_ID_PATH_CHARS];
    FileIdToPath(UI_ART_SKILL_OVERLAYS, s_name);
    return s_name;
}

// A missing icon file leaves the icon layer as it was.
void SetIcon(HFrameImageList imageList, u32 index, HGrTexture texture, const u32 srcPos[2]) {
    if (texture)
        FrameImageListSetImage(imageList, index, texture, srcPos, 0, INTO_ICON);
}

// Copies from the overlay sheet, so UiIconInitialize must have made it.
void Overlay(HFrameImageList imageList, u32 index, u32 overlay, u32 flags) {
    FrameImageListCopyImage(imageList, index, s_overlaysSkills, overlay, flags);
}

// Held outside the skill cache, so it is never evicted. If loading fails, the next call tries
// again.
HGrTexture UnknownSkillTexture() {
    if (!s_unknownSkill)
        s_unknownSkill = UiIconCreateFileTexture(UiGetSkillIconFileId(UNKNOWN_SKILL, false));
    return s_unknownSkill;
}

bool IsElite(u32 skillId) {
    const SkillData* skill = ConstSkillGet(skillId);
    // An id without a skill record counts as not elite.
    return skill && (skill->flags & SKILL_FLAG_ELITE);
}

// The composite module may have no icon to give (a stand-in, an unknown id).
HGrTexture NewReference(HGrTexture texture) {
    // The caller owns the duplicate and must close it; eviction closes only the cache's own
    // handle.
    return texture ? HandleDuplicate(texture) : nullptr;
}

}  // namespace

HGrTexture UiIconGetItem(u32 itemId) {
    ASSERTMSG(itemId, "itemId");
    return NewReference(s_items.Get(itemId));
}

HGrTexture UiIconGetPvpItem(u32 pvpIndex, u32 second) {
    ASSERTMSG(pvpIndex, "pvpIndex");
    return NewReference(s_pvpItems.GetPair(pvpIndex, second));
}

HGrTexture UiIconGetUnlock(u32 unlockIndex) {
    ASSERTMSG(unlockIndex, "unlockIndex");
    return NewReference(s_unlocks.Get(unlockIndex));
}

void UiIconRelease(u32 itemId) {
    // Drops only the cache's handle. Icons handed out earlier stay open, and the next request
    // creates the texture anew.
    s_items.Release(itemId);
}

void UiIconReleaseAndNotify(u32 itemId) {
    // Released before the broadcast, so a listener that fetches the icon again gets a new texture
    // and not the old one.
    UiIconRelease(itemId);
    FrameBroadcastMessage(UI_MSG_ICON_RELEASED, &itemId, nullptr);
}

void UiIconInitialize() {
    ASSERTMSG(!s_overlaysSkills, "!s_overlaysSkills");
    const u32 cell[2] = {UI_ICON_SIZE, UI_ICON_SIZE};
    s_overlaysSkills = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, LIST_TEX_OP, OVERLAY_LIST_FLAGS, cell,
                                                   OVERLAY_ART_DIMS, OverlayArtName(), UI_ICON_OVERLAYS);
}

// Cells are made as icons are written, so the expected count needs no room.
HFrameImageList UiIconCreateImageList(u32, bool small) {
    const u32 cell[2] = {UI_ICON_SIZE, UI_ICON_SIZE};
    HFrameImageList list;
    // Both sizes get a base layer for the icon and an ARGB layer for overlays, which
    // UiIconSetSkill relies on; they differ in formats and flags.
    if (small) {
        list = FrameImageListCreate(GR_FORMAT_DXT1, LIST_TEX_OP, SMALL_LIST_FLAGS, cell);
        FrameImageListAddLayer(list, GR_FORMAT_ARGB8888, LIST_TEX_OP, SMALL_LIST_FLAGS);
    } else {
        list = FrameImageListCreate(GR_FORMAT_DXTL, LARGE_LIST_TEX_OP, LARGE_LIST_FLAGS, cell);
        FrameImageListAddLayer(list, GR_FORMAT_ARGB8888, LIST_TEX_OP, LARGE_OVERLAY_LAYER_FLAGS);
    }
    return list;
}

// The icon goes into the base layer, then the frame or empty overlay is copied in without blending
// and the rest are blended over it. An elite skill with mark A gets the frame with flags 2, then
// elite and the mark with flags 3.
void UiIconSetSkill(HFrameImageList imageList, u32 index, u32 skillId, u32 flags) {
    // The unknown flag wins over the skill id, which is then not looked at.
    if (flags & UI_ICON_SKILL_UNKNOWN) {
        SetIcon(imageList, index, UnknownSkillTexture(), ICON_ORIGIN);
        Overlay(imageList, index, UI_ICON_OVERLAY_FRAME, INTO_OVERLAY);
    } else if (skillId) {
        SetIcon(imageList, index, s_skills.Get(skillId), SKILL_ICON_MARGIN);
        Overlay(imageList, index, UI_ICON_OVERLAY_FRAME, INTO_OVERLAY);
        if (IsElite(skillId))
            Overlay(imageList, index, UI_ICON_OVERLAY_ELITE, OVER_OVERLAY);
    } else {
        // Only the overlay layer is written for an empty slot; the icon layer is left as it was.
        Overlay(imageList, index, UI_ICON_OVERLAY_EMPTY, INTO_OVERLAY);
    }
    // Mark B is drawn before mark A, so A lies on top where both are set.
    if (flags & UI_ICON_SKILL_MARK_B)
        Overlay(imageList, index, UI_ICON_OVERLAY_MARK_B, OVER_OVERLAY);
    if (flags & UI_ICON_SKILL_MARK_A)
        Overlay(imageList, index, UI_ICON_OVERLAY_MARK_A, OVER_OVERLAY);
    if (flags & UI_ICON_SKILL_DISABLED) {
        FramePoint dims, pos;
        HGrTexture page = FrameImageListGetPage(imageList, index, &dims, &pos);
        // Changes the colour of the list's page, not of the cached texture, and writes it back to
        // the icon layer alone, so the overlays are not toned down.
        GrTextureAdjustColor(page, 0, 1, 0, DISABLED_SATURATION, 1);
        FrameImageListSetImage(imageList, index, page, ICON_ORIGIN, 0, INTO_ICON);
        // The page handle is closed here, once the image has been set.
        HandleClose(page);
    }
}

void UiIconSetFile(HFrameImageList imageList, u32 index, const wchar* fileName) {
    ASSERTMSG(fileName && fileName[0], "filename && filename[0]");
    HGrTexture texture = GrTextureCreateFromFile(fileName, UI_ICON_FILE_FLAGS);
    SetIcon(imageList, index, texture, ICON_ORIGIN);
    // This texture is in no cache, so it is closed here. If the file did not load, the icon layer
    // is left alone and the frame is still drawn.
    HandleCloseSafe(texture);
    Overlay(imageList, index, UI_ICON_OVERLAY_FRAME, INTO_OVERLAY);
}

void UiIconShutdown() {
    HandleCloseSafe(s_overlaysSkills);
    // Set to null so that a later UiIconInitialize passes its assert.
    s_overlaysSkills = nullptr;
    HandleCloseSafe(s_unknownSkill);
    // Null makes UnknownSkillTexture load the icon again on its next use.
    s_unknownSkill = nullptr;
    s_items.ReleaseAll();
    s_pvpItems.ReleaseAll();
    s_unlocks.ReleaseAll();
    s_skills.ReleaseAll();
}
