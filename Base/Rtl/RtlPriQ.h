// TPriQ: a min-heap of elements keyed by a 32-bit time. Elements embed a
// CPriority node; the queue knows where it sits through a member pointer.
// Priorities compare by signed 32-bit difference, so times order correctly
// across a wrap of the millisecond clock.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlTypes.h"

class CPriQBase {
public:
    virtual void Remove(u32 index) = 0;

protected:
    ~CPriQBase() = default;
};

// Node embedded in each queued element. Destroying a queued element takes it
// out of its queue first, so a queue never holds a dangling pointer.
class CPriority {
public:
    CPriority() = default;
    CPriority(const CPriority&) = delete;
    CPriority& operator=(const CPriority&) = delete;
    virtual ~CPriority() { Unlink(); }

    bool IsLinked() const { return m_queue != nullptr; }
    u32 GetPriority() const { return m_priority; }
    u32 GetIndex() const { return m_index; }
    void Unlink() {
        if (m_queue)
            m_queue->Remove(m_index);
    }

    // a is before b when it is strictly earlier, taken as a signed 32-bit difference.
    static bool IsBefore(u32 a, u32 b) { return (i32)(a - b) < 0; }

private:
    template <class T>
    friend class TPriQ;
    CPriQBase* m_queue = nullptr;
    u32 m_index = 0;
    u32 m_priority = 0;
};

template <class T>
class TPriQ : public CPriQBase {
public:
    using Link = CPriority T::*;
    static constexpr Link LINK_OFFSET_UNINIT = nullptr;
    static constexpr u32 GROWTH = 64;

    TPriQ() = default;
    explicit TPriQ(Link link) : m_linkOffset(link) {}
    TPriQ(const TPriQ&) = delete;
    TPriQ& operator=(const TPriQ&) = delete;
    virtual ~TPriQ() { Clear(); }

    void SetLinkOffset(Link link) {
        ASSERT(!m_count);
        m_linkOffset = link;
    }

    u32 Count() const { return m_count; }
    T* operator[](u32 index) const { return index < m_count ? m_data[index] : nullptr; }
    // The earliest element, or null.
    T* Root() const { return m_count ? m_data[0] : nullptr; }

    T* Dequeue() {
        T* root = Root();
        if (root)
            Remove(0u);
        return root;
    }

    void Insert(T* element) {
        CPriority* priority = &Node(element);
        ASSERT(!priority->IsLinked());
        if (m_count == m_alloc) {
            m_alloc += GROWTH;
            m_data = (T**)MEMREALLOC(m_data, m_alloc * sizeof(T*), 0);
        }
        m_data[m_count] = element;
        priority->m_queue = this;
        priority->m_index = m_count;
        ++m_count;
        SiftUp(m_count - 1);
    }

    void Remove(T* element) {
        CPriority& node = Node(element);
        if (node.m_queue == this)
            Remove(node.m_index);
    }

    void Remove(u32 index) override {
        ASSERT(index < m_count);
        CPriority& removed = Node(m_data[index]);
        removed.m_queue = nullptr;
        removed.m_index = 0;
        --m_count;
        if (index == m_count)
            return;
        Place(index, m_data[m_count]);
        if (index && IsBefore(index, Parent(index)))
            SiftUp(index);
        else
            SiftDown(index);
    }

    // Re-keys an element; a queued element is moved to its new place.
    void SetPriority(T* element, u32 priority) {
        CPriority& node = Node(element);
        if (node.m_priority == priority)
            return;
        node.m_priority = priority;
        if (node.m_queue == this) {
            Remove(node.m_index);
            Insert(element);
        }
    }

    // Unlinks every element (last to first) without freeing them, then frees the array.
    void Clear() {
        while (m_count) {
            --m_count;
            CPriority& node = Node(m_data[m_count]);
            node.m_queue = nullptr;
            node.m_index = 0;
        }
        MemFree(m_data);
        m_data = nullptr;
        m_alloc = 0;
    }

private:
    CPriority& Node(T* element) const {
        ASSERTMSG(m_linkOffset != LINK_OFFSET_UNINIT, "m_linkOffset != LINK_OFFSET_UNINIT");
        return element->*m_linkOffset;
    }
    static u32 Parent(u32 index) { return (index - 1) / 2; }
    bool IsBefore(u32 a, u32 b) const {
        return CPriority::IsBefore(Node(m_data[a]).m_priority, Node(m_data[b]).m_priority);
    }
    void Place(u32 index, T* element) {
        m_data[index] = element;
        Node(element).m_index = index;
    }
    void Swap(u32 a, u32 b) {
        T* t = m_data[a];
        Place(a, m_data[b]);
        Place(b, t);
    }
    void SiftUp(u32 index) {
        while (index && IsBefore(index, Parent(index))) {
            Swap(index, Parent(index));
            index = Parent(index);
        }
    }
    void SiftDown(u32 index) {
        for (;;) {
            const u32 left = index * 2 + 1;
            if (left >= m_count)
                return;
            u32 child = left;
            if (left + 1 < m_count && IsBefore(left + 1, left))
                child = left + 1;
            if (IsBefore(index, child))
                return;
            Swap(index, child);
            index = child;
        }
    }

    Link m_linkOffset = LINK_OFFSET_UNINIT;
    T** m_data = nullptr;
    u32 m_count = 0;
    u32 m_alloc = 0;
};
