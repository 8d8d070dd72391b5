// The render cache: every visible frame in drawing order (the draw list) and
// the commands derived from it that set viewports, let 3-D frames render and
// draw the content models in batches. Both are dropped when something they
// depend on changes and rebuilt lazily at the next draw pass, so a steady UI
// costs one pass over the commands per frame.
#include <algorithm>

#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"
#include "FrRectLocal.h"

namespace {

enum : u32 {
    CMD_DRAW_MODELS = 0,  // a: first index in s_renderModels, b: count
    CMD_RENDER_3D = 1,    // a: index in s_renderFrames
    CMD_CLIENT_VIEWPORT = 2,
    CMD_FRAME_VIEWPORT = 3,
};

// Commands refer to models and frames by index, not by pointer, because both arrays may move while
// they grow during the build.
struct RenderCommand {
    u32 type;
    u32 a;
    u32 b;
};

// Layers 0-3 and 9 draw in the clip rectangle, 4-8 in the frame's own
// visible rectangle.
struct LayerPass {
    u32 first;
    u32 last;
    bool clipped;
    // Must agree with clipped: the build compares the rectangle chosen by clipped, while execution
    // picks the rectangle from the command type.
    u32 viewportCommand;
};
// The passes must stay in ascending layer order, and BuildRenderCommands recognises the middle one
// by its first layer, 4.
constexpr LayerPass LAYER_PASSES[3] = {
    {0, 3, true, CMD_FRAME_VIEWPORT},
    {4, 8, false, CMD_CLIENT_VIEWPORT},
    {9, 9, true, CMD_FRAME_VIEWPORT},
};

u32 s_cacheCount;
TGrowArray<Frame*> s_drawList;
TGrowArray<RenderCommand> s_renderCommands;
TGrowArray<HGrModel> s_renderModels;
TGrowArray<Frame*> s_renderFrames;
TGrowArray<TGrowArray<HGrModel>> s_layerBatches{16};
// Hideable frames are shown while this is 0 or more, so they start out shown.
i32 s_hideableCount;

// ---------------------------------------------------------------------------
// Rectangles
// ---------------------------------------------------------------------------
bool SameRect(const FrameRect& a, const FrameRect& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

FrameRect ClientViewportRect(const Frame* frame) {
    // The rounding works on a copy and leaves the frame's rectangle alone. Build and execution
    // both come through here, so they agree on the rounded result.
    FrameRect rect = frame->rect.visibleRect;
    FrameRoundRectOut(&rect);
    return rect;
}

FrameRect PassRect(const Frame* frame, const LayerPass& pass) {
    return pass.clipped ? frame->rect.GetClipRect() : ClientViewportRect(frame);
}

bool OnScreen(const FrameRect& rect) {
    const FramePoint root = FrRootDims();
    // The comparison is strict, so an empty rectangle or one that only touches the edge is off
    // screen: with a root 1000 wide, left 1000 and right 1200 give 1000 < 1000, which is false.
    return std::max(rect.left, 0.0f) < std::min(rect.right, root.x) &&
           std::max(rect.bottom, 0.0f) < std::min(rect.top, root.y);
}

// ---------------------------------------------------------------------------
// Draw list
// ---------------------------------------------------------------------------
void AddDrawSubtree(Frame* frame, u32 order, u32* max) {
    if (frame->state.Test(FRAME_STATE_INVISIBLE_MASK))
        return;
    // A hidden hideable frame is not drawn, but its children are.
    if (!frame->state.Test(FRAME_STATE_HIDEABLE) || FrameAreHideablesShown()) {
        s_drawList.Add(frame);
        frame->cache.order = order;
    }
    // Siblings of one layer share an order. With the frame at 0, children A and B on layer 0 both
    // get 1 and a child of A gets 2, so a sibling C on layer 1 starts at 3.
    u32 localMax = order;
    u32 childOrder = order + 1;
    bool first = true;
    i32 prevLayer = 0;
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_DEPTH, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_DEPTH, &child->relation)) {
        const i32 layer = child->relation.GetLayer();
        // A higher layer starts after everything of the lower ones.
        if (!first && layer != prevLayer)
            childOrder = localMax + 1;
        first = false;
        prevLayer = layer;
        // Top-level children are not drawn as part of their parent; BuildDrawList adds the
        // collected overlays and popups after the root's tree.
        if (child->styles & FRAME_STYLE_TOP_LEVEL)
            continue;
        AddDrawSubtree(child, childOrder, &localMax);
    }
    *max = std::max(*max, localMax);
}

