// The list control's cells: made from the records of a row, changed, read,
// found, invalidated, and decoded again when the language changes.
#include <algorithm>
#include <cstring>

#include "CtlListInt.h"
#include "CtlTextCoded.h"

namespace {

// Turns the records callers send into stored cells and answers reads and searches from them. A
// cell's text buffer holds the coded string and, behind its terminator, the decoded one once that
// has arrived; textId ties the cell to its latest request. SetItem and OnLanguage request decoding
// through Decode, and OnDecoded stores the answer in the cell whose id still matches. Changed
// cells lose their measured flag, so the layout code measures them again.
u32 s_nextTextId;

// Leaves the cell waiting for its decoded text: the new id orphans an answer still due for the old
// string, and -1 marks that none is stored. Requesting the decoding is up to the caller.
void StoreText(CtlList::Cell* cell, const wchar* coded) {
    ASSERTMSG(coded, "msg->text");
    cell->textId = CtlTextIdNext();
    cell->offsetResolved = -1;
    cell->text.SetCount(0);
    cell->text.Append(coded, StrLen(coded) + 1);
}

bool Matches(const CtlList::Cell& cell, const CtlListItemMsg& msg) {
    const u32 mask = msg.fieldMask;
    if (mask & CtlListItem::FIELD_TEXT) {
        ASSERTMSG(msg.text, "msg->text");
        // msg.text is compared with the coded string, which ends at its own terminator ahead of
        // the decoded text. A cell still waiting for its decoding does not match.
        if (!cell.Decoded() || StrCmp(cell.text.Ptr(), msg.text) != 0)
            return false;
    }
    if ((mask & CtlListItem::FIELD_STYLE) && cell.style != msg.style)
        return false;
    if (mask & CtlListItem::FIELD_IMAGES) {
        // Only the given count is compared, as a prefix: {4, 7} matches a cell holding {4, 7, 9},
        // and a count of 0 matches whatever the cell holds. The data block below works alike.
        if (msg.imageCount > cell.images.size() ||
            (msg.imageCount && std::memcmp(cell.images.data(), msg.images, msg.imageCount * sizeof(u32))))
            return false;
    }
    if (mask & CtlListItem::FIELD_DATA) {
        if (msg.dataBytes > cell.data.size() ||
            (msg.dataBytes && std::memcmp(cell.data.data(), msg.data, msg.dataBytes)))
            return false;
    }
    if ((mask & CtlListItem::FIELD_PARAM) && cell.param != msg.param)
        return false;
    if ((mask & CtlListItem::FIELD_TEXT_FORMAT) &&
        (cell.textColor != msg.textColor || cell.textStyle != msg.textStyle))
        return false;
    return true;
}

}  // namespace

u32 CtlTextIdNext() {
    // Zero is never handed out: after 0xFFFFFFFF the counter wraps to 0 and is raised once more,
    // giving 1.
    if (!++s_nextTextId)
        ++s_nextTextId;
    return s_nextTextId;
}

u32 CtlList::ColumnOf(u32 column) const {
    const u32 columns = (u32)m_widths.size();
    if (columns < 2)
        return 0;
    ASSERTMSG(column < columns, "colIndex < m_widths.Count()");
    return column;
}

// Checks neither the row nor that the row holds this column; SetItem and GetItem test the row
// before they call it.
CtlList::Cell* CtlList::CellAt(u32 row, u32 column) {
    return m_rowArray[row][ColumnOf(column)].get();
}

void CtlList::Decode(const Cell& cell) const {
    FrameDecodeText(m_frame, cell.text.Ptr(), cell.textId);
}

