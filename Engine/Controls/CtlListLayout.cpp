// The list control's layout and drawing: cells measured once and laid out in
// rows, the rows that fit from the scroll position, the scroll bar kept in
// step, and each drawn cell rendered at {0, 0} and moved to its place.
#include <algorithm>
#include <cmath>
#include <string>

#include "CtlListInt.h"
#include "CtlTextCoded.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"

namespace {

// Works out which rows fit, where their cells lie and what is drawn. OnPlace sets m_dims and
// m_scrollWidth, has ComputePageRows count a page and brings the scroll bar and m_firstRow into
// line. OnDraw then takes the rows from CountVisibleRows, gives their cells an origin and renders
// the text layer. Both rest on RowHeight, which measures only cells whose measured flag is clear.
// HitTest reads the origins left by the last draw together with m_visibleRows, so a change of
// m_firstRow zeroes that count. Vertical positions run upward from the bottom edge.
constexpr float PAGE_SLACK = 0.00001f;  // rows that fit when scrolled to the end
constexpr float DRAW_SLACK = 0.25f;     // rows that fit when drawn
constexpr float PENDING_HEIGHT = 3;     // a cell whose text is still being decoded
constexpr u32 FLAT_RENDER_STATE = 0x20003E0;
constexpr u32 PLACEHOLDER_COLOR = 0xFF000000;
constexpr u32 ELEMENT_SELECTION = 1;
constexpr u32 LAYER_SELECTION = 4;

u32 TextFlags(const CtlList::Cell& cell) {
    u32 flags = (cell.style & CTL_LIST_CELL_SINGLE_LINE) ? (u32)FRAME_TEXT_SINGLE_LINE : 0u;
    if (cell.fieldMask & CtlListItem::FIELD_TEXT_FORMAT)
        flags |= cell.textStyle;
    return flags;
}

bool Pending(const CtlList::Cell& cell) {
    return cell.text.Count() && !cell.Decoded();
}

void MoveModels(const CtlList::Cell& cell) {
    if (!cell.models.Count())
        return;
    const float offset[3] = {cell.origin.x, cell.origin.y, 0};
    GrTransPush(GR_TRANS_WORLD);
    GrTransIdentity(GR_TRANS_WORLD);
    GrTransTranslate(GR_TRANS_WORLD, offset);
    for (HHandle model : cell.models)
        GrModelSetTransform(model, 0);
    GrTransPop(GR_TRANS_WORLD, 1);
}

// "Field out of bounds" with the child codes from the list up to the root.
void ReportOutOfBounds(FrameId frameId) {
    std::u16string chain;
    for (FrameId id = frameId; id && FrameGetParent(id); id = FrameGetParent(id)) {
        wchar code[16];
        StrPrintf(code, arrsize(code), u",%d", (i32)FrameGetChildCode(id));
        chain += code;
    }
    LogMsg(LOG_ERROR, u"Field out of bounds %s", chain.c_str());
    ErrFatal("Field out of bounds", __FILE__, __LINE__);
}

}  // namespace

// The cell owns its handles. Emptying the array after closing them keeps a later call from closing
// them twice.
void CtlList::Cell::ReleaseModels() {
    for (HHandle model : models)
        HandleClose(model);
    models.SetCount(0);
}

CtlList::~CtlList() {
    HandleCloseSafe(m_imageList);
}

CtlListMetrics CtlList::Metrics() const {
    // Zeroed first so that metrics nobody answers are 0. Nothing is cached: the message goes out
    // on each call.
    CtlListMetrics metrics = {};
    FrameSendMessage(m_frame, CTL_LIST_MSG_GET_METRICS, nullptr, &metrics);
    return metrics;
}

float CtlList::ColumnX(u32 column, const CtlListMetrics& metrics) const {
    float x = metrics.leftBorder + (Styled(CTL_LIST_STYLE_SCROLL_LEFT) ? m_scrollWidth : 0);
    for (u32 c = 0; c < column; ++c)
        x += ColumnWidth(c) + metrics.columnSpacing;
    return x;
}

FramePoint CtlList::ToParent(FramePoint point) const {
    return FrameMapPoint(m_frame, point, FrameGetParent(m_frame));
}

