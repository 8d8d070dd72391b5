/*
 * Keeps a grid of u32 words as a linked list of columns, the first held in the object and the
 * others on the heap, which grows by column or by row and is walked with a cursor that starts out
 * null.
 */
#include <new>

#include "Engine/Services/Services.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

CBitArray2d::~CBitArray2d() {
    Column* column = m_first.next;
    while (column) {
        Column* next = column->next;
        column->~Column();
        MemFree(column);
        column = next;
    }
}

u32* CBitArray2d::GetColumn(u32 column) {
    Column* array = &m_first;
    for (u32 n = 0; n < column && array; ++n)
        array = array->next;
    ASSERT(array);
    return array->words.Ptr();
}

// column is an index, not a count: with only the first column present, AddColumns(2) makes columns
// 1 and 2.
void CBitArray2d::AddColumns(u32 column) {
    const u32 rows = m_first.words.Count();
    Column* last = &m_first;
    for (u32 n = 0; n < column; ++n) {
        if (!last->next) {
            last->next = new (MEMALLOC(sizeof(Column), MEM_FLAG_ZERO)) Column;
            last->next->words.SetCount(rows);
        }
        last = last->next;
    }
}

void CBitArray2d::SetRowCount(u32 row) {
    ASSERT(row < 0xFFFFFFFF);
    for (Column* column = &m_first; column; column = column->next) {
        if (column->words.Count() <= row)
            column->words.SetCount(row + 1);
    }
}

u32* CBitArray2d::NextColumn(Column** cursor) {
    *cursor = *cursor ? (*cursor)->next : &m_first;
    return *cursor ? (*cursor)->words.Ptr() : nullptr;
}
