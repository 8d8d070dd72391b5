// Frames: creation, destruction, closing, the state word and the calls that
// read the hierarchy.
#include "Engine/Frame/FrameTree.h"

#include "FrLocal.h"
#include "FrTimerLocal.h"

namespace {

// Null before FrameCreateRoot and again at the end of FrameFreeRoot. It stands in for a null
// parent or a zero parent id, so creating frames needs the root first.
Frame* s_root;

}  // namespace

// Members are constructed in record order; the message part takes the id and
// the relation links the frame under its parent.
Frame::Frame(Frame* parent, u32 styles_, u32 childCode, const wchar* name)
    : msg(childCode), styles(styles_) {
    // The root is the one frame built without a parent: it links under nothing and starts with
    // text style 0. Other frames copy the parent's style value here, once, at construction.
    relation.Init(parent ? &parent->relation : nullptr, childCode, name);
    textStyle.style = parent ? parent->textStyle.style : 0;
}

Frame* FrameGetRoot() {
    ASSERTMSG(s_root, "s_codeTable.Head()");
    return s_root;
}

Frame* FrameCreateRoot() {
    ASSERT(!s_root);
    s_root = new Frame(nullptr, 0, 0, nullptr);
    // The root has no classes, so it skips the chain, the notice and the messages that
    // CreateRecord goes through and is marked created at once.
    s_root->state.Change(FRAME_STATE_CREATED, 0, 0);
    return s_root;
}

