// The layout builder: the child frames of one frame in nested columns and
// rows, described once as a flat node list and replayed on every place and
// measure of the frame.
#pragma once

#include <cmath>

#include "Engine/Frame/Frame.h"

namespace Ui {

class CLayout {
public:
    // Margin flags of a node; the values are the frame system's placement flags.
    enum : u32 {
        BOTTOM = FRAME_PLACE_BOTTOM,
        CENTER = FRAME_PLACE_CENTER,  // every axis without another placement bit
        LEFT = FRAME_PLACE_LEFT,
        RIGHT = FRAME_PLACE_RIGHT,
        TOP = FRAME_PLACE_TOP,
        FILL_H = FRAME_PLACE_FILL_X,
        FILL_V = FRAME_PLACE_FILL_Y,
        CONSUME_H = FRAME_PLACE_CONSUME_X,
        CONSUME_V = FRAME_PLACE_CONSUME_Y,
        HORIZONTAL_MASK = CENTER | LEFT | RIGHT | FILL_H,
        VERTICAL_MASK = BOTTOM | CENTER | TOP | FILL_V,
    };
    // hPlace: 0 left, 1 centre, 2 right, 3 fill; vPlace: 0 top, 1 centre, 2 bottom, 3 fill.
    enum : u32 { PLACE_NEAR = 0, PLACE_CENTER = 1, PLACE_FAR = 2, PLACE_FILL = 3 };
    enum : u32 { CODE_COLUMN = 0, CODE_FRAME = 1, CODE_SPACE = 2, CODE_ROW = 3 };

    class SizeNode {
    public:
        enum : u8 {
            DIMS_MAX = 0x1,
            DIMS_MIN = 0x2,
            DIMS_FIXED = 0x4,
            DIMS_RELATIVE = 0x8,  // always with DIMS_FIXED: fractions of the room given
            KEEP_WHEN_HIDDEN = 0x10,
            DIMS_MASK = DIMS_MAX | DIMS_MIN | DIMS_FIXED | DIMS_RELATIVE,
        };
        // dimsType 0..3: max (a zero component is unlimited), min, fixed, relative.
        enum : u32 { DIMS_TYPE_MAX = 0, DIMS_TYPE_MIN = 1, DIMS_TYPE_FIXED = 2, DIMS_TYPE_RELATIVE = 3 };

        virtual void SetDims(FramePoint dims, u32 dimsType);
        virtual void SetMargins(const FrameRect& margins);  // {left, bottom, right, top}
        virtual void SetKeepWhenHidden(bool keep);

        union {
            u32 m_code;    // frame nodes: the child code
            float m_size;  // spacers
        };
        FramePoint m_dims = {INFINITY, INFINITY};
        u8 m_flags = 0;
        FrameRect m_margins = {0, 0, 0, 0};
        u32 m_marginFlags = 0;
        u32 m_nodeType = 0;

    protected:
        friend class CLayout;
        SizeNode() : m_code(0) {}
        virtual ~SizeNode() = default;
    };

    CLayout() = default;
    virtual ~CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    void SetFrame(FrameId frameId) { m_frameId = frameId; }
    FrameId GetFrame() const { return m_frameId; }
    // Returns the nodes to the pool; the frame stays.
    void Clear();

    SizeNode* BeginColumn(u32 hPlace, u32 vPlace, u32 consume);
    SizeNode* BeginRow(u32 hPlace, u32 vPlace, u32 consume);
    // Closes the innermost open group.
    void End();
    SizeNode* AddFrame(u32 childCode, u32 hPlace, u32 vPlace, u32 consume);
    // A fixed gap; it takes its size from the edge it is placed at.
    SizeNode* AddSpace(float size, u32 hPlace, u32 vPlace);

    // The size the layout wants within maxDims (a zero component is unlimited).
    void Measure(FramePoint* outDims, FramePoint maxDims) const;
    // Places the child frames inside rect (the frame's client units).
    void Place(const FrameRect& rect) const;

    static u32 MakeMarginFlags(u32 hPlace, u32 vPlace, u32 consume);
    // Keeps an axis's placement bits only while that axis is consumed.
    virtual u32 FilterMarginFlags(u32 flags) const;

    u32 NodeCount() const { return m_nodes.Count(); }

private:
    SizeNode* AddNode(u32 nodeType, u32 marginFlags);
    SizeNode* BeginGroup(u32 nodeType, u32 hPlace, u32 vPlace, u32 consume);
    bool IsActive(const SizeNode* node) const;
    FramePoint MeasureNode(u32* index, FramePoint room, u32 axisMask) const;
    void PlaceNode(u32* index, FrameRect* free, FramePoint room, u32 axisMask) const;
    void PlaceGroup(u32* index, const SizeNode* node, u32 flags, FrameRect* free, FramePoint room) const;
    void AssertComplete(u32 index) const;

    FrameId m_frameId = 0;
    TGrowArray<SizeNode*> m_nodes{64};
};

}  // namespace Ui
