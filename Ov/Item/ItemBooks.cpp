// The book texts: four short texts per book row and column, as the server
// sends them for book items.
#include "ItemParts.h"

#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"

namespace {

// Texts are kept as own copies in a grid that grows only as far as the rows and columns written.
// Set fills a cell and Get lends pointers into it, so setting that cell again ends them; a null
// text stays null.
std::unique_ptr<wchar[]> CopyText(const wchar* text) {
    if (!text)
        return nullptr;
    const unsigned chars = StrLen(text) + 1;
    std::unique_ptr<wchar[]> copy(new wchar[chars]);
    std::memcpy(copy.get(), text, chars * sizeof(wchar));
    return copy;
}

}  // namespace

bool ItemBookText::Set(u32 row, u32 column, const wchar* const* texts) {
    if (row >= ITEM_BOOK_ROWS || column >= ITEM_BOOK_COLUMNS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: book text row %u column %u is dropped", row,
                         column);
        return false;
    }
    // Row 3 on an empty table creates rows 0 to 3, the first three without columns.
    if (m_rows.size() <= row)
        m_rows.resize(row + 1);
    std::vector<Entry>& entries = m_rows[row];
    if (entries.size() <= column)
        entries.resize(column + 1);
    for (u32 i = 0; i < ITEM_BOOK_TEXTS; ++i)
        entries[column].text[i] = CopyText(texts[i]);
    return true;
}

u32 ItemBookText::Get(u32 row, u32 column, ItemBookTexts* out) const {
    *out = {};
    // The row test must come first, as the column test indexes by row.
    if (row >= m_rows.size() || column >= m_rows[row].size())
        return 0;
    for (u32 i = 0; i < ITEM_BOOK_TEXTS; ++i)
        out->text[i] = m_rows[row][column].text[i].get();
    return 1;
}