// --- cells: the plain variant draws text and images itself ---
void CtlList::RenderCell(u32 row, u32, Cell* cell, float width, float height) {
    const FrameRect rect = {0, 0, width, height};
    if (Pending(*cell)) {
        HGrMaterial material = GrMaterialCreateColor(&PLACEHOLDER_COLOR, FLAT_RENDER_STATE, 0);
        HGrModel model = nullptr;
        const FrameRect line = {0, 1, width, 1 + FrameGetPixelSize()};
        FrameContentAddQuad(m_frame, line, material, {1, 1}, {0, 0}, CTL_LAYER_TEXT, &model);
        HandleClose(material);
        if (model)
            cell->models.Add(model);
        return;
    }
    const float fontHeight = FrameGetFontHeight(m_frame);
    // Leaves room for one square per image ahead of the text, also when no image list is set. Two
    // images at font height 12 take 24.
    float flow[2] = {fontHeight * (float)cell->images.size(), 0};
    const TextLayoutParams params = {FRAME_TEXT_PARAM_FLOW, nullptr, nullptr, nullptr, flow};
    const float box[4] = {rect.left, rect.bottom, rect.right, rect.top};
    const wchar* text = cell->Decoded() ? cell->Decoded() : CTL_EMPTY_TEXT;
    // A cell with its own text format is drawn directly, so the selected and disabled draw
    // messages below do not apply to it.
    if (cell->fieldMask & CtlListItem::FIELD_TEXT_FORMAT) {
        FrameContentAddText(m_frame, text, (u32)-1, box, TextFlags(*cell), FRAME_TEXT_STYLE_DEFAULT, 0,
                            cell->textColor, &params, &cell->models, CTL_LAYER_TEXT);
    } else {
        u32 msgId = CTL_LIST_MSG_DRAW_TEXT;
        if (row == m_selection)
            msgId = CTL_LIST_MSG_DRAW_TEXT_SELECTED;
        else if (cell->Disabled())
            msgId = CTL_LIST_MSG_DRAW_TEXT_DISABLED;
        FrameSendTextMessage(m_frame, msgId, text, (u32)-1, box, TextFlags(*cell), 0, 0, &params, &cell->models);
    }
    if (!m_imageList)
        return;
    for (u32 i = 0; i < cell->images.size(); ++i) {
        const FrameRect square = {fontHeight * (float)i, height - fontHeight, fontHeight * (float)(i + 1), height};
        if (square.right > width)
            break;
        HGrModel model = nullptr;
        FrameContentAddImage(m_frame, square, m_imageList, cell->images[i], CTL_LAYER_TEXT, &model);
        if (model)
            cell->models.Add(model);
    }
}

FramePoint CtlList::MeasureCell(u32, u32, const Cell& cell, FramePoint limit) {
    if (Pending(cell))
        return {0, PENDING_HEIGHT};
    const float fontHeight = FrameGetFontHeight(m_frame);
    const float indent = fontHeight * (float)cell.images.size();
    float flow[2] = {indent, 0};
    float bounds[4];
    const TextLayoutParams params = {FRAME_TEXT_PARAM_FLOW | FRAME_TEXT_PARAM_BOUNDS, bounds, nullptr, nullptr,
                                     flow};
    const float box[4] = {0, 0, limit.x, limit.y};
    const wchar* text = cell.Decoded() ? cell.Decoded() : CTL_EMPTY_TEXT;
    const u32 style = FRAME_TEXT_STYLE_DEFAULT;
    FrameMeasureText(m_frame, text, (u32)-1, box, TextFlags(cell), style, 0, &params);
    // Bounds that stayed inverted: nothing was laid out, only the indent counts.
    const bool laidOut = bounds[2] >= bounds[0] && bounds[3] >= bounds[1];
    // bounds[2] is the right edge, which already includes the indent, so the two are compared and
    // not added.
    const float width = laidOut ? std::max(bounds[2], indent) : indent;
    const float height = laidOut ? bounds[3] - bounds[1] : 0;
    // At least one line high, so a cell with empty text still takes up space: two images at font
    // height 12 and no text give {24, 12}.
    return {width, std::max(height, fontHeight)};
}

void CtlListOwnerDraw::RenderCell(u32 row, u32 column, Cell* cell, float width, float height) {
    CtlListRenderCell record = {row, column, {0, 0, width, height}, cell->origin, &cell->models};
    // Copied because the parent's handler may destroy the list; after that neither this object nor
    // the cell may be touched.
    const FrameId id = m_frame;
    FrameNotifyParent(id, CTL_LIST_NOTIFY_RENDER_CELL, 0, &record);
    if (FrameIsValid(id) && cell->models.Count())
        FrameContentAddModels(id, cell->models.Count(), cell->models.Ptr(), CTL_LAYER_TEXT);
}

