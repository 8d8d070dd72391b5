// What a frame shows: graphics models in ten content layers that the frame's
// classes fill when a layer is invalid and that stay until something
// invalidates them; the frame's opacity with timed fades; the blinking caret
// layer of the key-focus frame; and the dimming quad behind modal frames.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"

// Keeps each frame's models by layer and rebuilds them on demand. Invalidating a content sets bits
// in its mask and queues it; FrameUpdateContents empties that queue, and Rebuild clears the marked
// layers and sends draw messages whose handlers refill them through AddModels. The same pass then
// frees frames whose fade asked for it, blinks the caret and advances the opacity and dim fades.
// Handlers may destroy frames while these steps run, so frame ids are checked again after a send.
// The lists, the caret state and the dim material are shared by all contents.
struct DimRecord {
    float seconds = 0;  // since creation
    HGrModel model = nullptr;
    TLink<DimRecord> link;  // in the running dim fades
};

namespace {

constexpr u32 LAYERS_CLIPPED = 0x20F;  // 0-3 and 9: drawn in the clip rectangle
constexpr u32 LAYERS_OWN = 0x1F0;      // 4-8: drawn in the frame's visible rectangle
constexpr u32 ALL_LAYERS = ~0u;
constexpr float CARET_HALF_PERIOD = 0.5f;
constexpr float DIM_SECONDS = 0.25f;
constexpr u32 RENDER_STATE_UI = 0x20003E0;

// The lists are function statics, built at first use, so a content constructed during static
// start-up still finds its list ready.
TList<CContent>& RebuildList() {
    static TList<CContent> s_list(LINK_OFFSET(CContent, invalidLink));
    return s_list;
}

TList<CContent>& FadeList() {
    static TList<CContent> s_list(LINK_OFFSET(CContent, fadeLink));
    return s_list;
}

// Frames whose fade ended with FRAME_FADE_FREE; freed in the next pass.
TList<CContent>& FreeList() {
    // It uses the same link as FadeList, so a content is in one of the two at most. AnimateOpacity
    // on a frame waiting here links it back into FadeList and so calls off the free.
    static TList<CContent> s_list(LINK_OFFSET(CContent, fadeLink));
    return s_list;
}

TList<DimRecord>& DimList() {
    static TList<DimRecord> s_list(LINK_OFFSET(DimRecord, link));
    return s_list;
}

CContent* s_caretOwner;
bool s_caretVisible;
float s_blinkSeconds;
// Rebuild sets it before the draw messages and zeroes it afterwards; the assert in AddModels uses
// it to reject models added at any other time.
u32 s_layerInvalid;  // the layers of the content being rebuilt right now
HGrMaterial s_material;
// The number of live dim records; the first creates s_material and the last one closes it.
u32 s_materialUsers;

u8 AlphaOf(float opacity) {
    return (u8)std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
}

// Rises from 0 to 51 over the first quarter second.
u8 DimAlpha(float seconds) {
    // The rise is quick at first and flattens out: at 0 s c is 1 and alpha 0, at 0.125 s c is 0.5
    // and alpha 38, and from 0.25 s on c is 0 and alpha stays 51.
    const float c = std::max(0.0f, (DIM_SECONDS - seconds) * 4.0f);
    return (u8)std::lround((0.2f - 0.2f * c * c) * 255.0f);
}

bool IsValidRect(const FrameRect& rect) {
    // The y axis points up, so top must not lie below bottom. An empty rectangle counts as valid.
    return rect.right >= rect.left && rect.top >= rect.bottom;
}

bool IsFading(const CContent* content) {
    // The list has to be walked: a set fadeLink alone would not tell a running fade from a frame
    // waiting in FreeList.
    for (CContent* node = FadeList().Head(); node; node = FadeList().Next(node)) {
        if (node == content)
            return true;
    }
    return false;
}

void SetLayerVisible(TGrowArray<TGrowArray<HHandle>>& layers, u32 layer, bool visible) {
    // The array reaches only as far as the highest layer filled so far, so a layer beyond it has
    // nothing to show or hide.
    if (layer >= layers.Count())
        return;
    for (HGrModel model : layers[layer])
        GrModelSetVisible(model, visible);
}

void RunFades(float seconds) {
    // Fades move to a list of their own first: a frame told of its opacity may
    // destroy others, whose contents then leave that list by themselves.
    TList<CContent> pending(LINK_OFFSET(CContent, fadeLink));
    pending.MoveRange(&FadeList(), nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    while (CContent* content = pending.Head()) {
        // Linking takes the content out of pending, so the loop ends and each fade advances once
        // per pass. It also puts the content back where IsFading can find it.
        FadeList().Link(content, LIST_LINK_BEFORE, nullptr);
        CContent::Fade& fade = content->fade;
        fade.elapsed += seconds;
        if (fade.duration > 0)
            content->opacity = fade.source + (fade.target - fade.source) * std::min(fade.elapsed / fade.duration, 1.0f);
        else
            content->opacity = fade.target;
        // The id is taken first because ApplyOpacity can send messages that destroy this frame. If
        // it did, neither content nor fade may be touched, hence the order of the test below.
        const FrameId id = content->GetFrame()->Id();
        content->ApplyOpacity(content->EffectiveOpacity());
        if (!FrameIdIsLive(id) || fade.elapsed < fade.duration)
            continue;
        if (fade.flags & FRAME_FADE_FOCUS) {
            // The frame takes the key focus here once the key module exists.
        }
        if (fade.flags & FRAME_FADE_FREE)
            FreeList().Link(content, LIST_LINK_BEFORE, nullptr);
        else
            FadeList().Unlink(content);
    }
}

void RunDimFades(float seconds) {
    for (DimRecord* dim = DimList().Head(); dim;) {
        // The successor is fetched before Unlink can take dim out of the list.
        DimRecord* next = DimList().Next(dim);
        dim->seconds += seconds;
        if (dim->model)
            GrModelSetAlpha(dim->model, DimAlpha(dim->seconds));
        // The alpha was set just above, so the last step leaves the quad at its final 51. Only the
        // list lets go of the record; the content owns it until its destructor.
        if (dim->seconds >= DIM_SECONDS)
            DimList().Unlink(dim);
        dim = next;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------
CContent::CContent() {
    // A new content queues itself, so its first drawing needs no call to Invalidate.
    RebuildList().Link(this, LIST_LINK_BEFORE, nullptr);
}

CContent::~CContent() {
    ClearLayers(ALL_LAYERS);
    if (dim) {
        if (dim->model) {
            // As in ClearLayers, the command list has to let go of the model before its handle is
            // closed.
            FrameDropRenderCommands();
            HandleClose(dim->model);
        }
        delete dim;
        dim = nullptr;
        ASSERTMSG(s_material, "s_material");
        if (!--s_materialUsers) {
            HandleClose(s_material);
            s_material = nullptr;
        }
    }
    if (s_caretOwner == this)
        s_caretOwner = nullptr;
}

Frame* CContent::GetFrame() const {
    // Steps back from the member to the Frame around it, so a CContent may exist only as the
    // content member of a Frame.
    return (Frame*)((u8*)this - LINK_OFFSET(Frame, content));
}

void CContent::OnCreateStyles(Frame*, u32 styles) {
    if (styles & FRAME_STYLE_MODAL)
        CreateDim();
}

// Sets up only the record and the shared material. The quad itself is made in Rebuild, when layer
// 0 is drawn and the root's rectangle is known.
void CContent::CreateDim() {
    ASSERT(!dim);
    dim = new DimRecord;
    DimList().Link(dim, LIST_LINK_BEFORE, nullptr);
    // The old count is tested, so only the first user goes on to create the material.
    if (s_materialUsers++)
        return;
    ASSERTMSG(!s_material, "!s_material");
    const u32 black = 0xFF000000;
    HGrTexture texture = GrTextureCreateColorEx(&black, 0);
    const u32 texOp = 7;
    const u32 layerFlags = 18;
    s_material = GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, RENDER_STATE_UI, 10);
    HandleClose(texture);
}

// ---------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------
int CContent::AddModels(u32 count, const HHandle* models, u32 layer, bool takeOwnership) {
    ASSERTMSG(count, "modelCount");
    ASSERTMSG(models, "models");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    // The layer must be one that the running Rebuild has just emptied; otherwise new models would
    // pile up on the old ones.
    ASSERTMSG(s_layerInvalid & 1u << layer, "s_layerInvalid & 1 << layer");
    if (layers.Count() <= layer)
        layers.SetCount(layer + 1);
    TGrowArray<HHandle>& target = layers[layer];
    const u32 first = target.Count();
    // The layer closes each handle it holds, so without ownership it must hold a duplicate and
    // leave the caller's handle alone.
    for (u32 i = 0; i < count; ++i)
        target.Add(takeOwnership ? models[i] : HandleDuplicate(models[i]));
    Frame* frame = GetFrame();
    // Frames with this flag receive their opacity by message and set alpha themselves. For the
    // others, models added after the last ApplyOpacity need the current alpha here.
    if (!frame->state.Test(FRAME_STATE_OPACITY_NOTIFY)) {
        const u8 alpha = AlphaOf(EffectiveOpacity());
        if (alpha != 255) {
            for (u32 i = first; i < target.Count(); ++i)
                GrModelSetAlpha(target[i], alpha);
        }
    }
    FrameDropRenderCommands();
    // New caret models must match the blink phase, and stay hidden when the frame doesn't have the
    // focus.
    if (layer == FRAME_CONTENT_LAYER_CARET && !(s_caretOwner == this && s_caretVisible))
        SetLayerVisible(layers, FRAME_CONTENT_LAYER_CARET, false);
    return 1;
}

void CContent::Invalidate(u32 layerFlags) {
    ASSERTMSG(layerFlags, "layerFlags");
    invalid |= layerFlags;
    // This only queues the work. Several invalidations before the next pass add up in the mask and
    // cost one rebuild.
    RebuildList().Link(this, LIST_LINK_BEFORE, nullptr);
}

void CContent::InvalidateTree() {
    Frame* frame = GetFrame();
    // Children queue themselves before their parent, so they are also rebuilt before it.
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation))
        child->content.InvalidateTree();
    Invalidate(ALL_LAYERS);
}

void CContent::ClearLayers(u32 mask) {
    bool released = false;
    for (u32 layer = layers.Count(); layer-- > 0;) {
        if (!(mask & 1u << layer))
            continue;
        TGrowArray<HHandle>& models = layers[layer];
        if (!models.Count())
            continue;
        // The command list must not refer to a model that goes.
        if (!released) {
            FrameDropRenderCommands();
            released = true;
        }
        for (u32 i = models.Count(); i-- > 0;)
            HandleClose(models[i]);
        models.SetCount(0);
    }
}

void CContent::OnRectChanged(u32 code, u32 layerFlags) {
    // Codes 0 and 2 redraw everything and code 4 redraws the layers given. Codes 1 and 3 keep the
    // models and only attach the view state again.
    switch (code) {
        case 0:
        case 2:
            Invalidate(ALL_LAYERS);
            break;
        case 4:
            Invalidate(layerFlags);
            break;
        case 1:
        case 3:
            AttachTransforms(ALL_LAYERS);
            break;
        default:
            ErrFatal("No valid case for switch variable 'element'", __FILE__, __LINE__);
    }
}

void CContent::AttachTransforms(u32 mask) {
    Frame* frame = GetFrame();
    // The two groups together cover all ten layers. Each needs its own Begin call first, because
    // attaching records the view state that is current at that moment.
    for (const u32 group : {LAYERS_CLIPPED, LAYERS_OWN}) {
        if (!(mask & group))
            continue;
        if (group == LAYERS_CLIPPED)
            frame->rect.BeginDrawClipped();
        else
            frame->rect.BeginDraw();
        for (u32 layer = 0; layer < layers.Count(); ++layer) {
            if ((mask & group & 1u << layer) && layers[layer].Count())
                GrModelAttachViewStateArray(layers[layer].Count(), layers[layer].Ptr());
        }
    }
}

bool CContent::CollectLayer(u32 layer, TGrowArray<HHandle>* buffer) const {
    // The dimming quad goes in ahead of the frame's own layer 0 models. It is added even when the
    // function returns false because the layer was never filled.
    if (layer == 0 && dim && dim->model)
        buffer->Add(dim->model);
    if (layer >= layers.Count())
        return false;
    const TGrowArray<HHandle>& models = layers[layer];
    if (models.Count())
        buffer->Append(models.Ptr(), models.Count());
    return true;
}

void CContent::Rebuild() {
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    const FrameRect& frameRect = frame->rect.frameRect;
    const FrameRect& clientRect = frame->rect.clientRect;
    ASSERTMSG(IsValidRect(frameRect) && IsValidRect(clientRect), "MathRectIsValid(rect)");
    const float width = frameRect.right - frameRect.left;
    const float height = frameRect.top - frameRect.bottom;
    const FrameRect frameLocal = {0, 0, width, height};
    // Both rectangles are relative to the frame's lower left corner. With a frame from 100 to 300
    // and a client area from 110 to 290, the client runs from 10 to 190.
    const FrameRect clientLocal = {clientRect.left - frameRect.left, clientRect.bottom - frameRect.bottom,
                                   clientRect.right - frameRect.left, clientRect.top - frameRect.bottom};
    if (!frame->state.IsVisibleInTree() || clientRect.right <= clientRect.left ||
        clientRect.top <= clientRect.bottom) {
        // The layers stay invalid until the frame shows again.
        ClearLayers(ALL_LAYERS);
        // The content has left the rebuild list but keeps its invalid bits; when visibility
        // changes, OnState queues it again through InvalidateTree.
        return;
    }

    const u32 mask = invalid;
    ClearLayers(mask);
    s_layerInvalid = mask;
    // Cleared before any message goes out, so that bits set by a handler during the draw survive
    // and lead to another rebuild.
    invalid = 0;

    if (mask & 1) {
        if (dim) {
            if (dim->model) {
                FrameDropRenderCommands();
                HandleClose(dim->model);
                dim->model = nullptr;
            }
            Frame* root = FrameGetRoot();
            const FrameRect& rr = root->rect.frameRect;
            const FrameRect& rc = root->rect.clientRect;
            // The quad covers the root's whole frame, not just the modal one, in coordinates of
            // the root's client origin.
            const float rect[4] = {rr.left - rc.left, rr.bottom - rc.bottom, rr.right - rc.left, rr.top - rc.bottom};
            static const float s_texMin[2] = {0, 0};
            static const float s_texMax[2] = {1, 1};
            dim->model = FrameMakeQuadModel(rect, s_texMin, s_texMax, s_material);
            root->rect.BeginDraw();
            GrModelAttachViewState(dim->model);
            GrTransIdentity(GR_TRANS_WORLD);
            GrModelSetTransform(dim->model, 0);
            // Uses the time already run, so a rebuild in the middle of the fade doesn't start it
            // over.
            GrModelSetAlpha(dim->model, DimAlpha(dim->seconds));
            FrameDropRenderCommands();
        }
        // The background element, in coordinates of the client origin.
        FrameMsgDrawElement element = {0,
                                       0,
                                       {frameRect.left - clientRect.left, frameRect.bottom - clientRect.bottom,
                                        frameRect.right - clientRect.left, frameRect.top - clientRect.bottom},
                                       0,
                                       nullptr};
        frame->msg.Send(FRAME_MSG_DRAW_ELEMENT, &element, nullptr);
        // The handler may have destroyed the frame and this content with it, so from here only
        // statics may be touched.
        if (!FrameIdIsLive(id)) {
            s_layerInvalid = 0;
            return;
        }
    }

    FrameMsgDraw draw = {mask,
                         width,
                         height,
                         {frameLocal.left, frameLocal.bottom, frameLocal.right, frameLocal.top},
                         {clientLocal.left, clientLocal.bottom, clientLocal.right, clientLocal.top}};
    frame->msg.Send(FRAME_MSG_DRAW, &draw, nullptr);
    if (FrameIdIsLive(id)) {
        // Has to follow the draw message, since the models that need the view state were only just
        // added.
        AttachTransforms(mask);
        if (invalid)
            LogMsg(LOG_PERF, u"Frame: Cyclical model invalidation detected (layers:%u)", invalid);
    }
    s_layerInvalid = 0;
}

// ---------------------------------------------------------------------------
// State, opacity and fades
// ---------------------------------------------------------------------------
void CContent::OnState(Frame*, u32 newState, u32 changedBits) {
    if (changedBits & FRAME_STATE_FOCUS) {
        const bool gaining = (newState & FRAME_STATE_FOCUS) != 0;
        SetLayerVisible(layers, FRAME_CONTENT_LAYER_CARET, gaining);
        s_caretVisible = true;
        s_blinkSeconds = 0;
        if (gaining)
            s_caretOwner = this;
        else if (s_caretOwner == this)
            s_caretOwner = nullptr;
    }
    if (FrameStateVisibilityChanged(newState, changedBits))
        InvalidateTree();
}

float CContent::EffectiveOpacity() const {
    float product = 1;
    // Multiplies up to and including the nearest top-level frame, whose own ancestors don't count:
    // 0.5 inside 0.5 gives 0.25, or alpha 64.
    for (const Frame* frame = GetFrame(); frame; frame = frame->Parent()) {
        product *= frame->content.opacity;
        if (frame->styles & FRAME_STYLE_TOP_LEVEL)
            break;
    }
    return std::clamp(product, 0.0f, 1.0f);
}

float CContent::FadeElapsed() const {
    // Inverts the linear ramp: from 0 to 1 in 2 s, an opacity of 0.25 gives 0.5 s. With no
    // duration or no change, the fade counts as run out and ends at its next step.
    if (fade.duration > 0 && fade.target != fade.source)
        return fade.duration * (opacity - fade.source) / (fade.target - fade.source);
    return fade.duration;
}

void CContent::SetOpacity(float value) {
    ASSERTMSG(value >= 0.0f, "opacity >= 0.0f");
    ASSERTMSG(value <= 1.0f, "opacity <= 1.0f");
    if (value == opacity)
        return;
    opacity = value;
    // A running fade continues from the new value.
    if (IsFading(this))
        fade.elapsed = FadeElapsed();
    ApplyOpacity(EffectiveOpacity());
}

void CContent::AnimateOpacity(float sourceOpacity, float targetOpacity, float seconds, u32 flags) {
    ASSERTMSG(seconds >= 0.0f, "seconds >= 0.0f");
    ASSERTMSG(sourceOpacity >= 0.0f, "sourceOpacity >= 0.0f");
    ASSERTMSG(sourceOpacity <= 1.0f, "sourceOpacity <= 1.0f");
    ASSERTMSG(targetOpacity >= 0.0f, "targetOpacity >= 0.0f");
    ASSERTMSG(targetOpacity <= 1.0f, "targetOpacity <= 1.0f");
    // Without this flag the fade picks up from the current opacity, so reversing a half-finished
    // fade causes no jump.
    if (flags & FRAME_FADE_FROM_SOURCE)
        opacity = sourceOpacity;
    fade.duration = seconds;
    fade.flags = flags;
    fade.source = sourceOpacity;
    fade.target = targetOpacity;
    // The fade starts where the current opacity lies on the ramp.
    fade.elapsed = FadeElapsed();
    FadeList().Link(this, LIST_LINK_BEFORE, nullptr);
}

void CContent::ApplyOpacity(float effective) {
    Frame* frame = GetFrame();
    const FrameId id = frame->Id();
    const u8 alpha = AlphaOf(effective);
    // The same call serves both directions, so the bit is flipped and may be touched only when it
    // disagrees with the alpha.
    if ((alpha == 0) != (frame->state.Test(FRAME_STATE_TRANSPARENT) != 0))
        frame->state.Change(0, 0, FRAME_STATE_TRANSPARENT);
    if (frame->state.Test(FRAME_STATE_OPACITY_NOTIFY)) {
        const float value = effective;
        frame->msg.Send(FRAME_MSG_OPACITY, &value, nullptr);
        if (!FrameIdIsLive(id))
            return;
    } else {
        for (TGrowArray<HHandle>& models : layers) {
            for (HGrModel model : models)
                GrModelSetAlpha(model, alpha);
        }
    }
    for (Frame* child = frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr); child;
         child = frame->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation)) {
        if (child->styles & FRAME_STYLE_TOP_LEVEL)
            continue;
        const FrameId childId = child->Id();
        // The product is handed down, which gives the same value as EffectiveOpacity without
        // climbing the tree for each child.
        child->content.ApplyOpacity(child->content.opacity * effective);
        // Finding the next sibling needs both the child and this frame, so the walk stops once
        // either is gone.
        if (!FrameIdIsLive(id) || !FrameIdIsLive(childId))
            return;
    }
}

