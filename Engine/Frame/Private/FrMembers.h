// Members of the frame record that belong to the input, layout, content and
// drawing modules. Until those modules arrive each member carries its data and
// empty hooks, so that frames are built and torn down in their final order.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameLayout.h"

struct Frame;

// Hooks every member may answer; the empty defaults keep the call sites final.
struct FrMemberHooks {
    // The chain is built: the member sees the final style word.
    void OnCreateStyles(Frame*, u32) {}
    // The state word changed.
    void OnState(Frame*, u32, u32) {}
    // Destruction hook, run after the class chain is gone.
    void OnDestroy(Frame*) {}
};

// --- render cache, content ---
// Draw-order number; valid while the frame is in the draw list. Nodes are
// counted: a new one drops the draw list, the last one frees the caches.
struct CRenderCacheNode : FrMemberHooks {
    CRenderCacheNode();
    ~CRenderCacheNode();
    CRenderCacheNode(const CRenderCacheNode&) = delete;
    CRenderCacheNode& operator=(const CRenderCacheNode&) = delete;

    void OnState(Frame*, u32 newState, u32 changedBits);
    // Rebuilds the draw list first when it is empty.
    u32 GetOrder();

    u32 order = 0;
};

struct DimRecord;
class CContent : public FrMemberHooks {
public:
    // Every layer starts invalid, queued for rebuilding.
    CContent();
    ~CContent();
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // The chain is built: a modal frame gets its dim record.
    void OnCreateStyles(Frame*, u32 styles);
    void OnState(Frame*, u32 newState, u32 changedBits);

    // Only while that layer is being rebuilt; without takeOwnership the layer
    // keeps duplicates of the handles.
    int AddModels(u32 count, const HHandle* models, u32 layer, bool takeOwnership);
    void Invalidate(u32 layerFlags);
    void InvalidateTree();
    void ClearLayers(u32 mask);
    // Codes 0 and 2: everything changed; 1 and 3: moved only; 4: the layers given.
    void OnRectChanged(u32 code, u32 layerFlags);
    void OnRectChanged(Frame*, u32 code, u32 layerFlags) { OnRectChanged(code, layerFlags); }
    void AttachTransforms(u32 mask);
    void SetOpacity(float value);
    void AnimateOpacity(float sourceOpacity, float targetOpacity, float seconds, u32 flags);
    void ApplyOpacity(float effective);
    // Appends the layer's models (layer 0: the dim quad first); false past the last layer.
    bool CollectLayer(u32 layer, TGrowArray<HHandle>* buffer) const;
    void CreateDim();
    void Rebuild();
    float FadeElapsed() const;
    // This frame's opacity times its ancestors' up to the nearest top-level frame.
    float EffectiveOpacity() const;
    Frame* GetFrame() const;

    struct Fade {
        float duration = 0;
        float elapsed = 0;
        u32 flags = 0;
        float source = 0;
        float target = 0;
    } fade;
    u32 invalid = ~0u;  // layers to rebuild
    DimRecord* dim = nullptr;
    TGrowArray<TGrowArray<HHandle>> layers{16};
    float opacity = 1.0f;
    TLink<CContent> fadeLink;     // running fades, or frames to free
    TLink<CContent> invalidLink;  // contents to rebuild
};

// Draw list and render commands (FrCache.cpp).
void FrameDropDrawList();
void FrameDropRenderCommands();
// Required count; rebuilds the draw list first when it is empty.
Frame** FrameGetDrawList(u32* count);
// Draw transforms over the frame's visible rectangle, or over its clip
// rectangle (the parent's visible area).

// The frame's own cursor, or null for the system cursor. The parts are
// counted: the first makes the system cursors, the last frees them.
struct CursorArt;
struct CCursor : FrMemberHooks {
    CCursor();
    // The system cursor takes over when this part's art is shown.
    ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Shows the part's art (system cursor 0 without one) when the part is the active one.
    void Reselect();

    CursorArt* art = nullptr;
};

// Both -1 when no form applies.
struct FrameFormBinding {
    i32 controlSpec = -1;
    i32 formHash = -1;
};

// --- gamepad ---
struct CGamepadNode : FrMemberHooks {
    CGamepadNode() = default;
    CGamepadNode(const CGamepadNode&) = delete;
    CGamepadNode& operator=(const CGamepadNode&) = delete;

    // A modal frame saves the focus and clears it.
    void OnCreateStyles(Frame* frame, u32 styles);
    // A frame waiting to be laid out gets the cursor once it is.
    void OnState(Frame* frame, u32 newState, u32 changedBits);
    // Out of the focus, the modal stack, the cursor users and the walks.
    void OnDestroy(Frame* frame);