FramePoint CtlListOwnerDraw::MeasureCell(u32 row, u32 column, const Cell&, FramePoint limit) {
    FramePoint size = {0, 0};
    CtlListMeasureCell record = {row, column, limit.x, limit.y, &size};
    FrameNotifyParent(m_frame, CTL_LIST_NOTIFY_MEASURE_CELL, 0, &record);
    return size;
}

// --- layout ---
void CtlList::InvalidateCell(u32 row, u32 column) {
    if (column < m_rowArray[row].size())
        m_rowArray[row][column]->measured = false;
}

void CtlList::InvalidateRow(u32 row) {
    for (auto& cell : m_rowArray[row])
        cell->measured = false;
}

void CtlList::InvalidateAll() {
    for (u32 row = 0; row < Count(); ++row)
        InvalidateRow(row);
}

// Measures against ColumnWidth and m_dims, so OnPlace has to set them first. The result leaves out
// the row spacing, which the callers add.
float CtlList::RowHeight(u32 row) {
    Row& cells = m_rowArray[row];
    float height = 0;
    for (u32 column = 0; column < cells.size(); ++column) {
        Cell* cell = cells[column].get();
        if (!cell->measured) {
            cell->size = MeasureCell(row, column, *cell, {ColumnWidth(column), m_dims.y});
            cell->measured = true;
        }
        height = std::max(height, cell->size.y);
    }
    const float spacing = row ? Metrics().rowSpacing : 0;
    for (auto& cell : cells) {
        // Each cell gets the row's height, which is why OnDraw can read it from the first cell.
        // slotHeight adds the spacing, so in HitTest the gap above a row counts as that row; row 0
        // has none.
        cell->size.y = height;
        cell->slotHeight = height + spacing;
    }
    return height;
}

// Counts the data rows that fit beside the header when the list is scrolled to its end, going up
// from the last row. With a height of 100, rows of 30 and spacing 5 the sums are 30, 65 and 100,
// so the page is 3.
void CtlList::ComputePageRows() {
    const float spacing = Metrics().rowSpacing;
    const float limit = m_dims.y + PAGE_SLACK;
    float sum = 0;
    u32 stacked = 0;
    if (Header() && Count()) {
        sum = RowHeight(CTL_LIST_INDEX_HEADER);
        stacked = 1;
    }
    u32 fit = 0;
    for (u32 row = Count(); row-- > Header();) {
        const float add = RowHeight(row) + (stacked ? spacing : 0);
        if (sum + add > limit)
            break;
        sum += add;
        ++stacked;
        ++fit;
    }
    // Never 0: a last row taller than the list still counts as a page, so MaxFirstRow stops at
    // that row.
    const u32 pageRows = std::max(fit, 1u);
    if (pageRows == m_pageRows)
        return;
    m_pageRows = pageRows;
    if (const FrameId bar = ScrollBar())
        CtlSendValue92(bar, m_pageRows);
}

// Goes on from m_firstRow and stops at the first row that does not fit. m_visibleRows includes the
// header, which HitTest subtracts again.
void CtlList::CountVisibleRows(std::vector<u32>* rows) {
    const float spacing = Metrics().rowSpacing;
    const float limit = m_dims.y + DRAW_SLACK;
    float sum = 0;
    u32 count = 0;
    if (Header() && Count()) {
        sum = RowHeight(CTL_LIST_INDEX_HEADER);
        // A header taller than the list leaves nothing to show.
        if (sum > limit) {
            m_visibleRows = 0;
            return;
        }
        count = 1;
        if (rows)
            rows->push_back(CTL_LIST_INDEX_HEADER);
    }
    for (u32 row = Header() + m_firstRow; row < Count(); ++row) {
        const float add = RowHeight(row) + (count ? spacing : 0);
        if (sum + add > limit)
            break;
        sum += add;
        ++count;
        if (rows)
            rows->push_back(row);
    }
    m_visibleRows = count;
}

// Needs m_pageRows from ComputePageRows: 10 data rows and a page of 4 give 6, the position that
// shows data rows 6 to 9.
u32 CtlList::MaxFirstRow() const {
    const u32 data = Count() - Header();
    return data > m_pageRows ? data - m_pageRows : 0;
}

void CtlList::Scroll(i64 pos) {
    const u32 clamped = (u32)std::clamp<i64>(pos, 0, MaxFirstRow());
    if (clamped == m_firstRow)
        return;
    m_firstRow = clamped;
    // The origins still belong to the old position, so HitTest finds nothing until the rows are
    // counted again.
    m_visibleRows = 0;
    Redraw();
    SendScrollPos();
}