void CtlList::AddCell(Row* row, const CtlListItemMsg& msg) {
    const u32 mask = msg.fieldMask;
    if (mask & CtlListItem::FIELD_IMAGES)
        ASSERTMSG(!msg.imageCount || msg.images, "!imageCount || images");
    if (mask & CtlListItem::FIELD_DATA)
        ASSERTMSG(!msg.dataBytes || msg.data, "!dataBytes || data");
    ASSERTMSG(row->size() < m_widths.size(), "m_rowArray[msg->index].Count() < m_widths.Count()");
    auto cell = std::make_unique<Cell>();
    cell->fieldMask = mask;
    if (mask & CtlListItem::FIELD_IMAGES)
        cell->images.assign(msg.images, msg.images + msg.imageCount);
    if (mask & CtlListItem::FIELD_DATA)
        cell->data.assign((const u8*)msg.data, (const u8*)msg.data + msg.dataBytes);
    // No decoding is requested here: OnDecoded looks for cells in m_rowArray, so an answer can
    // reach this one only once its row is there.
    if (mask & CtlListItem::FIELD_TEXT)
        StoreText(cell.get(), msg.text);
    if (mask & CtlListItem::FIELD_STYLE)
        cell->style = msg.style;
    if (mask & CtlListItem::FIELD_TEXT_FORMAT) {
        cell->textColor = msg.textColor;
        cell->textStyle = msg.textStyle;
    }
    if (mask & CtlListItem::FIELD_PARAM)
        cell->param = msg.param;
    row->push_back(std::move(cell));
}

void CtlList::SetItem(const CtlListItemMsg& msg) {
    ASSERTMSG(msg.index < Count(), "msg.index < m_rowArray.Count()");
    Cell* cell = CellAt(msg.index, msg.column);
    const u32 mask = msg.fieldMask;
    if (mask & CtlListItem::FIELD_IMAGES) {
        // The arrays keep the size they got in AddCell. A smaller count overwrites the front and
        // leaves the rest: {5} over {1, 2, 3} gives {5, 2, 3}.
        ASSERTMSG(msg.imageCount <= cell->images.size(), "msg.imageCount <= ptr->imageCount");
        ASSERTMSG(!msg.imageCount || msg.images, "!imageCount || images");
    }
    if (mask & CtlListItem::FIELD_DATA) {
        ASSERTMSG(msg.dataBytes <= cell->data.size(), "msg.dataBytes <= ptr->dataBytes");
        ASSERTMSG(!msg.dataBytes || msg.data, "!dataBytes || data");
    }
    cell->fieldMask = mask;
    if (mask & CtlListItem::FIELD_TEXT) {
        StoreText(cell, msg.text);
        // New text drops the old text's disabled and single-line bits. The style field is applied
        // afterwards, so a message carrying both ends with msg.style.
        cell->style &= ~(u32)(CTL_LIST_CELL_DISABLED | CTL_LIST_CELL_SINGLE_LINE);
    }
    if (mask & CtlListItem::FIELD_STYLE)
        cell->style = msg.style;
    if (mask & CtlListItem::FIELD_IMAGES)
        std::copy(msg.images, msg.images + msg.imageCount, cell->images.begin());
    if (mask & CtlListItem::FIELD_DATA && msg.dataBytes)
        std::memcpy(cell->data.data(), msg.data, msg.dataBytes);
    if (mask & CtlListItem::FIELD_PARAM)
        cell->param = msg.param;
    if (mask & CtlListItem::FIELD_TEXT_FORMAT) {
        cell->textColor = msg.textColor;
        cell->textStyle = msg.textStyle;
    }
    if (mask & CtlListItem::FIELD_TEXT)
        FrameInvalidateLayout(m_frame);
    cell->measured = false;
    Redraw();
    if (mask & CtlListItem::FIELD_TEXT)
        Decode(*cell);
}

