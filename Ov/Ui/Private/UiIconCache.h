// The textures of icons kept by key, the least recently used freed first.
#pragma once

#include "Engine/Gr/Gr.h"

#include <list>
#include <unordered_map>

class UiIconCache {
public:
    explicit UiIconCache(u32 maxCount);
    virtual ~UiIconCache();
    UiIconCache(const UiIconCache&) = delete;
    UiIconCache& operator=(const UiIconCache&) = delete;

    // The cache keeps the texture; callers that hold it on duplicate it.
    HGrTexture Get(u32 id);
    // Keyed id * 340 + second, as the icon pages number their variants.
    HGrTexture GetPair(u32 id, u32 second);
    void Release(u32 key);
    void ReleaseAll();
    u32 Count() const { return m_count; }

protected:
    virtual HGrTexture CreateById(u32 id) = 0;
    virtual HGrTexture CreateByPair(u32 id, u32 second) = 0;

private:
    struct Node {
        u32 key;
        HGrTexture texture;
    };
    template <class Create>
    HGrTexture Find(u32 key, Create create);
    void Free(std::list<Node>::iterator node);

    u32 m_maxCount;
    u32 m_count = 0;
    std::list<Node> m_lru;  // least recent first
    std::unordered_map<u32, std::list<Node>::iterator> m_byKey;
};

constexpr u32 UI_ICON_PAIR_STRIDE = 340;
constexpr u32 UI_ICON_ITEM_CACHE_SIZE = 89;
constexpr u32 UI_ICON_SKILL_CACHE_SIZE = 64;
constexpr u32 UI_ICON_FILE_FLAGS = 80;
