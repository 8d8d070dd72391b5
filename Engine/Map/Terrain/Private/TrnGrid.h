// The block grid that holds every per-sample array of the terrain: samples in
// 32 x 32 blocks so that one chunk's samples lie together. The extra column
// (x = dims.x) and extra row (y = dims.y) use one column or one row of their
// blocks only, so their block pointers share packed strip blocks.
#pragma once

#include <cstring>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 TRN_BLOCK = 32;
constexpr u32 TRN_BLOCK_LOG2 = 5;
constexpr u32 TRN_BLOCK_SAMPLES = TRN_BLOCK * TRN_BLOCK;

// A rect of samples or chunks; x1 and y1 are exclusive.
struct TrnRect {
    u32 x0, y0, x1, y1;
};

template <class T>
class TrnGrid {
public:
    TrnGrid() = default;
    TrnGrid(const TrnGrid&) = delete;
    TrnGrid& operator=(const TrnGrid&) = delete;
    ~TrnGrid() { Free(); }

    // dims in cells, multiples of 32; the grid holds (dims + 1) samples a side.
    void Init(u32 dimsX, u32 dimsY) {
        Free();
        m_dims[0] = dimsX;
        m_dims[1] = dimsY;
        m_chunks[0] = dimsX >> TRN_BLOCK_LOG2;
        m_chunks[1] = dimsY >> TRN_BLOCK_LOG2;
        m_blocks[0] = m_chunks[0] + 1;
        m_blocks[1] = m_chunks[1] + 1;
        const u64 real = (u64)m_chunks[0] * m_chunks[1] * TRN_BLOCK_SAMPLES;
        // One strip block serves 32 block rows of the extra column, and one
        // serves 32 block columns of the extra row (its corner included).
        const u64 columnStrips = (m_chunks[1] + TRN_BLOCK - 1) / TRN_BLOCK;
        const u64 rowStrips = (m_blocks[0] + TRN_BLOCK - 1) / TRN_BLOCK;
        m_realBytes = real * sizeof(T);
        m_stripBytes = (columnStrips + rowStrips) * TRN_BLOCK_SAMPLES * sizeof(T);
        m_real = (T*)MEMALLOC((size_t)(m_realBytes ? m_realBytes : sizeof(T)), 0);
        m_strips = (T*)MEMALLOC((size_t)m_stripBytes, MEM_FLAG_ZERO);
        m_table = (T**)MEMALLOC((size_t)m_blocks[0] * m_blocks[1] * sizeof(T*), 0);
        T* rowStrip = m_strips + columnStrips * TRN_BLOCK_SAMPLES;
        for (u32 by = 0; by < m_blocks[1]; ++by) {
            for (u32 bx = 0; bx < m_blocks[0]; ++bx) {
                T*& slot = m_table[by * m_blocks[0] + bx];
                if (bx < m_chunks[0] && by < m_chunks[1])
                    slot = m_real + ((u64)by * m_chunks[0] + bx) * TRN_BLOCK_SAMPLES;
                else if (by < m_chunks[1])
                    slot = m_strips + (by / TRN_BLOCK) * TRN_BLOCK_SAMPLES + by % TRN_BLOCK;
                else
                    slot = rowStrip + (u64)bx * TRN_BLOCK;
            }
        }
    }
    void Free() {
        MemFree(m_real);
        MemFree(m_strips);
        MemFree(m_table);
        m_real = m_strips = nullptr;
        m_table = nullptr;
        m_dims[0] = m_dims[1] = 0;
    }

    const u32* Dims() const { return m_dims; }
    const u32* BlockCounts() const { return m_blocks; }
    // The real blocks, chunk rows from the top, each block's samples row by
    // row: the chunk order of the terrain data.
    T* RealBlocks() { return m_real; }
    const T* RealBlocks() const { return m_real; }
    u64 RealCount() const { return m_realBytes / sizeof(T); }
    T* Block(u32 bx, u32 by) { return m_table[by * m_blocks[0] + bx]; }
    const T* Block(u32 bx, u32 by) const { return m_table[by * m_blocks[0] + bx]; }
    // Any sample, the extra row and column included.
    T& At(u32 x, u32 y) { return Block(x >> TRN_BLOCK_LOG2, y >> TRN_BLOCK_LOG2)[Element(x, y)]; }
    const T& At(u32 x, u32 y) const { return Block(x >> TRN_BLOCK_LOG2, y >> TRN_BLOCK_LOG2)[Element(x, y)]; }
    static u32 Element(u32 x, u32 y) { return (y & (TRN_BLOCK - 1)) * TRN_BLOCK + (x & (TRN_BLOCK - 1)); }
    bool Contains(u32 x, u32 y) const { return x <= m_dims[0] && y <= m_dims[1]; }

private:
    u32 m_dims[2] = {};
    u32 m_chunks[2] = {};
    u32 m_blocks[2] = {};
    u64 m_realBytes = 0;
    u64 m_stripBytes = 0;
    T* m_real = nullptr;
    T* m_strips = nullptr;
    T** m_table = nullptr;
};

// Walks a rect of samples row by row, a run at a time within a block.
template <class T>
class TrnGridCursor {
public:
    void Init(TrnGrid<T>* grid, const TrnRect& rect) {
        m_grid = grid;
        m_rect = rect;
        Seek(rect.x0, rect.y0);
    }
    void Seek(u32 x, u32 y) {
        const u32* blocks = m_grid->BlockCounts();
        if ((x >> TRN_BLOCK_LOG2) >= blocks[0] || (y >> TRN_BLOCK_LOG2) >= blocks[1])
            x = y = 0;
        m_x = x;
        m_y = y;
        m_ptr = m_grid->Block(x >> TRN_BLOCK_LOG2, y >> TRN_BLOCK_LOG2) + TrnGrid<T>::Element(x, y);
        const u32 blockEnd = (x | (TRN_BLOCK - 1)) + 1;
        m_runEnd = m_ptr + ((blockEnd < m_rect.x1 ? blockEnd : m_rect.x1) - x);
    }
    bool Done() const { return m_y >= m_rect.y1 || m_rect.x0 >= m_rect.x1; }
    u32 X() const { return m_x; }
    u32 Y() const { return m_y; }
    T& operator*() const { return *m_ptr; }
    void Step() {
        ++m_x;
        if (++m_ptr < m_runEnd)
            return;
        if (m_x < m_rect.x1)
            Seek(m_x, m_y);
        else if (m_y + 1 < m_rect.y1)
            Seek(m_rect.x0, m_y + 1);
        else
            m_y = m_rect.y1;
    }

private:
    TrnGrid<T>* m_grid = nullptr;
    TrnRect m_rect = {};
    u32 m_x = 0, m_y = 0;
    T* m_ptr = nullptr;
    T* m_runEnd = nullptr;
};