    TLink<CGamepadNode> link;  // in the walk's list once flags were set
    u32 flags = 0;             // FRAME_GAMEPAD_*
    u32 cursorUser = 0;
    u32 overrideCount = 0;
    const FrameGamepadOverride* overrides = nullptr;
    float margin = 0;
};

// Start-up (handlers, state), the draw pass's update and the shutdown.
void FrameGamepadInit();
void FrameGamepadUpdate(u32 elapsedMs);
void FrameGamepadReleaseArt();
// From the key layer: true when the key is a gamepad modifier key (handled).
bool FrameGamepadModifierKeyDown(u32 key);
bool FrameGamepadModifierKeyUp(u32 key);
// Keyboard and mouse input: the gamepad is no longer wanted when it was idle long enough.
void FrameGamepadNoteKeyboard();
void FrameGamepadNoteMouse();

// --- keyboard, focus, key bindings ---
// The keys this frame got and still are held, and its key and character
// registrations (nodes of FrKey.cpp).
struct FrKeyRegNode;
struct FrKeyDispatchNode;
struct EventInfo;
struct CKey : FrMemberHooks {
    CKey();
    // The frame is no longer the focus and has no nodes left.
    ~CKey();
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;

    // A modal frame takes over the focus, saving the old one.
    void OnCreateStyles(Frame* frame, u32 styles);
    void OnState(Frame* frame, u32 newState, u32 changedBits);
    // Modal restore or focus loss, then the registrations and held keys go.
    void OnDestroy(Frame* frame);
    // KEY_UP {code, 0, 0} for every held key; stops if the frame dies.
    void ReleaseKeys(Frame* frame);

    TList<FrKeyDispatchNode> m_dispatchList;
    TList<FrKeyRegNode> m_registerList;
};

// The key, character and input-method event handlers (start-up), and the
// pressed-key records and empty tables freed at shutdown.
void FrameKeyRegisterHandlers();
void FrameKeyShutdown();
// Event 20's step: keeps the mode (FrameGetImeMode) and tells the focus frame.
void FrameKeyOnImeStatus(const EventInfo* info, const void* data);
// The gamepad binding tables, kept beside the key bindings: the frame API's
// FrameSetGamepadBindings fills the configured table and its working copy;
// the gamepad layer writes the gamepad focus frame's overrides into set 0 of
// the working copy.
struct FrGamepadBindings {
    u32 configured[OS_GAMEPAD_MODIFIER_COUNT][GAMEPAD_BUTTON_COUNT][GAMEPAD_BINDING_SLOTS];
    u32 working[OS_GAMEPAD_MODIFIER_COUNT][GAMEPAD_BUTTON_COUNT][GAMEPAD_BINDING_SLOTS];
    u32 axes[OS_GAMEPAD_MODIFIER_COUNT][GAMEPAD_AXIS_COUNT];
};
FrGamepadBindings* FrameKeyGamepadBindings();
// --- end keyboard ---

// --- mouse ---
struct CMouseCaptureNode;
struct CMouse : FrMemberHooks {
    CMouse();
    ~CMouse() = default;
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;

    // An ephemeral frame closes the one open before it.
    void OnCreateStyles(Frame* frame, u32 styles);
    // Destroying or disabling a frame lets go of everything it held.
    void OnState(Frame* frame, u32 newState, u32 changedBits);
    // Asserts that nothing points at the frame any more.
    void OnDestroy(Frame* frame);
    void ReleaseButtons(Frame* frame, bool destroying);

    u32 m_buttonState = 0;  // buttons that went down on this frame and are held
    u32 m_flags = 0;        // FRAME_MOUSE_* masks for the hit tests
    TList<CMouseCaptureNode> m_dispatchList;
};

// Resets the pointer state and registers the mouse event handlers.
void FrameMouseInit();
// FRAME_POINTER_*.
u32 FrameMouseGetMode();
// Escape from the key layer: true when it cancelled a drag or closed the
// ephemeral frame (the key goes no further).
bool FrameMouseEscape();

struct FrameNonClient;

// ---------------------------------------------------------------------------
// Rectangle part: where the frame wants to be, where it is, its size limits
// ---------------------------------------------------------------------------
struct CRect : FrMemberHooks {
    // Queued at once: a new frame is laid out in the next pass after its parent.
    CRect();
    CRect(const CRect&) = delete;
    CRect& operator=(const CRect&) = delete;

    // The parent's layout follows the styles of a created or destroyed frame.
    void OnCreateStyles(Frame* frame, u32 styles);
    void OnDestroy(Frame* frame);

    Frame* GetFrame() const;
    // Appends the frame to the layout queue (moving it to the tail when queued).
    void Queue();