void CtlList::SendScrollRange() const {
    const FrameId bar = ScrollBar();
    if (!bar)
        return;
    // Positions run to the last data row: 10 data rows give 0 to 9. The test keeps the unsigned
    // subtraction from wrapping when there are none.
    const CtlScrollRange range = {0, Count() > Header() ? Count() - 1 - Header() : 0};
    CtlSendData94(bar, &range);
}

void CtlList::SendScrollPos() const {
    const FrameId bar = ScrollBar();
    if (!bar)
        return;
    u32 pos = m_firstRow;
    // Row 0 sits at the bottom there, so the bar runs the other way: with 10 rows and a page of 4,
    // first row 0 is sent as 6 and first row 6 as 0. Fewer rows than a page would go negative and
    // give 0.
    if (Styled(CTL_LIST_STYLE_ORIGIN_BOTTOM))
        pos = (u32)std::max<i64>((i64)Count() - m_firstRow - m_pageRows, 0);
    CtlSendValue93(bar, pos);
}

void CtlList::AfterRowsChanged() {
    FrameInvalidateLayout(m_frame);
    Redraw();
    SendScrollRange();
    if (Styled(CTL_LIST_STYLE_ORIGIN_BOTTOM))
        SendScrollPos();
}

void CtlList::OnPlace(FramePoint size) {
    const CtlListMetrics metrics = Metrics();
    bool invalidated = false;
    if (size.x != m_size.x || size.y != m_size.y) {
        InvalidateAll();
        invalidated = true;
    }
    m_size = size;
    m_dims.x = size.x - metrics.leftBorder - metrics.rightBorder - metrics.columnSpacing * (float)m_widths.size();
    m_dims.y = size.y - metrics.topBorder - metrics.bottomBorder;
    // First pass at full width, without the bar; a changed page size reaches the bar before it is
    // asked whether it is needed.
    ComputePageRows();
    const FrameId bar = ScrollBar();
    if (bar && (Styled(CTL_LIST_STYLE_SCROLL_ALWAYS) || CtlScrollIsNeeded(bar))) {
        FrameShow(bar, true);
        m_scrollWidth = FrameMeasure(bar, {0, 0}).x + FrameGetFontHeight(m_frame) / 4;
        m_dims.x -= m_scrollWidth;
        // The bar narrows the columns, so text may wrap into more lines; heights and page rows are
        // worked out again.
        if (m_scrollWidth != 0) {
            InvalidateAll();
            invalidated = true;
        }
        ComputePageRows();
    } else {
        if (bar)
            FrameShow(bar, false);
        m_scrollWidth = 0;
    }
    // A taller list or fewer rows can lower the greatest first row, so the position is cut back
    // once the page size is final.
    const u32 clamped = std::min(m_firstRow, MaxFirstRow());
    if (clamped != m_firstRow) {
        m_firstRow = clamped;
        m_visibleRows = 0;
        invalidated = true;
    }
    SendScrollPos();
    if (invalidated)
        Redraw();
}

// Measures afresh at the offered size and leaves the cached sizes alone, since those belong to the
// placed width.
void CtlList::OnMeasure(const FrameMsgMeasure& measure) {
    const CtlListMetrics metrics = Metrics();
    const u32 columns = (u32)m_widths.size();
    const float spacing = metrics.columnSpacing * (float)(columns - 1);
    const float width = measure.maxWidth - metrics.leftBorder - metrics.rightBorder - spacing;
    const float height = measure.maxHeight - metrics.bottomBorder - metrics.topBorder;
    float widest = 0;
    float total = 0;
    for (u32 row = 0; row < Count(); ++row) {
        float rowWidth = 0;
        float rowHeight = 0;
        for (u32 column = 0; column < m_rowArray[row].size(); ++column) {
            const FramePoint size =
                MeasureCell(row, column, *m_rowArray[row][column], {m_widths[column] * width, height});
            rowWidth += size.x;
            rowHeight = std::max(rowHeight, size.y);
        }
        if (row)
            rowHeight += metrics.rowSpacing;
        // The first row that does not fit ends the count: in a height of 50, rows of 20 with
        // spacing 5 reach 20, 45 and 70, so the answer is two rows, 45 high.
        if (total + rowHeight > height + PAGE_SLACK)
            break;
        total += rowHeight;
        widest = std::max(widest, rowWidth);
    }
    *measure.out = {widest + spacing + metrics.leftBorder + metrics.rightBorder,
                    total + metrics.bottomBorder + metrics.topBorder};
}