void CtlList::GetItem(CtlListItemMsg* msg) {
    ASSERTMSG(msg, "msg");
    if (msg->index == CTL_LIST_INDEX_NULL) {
        // The row found is written back for the caller. Without a valid selection the index stays
        // CTL_LIST_INDEX_NULL and the other fields are left as they came.
        msg->index = IsItem(m_selection) ? m_selection : CTL_LIST_INDEX_NULL;
    }
    if (!IsItem(msg->index))
        return;
    const Cell* cell = CellAt(msg->index, msg->column);
    const u32 mask = msg->fieldMask;
    if ((mask & CtlListItem::FIELD_TEXT) && msg->textChars) {
        ASSERTMSG(msg->textBuffer, "msg->text");
        // A text still being decoded reads as empty.
        StrCopy(msg->textBuffer, cell->Decoded() ? cell->Decoded() : CTL_EMPTY_TEXT, msg->textChars);
    }
    if (mask & CtlListItem::FIELD_IMAGES) {
        const u32 n = std::min(msg->imageCount, (u32)cell->images.size());
        ASSERTMSG(!n || msg->imageBuffer, "msg->images");
        std::copy(cell->images.begin(), cell->images.begin() + n, msg->imageBuffer);
        msg->imageCount = n;
    }
    if (mask & CtlListItem::FIELD_DATA) {
        // dataBytes is not written back, unlike imageCount above.
        const u32 n = std::min(msg->dataBytes, (u32)cell->data.size());
        ASSERTMSG(!n || msg->dataBuffer, "msg->data");
        if (n)
            std::memcpy(msg->dataBuffer, cell->data.data(), n);
    }
    if (mask & CtlListItem::FIELD_STYLE)
        msg->style = cell->style;
    if (mask & CtlListItem::FIELD_PARAM)
        msg->param = cell->param;
    if (mask & CtlListItem::FIELD_TEXT_FORMAT) {
        msg->textColor = cell->textColor;
        msg->textStyle = cell->textStyle;
    }
}

void CtlList::Find(CtlListItemMsg* msg) {
    ASSERTMSG(msg, "msg");
    msg->index = CTL_LIST_INDEX_NULL;
    const u32 column = ColumnOf(msg->column);
    for (u32 row = Header(); row < Count(); ++row) {
        if (Matches(*m_rowArray[row][column], *msg)) {
            msg->index = row;
            return;
        }
    }
}

void CtlList::Invalidate(const CtlListCellIndex& msg) {
    const u32 columns = (u32)m_widths.size();
    // With a single column, a column of -1 becomes 0 here, so row -1 then goes through the loop
    // over rows below.
    const u32 column = columns < 2 ? 0 : msg.column;
    if (column == CTL_LIST_INDEX_NULL) {
        if (msg.row == CTL_LIST_INDEX_NULL) {
            InvalidateAll();
        } else {
            ASSERTMSG(IsItem(msg.row), "IsItem(field)");
            InvalidateRow(msg.row);
        }
    } else {
        ASSERTMSG(column < columns, "column < m_widths.Count()");
        if (msg.row == CTL_LIST_INDEX_NULL) {
            for (u32 row = 0; row < Count(); ++row)
                InvalidateCell(row, column);
        } else {
            ASSERTMSG(IsItem(msg.row), "IsItem(field)");
            InvalidateCell(msg.row, column);
        }
    }
    Redraw();
}

void CtlList::OnDecoded(const FrameMsgDecodedText& decoded) {
    for (u32 row = 0; row < Count(); ++row) {
        for (u32 column = 0; column < m_rowArray[row].size(); ++column) {
            Cell* cell = m_rowArray[row][column].get();
            if (!cell->text.Count() || cell->textId != decoded.param)
                continue;
            ASSERTMSG(cell->offsetResolved == -1, "item->offsetResolved == (unsigned)-1");
            // A null answer is stored as the empty text, so the cell stops counting as pending.
            const wchar* text = decoded.text ? decoded.text : CTL_EMPTY_TEXT;
            // The offset is taken before the append: a coded string of 3 characters plus
            // terminator gives 4, where the decoded text then starts. An offset stays right if the
            // buffer moves while growing.
            cell->offsetResolved = (i32)cell->text.Count();
            cell->text.Append(text, StrLen(text) + 1);
            InvalidateCell(row, column);
            FrameInvalidateLayout(m_frame);
            Redraw();
            return;
        }
    }
}

void CtlList::OnLanguage() {
    for (u32 row = 0; row < Count(); ++row) {
        for (u32 column = 0; column < m_rowArray[row].size(); ++column) {
            Cell* cell = m_rowArray[row][column].get();
            if (!cell->text.Count())
                continue;
            if (cell->offsetResolved >= 0)
                cell->text.SetCount((u32)cell->offsetResolved);
            // The new id makes a late answer in the previous language find no cell. Id and offset
            // are reset before Decode, since OnDecoded asserts that the offset is -1.
            cell->textId = CtlTextIdNext();
            cell->offsetResolved = -1;
            InvalidateCell(row, column);
            Decode(*cell);
        }
    }
    FrameInvalidateLayout(m_frame);
    Redraw();
}
