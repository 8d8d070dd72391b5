// The list control's instance, shared by its procedure and rows (CtlList.cpp),
// its cells (CtlListCell.cpp) and its layout and drawing (CtlListLayout.cpp).
#pragma once

#include <memory>
#include <vector>

#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/Frame.h"

// The next id of a pending decode; one counter for the lists and drop lists
// of the whole process, so that an answer never finds another request's cell.
u32 CtlTextIdNext();

// The mouse button that selects and drags rows.
constexpr u32 CTL_LIST_BUTTON_FIRST = 0;

class CtlList {
public:
    struct Cell {
        Cell() = default;
        Cell(const Cell&) = delete;
        Cell& operator=(const Cell&) = delete;
        ~Cell() { ReleaseModels(); }

        // The decoded text, or null while it is decoded.
        const wchar* Decoded() const { return offsetResolved < 0 ? nullptr : text.Ptr() + offsetResolved; }
        bool Disabled() const { return (style & CTL_LIST_CELL_DISABLED) != 0; }
        void ReleaseModels();

        FramePoint origin = {};  // list coordinates, set by the layout
        FramePoint size = {};    // as measured
        float slotHeight = 0;    // the row's height and the spacing after it
        bool measured = false;
        TGrowArray<HHandle> models{64};
        u32 style = 0;
        u32 param = 0;
        u32 textColor = 0;
        u32 textStyle = 0;
        u32 fieldMask = 0;
        u32 textId = 0;
        // The coded string, followed once decoded by the decoded one.
        TGrowArray<wchar> text{128};
        i32 offsetResolved = -1;
        std::vector<u32> images;  // sized at insert
        std::vector<u8> data;     // sized at insert
    };
    using Row = std::vector<std::unique_ptr<Cell>>;

    struct Hover {
        u32 column = CTL_LIST_INDEX_NULL;
        u32 row = CTL_LIST_INDEX_NULL;
    };

    CtlList() = default;
    CtlList(const CtlList&) = delete;
    CtlList& operator=(const CtlList&) = delete;
    virtual ~CtlList();

    // The cell's content models, laid out in {0, 0, width, height}.
    virtual void RenderCell(u32 row, u32 column, Cell* cell, float width, float height);
    virtual FramePoint MeasureCell(u32 row, u32 column, const Cell& cell, FramePoint limit);

    bool Styled(u32 style) const { return FrameTestStyles(m_frame, style) != 0; }
    u32 Header() const { return Styled(CTL_LIST_STYLE_HEADER) ? 1 : 0; }
    u32 Count() const { return (u32)m_rowArray.size(); }
    bool IsItem(u32 row) const { return row < Count(); }
    bool IsSelectable(u32 row) const;
    FrameId ScrollBar() const { return FrameGetChild(m_frame, 0); }
    CtlListMetrics Metrics() const;
    float ColumnX(u32 column, const CtlListMetrics& metrics) const;
    float ColumnWidth(u32 column) const { return m_widths[column] * m_dims.x; }

    // --- cells (CtlListCell.cpp) ---
    // The column a record names: a list of fewer than two columns has only 0.
    u32 ColumnOf(u32 column) const;
    Cell* CellAt(u32 row, u32 column);
    void Decode(const Cell& cell) const;
    // The next cell of a row being inserted; its decoding is started later.
    void AddCell(Row* row, const CtlListItemMsg& msg);
    void SetItem(const CtlListItemMsg& msg);
    void GetItem(CtlListItemMsg* msg);
    void Find(CtlListItemMsg* msg);
    void Invalidate(const CtlListCellIndex& msg);
    void OnDecoded(const FrameMsgDecodedText& decoded);
    void OnLanguage();

    // --- layout and drawing (CtlListLayout.cpp) ---
    void InvalidateCell(u32 row, u32 column);
    void InvalidateRow(u32 row);
    void InvalidateAll();
    void Redraw() const { FrameInvalidate(m_frame); }
    // The row's height, measuring the cells not measured yet.
    float RowHeight(u32 row);
    void ComputePageRows();
    // The rows that fit from the first shown, the header included, into
    // m_visibleRows; into rows too when given.
    void CountVisibleRows(std::vector<u32>* rows = nullptr);
    // Scrolls so that data row pos is the first shown, clamped.
    void Scroll(i64 pos);
    u32 MaxFirstRow() const;
    void SendScrollRange() const;
    void SendScrollPos() const;
    // Range, and with rows stacking from the bottom the position, after rows came or went.
    void AfterRowsChanged();
    void OnPlace(FramePoint size);
    void OnMeasure(const FrameMsgMeasure& measure);
    void OnDraw(const FrameMsgDraw& draw);
    // The cell at a point in list coordinates of the rows last drawn.
    bool HitTest(FramePoint point, u32* row, u32* column) const;
    // The point in the parent's coordinates.
    FramePoint ToParent(FramePoint point) const;

    FrameId m_frame = 0;
    FramePoint m_size = {};  // the frame size last placed
    FramePoint m_dims = {};  // inside the borders, the column spacing and the bar
    float m_scrollWidth = 0;
    u32 m_firstRow = 0;
    u32 m_pageRows = 1;
    u32 m_visibleRows = 0;  // 0: not counted since the last change
    std::vector<Row> m_rowArray;
    std::vector<float> m_widths;
    u32 m_selection = CTL_LIST_INDEX_NULL;
    Hover m_hover;
    HFrameImageList m_imageList = nullptr;  // own duplicate
    CtlStepAccum m_wheel = {};
};

// The parent renders and measures the cells.
class CtlListOwnerDraw final : public CtlList {
public:
    void RenderCell(u32 row, u32 column, Cell* cell, float width, float height) override;
    FramePoint MeasureCell(u32 row, u32 column, const Cell& cell, FramePoint limit) override;
};
