// Intrusive hash tables: nodes carry a link for the list of all nodes, a link
// for their slot list and their own 32-bit hash, so the table allocates only
// its slot array. How a node's key is hashed and compared is a key class:
// THashKeyVal (32-bit values, HashDword), CHashKeyStrPtrI (names, StrHashI
// and StrCmpI) or any class with the same three static members.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTypes.h"

// The fixed mixing table of HashDword; the compressor's match hash uses it too.
extern const u32 g_hashTable[256];

u32 HashDword(u32 key);
// The byte hash over a key of three words in memory order.
u32 HashKey12(const u32 key[3]);
// The same over a key of two words.
u32 HashKey8(const u32 key[2]);

template <class T>
struct THashLink {
    TLink<T> m_fullLink;
    TLink<T> m_slotLink;
    u32 m_hash = 0;
};

// Key classes: a node derives from one (or a table is given a class of its own
// with these members): Key, Hash(key), NodeHash(node), Equal(node, key).
template <class V = u32>
class THashKeyVal {
public:
    static_assert(sizeof(V) <= 8 && (std::is_integral_v<V> || std::is_enum_v<V> || std::is_pointer_v<V>),
                  "THashKeyVal holds integral values");
    using Key = V;

    THashKeyVal() = default;
    explicit THashKeyVal(V value) : m_value(value) {}
    V GetValue() const { return m_value; }
    void SetValue(V value) { m_value = value; }

    static u32 Hash(V key) {
        if constexpr (std::is_pointer_v<V>)
            return HashDword((u32)(unsigned_ptr)key);
        else
            return HashDword((u32)key);
    }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(static_cast<const THashKeyVal*>(node)->m_value);
    }
    template <class N>
    static bool Equal(const N* node, V key) {
        return static_cast<const THashKeyVal*>(node)->m_value == key;
    }

protected:
    V m_value{};
};

// Name key: the node keeps the name alive; ASCII letters match without case.
class CHashKeyStrPtrI {
public:
    using Key = const wchar*;

    CHashKeyStrPtrI() = default;
    explicit CHashKeyStrPtrI(const wchar* str) : m_str(str) {}
    const wchar* GetString() const { return m_str; }
    void SetString(const wchar* str) { m_str = str; }

    static u32 Hash(const wchar* key) { return StrHashI(key); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return StrHashI(static_cast<const CHashKeyStrPtrI*>(node)->m_str);
    }
    template <class N>
    static bool Equal(const N* node, const wchar* key) {
        return !StrCmpI(static_cast<const CHashKeyStrPtrI*>(node)->m_str, key);
    }

protected:
    const wchar* m_str = nullptr;
};

// Two-word key kept in the node (grid coordinates, id pairs), hashed by HashKey8.
class CHashKey8 {
public:
    using Key = const u32*;

    CHashKey8() = default;
    CHashKey8(u32 a, u32 b) : m_key8{a, b} {}
    const u32* GetKey8() const { return m_key8; }

    static u32 Hash(const u32* key) { return HashKey8(key); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return HashKey8(static_cast<const CHashKey8*>(node)->m_key8);
    }
    template <class N>
    static bool Equal(const N* node, const u32* key) {
        const u32* own = static_cast<const CHashKey8*>(node)->m_key8;
        return own[0] == key[0] && own[1] == key[1];
    }

protected:
    u32 m_key8[2] = {0, 0};
};

template <class T, class TKey>
class THash {
public:
    using Key = typename TKey::Key;
    enum : u32 { DEFAULT_SLOTS = 8, DEFAULT_MAX_SLOTS = 1024 };

    THash() = default;
    THash(i32 fullLinkOffset, i32 slotLinkOffset, u32 hashOffset) {
        Initialize(fullLinkOffset, slotLinkOffset, hashOffset);
    }
    ~THash() {
        m_slotListArray.Clear();
        if (m_fullList.LinkOffset() != LINK_OFFSET_UNINIT)
            m_fullList.UnlinkAll();
    }
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;

    void Initialize(i32 fullLinkOffset, i32 slotLinkOffset, u32 hashOffset) {
        ASSERT(!m_slotListArray.Count());
        ASSERT(!m_slotMask);
        m_fullList.SetLinkOffset(fullLinkOffset);
        m_slotLinkOffset = slotLinkOffset;
        m_hashOffset = hashOffset;
        m_maxSlots = DEFAULT_MAX_SLOTS;
        SetSlotCount(DEFAULT_SLOTS);
    }

