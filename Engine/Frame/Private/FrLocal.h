// Internals of the frame module: the frame record, its message part (class
// chain and UI-message registrations), its relation part and state word, and
// the id manager.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Frame/Frame.h"
#include "FrMembers.h"

struct Frame;

// ---------------------------------------------------------------------------
// Message part
// ---------------------------------------------------------------------------
class CMsg;
struct FrameClassEntry {
    FrameProc proc;  // null in an entry being replaced
    void* param;     // the class's instance, filled on FRAME_MSG_CREATE
    u32 flags;
};

// One per frame and UI message id.
struct FrameSubscription {
    CMsg* msg;
    u32 msgId;
    TLink<FrameSubscription> listLink;   // in the message's subscriber list
    TLink<FrameSubscription> frameLink;  // in the frame's registrations
};

class CMsg {
public:
    // Takes a frame id; counts the live message parts.
    explicit CMsg(u32 childCode);
    // Retires the id and drops the registrations; the last one ends the classes.
    ~CMsg();
    CMsg(const CMsg&) = delete;
    CMsg& operator=(const CMsg&) = delete;

    // Builds the chain and creates its classes, base first.
    void CreateChain(Frame* frame, FrameProc proc, void* createParam);
    // FRAME_MSG_DESTROY to each class, newest first; frees the chain.
    void DestroyChain(Frame* frame);
    // To the newest dispatchable class; 0 when there is none.
    int Send(u32 msgId, const void* msg, void* out);
    int CallEntry(u32 index, u32 msgId, const void* msg, void* out);

    TGrowArray<FrameClassEntry> m_classes{21};
    u32 m_childCode;
    FrameId m_frameId;
    TList<FrameSubscription> m_registrations;
};

// Registers proc among the used procedures, with FRAME_MSG_CLASS_INIT on first use.
void FrameUseProc(FrameProc proc);
int FrameCallProc(FrameProc proc, u32 msgId, const void* msg);

// ---------------------------------------------------------------------------
// Relation part: parent, child and depth order, layer
// ---------------------------------------------------------------------------
class CRelation {
public:
    // Unlinked; a relation that is never initialised serves as a marker.
    CRelation();
    // Leaves the parent's lists and the code and name tables.
    ~CRelation();
    CRelation(const CRelation&) = delete;
    CRelation& operator=(const CRelation&) = delete;

    // Links the relation at the tail of the parent's child list, into its
    // depth list by layer, and into the tables (null parent: the root).
    void Init(CRelation* parent, u32 code, const wchar* name);
    Frame* GetParent() const;
    CRelation* Parent() const { return const_cast<CRelation*>(m_keyCode.parent); }
    u32 Code() const { return m_keyCode.value; }
    u32 NameHash() const { return m_keyName.value; }
    i32 GetLayer() const { return m_layer; }
    // Re-inserts the frame among its siblings' depth order.
    void SetLayer(i32 layer);
    // This relation's children walked by the FRAME_ENUM_* kinds; from is
    // null or a child (or a marker) in the list the kind walks.
    Frame* Enum(u32 kind, const CRelation* from) const;
    // Enum from sibling; layerChanged tells whether the frame found has another layer.
    Frame* EnumWithLayer(u32 kind, const CRelation* sibling, bool* layerChanged) const;
    // Steps a marker past the next frame of the kind and returns that frame.
    Frame* MoveMarker(u32 kind, CRelation* marker);
    CRelation* FindChild(u32 code) const;
    CRelation* FindChildByName(u32 nameHash) const;
    bool IsSelfOrAncestor(const CRelation* other) const;
    // relation 0: after sibling (null: first); 1: before it (null: last).
    void SetChildOrder(u32 relation, CRelation* sibling);
    // Activates the popup that holds this frame; a frame in no popup only
    // deactivates the active one.
    void Activate();

    void OnCreateStyles(Frame*, u32) {}
    // Popups and overlays enter their tables once the classes are created,
    // and leave them while the frame is destroyed (handing a popup's
    // activation on).
    void OnCreated(Frame* frame);
    void OnDestroyTopLevel(Frame* frame);

    static CRelation* FromFrame(Frame* frame);
    Frame* GetFrame() const;

    struct Key {
        const CRelation* parent;
        u32 value;
    };

private:
    void InsertByLayer();

    Key m_keyCode = {nullptr, 0};
    Key m_keyName = {nullptr, 0};
    i32 m_layer = 0;

public:
    TList<CRelation> m_childList;
    TList<CRelation> m_depthList;
    TLink<CRelation> m_childLink;
    TLink<CRelation> m_depthLink;
    THashLink<CRelation> m_codeNode;
    THashLink<CRelation> m_nameNode;
};

// The topmost frame of the draw list whose mouse flags hold every bit of
// mouseMask (touch flags: touchMask) and whose hit test at the root point
// gives an element; none below a modal frame. The Near form takes the frame
// whose element is nearest within radius.
Frame* FrameHitTest(FramePoint point, u32 mouseMask, i32* element);
Frame* FrameHitTestTouch(FramePoint point, u32 touchMask, u32 mouseMask, i32* element);
Frame* FrameHitTestNear(FramePoint point, float radius, u32 mouseMask, i32* element);

// Every popup in activation order (the last is active) and every overlay in
// creation order, for the draw list.
void FrameCollectPopups(TGrowArray<Frame*>* array);
void FrameCollectOverlays(TGrowArray<Frame*>* array);

