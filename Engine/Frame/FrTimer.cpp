// Frame timers: one-shot timers in seconds of game time, advanced once per
// draw pass. A frame that holds timers keeps them in its own list behind an
// owner node; the owner nodes form the module's list of timer owners, the
// frame given a timer most recently first.
#include "Engine/Frame/FrameTimer.h"

#include <cmath>
#include <new>

#include "FrTimerLocal.h"

struct FrTimerNode {
    enum Kind : u32 { TIMER, MARKER, OWNER };
    explicit FrTimerNode(Kind k) : kind(k) {}

    Kind kind;
    i32 code = 0;
    float interval = 0;  // seconds
    float elapsed = 0;
    TLink<FrTimerNode> link;  // in the frame's list
    // Owner nodes: the owner list, the frame and how many timers it holds.
    TLink<FrTimerNode> ownerLink;
    Frame* frame = nullptr;
    u32 count = 0;
};

namespace {

// Pooled so that frequent one-shot timers allocate nothing after warm-up.
CPool s_pool;
LIST_DECLARE(FrTimerNode, ownerLink) s_owners;

FrTimerNode* NewNode(FrTimerNode::Kind kind) {
    return new (s_pool.Alloc(sizeof(FrTimerNode), __FILE__)) FrTimerNode(kind);
}

void FreeNode(FrTimerNode* node) {
    node->~FrTimerNode();  // unlinks it from both lists
    s_pool.Free(node);
}

TList<FrTimerNode>& ListOf(Frame* frame) {
    TList<FrTimerNode>& list = frame->timers.timers;
    if (list.LinkOffset() == LINK_OFFSET_UNINIT)
        list.SetLinkOffset(LINK_OFFSET(FrTimerNode, link));
    return list;
}

// The owner node heads the frame's list while the frame holds a timer.
FrTimerNode* OwnerOf(TList<FrTimerNode>& list) {
    FrTimerNode* head = list.Head();
    return head && head->kind == FrTimerNode::OWNER ? head : nullptr;
}

void RemoveTimer(TList<FrTimerNode>& list, FrTimerNode* node) {
    FrTimerNode* owner = OwnerOf(list);
    ASSERTMSG(owner && owner->count, "owner");
    FreeNode(node);
    if (!--owner->count)
        FreeNode(owner);
}

void AdvanceFrame(Frame* frame, float seconds) {
    TList<FrTimerNode>& list = frame->timers.timers;
    // Timers set while the frame's messages run land in front of the marker
    // and start counting with the next pass.
    FrTimerNode marker(FrTimerNode::MARKER);
    marker.interval = INFINITY;
    list.Link(&marker, LIST_LINK_AFTER, OwnerOf(list));
    while (FrTimerNode* node = list.Next(&marker)) {
        list.Link(&marker, LIST_LINK_AFTER, node);
        if (node->kind != FrTimerNode::TIMER)
            continue;
        node->elapsed += seconds;
        if (node->interval > node->elapsed)
            continue;
        const FrameMsgTimer msg = {node->code, node->elapsed};
        RemoveTimer(list, node);
        frame->msg.Send(FRAME_MSG_TIMER, &msg, nullptr);
        // Destroying the frame empties its list, the marker included.
        if (!marker.link.IsLinked())
            return;
    }
    list.Unlink(&marker);
}

}  // namespace

void FrameSetTimer(FrameId frameId, i32 code, float seconds) {
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    ASSERTMSG(seconds < HUGE_VALF, "seconds < (float)((double)((float)(1e+300 * 1e+300)))");
    Frame* frame = FrameFromId(frameId);
    TList<FrTimerNode>& list = ListOf(frame);
    FrTimerNode* owner = OwnerOf(list);
    if (!owner) {
        owner = NewNode(FrTimerNode::OWNER);
        owner->frame = frame;
        list.Link(owner, LIST_LINK_AFTER, nullptr);
    }
    FrTimerNode* node = NewNode(FrTimerNode::TIMER);
    node->code = code;
    node->interval = seconds;
    list.Link(node, LIST_LINK_AFTER, owner);
    ++owner->count;
    s_owners.Link(owner, LIST_LINK_AFTER, nullptr);
}

void FrameKillTimer(FrameId frameId, i32 code) {
    TList<FrTimerNode>& list = ListOf(FrameFromId(frameId));
    FrTimerNode* owner = OwnerOf(list);
    if (!owner)
        return;
    for (FrTimerNode* node = list.Next(owner); node;) {
        FrTimerNode* next = list.Next(node);
        if (node->kind == FrTimerNode::TIMER && node->code == code) {
            const bool last = owner->count == 1;
            RemoveTimer(list, node);
            if (last)
                return;
        }
        node = next;
    }
}

void FrTimersAdvance(float seconds) {
    FrTimerNode marker(FrTimerNode::MARKER);
    s_owners.Link(&marker, LIST_LINK_AFTER, nullptr);
    while (FrTimerNode* owner = s_owners.Next(&marker)) {
        s_owners.Link(&marker, LIST_LINK_AFTER, owner);
        if (owner->kind != FrTimerNode::OWNER)
            continue;
        // A frame freed without FrTimersOnDestroy leaves its owner node
        // unlinked from the frame's list; it is dropped here unread.
        if (!owner->link.IsLinked()) {
            FreeNode(owner);
            continue;
        }
        AdvanceFrame(owner->frame, seconds);
    }
    s_owners.Unlink(&marker);
}

void FrTimersOnDestroy(Frame* frame) {
    TList<FrTimerNode>& list = frame->timers.timers;
    if (list.LinkOffset() == LINK_OFFSET_UNINIT)
        return;
    while (FrTimerNode* node = list.Head()) {
        if (node->kind == FrTimerNode::MARKER)
            list.Unlink(node);  // a running pass sees it unlinked and stops
        else
            FreeNode(node);
    }
}
