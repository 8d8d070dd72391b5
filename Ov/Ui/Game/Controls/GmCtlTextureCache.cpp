// The texture cache of the icon controls and the skill icons' shared instance.
#include "Ov/Ui/Game/Controls/Private/GmCtlTextureCache.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// Keeps loaded textures by file id, with a count of references on each record. AddRef and Preload
// load a file on its first use through Load, while Get and Release need a record that is already
// there. Handing out a texture moves its record to the tail of the table, so Trim, which starts at
// the head, reaches it last. A release deletes nothing: records go in Trim or in the destructor.
// The skill icon functions share one cache, which lives while their own counter is above zero.
constexpr u32 TEXTURE_FLAGS = 0x30;
constexpr u32 SKILL_ICONS_KEPT = 100;

}  // namespace

GmCtlTextureCache::GmCtlTextureCache() = default;  // 8 slots to start

GmCtlTextureCache::~GmCtlTextureCache() {
    while (Record* record = m_textureTable.Head()) {
        // Each AddRef must have had its Release by now; the count is checked before the record
        // goes.
        ASSERTMSG(!record->GetReferenceCount(), "!imageRecord->GetReferenceCount()");
        m_textureTable.Remove(record);
        if (record->texture)
            HandleClose(record->texture);
        delete record;
        --m_textureCount;
    }
    ASSERTMSG(!m_textureCount, "!m_textureCount");
}

// The caller gets a duplicate handle, and the record keeps its own for Trim or the destructor to
// close. A record without a texture gives null.
HGrTexture GmCtlTextureCache::NewHandle(const Record* record) {
    return record->texture ? HandleDuplicate(record->texture) : nullptr;
}

// A load that gives no texture still adds a record, so the same file is not tried again until Trim
// drops it.
GmCtlTextureCache::Record* GmCtlTextureCache::Load(u32 fileId) {
    if (Record* record = m_textureTable.Find(fileId))
        return record;
    wchar name[3];
    FileIdToPath(fileId, name);
    HGrTexture texture = GrTextureCreateFromFile(name, TEXTURE_FLAGS);
    // With a format set, the picture is copied into a texture of that size and format, and the
    // loaded one is closed. Records already in the table returned early above and keep the form
    // they were loaded in.
    if (m_hasFormat && texture) {
        const u32 dims[2] = {m_format.width, m_format.height};
        HGrTexture copy = GrTextureCreateEmpty(m_format.format, dims, 0, TEXTURE_FLAGS);
        const i32 at[2] = {0, 0};
        GrTextureCopy(copy, at, texture, 0);
        HandleClose(texture);
        texture = copy;
    }
    auto* record = new Record;
    record->SetValue(fileId);
    record->texture = texture;
    m_textureTable.Add(record);
    ++m_textureCount;
    return record;
}

// With a null pointer the reference is counted, but the record keeps its place in the trim order.
void GmCtlTextureCache::AddRef(u32 fileId, HGrTexture* texture) {
    Record* record = Load(fileId);
    ++record->m_referenceCount;
    if (texture) {
        *texture = NewHandle(record);
        m_textureTable.MoveToTail(record);
    }
}

void GmCtlTextureCache::Get(u32 fileId, HGrTexture* texture) {
    Record* record = m_textureTable.Find(fileId);
    ASSERTMSG(record, "textureRecord");
    ASSERTMSG(record->GetReferenceCount(), "textureRecord->GetReferenceCount()");
    *texture = NewHandle(record);
    m_textureTable.MoveToTail(record);
}

// At zero the record stays in the table, so a later AddRef finds the texture without a load.
void GmCtlTextureCache::Release(u32 fileId) {
    Record* record = m_textureTable.Find(fileId);
    ASSERTMSG(record, "textureRecord");
    ASSERTMSG(record->m_referenceCount, "m_referenceCount");
    --record->m_referenceCount;
}

void GmCtlTextureCache::Preload(u32 fileId) {
    Load(fileId);
}

// Referenced records are passed over, so more than maxCount may remain. With 103 records and a
// maximum of 100, the first three unreferenced ones from the head go.
void GmCtlTextureCache::Trim(u32 maxCount) {
    Record* record = m_textureTable.Head();
    while (record && m_textureCount > maxCount) {
        // Taken before the record may be deleted below.
        Record* next = m_textureTable.Next(record);
        if (!record->GetReferenceCount()) {
            m_textureTable.Remove(record);
            if (record->texture)
                HandleClose(record->texture);
            delete record;
            --m_textureCount;
        }
        record = next;
    }
}

// Null turns the conversion off for later loads.
void GmCtlTextureCache::SetFormat(const Format* format) {
    m_hasFormat = format != nullptr;
    if (format)
        m_format = *format;
}

u32 GmCtlTextureCache::FileIdAt(u32 index) const {
    const Record* record = m_textureTable.Head();
    for (; record && index; --index)
        record = m_textureTable.Next(record);
    return record ? record->GetValue() : 0;
}

// Zero means either an unknown id or a record nobody holds.
u32 GmCtlTextureCache::ReferenceCount(u32 fileId) const {
    const Record* record = m_textureTable.Find(fileId);
    return record ? record->GetReferenceCount() : 0;
}

namespace Controls::SkillImage {
GmCtlTextureCache* s_iconTextureCache = nullptr;
unsigned s_iconTextureCacheReferenceCount = 0;
}  // namespace Controls::SkillImage

using Controls::SkillImage::s_iconTextureCache;
using Controls::SkillImage::s_iconTextureCacheReferenceCount;

void SkillImageIconCacheAddRef() {
    if (!s_iconTextureCacheReferenceCount) {
        ASSERTMSG(!s_iconTextureCache, "!Controls::SkillImage::s_iconTextureCache");
        s_iconTextureCache = new GmCtlTextureCache;
    }
    ++s_iconTextureCacheReferenceCount;
}

// The last release deletes the cache, whose destructor expects the icon references to be gone
// already.
void SkillImageIconCacheRelease() {
    ASSERTMSG(s_iconTextureCacheReferenceCount, "Controls::SkillImage::s_iconTextureCacheReferenceCount");
    ASSERTMSG(s_iconTextureCache, "Controls::SkillImage::s_iconTextureCache");
    if (--s_iconTextureCacheReferenceCount)
        return;
    delete s_iconTextureCache;
    s_iconTextureCache = nullptr;
}

void SkillImageIconCachePreload(u32 count, const u32* fileIds) {
    ASSERTMSG(s_iconTextureCache, "Controls::SkillImage::s_iconTextureCache");
    ASSERTMSG(!count || fileIds, "fileIds");
    for (u32 i = 0; i < count; ++i) {
        // The list comes from the server: an id that names no file is dropped.
        if (!fileIds[i] || fileIds[i] > FILE_ID_MAX) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Skill icon file id %u names no file", fileIds[i]);
            continue;
        }
        s_iconTextureCache->Preload(fileIds[i]);
    }
}

void SkillImageIconCacheTrim() {
    ASSERTMSG(s_iconTextureCache, "Controls::SkillImage::s_iconTextureCache");
    s_iconTextureCache->Trim(SKILL_ICONS_KEPT);
}
