// Intrusive doubly linked lists. The link lives inside the node, so lists
// allocate nothing; a node can leave its list without knowing the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"

using unsigned_ptr = std::uintptr_t;

enum ELinkType : int {
    LIST_LINK_AFTER = 1,
    LIST_LINK_BEFORE = 2,
};

constexpr i32 LINK_OFFSET_UNINIT = (i32)0xDDDDDDDD;

// The end of a list is marked by bit 0 of a node pointer.
inline bool TermCheck(const void* ptr) {
    return ((unsigned_ptr)ptr & 1) != 0;
}

// Byte offset of a member, also for classes that are not standard-layout
// (every compiler we use supports it as long as there is no virtual base).
#define LINK_OFFSET(T, member)                                                                   \
    ([]() constexpr -> i32 {                                                                     \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
        return (i32)offsetof(T, member);                                                         \
        _Pragma("GCC diagnostic pop")                                                            \
    }())

template <class T>
class TList;

template <class T>
class TLink {
public:
    // A fresh link is in no list. Its node is not known yet; only the
    // terminator tag matters until it is linked.
    TLink() { InitSelf((T*)this); }
    ~TLink() { Unlink(); }
    // Copying a node never copies its membership.
    TLink(const TLink&) : TLink() {}
    TLink& operator=(const TLink&) { return *this; }

    bool IsLinked() const { return m_prevLink != this; }

    // The next node, or null at the end of the list (and when unlinked).
    T* Next() const { return TermCheck(m_nextNode) ? nullptr : m_nextNode; }

    // Works without the list: the own node is what the previous link points at.
    void Unlink() {
        if (m_prevLink == this)
            return;
        TLink* prevLink = m_prevLink;
        T* ownNode = prevLink->m_nextNode;
        TLink* nextLink = (TLink*)((unsigned_ptr)m_nextNode - ((unsigned_ptr)m_nextNode & 1) +
                                   ((unsigned_ptr)this - (unsigned_ptr)ownNode));
        prevLink->m_nextNode = m_nextNode;
        nextLink->m_prevLink = prevLink;
        InitSelf(ownNode);
    }

    // Offset of this link in its node, as the neighbouring links see it.
    i32 CalcLinkOffset() const {
        return (i32)((unsigned_ptr)this - ((unsigned_ptr)m_prevLink->m_nextNode & ~(unsigned_ptr)1));
    }

private:
    friend class TList<T>;

    void InitSelf(T* ownNode) {
        ASSERT(!((unsigned_ptr)this & 3));
        m_prevLink = this;
        m_nextNode = (T*)((unsigned_ptr)ownNode | 1);
    }
    void CheckOffset(i32 linkOffset) const { ASSERT(linkOffset == CalcLinkOffset()); }

    TLink* m_prevLink;
    T* m_nextNode;
};

template <class T>
class TList {
public:
    TList() : m_linkOffset(LINK_OFFSET_UNINIT) {}
    explicit TList(i32 linkOffset) : m_linkOffset(linkOffset) { InitTerminator(); }
    ~TList() {
        if (m_linkOffset != LINK_OFFSET_UNINIT && !TermCheck(m_terminator.m_nextNode))
            UnlinkAll();
        m_terminator.m_prevLink = &m_terminator;  // the terminator's own unlink
    }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    void SetLinkOffset(i32 linkOffset) {
        if (m_linkOffset != LINK_OFFSET_UNINIT)
            ASSERT(!Head());
        m_linkOffset = linkOffset;
        InitTerminator();
    }
    i32 LinkOffset() const { return m_linkOffset; }

    T* Head() const {
        CheckInit();
        return TermCheck(m_terminator.m_nextNode) ? nullptr : m_terminator.m_nextNode;
    }
    T* Tail() const {
        CheckInit();
        TLink<T>* link = m_terminator.m_prevLink;
        return link == &m_terminator ? nullptr : NodeOf(link);
    }
    bool Empty() const { return !Head(); }
    T* Next(const T* node) const {
        CheckInit();
        return GetLink(node)->Next();
    }
    T* Prev(const T* node) const {
        CheckInit();
        TLink<T>* link = GetLink(node)->m_prevLink;
        return link == &m_terminator ? nullptr : NodeOf(link);
    }

    // Moves node (out of whatever list holds it) after or before existingNode;
    // a null existingNode means the head for AFTER and the tail for BEFORE.
    void Link(T* node, ELinkType linkType = LIST_LINK_BEFORE, T* existingNode = nullptr) {
        CheckInit();
        CheckNode(node);
        ASSERT(node != existingNode);
        TLink<T>* link = GetLink(node);
        link->Unlink();
        TLink<T>* prevLink;
        TLink<T>* nextLink;
        Place(linkType, existingNode, &prevLink, &nextLink);
        link->m_prevLink = prevLink;
        link->m_nextNode = prevLink->m_nextNode;
        nextLink->m_prevLink = link;
        prevLink->m_nextNode = node;
    }