void CtlList::OnDraw(const FrameMsgDraw& draw) {
    const CtlListMetrics metrics = Metrics();
    // The client's height, which the place message gave: a frame with insets is taller.
    const float placedHeight = draw.clientRect[3] - draw.clientRect[1];
    ASSERTMSG(std::fabs(placedHeight - m_dims.y - metrics.bottomBorder - metrics.topBorder) < 0.001f,
              "fabs(msg.dims.y - m_dims.y - metrics.bottomBorder - metrics.topBorder) < 0.001f");
    std::vector<u32> rows;
    CountVisibleRows(&rows);
    const bool render = (draw.layers & CTL_LAYER_MASK_TEXT) != 0;
    if (render) {
        std::vector<bool> drawn(Count());
        for (u32 row : rows)
            drawn[row] = true;
        for (u32 row = 0; row < Count(); ++row) {
            if (!drawn[row]) {
                for (auto& cell : m_rowArray[row])
                    cell->ReleaseModels();
            }
        }
    }
    const bool bottom = Styled(CTL_LIST_STYLE_ORIGIN_BOTTOM);
    const FrameId id = m_frame;
    float offset = 0;
    for (u32 i = 0; i < rows.size(); ++i) {
        const u32 row = rows[i];
        if (i)
            offset += metrics.rowSpacing;
        const float height = m_rowArray[row].empty() ? 0 : m_rowArray[row][0]->size.y;
        // With a height of 100, rows of 20 and spacing 5, the first two rows start at 80 and 55,
        // or at 0 and 25 when they stack from the bottom.
        const float rowBottom = bottom ? offset : m_dims.y - offset - height;
        for (u32 column = 0; column < m_rowArray[row].size(); ++column) {
            Cell* cell = m_rowArray[row][column].get();
            // Set even when the text layer is not drawn, because HitTest and the selection use it,
            // and before RenderCell, which hands it to an owner-drawing parent.
            cell->origin = FrameRoundToPixel({ColumnX(column, metrics), rowBottom + metrics.bottomBorder});
            if (!render)
                continue;
            cell->ReleaseModels();
            RenderCell(row, column, cell, ColumnWidth(column), height);
            // RenderCell sends messages, and a handler may destroy the list; id is a local copy,
            // so it can be tested without touching members.
            if (!FrameIsValid(id))
                return;
            MoveModels(*cell);
        }
        offset += height;
    }
    if (!(draw.layers & (1u << LAYER_SELECTION)))
        return;
    // A selection scrolled out of view, or none, is not in rows; testing that first also keeps
    // m_rowArray from being indexed with CTL_LIST_INDEX_NULL.
    if (std::find(rows.begin(), rows.end(), m_selection) == rows.end() || m_rowArray[m_selection].empty())
        return;
    const Cell& first = *m_rowArray[m_selection][0];
    const FrameRect rect = {first.origin.x, first.origin.y, first.origin.x + m_dims.x, first.origin.y + first.size.y};
    FrameDrawElement(m_frame, ELEMENT_SELECTION, 0, rect, LAYER_SELECTION, nullptr);
}

bool CtlList::HitTest(FramePoint point, u32* row, u32* column) const {
    *row = *column = CTL_LIST_INDEX_NULL;
    if (!m_visibleRows)
        return false;
    const u32 header = Header();
    const u32 dataShown = m_visibleRows - header;
    // The count may be older than the rows: without a header, 4 rows shown from row 6 with only 8
    // left would index past the end, so that case goes to the fatal report.
    if ((u64)header + m_firstRow + dataShown > Count())
        ReportOutOfBounds(m_frame);
    auto test = [&](u32 r) {
        for (u32 c = 0; c < m_rowArray[r].size(); ++c) {
            const Cell& cell = *m_rowArray[r][c];
            // Half-open on both axes, so a point on the edge two rows share hits just one of them.
            // The spacing between columns hits nothing.
            if (point.x >= cell.origin.x && point.x < cell.origin.x + ColumnWidth(c) && point.y >= cell.origin.y &&
                point.y < cell.origin.y + cell.slotHeight) {
                *row = r;
                *column = c;
                return true;
            }
        }
        return false;
    };
    if (header && test(CTL_LIST_INDEX_HEADER))
        return true;
    for (u32 r = header + m_firstRow; r < header + m_firstRow + dataShown; ++r) {
        if (test(r))
            return true;
    }
    return false;
}