void BuildDrawList() {
    static TGrowArray<Frame*> s_popups;
    static TGrowArray<Frame*> s_overlays;
    // The static arrays keep their contents between builds, so all three are emptied before
    // anything is collected.
    s_drawList.SetCount(0);
    s_popups.SetCount(0);
    s_overlays.SetCount(0);
    FrameCollectPopups(&s_popups);
    FrameCollectOverlays(&s_overlays);

    u32 max = 0;
    AddDrawSubtree(FrameGetRoot(), 0, &max);
    for (Frame* overlay : s_overlays) {
        // The walk from the root prunes below an invisible frame, but this one starts at the
        // overlay itself, so its ancestors have to be checked here. Each overlay begins one order
        // above everything added so far.
        if (overlay->state.IsVisibleInTree())
            AddDrawSubtree(overlay, max + 1, &max);
    }
    // Popups of one layer keep their activation order.
    std::stable_sort(s_popups.begin(), s_popups.end(), [](const Frame* a, const Frame* b) {
        return a->relation.GetLayer() < b->relation.GetLayer();
    });
    // Popups come after the overlays and so get higher orders.
    for (Frame* popup : s_popups) {
        if (popup->state.IsVisibleInTree())
            AddDrawSubtree(popup, max + 1, &max);
    }
    // The walk is depth first and may list A with order 1, A's child with 2, then B with 1.
    // Sorting gives A, B, child; stability keeps A before B.
    std::stable_sort(s_drawList.begin(), s_drawList.end(),
                     [](const Frame* a, const Frame* b) { return a->cache.order < b->cache.order; });
}

// ---------------------------------------------------------------------------
// Render commands
// ---------------------------------------------------------------------------
void Emit(u32 type, u32 a, u32 b) {
    s_renderCommands.Add({type, a, b});
}

// Batch n holds the n-th non-empty layer of every frame of one order in one
// viewport, so siblings that share a viewport draw layer by layer.
void FlushLayerBatches() {
    for (TGrowArray<HGrModel>& batch : s_layerBatches) {
        if (!batch.Count())
            continue;
        // Read before the append, so it is the index of this batch's first model.
        const u32 first = s_renderModels.Count();
        Emit(CMD_DRAW_MODELS, first, batch.Count());
        s_renderModels.Append(batch.Ptr(), batch.Count());
        // Only the models just appended are cached. FrameDropRenderCommands uncaches the whole
        // array, which balances these calls.
        GrModelCache(batch.Count(), s_renderModels.Ptr() + first);
        batch.SetCount(0);
    }
}

TGrowArray<HGrModel>& Batch(u32 index) {
    // Growing may move the batches, so a reference returned earlier must not be used after another
    // call.
    if (s_layerBatches.Count() <= index)
        s_layerBatches.SetCount(index + 1);
    return s_layerBatches[index];
}

