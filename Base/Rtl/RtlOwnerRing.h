// A circular ring of records that share one owner; a record alone is a ring of one.
#pragma once

template <class T>
class TOwnerRing {
public:
    TOwnerRing() : m_prev(this), m_next(this), m_owner(nullptr) {}
    ~TOwnerRing() { Detach(); }
    TOwnerRing(const TOwnerRing&) = delete;
    TOwnerRing& operator=(const TOwnerRing&) = delete;

    T* Owner() const { return m_owner; }
    TOwnerRing* Next() const { return m_next; }
    TOwnerRing* Prev() const { return m_prev; }
    bool IsAlone() const { return m_next == this; }

    // Leaves its own ring and joins member's ring, taking that ring's owner.
    void Join(TOwnerRing* member) {
        Detach();
        m_prev = member;
        m_next = member->m_next;
        member->m_next->m_prev = this;
        member->m_next = this;
        m_owner = member->m_owner;
    }
    // Leaves the ring: a ring of one with no owner.
    void Detach() {
        m_prev->m_next = m_next;
        m_next->m_prev = m_prev;
        m_prev = m_next = this;
        m_owner = nullptr;
    }
    void SetOwner(T* owner) {
        TOwnerRing* member = this;
        do {
            member->m_owner = owner;
            member = member->m_next;
        } while (member != this);
    }
    void DetachAll() {
        TOwnerRing* member = m_next;
        while (member != this) {
            TOwnerRing* next = member->m_next;
            member->m_prev = member->m_next = member;
            member->m_owner = nullptr;
            member = next;
        }
        m_prev = m_next = this;
        m_owner = nullptr;
    }

private:
    TOwnerRing* m_prev;
    TOwnerRing* m_next;
    T* m_owner;
};
