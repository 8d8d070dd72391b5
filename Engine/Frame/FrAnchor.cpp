// Layout anchors: a frame places its children against the edges or the centre
// of its client area, or next to a sibling that an earlier anchor placed; the
// same run in measuring mode tells how much room the anchored children need.
#include <algorithm>

#include "FrLocal.h"

namespace {

enum : u32 {
    BESIDE = FRAME_LAYOUT_RIGHT_OF | FRAME_LAYOUT_LEFT_OF,
    ABOVE_BELOW = FRAME_LAYOUT_ABOVE | FRAME_LAYOUT_BELOW,
    SIDES = BESIDE | ABOVE_BELOW,
    SIZE_RULES = FRAME_LAYOUT_MAX_SIZE | FRAME_LAYOUT_MIN_SIZE | FRAME_LAYOUT_MARGIN,
};

// Regions of the container: 0 bottom centre, 1 bottom left, 2 bottom right,
// 3 centre, 4 middle left, 5 middle right, 6 top centre, 7 top left, 8 top right.
enum : u32 { REGIONS = 9 };

u32 RegionOf(u32 flags) {
    const u32 row = (flags & FRAME_LAYOUT_BOTTOM) ? 0 : (flags & FRAME_LAYOUT_TOP) ? 6 : 3;
    const u32 column = (flags & FRAME_LAYOUT_LEFT) ? 1 : (flags & FRAME_LAYOUT_RIGHT) ? 2 : 0;
    return row + column;
}

bool CentreColumn(u32 region) {
    return region % 3 == 0;
}

bool MiddleRow(u32 region) {
    return region / 3 == 1;
}

// The gap that FRAME_LAYOUT_GAP leaves: a line of the body text.
float Gap() {
    return FrameGetStyleFontHeight(0);
}

}  // namespace

struct FrameLayoutState {
    explicit FrameLayoutState(FramePoint dims_) : dims(dims_) {
        const float w = dims.x;
        const float h = dims.y;
        const FramePoint anchors[REGIONS] = {{w / 2, 0}, {0, 0},         {w, 0},     {w / 2, h / 2}, {0, h / 2},
                                             {w, h / 2}, {w / 2, h},     {0, h},     {w, h}};
        for (u32 i = 0; i < REGIONS; ++i)
            regions[i] = {anchors[i].x, anchors[i].y, anchors[i].x, anchors[i].y};
    }

    bool NonEmpty(u32 region) const {
        const FrameRect& r = regions[region];
        return r.left < r.right && r.bottom < r.top;
    }
    float ExtentX(u32 region) const {
        const FrameRect& r = regions[region];
        if (CentreColumn(region))
            return 2 * std::max(r.right - dims.x / 2, dims.x / 2 - r.left);
        return r.right - r.left;
    }
    float ExtentY(u32 region) const {
        const FrameRect& r = regions[region];
        if (MiddleRow(region))
            return 2 * std::max(r.top - dims.y / 2, dims.y / 2 - r.bottom);
        return r.top - r.bottom;
    }
    // The room one row (horizontal) or column (vertical) of regions needs.
    float Triple(u32 side1, u32 centre, u32 side2, bool horizontal) const {
        const u32 k = NonEmpty(side1) + NonEmpty(centre) + NonEmpty(side2);
        auto extent = [&](u32 region) { return horizontal ? ExtentX(region) : ExtentY(region); };
        float sum;
        if (!NonEmpty(centre)) {
            if (!k)
                return 0;
            sum = extent(side1) + extent(side2);
        } else {
            sum = extent(centre) + 2 * std::max(extent(side1), extent(side2));
        }
        return sum + (float)(k - 1) * Gap();
    }

    TGrowArray<u32> anchorFlags{64};
    FrameRect regions[REGIONS];
    FramePoint dims;
    TGrowArray<i32> siblingCodes{64};
    TGrowArray<FrameRect> siblingRects{16};
    // The entry each anchor got in this run, or -1 when it was skipped.
    TGrowArray<i32> ownEntries{64};
};