// Takes the entry at index out of array; the entries above move down.
inline void FrameArrayRemoveAt(TGrowArray<Frame*>* array, u32 index) {
    const u32 count = array->Count();
    for (u32 i = index + 1; i < count; ++i)
        (*array)[i - 1] = (*array)[i];
    array->SetCount(count - 1);
}

// ---------------------------------------------------------------------------
// State word
// ---------------------------------------------------------------------------
class FrameState {
public:
    // new = ((old & ~clear) | set) ^ toggle; then the draw cache, content,
    // gamepad, key, mouse and text-style members hear (new, changed bits).
    void Change(u32 set, u32 clear, u32 toggle);
    u32 Test(u32 mask) const { return m_value & mask; }
    u32 Get() const { return m_value; }
    // Right after the class chain is built, without Change: style 1 hides, style 2 disables.
    void ApplyCreateStyles(u32 styles);
    // Neither the frame nor an ancestor has a bit of FRAME_STATE_INVISIBLE_MASK.
    bool IsVisibleInTree() const;
    // No disabled frame from this one up to and including the first top-level frame.
    bool IsEnabledInTree() const;

private:
    Frame* GetFrame() const;

    u32 m_value = FRAME_STATE_INIT;
};

// True when exactly one of the old and the new word makes the frame invisible.
bool FrameStateVisibilityChanged(u32 newState, u32 changed);

// ---------------------------------------------------------------------------
// The frame record
// ---------------------------------------------------------------------------
struct Frame {
    Frame(Frame* parent, u32 styles, u32 childCode, const wchar* name);
    ~Frame() = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    CRenderCacheNode cache;
    CContent content;
    CCursor cursor;
    FrameFormBinding form;
    CGamepadNode gamepad;
    CKey key;
    CFrameLayout layout;
    CMouse mouse;
    CMsg msg;
    FrameNonClient* nonclient = nullptr;
    CRect rect;
    CRelation relation;
    FrameState state;
    u32 styles;
    CTextStyle textStyle;
    CTimers timers;
    FrameToolTip* toolTip = nullptr;
    CTouch touch;
    unsigned_ptr userValue = 0;

    FrameId Id() const { return msg.m_frameId; }
    Frame* Parent() const { return relation.GetParent(); }
};


// ---------------------------------------------------------------------------
// Id manager
// ---------------------------------------------------------------------------
bool FrameIdIsLive(FrameId id);
// Asserts "Validate(id)".
Frame* FrameFromId(FrameId id);
FrameId FrameIdAlloc(Frame* frame);
void FrameIdRetire(FrameId id);
// Once per tick: dead ids become free, the last released first reused.
void FrameIdReleasePending();
// The offset of the message part in the record, for FrameFromMsg.
Frame* FrameFromMsg(CMsg* msg);

// ---------------------------------------------------------------------------
// Internal operations
// ---------------------------------------------------------------------------
Frame* FrameCreateRecord(Frame* parent, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                         const wchar* name);
void FrameFree(Frame* frame);
// 1 when the frame is gone, 0 when the close was refused.
int FrameCloseRecord(Frame* frame);
// The notification protocol for any code (the frame system's own included).
int FrameNotify(Frame* child, u32 code, u32 notifyParam, void* notifyData);
Frame* FrameGetRoot();
// Delivery to every frame registered for msgId, without the id check.
void FrameBroadcast(u32 msgId, const void* msg, void* out);
// Frees the subscription records of all UI messages (shutdown).
void FrameBroadcastShutdown();
// The root record, made without a class chain (start-up) and freed at shutdown.
Frame* FrameCreateRoot();
void FrameFreeRoot();

// ---------------------------------------------------------------------------
// Calls between the frame modules
// ---------------------------------------------------------------------------
// Input records may come from a played-back file: one that cannot be read is
// dropped with this error line. The lines of all the input handlers are one
// source line to the log throttle, so that a flood of bad records of any
// kinds ends in a few lines and one count.
void FrameLogDroppedInput(const wchar* format, ...);
// The non-client titles decode again in the new language.
void FrameNcRedecodeTitles();
// The gamepad cursor mirrors the mouse cursor's picture (null: none).
void FrameGamepadSetCursorPicture(HGrTexture texture);

// The mouse cursor: the mouse module selects the cursor part of the frame
// under the pointer (null: the system cursor) and reports every move; the
// non-client area picks the system cursor; the draw pass uploads the
// hardware cursor before drawing and draws the software one at the end.
void FrameSelectCursor(CCursor* part);
void FrameSetNonclientCursor(u32 cursor);
void FrameCursorMouseMoved(FramePoint point);
void FrameCursorOnScreenSize();
void FrameCursorUpload();
void FrameCursorDraw();

// The non-client area, driven by the mouse module: the frame that gets the
// presses, releases and moves (its focus), and the elements its classes
// report under the pointer. Only the left button tracks.
void FrameNcSetFocus(Frame* frame);
void FrameNcReleaseFocus(Frame* frame);
void FrameNcBeginTrack(Frame* frame, const FrameMouseEvent& evt, i32 element);
void FrameNcTrack(Frame* frame, const FrameMouseEvent& evt, i32 element);
void FrameNcEndTrack(Frame* frame, const FrameMouseEvent& evt, i32 element);
// Both elements are 0 unless the frame is the non-client focus.
void FrameNcGetElements(Frame* frame, u32* clickElement, u32* trackElement);
// The frame record is freed: its decodings stop and its texts go.
void FrameNcRemove(Frame* frame);
void FrameNcCheckNotFocus(const Frame* frame);
// The coded hot-key hint of FrameSetHotkey, decoded like the title.
void FrameNcSetHotkey(Frame* frame, const wchar* codedHotkey);