    // Position record.
    void SetPosition(const FramePosition& pos);
    // Relative to the parent's client bottom-left; never inverted.
    FrameRect GetRelativeRect() const;
    void Place(FramePoint pos, FramePoint dims, u32 anchorFlags);
    void Move(FramePoint pos);
    // y measured downward from the parent's top edge.
    void MoveFromTopLeft(FramePoint pos);
    FramePoint GetPosFromTopLeft() const;
    void SetWidth(float width);
    void SetHeight(float height);
    void SetSize(FramePoint dims);
    void SetDefSize(i16 width, i16 height);
    void GetDefSize(i16 dims[2]) const;
    void SetMaxSize(i16 width, i16 height);
    void SetScrollOffset(FramePoint offset);
    void InvalidateLayout(u32 flag);
    void UpdateLayout();
    // This frame and its subtree forget their rectangles and are queued, parents first.
    void RelayoutTree();

    // The layout steps; false when a class destroyed the frame meanwhile.
    bool ComputeRect(FrameRect* out);
    bool SetRect(const FrameRect& rect);
    // The size the frame needs within maxDims (components <= 0: unbounded).
    FramePoint Measure(FramePoint maxDims);
    FrameRect GetInsets();
    FrameRect GetClipRect() const;
    FrameRect GetSnappedClientRect() const;

    // Draw transforms: an orthographic projection over the visible rectangle
    // (the clip rectangle when clipped), both snapped outward to whole pixels,
    // and a view whose origin is the snapped client bottom-left.
    void BeginDraw() const;
    void BeginDrawClipped() const;
    // A perspective projection over the visible rectangle for 3-D content.
    void SetProjection(float fov, float zFar, int type) const;

    FramePoint GetPosInParent() const;
    FramePoint LocalToRoot(FramePoint point) const;
    FramePoint RootToLocal(FramePoint point) const;
    // 0: nothing; otherwise the element code the classes report (1 = the frame).
    i32 HitTest(FramePoint point);
    i32 HitTestNear(FramePoint point, float radiusSquared, float* distanceSquared);

    TLink<CRect> link;  // in the layout queue
    FramePosition position;
    FrameRect clientRect = {};
    FrameRect visibleRect = {};
    FrameRect frameRect = {};
    i16 maxSize[2] = {};  // 0: unlimited
    i16 defSize[2] = {};  // 0: the form's; the minimum size
    i16 scroll[2] = {};   // added to the positions of the children

private:
    i32 HitTestMessages(FramePoint point, i32 result);
};

// ---------------------------------------------------------------------------
// Layout anchors
// ---------------------------------------------------------------------------
struct FrameLayoutState;

class CFrameLayoutItem {
public:
    CFrameLayoutItem(u32 childCode_, u32 flags_, i32 siblingCode_)
        : childCode(childCode_), flags(flags_), siblingCode(siblingCode_) {}
    virtual ~CFrameLayoutItem() = default;
    CFrameLayoutItem(const CFrameLayoutItem&) = delete;
    CFrameLayoutItem& operator=(const CFrameLayoutItem&) = delete;

    // Raises dims to what this anchor needs beside its sibling; ownIndex is
    // the entry this anchor got in the run.
    virtual void Measure(const FrameLayoutState& state, u32 ownIndex, FramePoint* dims) const;
    // Records the child's rectangle in the run; placing moves and sizes it.
    virtual void Place(FrameLayoutState* state, Frame* container, bool placing) const;
    virtual bool IsFor(u32 code) const { return code == childCode; }

    u32 childCode;
    u32 flags;
    i32 siblingCode;  // -1: the entry placed just before
    FramePoint valuesA = {};
    FramePoint valuesB = {};
};

struct CFrameLayout {
    CFrameLayout() = default;
    ~CFrameLayout();
    CFrameLayout(const CFrameLayout&) = delete;
    CFrameLayout& operator=(const CFrameLayout&) = delete;

    void Place(Frame* container, FramePoint clientDims);
    FramePoint Measure(Frame* container, FramePoint availableDims);

    TGrowArray<CFrameLayoutItem*> items{64};
};

// The frame's text style number; a new frame takes its parent's.
struct CTextStyle : FrMemberHooks {
    // Withdraws the frame's pending text decodings.
    void OnDestroy(Frame* frame);

    u32 style = 0;
};

struct FrTimerNode;
struct CTimers {
    TList<FrTimerNode> timers;
};

struct FrameToolTip;

// --- touch ---
struct CTouchNode;
struct CTouch : FrMemberHooks {
    CTouch();
    ~CTouch();
    CTouch(const CTouch&) = delete;
    CTouch& operator=(const CTouch&) = delete;

    // Destruction cancels every touch the frame holds.
    void OnState(Frame* frame, u32 newState, u32 changedBits);
    void CancelAll(Frame* frame);

    u32 m_touchState = 0;  // bit n: touch n is down on this frame
    u32 m_flags = 0;       // FRAME_TOUCH_*
    TList<CTouchNode> m_dispatchList;
};

// Resets the touches and registers the touch event handlers.
void FrameTouchInit();