// ---------------------------------------------------------------------------
// One anchor
// ---------------------------------------------------------------------------
void CFrameLayoutItem::Place(FrameLayoutState* state, Frame* container, bool placing) const {
    const float W = state->dims.x;
    const float H = state->dims.y;
    CRelation* childRelation = container->relation.FindChild(childCode);
    Frame* child = childRelation ? childRelation->GetFrame() : nullptr;
    const bool topLevel = child && (child->styles & FRAME_STYLE_TOP_LEVEL);
    if (!placing && topLevel) {
        state->ownEntries.Add(-1);
        return;
    }
    const bool container_placed = (flags & FRAME_LAYOUT_CONTAINER) != 0;
    const float mx = (flags & FRAME_LAYOUT_MARGIN) ? valuesA.x : 0;
    const float my = (flags & FRAME_LAYOUT_MARGIN) ? valuesA.y : 0;
    const float g = (flags & FRAME_LAYOUT_GAP) ? Gap() : 0;

    // The sibling: the last entry with its code (-1: the last entry).
    i32 index = -1;
    for (u32 i = state->siblingCodes.Count(); i--;) {
        if (siblingCode == -1 || state->siblingCodes[i] == siblingCode) {
            index = (i32)i;
            break;
        }
    }
    const FrameRect sibling = index >= 0 ? state->siblingRects[(u32)index] : FrameRect{0, 0, 0, 0};
    const u32 siblingFlags = index >= 0 ? state->anchorFlags[(u32)index] : 0;
    FrameRect S = sibling;
    if ((flags & FRAME_LAYOUT_GROUP) && index >= 0) {
        // The extent of the sibling's whole column and row.
        const FrameRect* rg = state->regions;
        FrameRect E;
        if (siblingFlags & FRAME_LAYOUT_LEFT) {
            E.left = 0;
            E.right = std::max({rg[1].right, rg[4].right, rg[7].right});
        } else if (siblingFlags & FRAME_LAYOUT_RIGHT) {
            E.left = std::min({rg[2].left, rg[5].left, rg[8].left});
            E.right = W;
        } else {
            E.left = std::min({rg[0].left, rg[3].left, rg[6].left});
            E.right = std::max({rg[0].right, rg[3].right, rg[6].right});
        }
        if (siblingFlags & FRAME_LAYOUT_BOTTOM) {
            E.bottom = 0;
            E.top = std::max({rg[1].top, rg[0].top, rg[2].top});
        } else if (siblingFlags & FRAME_LAYOUT_TOP) {
            E.bottom = std::min({rg[7].bottom, rg[6].bottom, rg[8].bottom});
            E.top = H;
        } else {
            E.bottom = std::min({rg[4].bottom, rg[3].bottom, rg[5].bottom});
            E.top = std::max({rg[4].top, rg[3].top, rg[5].top});
        }
        if (flags & FRAME_LAYOUT_RIGHT_OF)
            S.right = E.right;
        else if (flags & FRAME_LAYOUT_LEFT_OF)
            S.left = E.left;
        if (flags & FRAME_LAYOUT_ABOVE)
            S.top = E.top;
        else if (flags & FRAME_LAYOUT_BELOW)
            S.bottom = E.bottom;
    }
    const float siblingW = sibling.right - sibling.left;
    const float siblingH = sibling.top - sibling.bottom;

    float w = 0;
    float h = 0;
    const bool visible = child && !child->state.Test(FRAME_STATE_INVISIBLE_MASK);
    if (child && (visible || !(flags & FRAME_LAYOUT_SKIP_HIDDEN))) {
        if (!(flags & SIZE_RULES)) {
            w = valuesA.x;
            h = valuesA.y;
        }
        float aw, ah;
        if (topLevel) {
            aw = ah = 1;
        } else if (container_placed) {
            aw = W;
            ah = H;
        } else {
            if (flags & FRAME_LAYOUT_RIGHT_OF)
                aw = W - S.right - mx - g;
            else if (flags & FRAME_LAYOUT_LEFT_OF)
                aw = mx + S.left - g;
            else if (flags & FRAME_LAYOUT_LEFT)
                aw = W - S.left - mx;
            else if (flags & FRAME_LAYOUT_CENTER) {
                const float c = (S.left + S.right) / 2;
                aw = 2 * std::min(c + mx, W - c - mx);
            } else if (flags & FRAME_LAYOUT_RIGHT)
                aw = mx + S.right;
            else
                aw = W;
            if (flags & FRAME_LAYOUT_ABOVE)
                ah = H - S.top - my - g;
            else if (flags & FRAME_LAYOUT_BELOW)
                ah = my + S.bottom - g;
            else if (flags & FRAME_LAYOUT_BOTTOM)
                ah = H - S.bottom - my;
            else if (flags & FRAME_LAYOUT_CENTER) {
                const float c = (S.bottom + S.top) / 2;
                ah = 2 * std::min(c + my, H - c - my);
            } else if (flags & FRAME_LAYOUT_TOP)
                ah = my + S.top;
            else
                ah = H;
        }
        aw = std::min(aw, W);
        ah = std::min(ah, H);

        if (placing && (flags & FRAME_LAYOUT_FILL_WIDTH))
            w = aw;
        if (placing && (flags & FRAME_LAYOUT_FILL_HEIGHT))
            h = ah;

        if (flags & FRAME_LAYOUT_MAX_SIZE) {
            const FramePoint cap = (flags & FRAME_LAYOUT_MIN_SIZE) ? valuesB : valuesA;
            if (cap.x != 0)
                aw = std::min(aw, cap.x);
            if (cap.y != 0)
                ah = std::min(ah, cap.y);
        }
        if (flags & FRAME_LAYOUT_LIMIT_SIBLING) {
            if (flags & BESIDE)
                ah = std::min(ah, siblingH);
            else if (flags & ABOVE_BELOW)
                aw = std::min(aw, siblingW);
        }
        if (flags & FRAME_LAYOUT_MIN_SIZE) {
            aw = std::max(aw, valuesA.x);
            ah = std::max(ah, valuesA.y);
        }
        if (flags & FRAME_LAYOUT_GROW_SIBLING) {
            if (flags & BESIDE)
                ah = std::max(ah, siblingH);
            else if (flags & ABOVE_BELOW)
                aw = std::max(aw, siblingW);
        }
        if (flags & FRAME_LAYOUT_MATCH_SIBLING) {
            if (flags & BESIDE)
                h = siblingH;
            else if (flags & ABOVE_BELOW)
                w = siblingW;
        }

        if (w == 0 || h == 0) {
            const FrameId childId = child->Id();
            const FramePoint measured = child->rect.Measure({w != 0 ? w : aw, h != 0 ? h : ah});
            if (FrameIdIsLive(childId)) {
                if (w == 0)
                    w = measured.x;
                if (h == 0)
                    h = measured.y;
                // Its later content changes re-lay the container.
                child->styles |= FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
            } else {
                child = nullptr;
            }
        }

        if (flags & FRAME_LAYOUT_MIN_SIZE) {
            w = std::max(w, valuesA.x);
            h = std::max(h, valuesA.y);
        }
        if (flags & FRAME_LAYOUT_GROW_SIBLING) {
            if (flags & BESIDE)
                h = std::max(h, siblingH);
            else if (flags & ABOVE_BELOW)
                w = std::max(w, siblingW);
        }
        if (!placing && (flags & FRAME_LAYOUT_NO_MEASURE_WIDTH))
            w = 0;
        if (!placing && (flags & FRAME_LAYOUT_NO_MEASURE_HEIGHT))
            h = 0;
        w = std::max(w, 0.0f);
        h = std::max(h, 0.0f);
    }

    const u32 F = container_placed ? flags : siblingFlags;
    auto byFlagsX = [&](u32 f) {
        return (f & FRAME_LAYOUT_LEFT) ? 0 : (f & FRAME_LAYOUT_RIGHT) ? W - w : (W - w) / 2;
    };
    auto byFlagsY = [&](u32 f) {
        return (f & FRAME_LAYOUT_BOTTOM) ? 0 : (f & FRAME_LAYOUT_TOP) ? H - h : (H - h) / 2;
    };
    float x, y;
    if (container_placed) {
        x = byFlagsX(flags);
        y = byFlagsY(flags);
    } else {
        if (flags & FRAME_LAYOUT_RIGHT_OF)
            x = S.right + g;
        else if (flags & FRAME_LAYOUT_LEFT_OF)
            x = S.left - w - g;
        else if (flags & FRAME_LAYOUT_LEFT)
            x = S.left;
        else if (flags & FRAME_LAYOUT_CENTER)
            x = (S.left + S.right) / 2 - w / 2;
        else if (flags & FRAME_LAYOUT_RIGHT)
            x = S.right - w;
        else
            x = byFlagsX(F);
        if (flags & FRAME_LAYOUT_ABOVE)
            y = S.top + g;
        else if (flags & FRAME_LAYOUT_BELOW)
            y = S.bottom - h - g;
        else if (flags & FRAME_LAYOUT_BOTTOM)
            y = S.bottom;
        else if (flags & FRAME_LAYOUT_CENTER)
            y = (S.bottom + S.top) / 2 - h / 2;
        else if (flags & FRAME_LAYOUT_TOP)
            y = S.top - h;
        else
            y = byFlagsY(F);
    }
    x += mx;
    y += my;
    if (child && !(child->styles & FRAME_STYLE_POPUP)) {
        x = std::max(0.0f, std::min(x, W - w));
        y = std::max(0.0f, std::min(y, H - h));
    }

    FrameRect& region = state->regions[RegionOf(F)];
    region.left = std::min(region.left, x);
    region.bottom = std::min(region.bottom, y);
    region.right = std::max(region.right, x + w);
    region.top = std::max(region.top, y + h);
    state->ownEntries.Add((i32)state->siblingCodes.Count());
    state->siblingCodes.Add((i32)childCode);
    state->siblingRects.Add({x, y, x + w, y + h});
    state->anchorFlags.Add(F);

    if (placing && child) {
        child->rect.Move({x, y});
        child->rect.SetSize({w, h});
    }
}