    void Add(T* node, u32 hash) {
        NodeHashRef(node) = hash;
        TList<T>* slotList = &m_slotListArray[hash & m_slotMask];
        if (2 * (m_slotMask + 1) <= m_maxSlots && HoldsAtLeast(slotList, 4)) {
            SetSlotCount(2 * (m_slotMask + 1));
            slotList = &m_slotListArray[hash & m_slotMask];
        }
        m_fullList.Link(node, LIST_LINK_BEFORE, nullptr);
        slotList->Link(node, LIST_LINK_BEFORE, nullptr);
    }
    void Add(T* node) { Add(node, TKey::NodeHash(node)); }

    T* Find(Key key) const {
        u32 hash = TKey::Hash(key);
        const TList<T>& slotList = m_slotListArray.Ptr()[hash & m_slotMask];
        for (T* node = slotList.Head(); node; node = SlotLink(node)->Next()) {
            if (NodeHashRef(node) == hash && TKey::Equal(node, key))
                return node;
        }
        return nullptr;
    }

    void Remove(T* node) {
        SlotLink(node)->Unlink();
        m_fullList.Unlink(node);
    }

    void SetSlotCount(u32 count) {
        ASSERT(!(count & (count - 1)));
        ASSERT(count >= 2);
        if (m_slotListArray.Count() == count)
            return;
        m_slotListArray.Clear();  // leaves every slot link unlinked
        m_slotListArray.SetCountExact(count);
        for (TList<T>& slotList : m_slotListArray)
            slotList.SetLinkOffset(m_slotLinkOffset);
        m_slotMask = count - 1;
        for (T* node = m_fullList.Head(); node; node = m_fullList.Next(node))
            m_slotListArray.Ptr()[NodeHashRef(node) & m_slotMask].Link(node, LIST_LINK_BEFORE, nullptr);
    }
    u32 SlotCount() const { return m_slotMask + 1; }

    // Moves a node to the end of the full list, where Add puts new nodes:
    // the list can then keep an order of use.
    void MoveToTail(T* node) { m_fullList.Link(node, LIST_LINK_BEFORE, nullptr); }

    // Every node in insertion order.
    T* Head() const { return m_fullList.Head(); }
    T* Tail() const { return m_fullList.Tail(); }
    T* Next(const T* node) const { return m_fullList.Next(node); }
    T* Prev(const T* node) const { return m_fullList.Prev(node); }
    u32 GetHash(const T* node) const { return NodeHashRef(node); }

private:
    u32& NodeHashRef(const T* node) const { return *(u32*)((u8*)node + m_hashOffset); }
    TLink<T>* SlotLink(const T* node) const { return (TLink<T>*)((u8*)node + m_slotLinkOffset); }
    static bool HoldsAtLeast(const TList<T>* list, u32 count) {
        for (T* node = list->Head(); node; node = list->Next(node)) {
            if (!--count)
                return true;
        }
        return false;
    }

    TList<T> m_fullList;
    u32 m_hashOffset = 0;
    i32 m_slotLinkOffset = LINK_OFFSET_UNINIT;
    TArray<TList<T>> m_slotListArray;
    u32 m_slotMask = 0;
    u32 m_maxSlots = 0;
};

// A table whose offsets come from the node's THashLink member, e.g.
// HASH_DECLARE(CNode, THashKeyVal<u32>, m_hashLink).
template <class T, class TKey, i32 linkOffset>
class THashDecl : public THash<T, TKey> {
public:
    THashDecl()
        : THash<T, TKey>(linkOffset + (i32)offsetof(THashLink<T>, m_fullLink),
                         linkOffset + (i32)offsetof(THashLink<T>, m_slotLink),
                         (u32)(linkOffset + (i32)offsetof(THashLink<T>, m_hash))) {}
};

#define HASH_DECLARE(T, TKey, link) THashDecl<T, TKey, LINK_OFFSET(T, link)>

// The node of a two-word key, or null.
template <class T>
T* HashTableFind8(const THash<T, CHashKey8>& table, const u32 key[2]) {
    return table.Find(key);
}
