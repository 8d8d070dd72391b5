/*
 * Hands out handles as pointers to records, each naming a reference-counted object, an access key
 * and optional procedures. Records come from chunks of 256 through two free lists, all guarded by
 * one lock. Creating or duplicating a handle adds a reference and takes a record; closing drops
 * the reference, deletes the object at zero and returns the record. When the last open handle
 * closes, the chunks are freed too, so a handle must not be used after its close.
 */
#include "Base/Rtl/RtlHandle.h"

#include <cstdio>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlList.h"

#define marrsize(type, member) (sizeof(((type*)nullptr)->member) / sizeof(((type*)nullptr)->member[0]))

namespace {

struct HandleChunk {
    HandleRec rec[256];
    TLink<HandleChunk> link;
};

// Marks a record that is not in use.
constexpr u32 FREE_KEY = 0xFFFFFFFF;

// Created on first use and never destroyed, so handles may close at exit.
CCritSect& HandleLock() {
    alignas(CCritSect) static unsigned char s_storage[sizeof(CCritSect)];
    static CCritSect* s_lock = new (s_storage) CCritSect;
    return *s_lock;
}

TList<HandleChunk>& ChunkList() {
    alignas(TList<HandleChunk>) static unsigned char s_storage[sizeof(TList<HandleChunk>)];
    static TList<HandleChunk>* s_list = new (s_storage) LIST_DECLARE(HandleChunk, link);
    return *s_list;
}

// Closed records go to s_freeList[s_freeIndex]; new handles come from the
// other list, so a record just closed is not handed out again at once.
HandleRec* s_freeList[2];
u32 s_freeIndex;
u32 s_allocCount;
u32 s_chunkCount;

HandleRec* PopFree(u32 index) {
    HandleRec* rec = s_freeList[index];
    if (rec)
        s_freeList[index] = rec->nextFree;
    return rec;
}

void PushFree(u32 index, HandleRec* rec) {
    rec->nextFree = s_freeList[index];
    s_freeList[index] = rec;
}

// The caller must hold HandleLock.
HandleRec* TakeRecord() {
    HandleRec* rec = PopFree(s_freeIndex ^ 1);
    if (!rec) {
        // The list being drawn from is empty, so the two swap roles and the closed records become
        // the supply. If that is empty too, the second swap restores the index and a new chunk
        // fills the supply list.
        s_freeIndex ^= 1;
        rec = PopFree(s_freeIndex ^ 1);
    }
    if (!rec) {
        s_freeIndex ^= 1;
        // With both lists empty, each record of each chunk must be in use: two chunks mean 512
        // open handles.
        ASSERT(s_allocCount == s_chunkCount * marrsize(HandleChunk, rec));
        HandleChunk* chunk = new (MemAlloc(sizeof(HandleChunk), 0, __FILE__, __LINE__)) HandleChunk;
        ChunkList().Link(chunk, LIST_LINK_BEFORE, nullptr);
        ++s_chunkCount;
        // Records come out in address order.
        for (u32 i = marrsize(HandleChunk, rec) - 1; i >= 1; --i) {
            chunk->rec[i].object = nullptr;
            chunk->rec[i].accessKey = FREE_KEY;
            PushFree(s_freeIndex ^ 1, &chunk->rec[i]);
        }
        rec = &chunk->rec[0];
    }
    ASSERTMSG(s_allocCount + 1, "s_allocCount + 1");
    ++s_allocCount;
    return rec;
}
#undef marrsize

void ReturnRecord(HandleRec* rec) {
    std::lock_guard<CCritSect> lock(HandleLock());
    PushFree(s_freeIndex, rec);
    ASSERT(s_allocCount);
    if (--s_allocCount)
        return;
    s_chunkCount = 0;
    TList<HandleChunk>& chunks = ChunkList();
    while (HandleChunk* chunk = chunks.Head()) {
        chunks.Unlink(chunk);
        chunk->~HandleChunk();
        MemFree(chunk);
    }
    // Both lists point into the chunks just freed, so they must be emptied before the next
    // TakeRecord.
    s_freeList[0] = s_freeList[1] = nullptr;
}

}  // namespace

CHandleObject::~CHandleObject() {
    ASSERT(!m_refCount);
}

HHandle HandleCreate(CHandleObject* object, const char* typeName, u32 accessKey, FHandleClose closeProc,
                     FHandleDuplicate duplicateProc) {
    ASSERT(object);
    // The reference is taken before the record exists. Once taken, the record belongs to this call
    // alone and can be filled in without the lock.
    object->m_refCount.fetch_add(1, std::memory_order_relaxed);
    HandleRec* rec;
    {
        std::lock_guard<CCritSect> lock(HandleLock());
        rec = TakeRecord();
    }
    rec->object = object;
    rec->typeName = typeName;
    rec->accessKey = accessKey;
    rec->closeProc = closeProc;
    rec->duplicateProc = duplicateProc;
    return rec;
}

CHandleObject* HandleGetObject(HHandle handle, u32 accessKey) {
    if (!handle)
        return nullptr;
    HandleRec* rec = handle;
    ASSERT(rec->object);
    // A record created with key 0 opens to any key; otherwise a mismatch is fatal.
    if (rec->accessKey && rec->accessKey != accessKey) {
        char text[80];
        std::snprintf(text, sizeof(text), "accessKey (0x%x) != rec->accessKey (0x%x),  recObject (0x%x)", accessKey,
                      rec->accessKey, (unsigned)(unsigned_ptr)rec->object);
        ErrFatal(text, __FILE__, __LINE__);
    }
    return rec->object;
}

void HandleClose(HHandle handle) {
    ASSERT(handle);
    HandleRec* rec = handle;
    ASSERT(rec->object);
    CHandleObject* object = rec->object;
    // The acquire and release order lets the thread that drops the last reference see the other
    // threads' writes before it deletes the object.
    u32 prevCount = object->m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    ASSERT(prevCount);
    if (prevCount == 1)
        delete object;
    // The close procedure runs after the object may be gone, and finds the record's object null.
    // The record goes back last, so the handle cannot be handed out again while the procedure
    // still uses it.
    FHandleClose closeProc = rec->closeProc;
    rec->object = nullptr;
    rec->accessKey = FREE_KEY;
    if (closeProc)
        closeProc(handle);
    ReturnRecord(rec);
}

void HandleCloseSafe(HHandle handle) {
    if (handle)
        HandleClose(handle);
}

// The new handle shares the object but has its own record, so each of the two needs its own
// HandleClose.
HHandle HandleDuplicate(HHandle handle) {
    ASSERT(handle);
    HandleRec* rec = handle;
    ASSERT(rec->object);
    HHandle newHandle = HandleCreate(rec->object, rec->typeName, rec->accessKey, rec->closeProc, rec->duplicateProc);
    if (rec->duplicateProc)
        rec->duplicateProc(handle, newHandle);
    return newHandle;
}

void HandleGetCounts(u32* allocCount, u32* chunkCount) {
    std::lock_guard<CCritSect> lock(HandleLock());
    *allocCount = s_allocCount;
    *chunkCount = s_chunkCount;
}