void CFrameLayoutItem::Measure(const FrameLayoutState& state, u32 ownIndex, FramePoint* dims) const {
    if (!(flags & FRAME_LAYOUT_CONTAINER) || !(flags & SIDES))
        return;
    u32 siblingIndex = state.anchorFlags.Count();
    if (siblingCode == -1) {
        siblingIndex = ownIndex - 1;
    } else {
        for (u32 i = ownIndex; i--;) {
            if (state.siblingCodes[i] == siblingCode) {
                siblingIndex = i;
                break;
            }
        }
    }
    ASSERTMSG(siblingIndex < state.anchorFlags.Count(), "siblingIndex < state.anchorFlags.Count()");
    const u32 own = RegionOf(state.anchorFlags[ownIndex]);
    const u32 sib = RegionOf(state.anchorFlags[siblingIndex]);
    const float gap = Gap();
    if (flags & BESIDE) {
        float need;
        if (CentreColumn(own))
            need = (gap + state.ExtentX(sib)) * 2 + state.ExtentX(own);
        else if (CentreColumn(sib))
            need = state.ExtentX(sib) + (gap + state.ExtentX(own)) * 2;
        else
            need = gap + state.ExtentX(sib) + state.ExtentX(own);
        dims->x = std::max(dims->x, need);
    }
    if (flags & ABOVE_BELOW) {
        float need;
        if (MiddleRow(own))
            need = (gap + state.ExtentY(sib)) * 2 + state.ExtentY(own);
        else if (MiddleRow(sib))
            need = state.ExtentY(sib) + (gap + state.ExtentY(own)) * 2;
        else
            need = gap + state.ExtentY(sib) + state.ExtentY(own);
        dims->y = std::max(dims->y, need);
    }
}

