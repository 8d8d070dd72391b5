// The shared records of model files: creation, users, the unused list and the cache.
#include "Engine/Model/Private/MdlShared.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlTex.h"
#include "Engine/Model/Private/MdlBuild.h"
#include "Engine/Model/Private/MdlDebug.h"

namespace {

using MdlSharedCache = HASH_DECLARE(CModelShared, CModelShared, m_cacheLink);
using MdlUnusedList = LIST_DECLARE(CModelShared, m_unusedLink);

// Built on first use: nothing here depends on static construction order.
MdlSharedCache& Cache() {
    // Never deleted, so a record destroyed during static teardown can still take itself out of the
    // cache.
    static MdlSharedCache* cache = new MdlSharedCache;
    return *cache;
}

MdlUnusedList& Unused() {
    static MdlUnusedList* unused = new MdlUnusedList;
    return *unused;
}

// Wrap-safe: the millisecond tick turns over every 49 days.
bool Expired(u32 expiry, u32 now) {
    // The unsigned difference is read as signed: with expiry 0x10 and now 0xFFFFFFF0 it is -32,
    // not yet due; at now 0x10 it is 0, due. This holds while the two lie less than 2^31 ms apart.
    return (i32)(now - expiry) >= 0;
}

}  // namespace

void MdlNameListFree(MdlNameList* list) {
    if (list->names)
        MemFree(list->names);
    *list = MdlNameList{};
}

u32 CModelShared::Hash(MdlSharedKey key) {
    // The kind takes no part, so a geometry and a skeleton of one name hash alike.
    return StrHashI(key.name);
}

CModelShared::CModelShared(u32 kind, const wchar* name) : m_kind(kind), m_name(StrDup(name)) {}

CModelShared::~CModelShared() {
    // Leaves the cache while m_name, part of its key, is still allocated.
    if (m_cacheLink.m_fullLink.IsLinked())
        Cache().Remove(this);
    MemFree(m_name);
}

CModelGeometry::CModelGeometry(const wchar* name) : CModelShared(MDL_SHARED_KIND_GEOMETRY, name) {}

CModelGeometry::~CModelGeometry() {
    // The base destructor runs too late to reach this class's fields, so each derived destructor
    // resets its own.
    Reset();
}

void CModelGeometry::Reset() {
    MdlTexFreeGeometry(this);
    MdlBuildFreeGeometry(this);
    MdlDebugFreeGeometry(this);
    MdlGeometryFree(&m_data);
    MdlNameListFree(&m_textureNames);
    MdlNameListFree(&m_effectMaterialNames);
    m_flags = 0;
}

CModelSkeleton::CModelSkeleton(const wchar* name) : CModelShared(MDL_SHARED_KIND_SKELETON, name) {
    ResetCylinders();
}

CModelSkeleton::~CModelSkeleton() {
    // Must come before the parent is released: Reset compares pointers with the parent's to tell
    // borrowed arrays from owned ones.
    Reset();
    if (m_parent) {
        MdlSharedRelease(m_parent, false);
        m_parent = nullptr;
    }
}

void CModelSkeleton::Reset() {
    MdlSkeletonFree(&m_data, m_parent ? &m_parent->m_data : nullptr);
    // The sound names' pointer decides for all three lists, so they must be borrowed or owned
    // together.
    const bool ownsLists = !m_parent || m_parent->m_soundNames.names != m_soundNames.names;
    if (ownsLists) {
        MdlNameListFree(&m_soundNames);
        MdlNameListFree(&m_animFiles);
        MdlNameListFree(&m_linkedModels);
    }
    m_soundNames = m_animFiles = m_linkedModels = MdlNameList{};
    // A borrowed lineage is only forgotten; the holds on its records are the parent's to release.
    const bool ownsLineage = !m_parent || m_parent->m_lineage != m_lineage;
    if (ownsLineage && m_lineage) {
        for (u32 i = 0; i < m_lineageCount; ++i) {
            if (m_lineage[i])  // a composite's lineage clones are in no cache: they go now
                MdlSharedRelease(m_lineage[i], !m_lineage[i]->m_cacheLink.m_fullLink.IsLinked());
        }
        MemFree(m_lineage);
    }
    m_lineage = nullptr;
    m_lineageCount = 0;
    // The key pointer decides for the cameras too.
    if (!m_parent || m_parent->m_cameraKeys != m_cameraKeys) {
        if (m_cameras)
            MemFree(m_cameras);
        if (m_cameraKeys)
            MemFree(m_cameraKeys);
    }
    m_cameras = nullptr;
    m_cameraKeys = nullptr;
    m_cameraCount = 0;
    // MdlSkeletonFree zeroed all of m_data, so the default bounds have to be put back.
    ResetCylinders();
}

void CModelSkeleton::ResetCylinders() {
    for (MdlCylinder& cylinder : m_data.cylinders)
        cylinder = {MODEL_CYLINDER_DEFAULT_RADIUS, MODEL_CYLINDER_DEFAULT_TOP, MODEL_CYLINDER_DEFAULT_BOTTOM};
}

void MdlSharedAddRef(CModelShared* record) {
    ASSERT(record);
    // Taking a waiting record into use again cancels its expiry.
    record->m_unusedLink.Unlink();
    ++record->m_instanceCount;
}

void MdlSharedRelease(CModelShared* record, bool destroyNow) {
    ASSERT(record);
    ASSERT(record->m_instanceCount);
    // The last release either deletes the record or leaves it waiting, where a cached one can
    // still be found by name.
    if (--record->m_instanceCount)
        return;
    if (destroyNow) {
        delete record;
        return;
    }
    ASSERTMSG(!record->m_unusedLink.IsLinked(), "!s_unused.IsLinked(this)");
    record->m_expiry = TimeGetMs() + MDL_SHARED_UNUSED_MS;
    // Each record gets the same delay and joins the tail, which keeps the list in order of expiry.
    Unused().Link(record, LIST_LINK_BEFORE, nullptr);
}

void MdlSharedPurgeUnused() {
    const u32 now = TimeGetMs();
    while (CModelShared* record = Unused().Head()) {
        // The head is due first, so nothing behind it can be due either. A record released by a
        // deletion below joins with a fresh expiry.
        if (!Expired(record->m_expiry, now))
            break;
        delete record;
    }
}

void MdlSharedDestroyUnused() {
    // A skeleton that goes releases its animation files, which join the tail.
    while (CModelShared* record = Unused().Head())
        delete record;
}

CModelShared* MdlSharedFind(u32 kind, const wchar* name) {
    // Adds no user: the result may be waiting on the unused list, so call MdlSharedAddRef before
    // the next purge can delete it.
    return Cache().Find({kind, name});
}

void MdlSharedCacheAdd(CModelShared* record) {
    ASSERT(!MdlSharedFind(record->m_kind, record->m_name));
    Cache().Add(record);
}

void MdlSharedDestroyAll() {
    // Skeletons hold their animation files' records: drop every such hold
    // before any record goes, whatever the cache's order.
    for (CModelShared* record = Cache().Head(); record; record = Cache().Next(record))
        record->Reset();
    while (CModelShared* record = Cache().Head())
        delete record;
}

u32 MdlSharedCount() {
    u32 count = 0;
    // Counts cached records without users too, but not a composite's uncached clones.
    for (CModelShared* record = Cache().Head(); record; record = Cache().Next(record))
        ++count;
    return count;
}

void MdlSharedSevenColumns(const u8* first, u32 stride, const u8* out[7]) {
    for (u32 i = 0; i < 7; ++i)
        out[i] = first + (std::size_t)i * stride;
}
