// Textures loaded from data files by file id, shared by reference count and
// kept in order of last use, so that icon controls do not reload an icon each
// time a window shows it.
#pragma once

#include "Base/Rtl/RtlHash.h"
#include "Engine/Gr/Gr.h"

class GmCtlTextureCache {
public:
    // Textures loaded after SetFormat are copies in this format and size.
    struct Format {
        GR_FORMAT format;
        u32 width;
        u32 height;
    };

    GmCtlTextureCache();
    ~GmCtlTextureCache();
    GmCtlTextureCache(const GmCtlTextureCache&) = delete;
    GmCtlTextureCache& operator=(const GmCtlTextureCache&) = delete;

    // Finds or loads the record and adds one reference; with an out pointer
    // also hands out a new handle and marks the record as just used.
    void AddRef(u32 fileId, HGrTexture* texture);
    // A new handle on a referenced record, which becomes the most recent.
    void Get(u32 fileId, HGrTexture* texture);
    // Drops one reference; the texture stays cached for reuse.
    void Release(u32 fileId);
    // Loads the record when absent, without a reference.
    void Preload(u32 fileId);
    // Frees unreferenced records, least recently used first, until at most
    // maxCount remain.
    void Trim(u32 maxCount);
    void SetFormat(const Format* format);

    u32 Count() const { return m_textureCount; }
    // Tests and the benchmark read the use order: the file id of the n-th
    // record, least recent first (0 past the end), and its reference count.
    u32 FileIdAt(u32 index) const;
    u32 ReferenceCount(u32 fileId) const;

private:
    struct Record : THashKeyVal<u32> {
        THashLink<Record> m_link;
        HGrTexture texture = nullptr;
        u32 m_referenceCount = 0;
        u32 GetReferenceCount() const { return m_referenceCount; }
    };

    Record* Load(u32 fileId);
    static HGrTexture NewHandle(const Record* record);

    HASH_DECLARE(Record, THashKeyVal<u32>, m_link) m_textureTable;
    u32 m_textureCount = 0;
    bool m_hasFormat = false;
    Format m_format{};
};

// The cache of every skill icon, shared by the skill image class and the game
// screen; the first reference creates it and the last destroys it.
namespace Controls::SkillImage {
extern GmCtlTextureCache* s_iconTextureCache;
extern unsigned s_iconTextureCacheReferenceCount;
}  // namespace Controls::SkillImage

void SkillImageIconCacheAddRef();
void SkillImageIconCacheRelease();
void SkillImageIconCachePreload(u32 count, const u32* fileIds);
// Keeps at most 100 unreferenced icons.
void SkillImageIconCacheTrim();