// ---------------------------------------------------------------------------
// The draw pass
// ---------------------------------------------------------------------------
void FrameUpdateContents(float seconds) {
    // A content invalidated again while it draws is back at the end and is
    // rebuilt again in this pass.
    while (CContent* content = RebuildList().Head()) {
        // Unlinked before Rebuild, not after, or an invalidation made during the draw would be
        // lost.
        RebuildList().Unlink(content);
        content->Rebuild();
    }

    while (CContent* content = FreeList().Head()) {
        FreeList().Unlink(content);
        FrameFree(content->GetFrame());
    }

    // The caret is on for half a second, then off for half a second.
    s_blinkSeconds += seconds;
    if (s_blinkSeconds > CARET_HALF_PERIOD) {
        if (s_caretOwner)
            SetLayerVisible(s_caretOwner->layers, FRAME_CONTENT_LAYER_CARET, !s_caretVisible);
        s_caretVisible = !s_caretVisible;
        s_blinkSeconds = 0;
    }

    // Fades run after the free loop, so a frame that finishes fading here lives until the next
    // pass.
    RunFades(seconds);
    RunDimFades(seconds);
}

void FrameSetOpacity(FrameId frameId, float opacity) {
    ASSERTMSG(frameId, "frameId");
    FrameFromId(frameId)->content.SetOpacity(opacity);
}

void FrameAnimateOpacity(FrameId frameId, float sourceOpacity, float targetOpacity, float seconds, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    FrameFromId(frameId)->content.AnimateOpacity(sourceOpacity, targetOpacity, seconds, flags);
}
