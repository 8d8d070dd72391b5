// Members of the frame record that belong to the input, layout, content and
// drawing modules. Until those modules arrive each member carries its data and
// empty hooks, so that frames are built and torn down in their final order.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Frame/Frame.h"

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

// Draw-order number; valid while the frame is in the draw list.
struct CRenderCacheNode : FrMemberHooks {
    u32 order = 0;
};

enum : u32 { FRAME_CONTENT_LAYERS = 10 };

struct DimRecord;
struct CContent : FrMemberHooks {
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
    TLink<CContent> fadeLink;
    TLink<CContent> invalidLink;
};

struct CCursor : FrMemberHooks {
    u32 cursor = 0;
};

// Both -1 when no form applies.
struct FrameFormBinding {
    i32 controlSpec = -1;
    i32 formHash = -1;
};

struct CGamepadNode : FrMemberHooks {
    TLink<CGamepadNode> link;
};

struct FrKeyRegNode;
struct FrKeyDispatchNode;
struct CKey : FrMemberHooks {
    TList<FrKeyDispatchNode> m_dispatchList;
    TList<FrKeyRegNode> m_registerList;
};

struct FrLayoutEntry;
struct CMouseCaptureNode;
struct CMouse : FrMemberHooks {
    u32 m_buttonState = 0;
    u32 m_flags = 0;  // FRAME_MOUSE_* masks for the hit tests
    TList<CMouseCaptureNode> m_dispatchList;
};

struct FrameNonClient;

struct FramePosition {
    u32 anchorFlags = 1;  // FRAME_ANCHOR_AUTO
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct CRect : FrMemberHooks {
    TLink<CRect> link;  // in the layout queue
    FramePosition position;
    float clientRect[4] = {};
    float visibleRect[4] = {};
    float frameRect[4] = {};
    i16 maxSize[2] = {};
    i16 defSize[2] = {};
    i16 scroll[2] = {};
};

struct CTextStyle : FrMemberHooks {
    u32 style = 0;
};

struct FrTimerNode;
struct CTimers {
    TList<FrTimerNode> timers;
};

struct FrameToolTip;

struct CTouch : FrMemberHooks {
    u32 m_flags = 0;
};