void FrameFreeRoot() {
    if (!s_root)
        return;
    Frame* root = s_root;
    // The root has no class chain: its children go first, then the record.
    root->state.Change(FRAME_STATE_DESTROYING, 0, 0);
    // The last child is asked for afresh each round, because handlers run by FrameFree may remove
    // siblings too and a remembered neighbour could be gone.
    while (Frame* child = root->relation.Enum(FRAME_ENUM_LAST_CHILD, nullptr))
        FrameFree(child);
    // Cleared only after the children are gone: their handlers may still call FrameGetRoot, which
    // asserts on null.
    s_root = nullptr;
    FrameNcRemove(root);
    delete root;
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------
namespace {

// The new frame, or null when a handler destroyed it before creation ended;
// its id comes back either way.
Frame* CreateRecord(Frame* parent, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                    const wchar* name, FrameId* outId) {
    if (!parent)
        parent = FrameGetRoot();
    Frame* frame = new Frame(parent, styles, childCode, name);
    // Taken before any handler runs. Once a handler has destroyed the frame the pointer dangles,
    // and only the id can still be tested.
    const FrameId id = frame->Id();
    *outId = id;
    frame->msg.CreateChain(frame, frameProc, createParam);
    // With its classes created a popup can hear its activation.
    frame->relation.OnCreated(frame);
    // FrameFree asserts this bit, so a handler cannot free the frame while its chain is being
    // built. From here on it can, which is why the notice and the message below are each followed
    // by a liveness test.
    frame->state.Change(FRAME_STATE_CREATED, 0, 0);
    FrameNotify(frame, FRAME_NOTIFY_CREATED, 0, nullptr);
    if (!FrameIdIsLive(id))
        return nullptr;
    frame->msg.Send(FRAME_MSG_CREATED, nullptr, nullptr);
    return FrameIdIsLive(id) ? frame : nullptr;
}

}  // namespace

Frame* FrameCreateRecord(Frame* parent, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                         const wchar* name) {
    FrameId id;
    return CreateRecord(parent, styles, childCode, frameProc, createParam, name, &id);
}

FrameId FrameCreate(FrameId parentFrameId, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                    const wchar* name) {
    // A parent id of 0 means the root, as a null parent does in CreateRecord.
    Frame* parent = parentFrameId ? FrameFromId(parentFrameId) : FrameGetRoot();
    FrameId id;
    // The record pointer is ignored. The id returned may therefore already be dead, if a handler
    // destroyed the frame during creation.
    CreateRecord(parent, styles, childCode, frameProc, createParam, name, &id);
    return id;
}

// ---------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------
void FrameFree(Frame* frame) {
    ASSERTMSG(frame, "frame");
    ASSERTMSG(frame->state.Test(FRAME_STATE_CREATED), "frame->state.Test(FRAME_STATE_CREATED)");
    const FrameId id = frame->Id();
    // A handler may free the same frame again while it is being destroyed. The nested call finds
    // the bit set, sends no second notice and completes the destruction; the outer call then sees
    // a dead id and returns.
    const bool already = frame->state.Test(FRAME_STATE_DESTROYING) != 0;
    frame->state.Change(FRAME_STATE_DESTROYING, 0, 0);
    if (!already)
        FrameNotify(frame, FRAME_NOTIFY_DESTROYING, 0, nullptr);
    if (!FrameIdIsLive(id))
        return;
    // Children go before the frame's own classes, last one first. Each child's handlers may free
    // this frame as well, so the id is tested before the relation is touched again.
    while (Frame* child = frame->relation.Enum(FRAME_ENUM_LAST_CHILD, nullptr)) {
        FrameFree(child);
        if (!FrameIdIsLive(id))
            return;
    }
    frame->relation.OnDestroyTopLevel(frame);
    // The class chain is taken down while the input, style and rectangle parts and the record
    // still exist. The parts are told afterwards, and the memory goes last.
    frame->msg.DestroyChain(frame);
    frame->key.OnDestroy(frame);
    frame->gamepad.OnDestroy(frame);
    frame->mouse.OnDestroy(frame);
    frame->touch.OnDestroy(frame);
    frame->textStyle.OnDestroy(frame);
    frame->rect.OnDestroy(frame);
    FrToolTipOnDestroy(frame);
    FrTimersOnDestroy(frame);
    FrameNcRemove(frame);
    delete frame;
}

void FrameDestroy(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    // An id whose frame has already gone is accepted and ignored; an id of 0 asserts.
    if (!FrameIdIsLive(frameId))
        return;
    FrameFree(FrameFromId(frameId));
}

void FrameDestroyChildren(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    while (Frame* child = frame->relation.Enum(FRAME_ENUM_LAST_CHILD, nullptr)) {
        FrameFree(child);
        // A child's handler may take its parent along.
        if (!FrameIdIsLive(frameId))
            return;
    }
}

// Returns 1 when the frame is gone and 0 when the close was refused. The frame's own classes are
// asked first, then the receivers of the notice; a nonzero value written to refuse by either keeps
// the frame.
int FrameCloseRecord(Frame* frame) {
    const FrameId id = frame->Id();
    u32 refuse = 0;
    frame->msg.Send(FRAME_MSG_CLOSE, nullptr, &refuse);
    // A handler that destroyed the frame itself counts as a successful close, and refuse is then
    // not looked at.
    if (!FrameIdIsLive(id))
        return 1;
    if (refuse)
        return 0;
    FrameNotify(frame, FRAME_NOTIFY_CLOSE, 0, &refuse);
    if (!FrameIdIsLive(id))
        return 1;
    if (refuse)
        return 0;
    FrameFree(frame);
    return 1;
}

void FrameClose(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    FrameCloseRecord(FrameFromId(frameId));
}

// ---------------------------------------------------------------------------
// Hierarchy
// ---------------------------------------------------------------------------
FrameId FrameGetChild(FrameId frameId, u32 childCode) {
    // Here 0 selects the root, while the other hierarchy calls assert on it.
    Frame* frame = frameId ? FrameFromId(frameId) : FrameGetRoot();
    CRelation* child = frame->relation.FindChild(childCode);
    return child ? child->GetFrame()->Id() : 0;
}

FrameId FrameGetParent(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    Frame* parent = FrameFromId(frameId)->Parent();
    return parent ? parent->Id() : 0;
}

FrameId FrameEnumChild(FrameId frameId, u32 which, FrameId fromChildId) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    // A starting child of 0 is passed on as null, the form the loops above use to ask for the last
    // child.
    const CRelation* from = fromChildId ? &FrameFromId(fromChildId)->relation : nullptr;
    Frame* found = frame->relation.Enum(which, from);
    return found ? found->Id() : 0;
}

