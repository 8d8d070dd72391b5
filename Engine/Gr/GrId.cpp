// Id objects and the per-type id tables.
#include "Engine/Gr/Private/GrInt.h"

#include <mutex>

IdMgr::IdMgr() {
    m_refArray.Add(nullptr);
}

u32 IdMgr::Add(CIGrIdObject* object) {
    ASSERT(object);
    std::lock_guard<CCritSect> guard(m_lock);
    if (const u32 free = m_freeList.Count()) {
        const u32 index = m_freeList[free - 1];
        m_freeList.Shrink(free - 1);
        m_refArray[index] = object;
        return index;
    }
    const u32 index = m_refArray.Count();
    m_refArray.Add(object);
    return index;
}

CIGrIdObject* IdMgr::Get(u32 index) {
    std::lock_guard<CCritSect> guard(m_lock);
    ASSERTMSG(index < m_refArray.Count(), "index < m_refArray.Count()");
    ASSERTMSG(!index || m_refArray[index], "!index || m_refArray[index]");
    return m_refArray[index];
}

void IdMgr::Remove(u32 index) {
    std::lock_guard<CCritSect> guard(m_lock);
    ASSERTMSG(index < m_refArray.Count() && m_refArray[index], "m_refArray[index]");
    m_refArray[index] = nullptr;
    m_freeList.Add(index);
}

bool IdMgr::Exists(u32 index) {
    std::lock_guard<CCritSect> guard(m_lock);
    return index < m_refArray.Count() && m_refArray[index];
}

IdMgr& IGrIdTable(u32 type) {
    ASSERT(type < DDI_IDS);
    // Made on first use, so no other file's start-up order matters.
    static IdMgr s_tables[DDI_IDS];
    return s_tables[type];
}

void IGrIdRegister(CIGrIdObject* object, u32 type) {
    ASSERT(type < DDI_IDS);
    ASSERTMSG(object->m_id == DDI_INVALID_ID, "m_id == DDI_INVALID_ID");
    ASSERTMSG(object->m_type == DDI_IDS, "m_type == DDI_IDS");
    object->m_id = IGrIdTable(type).Add(object);
    object->m_type = type;
}

void IGrIdUnregister(CIGrIdObject* object) {
    ASSERTMSG(object->m_id != DDI_INVALID_ID, "m_id != DDI_INVALID_ID");
    ASSERTMSG(object->m_type < DDI_IDS, "m_type < DDI_IDS");
    GrIdForwardDestroy(object->m_type, object->m_id);
    IGrIdTable(object->m_type).Remove(object->m_id);
    object->m_id = DDI_INVALID_ID;
    object->m_type = DDI_IDS;
}

CIGrIdObject::~CIGrIdObject() {
    ASSERTMSG((m_id != DDI_INVALID_ID) == (m_type < DDI_IDS), "(m_id != DDI_INVALID_ID) == (m_type < DDI_IDS)");
    if (m_type < DDI_IDS)
        IGrIdUnregister(this);
}

CIGrIdObject* IGrIdDeref(u32 type, u32 id) {
    CIGrIdObject* ptr = IGrIdTable(type).Get(id);
    if (!ptr) {
        LogMsgA(LOG_ERROR, "Dereferenced id object of type %u is null.\n", type);
        ASSERT(ptr);
    }
    ASSERT(ptr->m_type == type);
    return ptr;
}

bool IGrIdExists(u32 type, u32 id) {
    return IGrIdTable(type).Exists(id);
}

CIGrIdObject* IGrIdResolve(HandleRec* handle, u32 accessKey, u32 type) {
    CIGrIdObject* ptr = static_cast<CIGrIdObject*>(HandleGetObject(handle, accessKey));
    ASSERT(ptr);
    if (ptr->m_type != type) {
        LogMsgA(LOG_ERROR, "Unexpected type on id object.  Expected %u, got %u.\n", type, ptr->m_type);
        ASSERT(ptr->m_type == type);
    }
    return ptr;
}
