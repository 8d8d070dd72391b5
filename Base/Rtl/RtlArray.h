// Growable arrays {data, allocated, used} with the program's one growth policy.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlTypes.h"

// New allocation (in elements) for an array that needs `required` elements
// and has `alloc`; may double *chunk once the array is large.
u32 ArrayCalcAlloc(u32 required, u32 alloc, u32* chunk);
// Grows in place when it can, else returns a new block (the caller copies and
// frees the old one). Null for 0 bytes.
void* ArrayRealloc(void* oldData, std::size_t bytes);

template <class T>
class TArray {
public:
    constexpr TArray() = default;
    ~TArray() { Clear(); }
    TArray(const TArray&) = delete;
    TArray& operator=(const TArray&) = delete;
    // Moving hands the block over, so arrays can hold arrays.
    TArray(TArray&& other) noexcept : m_data(other.m_data), m_alloc(other.m_alloc), m_count(other.m_count) {
        other.m_data = nullptr;
        other.m_alloc = other.m_count = 0;
    }
    TArray& operator=(TArray&& other) noexcept {
        if (this != &other) {
            Clear();
            m_data = other.m_data;
            m_alloc = other.m_alloc;
            m_count = other.m_count;
            other.m_data = nullptr;
            other.m_alloc = other.m_count = 0;
        }
        return *this;
    }

    T* Ptr() { return m_data; }
    const T* Ptr() const { return m_data; }
    T* Term() { return m_data + m_count; }
    u32 Count() const { return m_count; }
    u32 Alloc() const { return m_alloc; }
    std::size_t Bytes() const { return (std::size_t)m_count * sizeof(T); }

    T& operator[](u32 index) {
        ASSERT(index < m_count);
        return m_data[index];
    }
    const T& operator[](u32 index) const {
        ASSERT(index < m_count);
        return m_data[index];
    }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // Allocation exactly alloc; count max(min(old count, alloc), count).
    void SetAlloc(u32 alloc, u32 count) {
        ASSERT(count <= alloc);
        u32 keep = m_count < alloc ? m_count : alloc;
        Destroy(keep);
        Realloc(alloc);
        Construct(count);
    }
    void SetCountExact(u32 count) { SetAlloc(count, count); }

    // Drops the elements from count on; the allocation stays.
    void Shrink(u32 count) {
        ASSERT(count <= this->m_count);
        Destroy(count);
    }

    // Destroys the elements from the last to the first and frees the block.
    void Clear() {
        Destroy(0);
        MemFree(m_data);
        m_data = nullptr;
        m_alloc = 0;
    }

    static void CopyElements(T* dest, const T* source, u32 count) {
        ASSERT((dest + count <= source) || (source + count <= dest));
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (count)
                std::memcpy((void*)dest, (const void*)source, (std::size_t)count * sizeof(T));
        } else {
            for (u32 i = 0; i < count; ++i)
                dest[i] = source[i];
        }
    }

protected:
    // Value-initialises the elements from m_count up to count (count ≤ m_alloc).
    void Construct(u32 count) {
        // One memset for plain elements: a loop over byte arrays would store
        // the count back at every byte, as the bytes may alias it.
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            if (m_count < count) {
                std::memset((void*)(m_data + m_count), 0, (std::size_t)(count - m_count) * sizeof(T));
                m_count = count;
            }
        } else {
            for (; m_count < count; ++m_count)
                new ((void*)(m_data + m_count)) T();
        }
    }
    void Destroy(u32 count) {
        if constexpr (std::is_trivially_destructible_v<T>) {
            if (m_count > count)
                m_count = count;
        } else {
            while (m_count > count)
                m_data[--m_count].~T();
        }
    }
    // Sets the allocation to exactly alloc; m_count must already fit.
    void Realloc(u32 alloc) {
        if (alloc == m_alloc)
            return;
        // Growing in place keeps every element where it is; a new block gets
        // the elements moved over before the old one is freed.
        T* data = (T*)ArrayRealloc(m_data, (std::size_t)alloc * sizeof(T));
        if (data != m_data) {
            if (m_count) {
                if constexpr (std::is_trivially_copyable_v<T>) {
                    std::memcpy((void*)data, (const void*)m_data, (std::size_t)m_count * sizeof(T));
                } else {
                    static_assert(std::is_move_constructible_v<T> || !std::is_copy_constructible_v<T>,
                                  "array elements must be movable");
                    if constexpr (std::is_move_constructible_v<T>) {
                        for (u32 i = 0; i < m_count; ++i) {
                            new ((void*)(data + i)) T(std::move(m_data[i]));
                            m_data[i].~T();
                        }
                    } else {
                        ASSERTMSG(!m_count, "Array elements cannot move");
                    }
                }
            }
            MemFree(m_data);
            m_data = data;
        }
        m_alloc = alloc;
    }

    T* m_data = nullptr;
    u32 m_alloc = 0;
    u32 m_count = 0;
};