// ---------------------------------------------------------------------------
// The anchors of a frame
// ---------------------------------------------------------------------------
CFrameLayout::~CFrameLayout() {
    for (u32 i = items.Count(); i--;)
        delete items[i];
    items.Clear();
}

void CFrameLayout::Place(Frame* container, FramePoint clientDims) {
    if (!items.Count())
        return;
    const FrameId id = container->Id();
    FrameLayoutState state(clientDims);
    for (u32 i = 0; i < items.Count(); ++i) {
        items[i]->Place(&state, container, true);
        // A child's handler may take the container along.
        if (!FrameIdIsLive(id))
            return;
    }
}

FramePoint CFrameLayout::Measure(Frame* container, FramePoint availableDims) {
    if (!items.Count())
        return {0, 0};
    const FrameId id = container->Id();
    FrameLayoutState state(availableDims);
    for (u32 i = 0; i < items.Count(); ++i) {
        items[i]->Place(&state, container, false);
        if (!FrameIdIsLive(id))
            return {0, 0};
    }
    FramePoint dims = {
        std::max({state.Triple(1, 0, 2, true), state.Triple(4, 3, 5, true), state.Triple(7, 6, 8, true)}),
        std::max({state.Triple(1, 4, 7, false), state.Triple(0, 3, 6, false), state.Triple(2, 5, 8, false)}),
    };
    for (u32 i = 0; i < items.Count(); ++i) {
        const i32 own = state.ownEntries[i];
        if (own >= 0)
            items[i]->Measure(state, (u32)own, &dims);
    }
    return dims;
}

void FrameAddLayoutItem(FrameId frameId, u32 childCode, u32 flags, i32 siblingCode) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    CFrameLayout& layout = frame->layout;
    if (!layout.items.Count())
        flags |= FRAME_LAYOUT_CONTAINER;
    layout.items.Add(new CFrameLayoutItem(childCode, flags, siblingCode));
    frame->rect.UpdateLayout();
    if (FrameIdIsLive(frameId))
        frame->rect.Queue();
}