// Turns the sorted draw list into commands, appending to the command arrays, which must be empty
// on entry. Models gather in batches that are flushed when the order or the viewport changes.
void BuildRenderCommands() {
    FrameRect current = {};
    bool haveCurrent = false;
    bool currentVisible = false;
    u32 currentOrder = 0;
    for (Frame* frame : s_drawList) {
        if (frame->cache.order != currentOrder) {
            FlushLayerBatches();
            currentOrder = frame->cache.order;
        }
        // The frame enters s_renderFrames on its first command.
        u32 frameIndex = ~0u;
        // Gives the frame one index however many commands it needs; ~0u means it has none yet.
        auto index = [&]() {
            if (frameIndex == ~0u) {
                frameIndex = s_renderFrames.Count();
                s_renderFrames.Add(frame);
            }
            return frameIndex;
        };
        bool render3dDue = (frame->styles & FRAME_STYLE_CLIP_CHILDREN) != 0;
        // Counts across all three passes of the frame. If A has models on layers 0 and 4 and B
        // only on 4, all in one viewport, batch 0 holds A's layer 0 and B's layer 4, and batch 1
        // holds A's layer 4.
        u32 batch = 0;
        for (const LayerPass& pass : LAYER_PASSES) {
            const FrameRect rect = PassRect(frame, pass);
            // The flag is needed because the first rectangle could equal the zeroed one. An
            // off-screen rectangle also becomes current, so returning to the earlier one emits its
            // viewport again.
            if (!haveCurrent || !SameRect(rect, current)) {
                current = rect;
                haveCurrent = true;
                currentVisible = OnScreen(rect);
                if (currentVisible) {
                    // The waiting models belong to the viewport emitted last, so they must be
                    // drawn before the new one is set.
                    FlushLayerBatches();
                    Emit(pass.viewportCommand, index(), 0);
                }
            }
            if (!currentVisible)
                continue;
            // Comes after the viewport check of the middle pass, so the 3-D message carries the
            // frame's own visible rectangle rather than the clip rectangle. If that rectangle is
            // off screen, no 3-D command is made.
            if (render3dDue && pass.first == 4) {
                Emit(CMD_RENDER_3D, index(), 0);
                render3dDue = false;
            }
            bool pastLast = false;
            for (u32 layer = pass.first; layer <= pass.last; ++layer) {
                // Fetched again for each layer, because batch may have advanced and the array may
                // have moved.
                TGrowArray<HGrModel>& models = Batch(batch);
                const u32 before = models.Count();
                if (!frame->content.CollectLayer(layer, &models)) {
                    pastLast = true;
                    break;
                }
                if (models.Count() != before)
                    ++batch;
            }
            // Content without further layers ends the frame early, except while 3-D rendering is
            // due: a frame that runs out in layers 0-3 must still reach the middle pass.
            if (pastLast && !render3dDue)
                break;
        }
    }
    // The loop flushes only on a change, so the models of the last order are still waiting here.
    FlushLayerBatches();
}

void ExecuteRenderCommands(float renderElapsed) {
    const FramePoint root = FrRootDims();
    float viewport[4] = {};
    // Taken before the loop so that the full-screen viewport is restored even when a handler has
    // dropped every command on the way.
    const u32 count = s_renderCommands.Count();
    // A 3-D frame may drop the commands (or die) while it renders: the count
    // is read again after every command.
    for (u32 i = 0; i < s_renderCommands.Count(); ++i) {
        // A copy, since a handler may empty or refill the array while the command is in use.
        const RenderCommand command = s_renderCommands[i];
        switch (command.type) {
            case CMD_DRAW_MODELS:
                GrDeviceRenderModels(nullptr, command.b, s_renderModels.Ptr() + command.a, 1);
                break;
            case CMD_RENDER_3D: {
                Frame* frame = s_renderFrames[command.a];
                ASSERTMSG(frame, "frame");
                if (frame->state.Test(FRAME_STATE_NOT_RENDERED))
                    break;
                // Passes on the viewport computed by the latest viewport command, as fractions of
                // the root's size.
                FrameMsgRender3d msg = {renderElapsed, {viewport[0], viewport[1], viewport[2], viewport[3]}};
                frame->msg.Send(FRAME_MSG_RENDER_3D, &msg, nullptr);
                break;
            }
            case CMD_CLIENT_VIEWPORT:
            case CMD_FRAME_VIEWPORT: {
                Frame* frame = s_renderFrames[command.a];
                ASSERTMSG(frame, "frame");
                const FrameRect rect =
                    command.type == CMD_CLIENT_VIEWPORT ? ClientViewportRect(frame) : frame->rect.GetClipRect();
                // Converts to fractions of the root and clamps to the screen: with a root 1000
                // wide, left 250 gives 0.25 and left -10 gives 0.
                viewport[0] = std::max(rect.left / root.x, 0.0f);
                viewport[1] = std::max(rect.bottom / root.y, 0.0f);
                viewport[2] = std::min(rect.right / root.x, 1.0f);
                viewport[3] = std::min(rect.top / root.y, 1.0f);
                if (viewport[2] < viewport[0] || viewport[3] < viewport[1]) {
                    LogMsg(LOG_PERF,
                           command.type == CMD_CLIENT_VIEWPORT
                               ? u"FrCache: ignored invalid client viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)"
                               : u"FrCache: ignored invalid frame viewport rect (%0.6f,%0.6f,%0.6f,%0.6f)",
                           (double)viewport[0], (double)viewport[1], (double)viewport[2], (double)viewport[3]);
                    break;
                }
                GrDeviceSetViewport(nullptr, viewport);
                break;
            }
            default:
                ErrFatal("No valid case for switch variable 'command'", __FILE__, __LINE__);
        }
    }
    if (count) {
        static const float s_screen[4] = {0, 0, 1, 1};
        GrDeviceSetViewport(nullptr, s_screen);
    }
}