bool FrameIsAncestor(FrameId frameId, FrameId otherId) {
    ASSERTMSG(frameId, "frameId");
    if (!otherId)
        return false;
    return FrameFromId(frameId)->relation.IsSelfOrAncestor(&FrameFromId(otherId)->relation);
}

u32 FrameGetChildCode(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId)->msg.m_childCode;
}

u32 FrameTestStyles(FrameId frameId, u32 mask) {
    ASSERTMSG(frameId, "frameId");
    // The result is the masked bits, not 0 or 1: mask 6 on styles 3 gives 2.
    return FrameFromId(frameId)->styles & mask;
}

void FrameSetUserData(FrameId frameId, unsigned_ptr value) {
    ASSERTMSG(frameId, "frameId");
    FrameFromId(frameId)->userValue = value;
}

unsigned_ptr FrameGetUserData(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId)->userValue;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
namespace {

Frame* Get(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId);
}

void SetBit(FrameId frameId, u32 bit, bool on) {
    Frame* frame = Get(frameId);
    // Change takes the bits to set, the bits to clear and the bits to flip, in that order.
    frame->state.Change(on ? bit : 0, on ? 0 : bit, 0);
}

}  // namespace

void FrameEnable(FrameId frameId, bool enabled) {
    Frame* frame = Get(frameId);
    // Equal means nothing to do: enabled true with the disabled bit clear compares true with true
    // and returns without a message.
    if (enabled == !frame->state.Test(FRAME_STATE_DISABLED))
        return;
    // Flipping is enough, since the test above has shown that the bit is in the opposite state.
    frame->state.Change(0, 0, FRAME_STATE_DISABLED);
    // The flag travels in the pointer value itself; a receiver must not dereference it.
    frame->msg.Send(FRAME_MSG_ENABLE, (const void*)(unsigned_ptr)enabled, nullptr);
}

bool FrameIsEnabled(FrameId frameId) {
    return !Get(frameId)->state.Test(FRAME_STATE_DISABLED);
}

bool FrameIsEnabledInTree(FrameId frameId) {
    return Get(frameId)->state.IsEnabledInTree();
}

void FrameShow(FrameId frameId, bool shown) {
    Frame* frame = Get(frameId);
    if (shown == !frame->state.Test(FRAME_STATE_HIDDEN))
        return;
    // As in FrameEnable, the bit is known to be wrong here, so a flip corrects it and the message
    // marks a real change.
    frame->state.Change(0, 0, FRAME_STATE_HIDDEN);
    frame->msg.Send(FRAME_MSG_SHOW, (const void*)(unsigned_ptr)shown, nullptr);
}

void FrameSetShown(FrameId frameId, bool shown) {
    if (frameId)
        FrameShow(frameId, shown);
}

bool FrameIsShown(FrameId frameId) {
    // Looks at the frame's own bit only; a shown frame under a hidden parent still returns true.
    // FrameIsVisible asks about the tree.
    return !Get(frameId)->state.Test(FRAME_STATE_HIDDEN);
}

bool FrameIsVisible(FrameId frameId) {
    return Get(frameId)->state.IsVisibleInTree();
}

bool FrameIsDestroying(FrameId frameId) {
    return Get(frameId)->state.Test(FRAME_STATE_DESTROYING) != 0;
}

bool FrameHasFocus(FrameId frameId) {
    return Get(frameId)->state.Test(FRAME_STATE_FOCUS) != 0;
}

bool FrameIsMouseOver(FrameId frameId) {
    return Get(frameId)->state.Test(FRAME_STATE_MOUSE_OVER) != 0;
}

void FrameSetHideable(FrameId frameId, bool on) {
    SetBit(frameId, FRAME_STATE_HIDEABLE, on);
}

void FrameSetOpacityNotify(FrameId frameId, bool on) {
    SetBit(frameId, FRAME_STATE_OPACITY_NOTIFY, on);
}

void FrameSetRenderEnabled(FrameId frameId, bool enabled) {
    // The stored bit has the opposite sense, so the flag is inverted. ExecuteRenderCommands reads
    // the bit at draw time.
    SetBit(frameId, FRAME_STATE_NOT_RENDERED, !enabled);
}
