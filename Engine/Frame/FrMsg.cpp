// The message part of a frame: frame ids, class chains, sending, FrameDefProc,
// subclassing and the child notification protocol.
#include "Engine/Frame/FrameMsg.h"

#include "FrLocal.h"

namespace {

// Marks a slot whose frame is gone but whose id is not yet free for reuse. It differs from null so
// that a destroyed frame and an unused slot can be told apart.
Frame* const DEAD_FRAME = (Frame*)~(unsigned_ptr)0;

// Id manager. Slot 0 is reserved and always holds 0.
TGrowArray<Frame*> s_slots;
TGrowArray<FrameId> s_freeIds;   // last released, first reused
TGrowArray<FrameId> s_pending;   // destroyed since the last tick

// Every procedure that has been a class since the set was last emptied, sorted.
TGrowArray<FrameProc> s_usedProcs;
// Counts the CMsg objects alive. When it falls to zero, ~CMsg ends every class in s_usedProcs.
u32 s_liveMsgs;

// The language gives no dependable order for unrelated function pointers compared with <, so the
// sorted set compares their integer values.
unsigned_ptr ProcKey(FrameProc proc) {
    return (unsigned_ptr)proc;
}

// Index of the first used procedure not below proc.
u32 FindProc(FrameProc proc) {
    // Binary search over [lo, hi). With keys 10, 20, 30 and proc 20: mid 1 is not below, so hi =
    // 1; mid 0 is below, so lo = 1, the match. For 40 the result is 3, equal to Count(), so a
    // caller must check the bound before reading the slot.
    u32 lo = 0;
    u32 hi = s_usedProcs.Count();
    while (lo < hi) {
        u32 mid = (lo + hi) / 2;
        if (ProcKey(s_usedProcs[mid]) < ProcKey(proc))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void EndClasses() {
    // A procedure may start a frame again while it ends; it then gets its
    // FRAME_MSG_CLASS_INIT anew, so take the set before calling anyone.
    TGrowArray<FrameProc> procs;
    procs.Append(s_usedProcs.Ptr(), s_usedProcs.Count());
    s_usedProcs.Clear();
    // Runs from the highest key to the lowest. That is address order, not the order in which the
    // classes were initialised, so no class may count on another still being there.
    for (u32 i = procs.Count(); i--;)
        FrameCallProc(procs[i], FRAME_MSG_CLASS_TERM, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Ids
// ---------------------------------------------------------------------------
bool FrameIdIsLive(FrameId id) {
    // An id past the table is simply not live, and id 0 fails the null test below because its slot
    // stays empty.
    if (id >= s_slots.Count())
        return false;
    Frame* frame = s_slots[id];
    return frame && frame != DEAD_FRAME;
}

Frame* FrameFromId(FrameId id) {
    // The id must be live. Code that has just called a procedure tests FrameIdIsLive first, since
    // the procedure may have destroyed the frame.
    ASSERTMSG(FrameIdIsLive(id), "Validate(id)");
    return s_slots[id];
}

FrameId FrameIdAlloc(Frame* frame) {
    // Reserving slot 0 on first use makes 1 the first id handed out, so 0 can mean "no frame".
    if (!s_slots.Count())
        s_slots.Add(nullptr);
    if (u32 count = s_freeIds.Count()) {
        FrameId id = s_freeIds[count - 1];
        s_freeIds.SetCount(count - 1);
        s_slots[id] = frame;
        return id;
    }
    s_slots.Add(frame);
    return s_slots.Count() - 1;
}

// The id is not put on the free list here. Until FrameIdReleasePending runs, an id still held
// somewhere reads as dead instead of naming a newer frame.
void FrameIdRetire(FrameId id) {
    s_slots[id] = DEAD_FRAME;
    s_pending.Add(id);
}

void FrameIdReleasePending() {
    // Appends in order of destruction and FrameIdAlloc takes from the end: if 4 and then 7 were
    // retired, 7 is reused first.
    for (FrameId id : s_pending) {
        ASSERTMSG(s_slots[id], "m_refArray[index]");
        s_slots[id] = nullptr;
        s_freeIds.Add(id);
    }
    s_pending.SetCount(0);
}

bool FrameIsValid(FrameId frameId) {
    return FrameIdIsLive(frameId);
}

Frame* FrameFromMsg(CMsg* msg) {
    // Steps back from the embedded member to the frame that holds it, so msg must be the msg
    // member of a Frame. This is address arithmetic only, which lets the constructor use it before
    // the frame is complete.
    return (Frame*)((u8*)msg - LINK_OFFSET(Frame, msg));
}

// ---------------------------------------------------------------------------
// Used procedures
// ---------------------------------------------------------------------------
int FrameCallProc(FrameProc proc, u32 msgId, const void* msg) {
    // Class messages concern no frame, so everything in the header but msgId is zero. A procedure
    // must not look for a frame or instance data while handling them.
    FrameMsgHdr hdr = {};
    hdr.msgId = msgId;
    return proc(&hdr, msg, nullptr);
}

void FrameUseProc(FrameProc proc) {
    u32 at = FindProc(proc);
    if (at < s_usedProcs.Count() && s_usedProcs[at] == proc)
        return;
    // Inserted before the call, so a procedure that creates frames of its own class during
    // FRAME_MSG_CLASS_INIT is found in the set and not initialised twice. Inserting at the found
    // index keeps the set sorted for FindProc.
    s_usedProcs.Insert(at, proc);
    FrameCallProc(proc, FRAME_MSG_CLASS_INIT, nullptr);
}

// ---------------------------------------------------------------------------
// CMsg
// ---------------------------------------------------------------------------
CMsg::CMsg(u32 childCode) : m_childCode(childCode), m_frameId(FrameIdAlloc(FrameFromMsg(this))) {
    m_registrations.SetLinkOffset(LINK_OFFSET(FrameSubscription, frameLink));
    ++s_liveMsgs;
}

CMsg::~CMsg() {
    // The frame owns its subscriptions. The loop ends because deleting one takes it off the list,
    // so that unlinking must be kept.
    while (FrameSubscription* sub = m_registrations.Head())
        delete sub;
    FrameIdRetire(m_frameId);
    ASSERT(s_liveMsgs);
    if (!--s_liveMsgs)
        EndClasses();
}

int CMsg::CallEntry(u32 index, u32 msgId, const void* msg, void* out) {
    // The header carries the address of the entry's param, where the class can keep its instance
    // data, and the entry's index, from which FrameDefProc continues down the chain.
    FrameClassEntry& entry = m_classes[index];
    FrameMsgHdr hdr = {m_frameId, msgId, &entry.param, FrameFromMsg(this)->styles, entry.flags, index};
    return entry.proc(&hdr, msg, out);
}

int CMsg::Send(u32 msgId, const void* msg, void* out) {
    ASSERTMSG(msgId != FRAME_MSG_CREATE, "msgId != FRAME_MSG_CREATE");
    ASSERTMSG(msgId != FRAME_MSG_DESTROY, "msgId != FRAME_MSG_DESTROY");
    // Only the topmost ready class is called; those below see the message only if it passes it to
    // FrameDefProc. Empty slots and classes not yet created are skipped: while the middle of three
    // classes is being created, a send reaches that one and not the top.
    for (u32 i = m_classes.Count(); i--;) {
        const FrameClassEntry& entry = m_classes[i];
        if (entry.proc && (entry.flags & CLASS_FLAG_DISPATCHABLE))
            return CallEntry(i, msgId, msg, out);
    }
    return 0;
}

void CMsg::CreateChain(Frame* frame, FrameProc proc, void* createParam) {
    Frame* parent = frame->Parent();
    const FrameId parentId = parent ? parent->Id() : 0;
    void* param = createParam;
    u32 pendingFlags = 0;
    TGrowArray<void*> createArgs;
    // Walks from the most derived class to its base, each procedure naming the next in baseProc;
    // null ends the chain. A class that leaves baseParam alone hands its own create parameter
    // down, and the flags it sets go to the base's entry, not its own.
    while (proc) {
        FrameUseProc(proc);
        m_classes.Add({proc, nullptr, pendingFlags});
        createArgs.Add(param);

        FrameProc baseProc = nullptr;
        u32 baseFlags = 0;
        void* baseParam = param;
        FrameMsgClassCreate cc = {parentId, &frame->styles, param, &baseProc, &baseFlags, &baseParam};
        FrameCallProc(proc, FRAME_MSG_CLASS_CREATE, &cc);
        ASSERTMSG(!(baseFlags & CLASS_FLAG_DISPATCHABLE), "!(baseFlags & CLASS_FLAG_DISPATCHABLE)");
        // A class that names itself as base would keep this loop running.
        ASSERTMSG(baseProc != proc, "baseProc != proc");
        proc = baseProc;
        param = baseParam;
        pendingFlags = baseFlags;
    }
    // Found as top, middle, base, the chain is stored as base, middle, top, so that a higher index
    // means more derived. createArgs keeps the order of discovery, which is why creation reads it
    // from the far end: with three classes, entry 0 takes argument 2.
    for (u32 i = 0, j = m_classes.Count(); i + 1 < j; ++i, --j) {
        FrameClassEntry swap = m_classes[i];
        m_classes[i] = m_classes[j - 1];
        m_classes[j - 1] = swap;
    }

    // The other members see the final style word before any class is created.
    const u32 styles = frame->styles;
    frame->content.OnCreateStyles(frame, styles);
    frame->gamepad.OnCreateStyles(frame, styles);
    frame->key.OnCreateStyles(frame, styles);
    frame->mouse.OnCreateStyles(frame, styles);
    frame->rect.OnCreateStyles(frame, styles);
    frame->relation.OnCreateStyles(frame, styles);
    frame->state.ApplyCreateStyles(styles);

    // Counted first: a class that subclasses while it is created makes and
    // creates the new entry itself.
    const u32 count = m_classes.Count();
    for (u32 i = 0; i < count; ++i) {
        FrameClassEntry& entry = m_classes[i];
        const u32 flags = entry.flags & ~CLASS_FLAG_DISPATCHABLE;
        // Set before the call, so the class can already receive messages that its own creation
        // causes, while classes above it still cannot.
        entry.flags |= CLASS_FLAG_DISPATCHABLE;
        FrameMsgHdr hdr = {m_frameId, FRAME_MSG_CREATE, &entry.param, frame->styles, flags, 0};
        FrameMsgCreate create = {createArgs[count - 1 - i]};
        entry.proc(&hdr, &create, nullptr);
    }
}

void CMsg::DestroyChain(Frame* frame) {
    // Most derived first, the reverse of creation, so each class ends while its bases still work.
    // The bit is dropped only after the call: the class can still be sent messages while it ends,
    // and later sends fall to the next one down.
    for (u32 i = m_classes.Count(); i--;) {
        if (!m_classes[i].proc)
            continue;
        FrameMsgHdr hdr = {m_frameId, FRAME_MSG_DESTROY, &m_classes[i].param, frame->styles,
                           m_classes[i].flags, 0};
        m_classes[i].proc(&hdr, nullptr, nullptr);
        m_classes[i].flags &= ~CLASS_FLAG_DISPATCHABLE;
    }
    m_classes.Clear();
}

// ---------------------------------------------------------------------------
// Public calls
// ---------------------------------------------------------------------------
int FrameSendMessage(FrameId frameId, u32 msgId, const void* msg, void* out) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    return FrameFromId(frameId)->msg.Send(msgId, msg, out);
}

int FrameSendTextMessage(FrameId frameId, u32 msgId, const wchar* text, u32 chars, const float rect[4],
                         u32 layoutFlags, u32 effectFlags, u32 extra, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(msgId >= FRAME_MSG_EX, "msgId >= FRAME_MSG_EX");
    // Without text nothing is sent, and the result is the same 0 that Send gives when no class is
    // ready.
    if (!text)
        return 0;
    // The rectangle stays all zero when the caller passes none. The record lives on this stack, so
    // a procedure may not keep its address.
    FrameMsgText record = {text, chars, {}, layoutFlags, effectFlags, extra, params, models};
    if (rect) {
        for (u32 i = 0; i < 4; ++i)
            record.rect[i] = rect[i];
    }
    return FrameFromId(frameId)->msg.Send(msgId, &record, nullptr);
}

int FrameDefProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // A procedure may destroy its frame and then still call this, hence the live test. Create and
    // destroy go to each class directly, so passing them down would deliver them twice.
    if (!FrameIdIsLive(hdr->frameId) || hdr->msgId == FRAME_MSG_CREATE || hdr->msgId == FRAME_MSG_DESTROY)
        return 0;
    Frame* frame = FrameFromId(hdr->frameId);
    ASSERTMSG(hdr->reserved < frame->msg.m_classes.Count(), "hdr.reserved < frame->msg.m_classes.Count()");
    // Starts just below the calling class: from index 2 it tries 1, then 0, and from index 0
    // nothing is left and 0 is returned. The new header carries the lower index, so that class can
    // pass the message on in turn.
    for (u32 i = hdr->reserved; i--;) {
        FrameClassEntry& entry = frame->msg.m_classes[i];
        if (!entry.proc)
            continue;
        FrameMsgHdr next = {hdr->frameId, hdr->msgId, &entry.param, hdr->styles, entry.flags, i};
        return entry.proc(&next, msg, out);
    }
    return 0;
}

int FrameNotify(Frame* child, u32 code, u32 notifyParam, void* notifyData) {
    if (!child->Parent())
        return 0;
    const FrameId childId = child->Id();
    FrameMsgNotify record = {childId, child->msg.m_childCode, code, notifyParam, notifyData};
    // The child's own classes hear the notification first; writing a nonzero value here keeps it
    // from the parent.
    u32 handled = 0;
    child->msg.Send(FRAME_MSG_NOTIFY_SELF, &record, &handled);
    if (!FrameIdIsLive(childId) || handled)
        return 0;
    // The child is alive, so its record and its parent are too.
    return child->Parent()->msg.Send(FRAME_MSG_CHILD_NOTIFY, &record, nullptr);
}

int FrameNotifyParent(FrameId childId, u32 notifyId, u32 notifyParam, void* notifyData) {
    ASSERTMSG(childId, "childId");
    ASSERTMSG(notifyId >= FRAME_NOTIFY_EX, "notifyId >= FRAME_NOTIFY_EX");
    return FrameNotify(FrameFromId(childId), notifyId, notifyParam, notifyData);
}

int FrameSetClass(FrameId frameId, u32 index, FrameProc frameProc, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    CMsg& msg = FrameFromId(frameId)->msg;
    ASSERTMSG(index < msg.m_classes.Count(), "index < m_classes.Count()");
    // The slot must hold no instance data, since the new class would otherwise take over a pointer
    // left by the old one.
    ASSERTMSG(!msg.m_classes[index].param, "!m_classes[index].param");
    if (msg.m_classes[index].proc) {
        FrameClassEntry& old = msg.m_classes[index];
        FrameMsgHdr hdr = {frameId, FRAME_MSG_DESTROY, &old.param, FrameFromId(frameId)->styles, old.flags, index};
        old.proc(&hdr, nullptr, nullptr);
        // The old class may have destroyed the frame or shortened the chain.
        if (!FrameIdIsLive(frameId) || index >= msg.m_classes.Count())
            return 0;
    }
    // A null procedure leaves an empty slot that sending skips, so the indices of the other
    // classes stay valid.
    msg.m_classes[index].proc = frameProc;
    msg.m_classes[index].flags = flags | CLASS_FLAG_DISPATCHABLE;
    if (!frameProc)
        return 0;
    FrameUseProc(frameProc);
    // FRAME_MSG_CLASS_INIT can run any code. The live test has to come first because msg lies
    // inside the frame, and the entry is looked up afresh below because the array may have
    // changed.
    if (!FrameIdIsLive(frameId) || index >= msg.m_classes.Count())
        return 0;
    FrameMsgCreate create = {nullptr};
    FrameClassEntry& entry = msg.m_classes[index];
    FrameMsgHdr hdr = {frameId, FRAME_MSG_CREATE, &entry.param, FrameFromId(frameId)->styles, entry.flags, index};
    const int result = entry.proc(&hdr, &create, nullptr);
    if (FrameIdIsLive(frameId) && index < msg.m_classes.Count())
        msg.m_classes[index].flags |= CLASS_FLAG_DISPATCHABLE;
    return result;
}

u32 FrameSubclass(FrameId frameId, FrameProc frameProc, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(frameProc, "subclassFrameProc");
    CMsg& msg = FrameFromId(frameId)->msg;
    // An empty slot on top meets FrameSetClass's demand for a null param and has no old class to
    // end. Being last, the new class is the first to see messages.
    msg.m_classes.Add({nullptr, nullptr, 0});
    const u32 index = msg.m_classes.Count() - 1;
    FrameSetClass(frameId, index, frameProc, flags);
    return index;
}

void FrameRemoveSubclass(FrameId frameId, u32 index) {
    ASSERTMSG(frameId, "frameId");
    CMsg& msg = FrameFromId(frameId)->msg;
    // Only the last entry may go, so no other class changes its index. The entry is just cut off;
    // no FRAME_MSG_DESTROY is sent from here.
    ASSERTMSG(index == msg.m_classes.Count() - 1, "index == m_classes.Count() - 1");
    msg.m_classes.SetCount(index);
}

void FrameSetSubclassFlags(FrameId frameId, FrameProc frameProc, u32 set, u32 clear) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(!(set & CLASS_FLAG_DISPATCHABLE), "!(set & CLASS_FLAG_DISPATCHABLE)");
    ASSERTMSG(!(clear & CLASS_FLAG_DISPATCHABLE), "!(clear & CLASS_FLAG_DISPATCHABLE)");
    // Changes every entry that uses the procedure. Clearing comes before setting, so a bit in both
    // ends up set: flags 6 with clear 2 and set 8 give 12.
    for (FrameClassEntry& entry : FrameFromId(frameId)->msg.m_classes) {
        if (entry.proc == frameProc)
            entry.flags = set | (entry.flags & ~clear);
    }
}

bool FrameHasClass(FrameId frameId, FrameProc frameProc) {
    ASSERTMSG(frameId, "frameId");
    for (const FrameClassEntry& entry : FrameFromId(frameId)->msg.m_classes) {
        if (entry.proc == frameProc)
            return true;
    }
    return false;
}