void FreeCaches() {
    // The models have to be uncached while s_renderModels still holds their handles.
    FrameDropRenderCommands();
    s_drawList.Clear();
    s_renderCommands.Clear();
    s_renderModels.Clear();
    s_renderFrames.Clear();
    s_layerBatches.Clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// Cache nodes
// ---------------------------------------------------------------------------
CRenderCacheNode::CRenderCacheNode() {
    ++s_cacheCount;
    FrameDropDrawList();
}

// The lists hold frame pointers: a frame that goes takes them along.
CRenderCacheNode::~CRenderCacheNode() {
    ASSERTMSG(s_cacheCount, "s_cacheCount");
    FrameDropDrawList();
    // Commands reach frames through s_renderFrames. Dropping them here also ends a running
    // ExecuteRenderCommands loop before it can touch the dead frame.
    FrameDropRenderCommands();
    if (!--s_cacheCount)
        FreeCaches();
}

void CRenderCacheNode::OnState(Frame*, u32 newState, u32 changedBits) {
    // A change of the hideable bit matters only while hideables are hidden; otherwise
    // AddDrawSubtree lists the frame whatever the bit says.
    if (FrameStateVisibilityChanged(newState, changedBits) ||
        ((changedBits & FRAME_STATE_HIDEABLE) && !FrameAreHideablesShown()))
        FrameDropDrawList();
}

u32 CRenderCacheNode::GetOrder() {
    u32 count;
    // Called for its side effect: a stale list is rebuilt, which writes order. A frame left out of
    // the list keeps the order from the last build that included it.
    FrameGetDrawList(&count);
    return order;
}

// ---------------------------------------------------------------------------
// Module entry points
// ---------------------------------------------------------------------------
void FrameDropDrawList() {
    // An empty list is the mark for stale. The render commands stay, so a drop during drawing lets
    // the current pass go on until something rebuilds the list.
    s_drawList.SetCount(0);
    FrameMouseInvalidateHover();
}

void FrameDropRenderCommands() {
    // Uncaching needs the handles, so it comes before the arrays are emptied. The three arrays are
    // emptied together because the commands index the other two.
    if (s_renderModels.Count())
        GrModelUncache(s_renderModels.Count(), s_renderModels.Ptr());
    s_renderModels.SetCount(0);
    s_renderFrames.SetCount(0);
    s_renderCommands.SetCount(0);
}

Frame** FrameGetDrawList(u32* count) {
    ASSERTMSG(count, "count");
    if (!s_drawList.Count()) {
        BuildDrawList();
        // The commands were derived from the previous list. The pointer returned below holds only
        // until the list is next dropped or rebuilt.
        FrameDropRenderCommands();
    }
    *count = s_drawList.Count();
    return s_drawList.Ptr();
}

void FrameRenderAll(float renderElapsed) {
    if (!s_drawList.Count()) {
        BuildDrawList();
        FrameDropRenderCommands();
        BuildRenderCommands();
    } else if (!s_renderCommands.Count()) {
        BuildRenderCommands();
    }
    ExecuteRenderCommands(renderElapsed);
}

bool FrameAreHideablesShown() {
    return s_hideableCount >= 0;
}

void FrameShowHideable(bool show) {
    const bool before = FrameAreHideablesShown();
    // Calls are counted, not latched: after two hides the count is -2, one show leaves it at -1
    // and still hidden, and the second brings it to 0. The list is dropped only when the sign test
    // changes.
    s_hideableCount += show ? 1 : -1;
    if (FrameAreHideablesShown() != before) {
        FrameDropDrawList();
        FrameMouseInvalidateHover();
    }
}