    void Unlink(T* node) {
        CheckInit();
        GetLink(node)->Unlink();
    }

    // Leaves every node unlinked; nodes are not freed.
    void UnlinkAll() {
        CheckInit();
        TLink<T>* link = m_terminator.m_prevLink;
        while (link != &m_terminator) {
            TLink<T>* prevLink = link->m_prevLink;
            link->InitSelf(NodeOf(link));
            link = prevLink;
        }
        InitTerminator();
    }

    // Unlinks and deletes the head until the list is empty; a node's
    // destructor may unlink other nodes of the list.
    void DeleteAll() {
        while (T* node = Head()) {
            Unlink(node);
            delete node;
        }
    }

    // Moves the nodes strictly between afterNode and beforeNode of list (null
    // ends mean the whole source from its head / to its tail) to this list,
    // placed as Link places one node. They keep their order.
    void MoveRange(TList* list, T* afterNode, T* beforeNode, ELinkType linkType, T* existingNode) {
        CheckInit();
        ASSERT(m_linkOffset == list->m_linkOffset);
        TLink<T>* sourceTerminator = &list->m_terminator;
        ASSERT(sourceTerminator != &m_terminator);
        TLink<T>* afterLink = afterNode ? GetLink(afterNode) : sourceTerminator;
        TLink<T>* beforeLink = beforeNode ? GetLink(beforeNode) : sourceTerminator;
        if (beforeLink->m_prevLink == afterLink)
            return;  // empty range
        T* firstNode = afterLink->Next();
        TLink<T>* firstLink = firstNode ? GetLink(firstNode) : sourceTerminator;
        // Both ends must be in the source and in order.
        ASSERT(firstLink != beforeLink);
        ASSERT(firstNode);
        TLink<T>* lastLink = beforeLink->m_prevLink;
        ASSERTMSG(lastLink != sourceTerminator && lastLink->m_nextNode, "lastNextNode");
        afterLink->m_nextNode = lastLink->m_nextNode;
        beforeLink->m_prevLink = afterLink;

        TLink<T>* prevLink;
        TLink<T>* nextLink;
        Place(linkType, existingNode, &prevLink, &nextLink);
        firstLink->m_prevLink = prevLink;
        lastLink->m_nextNode = prevLink->m_nextNode;
        nextLink->m_prevLink = lastLink;
        prevLink->m_nextNode = firstNode;
    }

    TLink<T>* GetLink(const T* node) const { return (TLink<T>*)((unsigned_ptr)node + m_linkOffset); }

private:
    static void CheckNode(const T* ptr) { ASSERT(!TermCheck(ptr)); }
    void CheckInit() const { ASSERT(m_linkOffset != LINK_OFFSET_UNINIT); }
    // Integer arithmetic: the terminator's "node" lies outside any object.
    T* NodeOf(const TLink<T>* link) const { return (T*)((unsigned_ptr)link - m_linkOffset); }
    void InitTerminator() {
        m_terminator.m_prevLink = &m_terminator;
        m_terminator.m_nextNode = (T*)((unsigned_ptr)NodeOf(&m_terminator) | 1);
    }
    void Place(ELinkType linkType, T* existingNode, TLink<T>** prevLink, TLink<T>** nextLink) {
        TLink<T>* existingLink = existingNode ? GetLink(existingNode) : &m_terminator;
        if (linkType == LIST_LINK_AFTER) {
            existingLink->CheckOffset(m_linkOffset);
            *prevLink = existingLink;
            *nextLink = (TLink<T>*)((unsigned_ptr)existingLink->m_nextNode -
                                    ((unsigned_ptr)existingLink->m_nextNode & 1) + m_linkOffset);
        } else {
            ASSERTMSG(linkType == LIST_LINK_BEFORE, "linkType");
            *prevLink = existingLink->m_prevLink;
            *nextLink = existingLink;
        }
    }

    i32 m_linkOffset;
    TLink<T> m_terminator;
};

// A list whose link offset is fixed by its type, e.g. LIST_DECLARE(CNode, m_link).
template <class T, i32 offset>
class TListDecl : public TList<T> {
public:
    TListDecl() : TList<T>(offset) {}
};

#define LIST_DECLARE(T, link) TListDecl<T, LINK_OFFSET(T, link)>
