// The icon caches: item, PvP item, unlock and skill textures, each kept in a
// small least-recently-used cache so windows of many icons load each once.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Composite/Composite.h"
#include "Ov/Ui/Private/UiIconCache.h"
#include "Ov/Ui/Ui.h"

UiIconCache::UiIconCache(u32 maxCount) : m_maxCount(maxCount) {
    ASSERTMSG(maxCount, "maxCount");
}

UiIconCache::~UiIconCache() {
    ReleaseAll();
}

template <class Create>
HGrTexture UiIconCache::Find(u32 key, Create create) {
    if (auto found = m_byKey.find(key); found != m_byKey.end()) {
        m_lru.splice(m_lru.end(), m_lru, found->second);
        return found->second->texture;
    }
    // Free before creating so the cache never holds more than its size.
    if (m_count == m_maxCount)
        Free(m_lru.begin());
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
    return Find(id * UI_ICON_PAIR_STRIDE + second, [&] { return CreateByPair(id, second); });
}

void UiIconCache::Free(std::list<Node>::iterator node) {
    HandleCloseSafe(node->texture);
    m_byKey.erase(node->key);
    m_lru.erase(node);
    --m_count;
}

void UiIconCache::Release(u32 key) {
    if (auto found = m_byKey.find(key); found != m_byKey.end())
        Free(found->second);
}

void UiIconCache::ReleaseAll() {
    while (!m_lru.empty())
        Free(m_lru.begin());
}

HGrTexture UiIconCreateFileTexture(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, UI_ICON_FILE_FLAGS);
}

namespace {

class ItemCache final : public UiIconCache {
public:
    ItemCache() : UiIconCache(UI_ICON_ITEM_CACHE_SIZE) {}

protected:
    HGrTexture CreateById(u32 id) override { return CompositeCreateItemIcon(id); }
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

// The composite module may have no icon to give (a stand-in, an unknown id).
HGrTexture NewReference(HGrTexture texture) {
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
    s_items.Release(itemId);
}

void UiIconReleaseAndNotify(u32 itemId) {
    UiIconRelease(itemId);
    FrameBroadcastMessage(UI_MSG_ICON_RELEASED, &itemId, nullptr);
}

void UiIconShutdown() {
    s_items.ReleaseAll();
    s_pvpItems.ReleaseAll();
    s_unlocks.ReleaseAll();
    s_skills.ReleaseAll();
}
