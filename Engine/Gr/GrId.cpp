// Id objects and the per-type id tables.
#include "Engine/Gr/Private/GrInt.h"

#include <mutex>

IdMgr::Page* IdMgr::NewPage() {
    Page* page = new Page;
    // Relaxed stores are enough because no other thread can see the page until Add publishes its
    // pointer with a release store.
    for (std::atomic<CIGrIdObject*>& entry : page->entries)
        entry.store(nullptr, std::memory_order_relaxed);
    return page;
}

// The table of pages has a fixed size and pages are not moved, so Get and Exists can read without
// the lock while Add grows the table.
IdMgr::IdMgr() : m_pages(new std::atomic<Page*>[PAGES]) {
    for (u32 i = 0; i < PAGES; ++i)
        m_pages[i].store(nullptr, std::memory_order_relaxed);
    // Entry 0 stays null.
    m_pages[0].store(NewPage(), std::memory_order_relaxed);
    // Counting starts at 1, so the first object gets index 1 and index 0 reads as null.
    m_count.store(1, std::memory_order_relaxed);
}

IdMgr::~IdMgr() {
    for (u32 i = 0; i < PAGES; ++i)
        delete m_pages[i].load(std::memory_order_relaxed);
}

u32 IdMgr::Add(CIGrIdObject* object) {
    ASSERT(object);
    std::lock_guard<CCritSect> guard(m_lock);
    // Freed indices are reused last in, first out: after removing 5 and then 7, the next Add
    // returns 7.
    if (const u32 free = m_freeList.Count()) {
        const u32 index = m_freeList[free - 1];
        m_freeList.Shrink(free - 1);
        Entry(index).store(object, std::memory_order_release);
        return index;
    }
    const u32 index = m_count.load(std::memory_order_relaxed);
    if (index >= PAGES * PAGE_SIZE)
        ErrFatal("Too many ids of one type", __FILE__, __LINE__);
    std::atomic<Page*>& page = m_pages[index >> PAGE_BITS];
    if (!page.load(std::memory_order_relaxed))
        page.store(NewPage(), std::memory_order_release);
    Entry(index).store(object, std::memory_order_release);
    // The count goes up last. A reader that sees the new count through its acquire load therefore
    // also sees the page and the entry.
    m_count.store(index + 1, std::memory_order_release);
    return index;
}

CIGrIdObject* IdMgr::Get(u32 index) const {
    ASSERTMSG(index < m_count.load(std::memory_order_acquire), "index < m_refArray.Count()");
    CIGrIdObject* object = Entry(index).load(std::memory_order_acquire);
    ASSERTMSG(!index || object, "!index || m_refArray[index]");
    return object;
}

// The index can be handed out again as soon as the lock is released, so whoever still knows the
// old object by it must be told beforehand.
void IdMgr::Remove(u32 index) {
    std::lock_guard<CCritSect> guard(m_lock);
    ASSERTMSG(index < m_count.load(std::memory_order_relaxed) && Entry(index).load(std::memory_order_relaxed),
              "m_refArray[index]");
    Entry(index).store(nullptr, std::memory_order_release);
    m_freeList.Add(index);
}

// Unlike Get, this accepts any index: 0, a freed one and one past the count all give false.
bool IdMgr::Exists(u32 index) const {
    return index < m_count.load(std::memory_order_acquire) && Entry(index).load(std::memory_order_acquire);
}

IdMgr& IGrIdTable(u32 type) {
    ASSERT(type < DDI_IDS);
    // Made on first use, so no other file's start-up order matters.
    static IdMgr s_tables[DDI_IDS];
    return s_tables[type];
}

void IGrIdRegister(CIGrIdObject* object, u32 type) {
    ASSERT(type < DDI_IDS);
    // Id and type are set together and reset together, so an object is in one table at most.
    ASSERTMSG(object->m_id == DDI_INVALID_ID, "m_id == DDI_INVALID_ID");
    ASSERTMSG(object->m_type == DDI_IDS, "m_type == DDI_IDS");
    object->m_id = IGrIdTable(type).Add(object);
    object->m_type = type;
}

void IGrIdUnregister(CIGrIdObject* object) {
    ASSERTMSG(object->m_id != DDI_INVALID_ID, "m_id != DDI_INVALID_ID");
    ASSERTMSG(object->m_type < DDI_IDS, "m_type < DDI_IDS");
    // The destroy is queued while the id is still taken. After Remove a new object could receive
    // the same id, and the devices' marks would then be mistaken for its own.
    GrIdForwardDestroy(object->m_type, object->m_id);
    IGrIdTable(object->m_type).Remove(object->m_id);
    object->m_id = DDI_INVALID_ID;
    object->m_type = DDI_IDS;
}

CIGrIdObject::~CIGrIdObject() {
    ASSERTMSG((m_id != DDI_INVALID_ID) == (m_type < DDI_IDS), "(m_id != DDI_INVALID_ID) == (m_type < DDI_IDS)");
    // Objects that were not registered, or were unregistered earlier, have nothing to give back.
    if (m_type < DDI_IDS)
        IGrIdUnregister(this);
}

CIGrIdObject* IGrIdDeref(u32 type, u32 id) {
    CIGrIdObject* ptr = IGrIdTable(type).Get(id);
    if (!ptr) {
        LogMsgA(LOG_ERROR, "Dereferenced id object of type %u is null.\n", type);
        ASSERT(ptr);
    }
    // Ids are numbered separately for each type, so the same number can name objects in several
    // tables.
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
