// Objects by small ids for the UI: id 0 stays empty, and a new object takes
// the most recently freed id before a new one, so ids stay small and dense.
// Slots hold raw pointers (the caller owns the objects) or unique_ptrs.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

template <typename Slot>
class TIdMgr {
public:
    TIdMgr() : m_slots(1) {}

    u32 New(Slot object) {
        u32 id;
        if (!m_free.empty()) {
            id = m_free.back();
            m_free.pop_back();
        } else {
            id = (u32)m_slots.size();
            m_slots.emplace_back();
        }
        m_slots[id] = std::move(object);
        return id;
    }
    // Empties the slot (destroying what a unique_ptr holds) and frees the id.
    void Delete(u32 id) {
        m_slots[id] = Slot();
        m_free.push_back(id);
    }
    bool Validate(u32 id) const { return id < m_slots.size() && m_slots[id]; }
    // Null for an id without an object.
    auto* Get(u32 id) const { return Validate(id) ? Raw(m_slots[id]) : nullptr; }
    // Slots, id 0 included: ids below this may hold objects.
    u32 Count() const { return (u32)m_slots.size(); }
    u32 FreeCount() const { return (u32)m_free.size(); }

private:
    template <typename T>
    static T* Raw(T* object) {
        return object;
    }
    template <typename T>
    static T* Raw(const std::unique_ptr<T>& object) {
        return object.get();
    }

    std::vector<Slot> m_slots;
    std::vector<u32> m_free;
};