template <class T>
class TGrowArray : public TArray<T> {
public:
    constexpr TGrowArray() = default;
    constexpr explicit TGrowArray(u32 chunk) : m_chunk(chunk) {}
    TGrowArray(TGrowArray&& other) noexcept = default;
    TGrowArray& operator=(TGrowArray&& other) noexcept = default;

    u32 Chunk() const { return m_chunk; }
    void SetChunk(u32 chunk) { m_chunk = chunk ? chunk : 1; }

    // Grows by the policy when the allocation is below minAlloc, then sets the count.
    void Grow(u32 minAlloc, u32 newCount) {
        Reserve(minAlloc);
        if (newCount < this->m_count)
            this->Destroy(newCount);
        else
            this->Construct(newCount);
    }
    void SetCount(u32 count) { Grow(count, count); }

    // One element is built in place: after a reallocation the compiler no
    // longer knows that Construct fills one element and would call memset.
    T* New() {
        Reserve(this->m_count + 1);
        T* slot = this->m_data + this->m_count++;
        new ((void*)slot) T();
        return slot;
    }
    T& Add(const T& value) {
        T copy(value);  // value may live in this array
        T* slot = New();
        *slot = std::move(copy);
        return *slot;
    }
    void Append(const T* source, u32 count) {
        ASSERT(!count || source + count <= this->m_data || this->m_data + this->m_alloc <= source);
        u32 at = this->m_count;
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>) {
            // Plain elements are copied into the room without zeroing it first.
            Reserve(at + count);
            TArray<T>::CopyElements(this->m_data + at, source, count);
            this->m_count = at + count;
        } else {
            Grow(at + count, at + count);
            TArray<T>::CopyElements(this->m_data + at, source, count);
        }
    }
    // Inserts count elements before index, shifting the rest up.
    void Insert(u32 index, const T* source, u32 count) {
        ASSERT(index <= this->m_count);
        ASSERT(!count || source + count <= this->m_data || this->m_data + this->m_alloc <= source);
        u32 old = this->m_count;
        Grow(old + count, old + count);
        for (u32 i = old; i-- > index;)
            this->m_data[i + count] = std::move(this->m_data[i]);
        TArray<T>::CopyElements(this->m_data + index, source, count);
    }
    void Insert(u32 index, const T& value) {
        T copy(value);
        Insert(index, &copy, 1);
    }

private:
    void Reserve(u32 minAlloc) {
        if (this->m_alloc < minAlloc)
            this->Realloc(ArrayCalcAlloc(minAlloc, this->m_alloc, &m_chunk));
    }

    u32 m_chunk = 64;
};

// Appends count 16-bit elements (a pool of wide strings) and returns the
// index of the first, the array's count before the call.
template <class T>
    requires(sizeof(T) == 2)
u32 ArrayAppend2(TGrowArray<T>* array, const T* source, u32 count) {
    const u32 at = array->Count();
    array->Append(source, count);
    return at;
}
