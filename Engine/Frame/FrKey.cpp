// Keyboard input of the frames: the key focus, the modal stack, key and
// character registrations, the player's key remap table and, for every held
// key, the frames that got its press so that the release goes to them too.
#include <cstdarg>
#include <cstring>

#include "Engine/Event/Event.h"
#include "FrLocal.h"

// One registration, linked into two lists at once: its frame's m_registerList, and either its key
// group or the character list. Lookup walks the second, cleanup walks the first. Deleting the node
// takes it out of both, so it can be freed from either side.
struct FrKeyRegNode {
    u32 key;    // (unsigned)-1 for a character registration
    u32 flags;
    Frame* frame;
    TLink<FrKeyRegNode> frameLink;  // in the frame's m_registerList
    TLink<FrKeyRegNode> keyLink;    // in the key's group, or the character list
};

// Records that a frame got the press of a key still held. It sits in the pressed-key record and in
// the frame's m_dispatchList, so either the release of the key or the end of the frame can find
// and delete it.
struct FrKeyDispatchNode {
    u32 key;    // the code as delivered
    u32 flags;  // of the winning registration; 0 for the focus frame
    Frame* frame;
    TLink<FrKeyDispatchNode> pressedLink;  // in the pressed-key record
    TLink<FrKeyDispatchNode> frameLink;    // in the frame's m_dispatchList
};

namespace {

constexpr u32 CHAR_KEY = (unsigned)-1;

// The registrations of one key code over all frames. Groups are made by GetGroup and outlive their
// last registration; an empty one is freed only in FrameKeyShutdown.
struct KeyGroup : THashKeyVal<u32> {
    explicit KeyGroup(u32 key) : THashKeyVal<u32>(key), regs(LINK_OFFSET(FrKeyRegNode, keyLink)) {}
    THashLink<KeyGroup> link;
    TList<FrKeyRegNode> regs;  // in registration order
};

// Exists from the first press of an OS key until its release, even if no frame took the press or
// its frames have since let go. Its presence in the table is what marks the key as held.
struct PressedKey : THashKeyVal<u32> {
    explicit PressedKey(u32 osKey) : THashKeyVal<u32>(osKey), nodes(LINK_OFFSET(FrKeyDispatchNode, pressedLink)) {}
    THashLink<PressedKey> link;
    TList<FrKeyDispatchNode> nodes;
};

// Made on first use, after the allocator is up; never torn down while the
// program runs, so the groups stay as the registrations left them.
struct KeyTables {
    HASH_DECLARE(KeyGroup, THashKeyVal<u32>, link) groups;
    HASH_DECLARE(PressedKey, THashKeyVal<u32>, link) pressed;
    // Character registrations have no key to look up, so they share one flat list that KeyChar
    // scans in full.
    TList<FrKeyRegNode> chars{LINK_OFFSET(FrKeyRegNode, keyLink)};
};

// Wraps the array in a struct so that IdentityRemap can return it by value.
struct RemapTable {
    u32 codes[KEYS];
};

// Being constexpr, it lets s_remap be filled at constant initialization, before any constructor of
// a static object could read it.
constexpr RemapTable IdentityRemap() {
    RemapTable table = {};
    for (u32 i = 0; i < KEYS; ++i)
        table.codes[i] = i;
    return table;
}

KeyTables* s_tables;
Frame* s_focus;
TGrowArray<Frame*> s_modalStack;
// Entry i is the frame that had the focus when modal i opened, or null if there was none or it has
// been destroyed since. The two arrays must be added to and removed from together.
TGrowArray<Frame*> s_savedFocus;  // parallel to s_modalStack
// Modifiers that came with the latest key or character event. The handlers store them before
// routing, because the routing code reads this variable and takes no modifier argument.
u32 s_modifiers;
u32 s_imeMode;
FrGamepadBindings s_gamepadBindings;
// Until the preference store hands over the player's bindings, every OS key
// stands for itself.
RemapTable s_remap = IdentityRemap();

KeyTables* Tables() {
    if (!s_tables)
        s_tables = new KeyTables;
    return s_tables;
}

// ---------------------------------------------------------------------------
// Targets
// ---------------------------------------------------------------------------
bool IsEligible(Frame* frame) {
    // A frame can take keys only if it and its ancestors are visible and enabled. Null is accepted
    // and simply not eligible, which lets callers pass s_focus unchecked.
    if (!frame || !frame->state.IsVisibleInTree() || !frame->state.IsEnabledInTree())
        return false;
    // The focus frame is exempt from the modal test; other frames are tested against the last
    // opened modal only.
    if (frame == s_focus || !s_modalStack.Count())
        return true;
    return s_modalStack[s_modalStack.Count() - 1]->relation.IsSelfOrAncestor(&frame->relation);
}

bool IsFunctionKey(u32 osKey) {
    return osKey >= OS_KEY_F1 && osKey <= OS_KEY_F12;
}

// True when candidate q (flags fq) replaces the best so far p (flags fp).
bool CompareTargets(Frame* p, u32 fp, Frame* q, u32 fq, u32 osKey) {
    // The rules run from strongest to weakest and the first that tells the two apart decides. An
    // ineligible candidate never wins, and an ineligible best so far gives way to any eligible
    // candidate, so a disabled focus frame does not block registrations.
    if (!IsEligible(q))
        return false;
    if (!p || !IsEligible(p))
        return true;
    // Bits set in d are flags that only one side has. Example: p is the focus with flags 0 and q
    // has FRAME_KEY_REGISTERED. For an ordinary key no flag rule applies and the focus stays; for
    // F1, or if q also has FRAME_KEY_PRIORITY, q wins.
    const u32 d = fp ^ fq;
    // F1..F12 belong to whoever registered them, even against the focus.
    if (IsFunctionKey(osKey) && (d & FRAME_KEY_REGISTERED))
        return (fq & FRAME_KEY_REGISTERED) != 0;
    if (d & FRAME_KEY_PRIORITY)
        return (fq & FRAME_KEY_PRIORITY) != 0;
    if (p == s_focus)
        return false;
    if (q == s_focus)
        return true;
    // The test is on fp, not fq: q wins when p is the one that accepts any modifiers, so a
    // registration for an exact combination beats a catch-all one.
    if (d & FRAME_KEY_ANY_MODIFIERS)
        return (fp & FRAME_KEY_ANY_MODIFIERS) != 0;
    // The comparison is strict, so on equal order the earlier registration stays. That happens
    // when one frame has registered the same key twice with different flags.
    return q->cache.GetOrder() > p->cache.GetOrder();
}

struct Target {
    Frame* frame = nullptr;
    u32 flags = 0;
};

// Finds the best registration for code under the given modifiers; frame is null if there is none.
// osKey is passed separately because the function key rule looks at the key really pressed, while
// code may be its remapped value.
Target FindRegistration(u32 code, u32 modifiers, u32 osKey) {
    Target best;
    KeyGroup* group = Tables()->groups.Find(code);
    if (!group)
        return best;
    for (FrKeyRegNode* node = group->regs.Head(); node; node = group->regs.Next(node)) {
        ASSERTMSG(node->key == code, "regNode->key == key");
        if (!(node->flags & FRAME_KEY_ANY_MODIFIERS)) {
            // A modifier key registered for itself is held while it arrives.
            u32 required = 0;
            if ((node->flags & FRAME_KEY_ALT) || code == OS_KEY_ALT)
                required |= EVENT_MOD_ALT;
            if ((node->flags & FRAME_KEY_CTRL) || code == OS_KEY_CTRL)
                required |= EVENT_MOD_CTRL;
            if ((node->flags & FRAME_KEY_SHIFT) || code == OS_KEY_SHIFT)
                required |= EVENT_MOD_SHIFT;
            // The match is exact, not a subset test. A registration with only FRAME_KEY_CTRL is
            // skipped while Ctrl and Shift are both held, and one without modifier flags is
            // skipped while any modifier is held, unless the key is that modifier itself.
            if (modifiers != required)
                continue;
        }
        if (CompareTargets(best.frame, best.flags, node->frame, node->flags, osKey)) {
            best.frame = node->frame;
            best.flags = node->flags;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------
int SendFocus(Frame* frame, bool gained) {
    return frame->msg.Send(FRAME_MSG_FOCUS, (const void*)(unsigned_ptr)(gained ? 1 : 0), nullptr);
}

void ClearFocus() {
    Frame* old = s_focus;
    if (!old)
        return;
    // The focus is null before the message goes out, so a handler that picks a new focus is not
    // overwritten afterwards.
    s_focus = nullptr;
    old->state.Change(0, FRAME_STATE_FOCUS, 0);
    SendFocus(old, false);
}

// Moves the focus, or clears it for null. Returns the new frame's answer to the focus message, or
// the old frame's if no new one was told, and 0 if nothing changes or the frame is hidden. A
// disabled frame is not refused here.
int SetFocus(Frame* frame) {
    if (frame == s_focus || (frame && !frame->state.IsVisibleInTree()))
        return 0;
    // The id is taken while the frame is surely alive. After the old focus's handler has run, the
    // pointer itself may no longer be used to ask.
    const FrameId id = frame ? frame->Id() : 0;
    int result = 0;
    Frame* old = s_focus;
    s_focus = nullptr;
    if (old) {
        old->state.Change(0, FRAME_STATE_FOCUS, 0);
        result = SendFocus(old, false);
        // The old focus's handler may have chosen another focus, or
        // destroyed the new one.
        if (frame && (s_focus || !FrameIdIsLive(id)))
            return result;
    }
    s_focus = frame;
    if (frame) {
        frame->state.Change(FRAME_STATE_FOCUS, 0, 0);
        result = SendFocus(frame, true);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Registrations
// ---------------------------------------------------------------------------
void FreeRegNode(FrKeyRegNode* node) {
    delete node;  // the links leave both lists
}

// Appends the node to both lists. The frame owns it: CKey::OnDestroy frees what is left in
// m_registerList, and the destructor asserts that nothing remains.
void AddRegNode(Frame* frame, TList<FrKeyRegNode>* list, u32 key, u32 flags) {
    FrKeyRegNode* node = new FrKeyRegNode{key, flags, frame, {}, {}};
    list->Link(node);
    frame->key.m_registerList.Link(node);
}

// Unlike the plain Find in FindRegistration, this creates a missing group, so only registering a
// key grows the table.
KeyGroup* GetGroup(u32 key) {
    KeyTables* tables = Tables();
    KeyGroup* group = tables->groups.Find(key);
    if (!group) {
        group = new KeyGroup(key);
        tables->groups.Add(group);
    }
    return group;
}

void SendKey(Frame* frame, u32 msgId, u32 key, u32 repeat, u32 modifiers) {
    const FrameMsgKey record = {key, repeat, modifiers};
    frame->msg.Send(msgId, &record, nullptr);
}

void SendChar(Frame* frame, u32 character, u32 repeat, u32 modifiers) {
    const FrameMsgKeyChar record = {(wchar)character, 0, repeat, modifiers};
    frame->msg.Send(FRAME_MSG_KEY_CHAR, &record, nullptr);
}

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------
void KeyChar(u32 character, u32 repeat) {
    // Picks the best character registration by the same rules as keys. CHAR_KEY is passed as the
    // OS key so that the function key rule stays out of it.
    Target best;
    const TList<FrKeyRegNode>& chars = Tables()->chars;
    for (FrKeyRegNode* node = chars.Head(); node; node = chars.Next(node)) {
        ASSERTMSG(node->key == CHAR_KEY, "regNode->key == (unsigned)-1");
        if (CompareTargets(best.frame, best.flags, node->frame, node->flags, CHAR_KEY)) {
            best.frame = node->frame;
            best.flags = node->flags;
        }
    }
    // A registered frame takes the character even when it is a repeat the frame did not ask for:
    // the repeat is dropped and does not fall through to the focus.
    if (best.frame) {
        if (!repeat || (best.flags & FRAME_KEY_REPEAT))
            SendChar(best.frame, character, repeat, s_modifiers);
        return;
    }
    // Only while the focus holds a key it got: a character whose key went
    // to another frame is never typed into the focus.
    if (IsEligible(s_focus) && s_focus->key.m_dispatchList.Head())
        SendChar(s_focus, character, repeat, s_modifiers);
}

// ---------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------
// Records may come from a played-back file: a wrong size drops the event.
bool ReadWords(const EventInfo* info, const void* data, u32 minBytes, u32* words, u32 count) {
    // minBytes and count * 4 are both lower bounds, so an event may carry a variable tail after
    // its words. Callers can then subtract the header size from info->bytes without wrapping below
    // zero.
    if (info->bytes < minBytes || info->bytes < count * 4) {
        FrameLogDroppedInput(u"Frame: input event %u has %u bytes", info->id, info->bytes);
        return false;
    }
    std::memcpy(words, data, count * 4);
    return true;
}

bool ReadKey(const EventInfo* info, const void* data, EventKeyRecord* record) {
    // Key records have no tail, so the size must match exactly. The copy avoids relying on the
    // alignment of the event data.
    if (info->bytes != sizeof(*record)) {
        FrameLogDroppedInput(u"Frame: input event %u has %u bytes", info->id, info->bytes);
        return false;
    }
    std::memcpy(record, data, sizeof(*record));
    return true;
}

void OnKeyDown(const EventInfo* info, const void* data) {
    EventKeyRecord record;
    if (!ReadKey(info, data, &record))
        return;
    s_modifiers = record.modifiers;
    FrameKeyDown(record.key, record.repeat);
}

void OnKeyUp(const EventInfo* info, const void* data) {
    EventKeyRecord record;
    if (!ReadKey(info, data, &record))
        return;
    s_modifiers = record.modifiers;
    FrameKeyUp(record.key);
}

void OnChar(const EventInfo* info, const void* data) {
    EventKeyRecord record;
    if (!ReadKey(info, data, &record))
        return;
    // A character event refreshes the modifiers as a key event does. OnImeChar does not: it passes
    // on the modifiers in its own record and leaves s_modifiers alone.
    s_modifiers = record.modifiers;
    KeyChar(record.key, record.repeat);
}

// The input method talks only to a focus frame that can take input.
Frame* ImeTarget() {
    if (!s_focus || !s_focus->state.IsVisibleInTree() || !s_focus->state.IsEnabledInTree())
        return nullptr;
    return s_focus;
}

void OnImeChar(const EventInfo* info, const void* data) {
    EventKeyRecord record;
    if (!ReadKey(info, data, &record))
        return;
    if (Frame* frame = ImeTarget())
        SendChar(frame, record.key, record.repeat, record.modifiers);
}

// Serves both the opened and the changed event, which have the same layout and differ only in the
// message sent.
void OnImeCandidates(const EventInfo* info, const void* data) {
    FrameMsgImeCandidates record = {};
    if (!ReadWords(info, data, sizeof(record.header), record.header, arrsize(record.header)))
        return;
    // Points into the event's data without a copy, so it is good only as long as that data is.
    // stringBytes is all that follows the header and may be 0.
    record.strings = (const u8*)data + sizeof(record.header);
    record.stringBytes = info->bytes - (u32)sizeof(record.header);
    if (Frame* frame = ImeTarget()) {
        const u32 msgId = info->id == EVENT_IME_CANDIDATES_OPENED ? FRAME_MSG_IME_CANDIDATES_OPENED
                                                                   : FRAME_MSG_IME_CANDIDATES_CHANGED;
        frame->msg.Send(msgId, &record, nullptr);
    }
}

void OnImeCandidatesClosed(const EventInfo*, const void*) {
    if (Frame* frame = ImeTarget())
        frame->msg.Send(FRAME_MSG_IME_CANDIDATES_CLOSED, nullptr, nullptr);
}

void OnImeReading(const EventInfo* info, const void* data) {
    FrameMsgImeReading record = {};
    if (!ReadWords(info, data, sizeof(record.header), record.header, arrsize(record.header)))
        return;
    const u32 chars = record.header[1];
    // The product is taken in 64 bits so that a huge count cannot wrap around to a small size and
    // pass the test.
    if (chars && (u64)chars * sizeof(wchar) > info->bytes - sizeof(record.header)) {
        FrameLogDroppedInput(u"Frame: reading string of %u characters in %u bytes", chars, info->bytes);
        return;
    }
    Frame* frame = ImeTarget();
    if (!frame)
        return;
    // A reading of zero characters is reported as the end of the reading, the same message
    // OnImeReadingEnd sends.
    if (chars) {
        record.chars = (const wchar*)((const u8*)data + sizeof(record.header));
        record.bytes = info->bytes - (u32)sizeof(record.header);
        frame->msg.Send(FRAME_MSG_IME_READING, &record, nullptr);
    } else {
        frame->msg.Send(FRAME_MSG_IME_READING_END, nullptr, nullptr);
    }
}

void OnImeReadingEnd(const EventInfo*, const void*) {
    if (Frame* frame = ImeTarget())
        frame->msg.Send(FRAME_MSG_IME_READING_END, nullptr, nullptr);
}

void OnImeSelection(const EventInfo* info, const void* data) {
    FrameMsgImeSelection record = {};
    if (!ReadWords(info, data, sizeof(record.words), record.words, arrsize(record.words)))
        return;
    if (Frame* frame = ImeTarget())
        frame->msg.Send(FRAME_MSG_IME_SELECTION, &record, nullptr);
}

// The event holds the composition record's 8 header words, the length of
// the tail, then the tail: the text and the clauses {start, end, class}.
void OnImeComposition(const EventInfo* info, const void* data) {
    constexpr u32 CLAUSE_BYTES = 3 * 4;
    u32 words[9];
    if (!ReadWords(info, data, sizeof(words), words, arrsize(words)))
        return;
    const u32 clauseCount = words[5];
    const u32 textBytes = words[6];
    const u32 clauseBytes = words[7];
    // The sums are taken in 64 bits so that large lengths cannot wrap. Example: 10 text bytes and
    // 2 clauses need clauseBytes of at least 24; with 24, words[8] must be 34 and the event at
    // least 36 + 34 = 70 bytes long.
    if ((u64)sizeof(words) + textBytes + clauseBytes > info->bytes || (u64)textBytes + clauseBytes != words[8] ||
        (u64)clauseCount * CLAUSE_BYTES > clauseBytes) {
        FrameLogDroppedInput(u"Frame: composition of %u + %u bytes (%u clauses) in %u bytes", textBytes,
                             clauseBytes, clauseCount, info->bytes);
        return;
    }
    FrameMsgImeComposition record = {};
    std::memcpy(record.header, words, sizeof(record.header));
    const u8* text = (const u8*)data + sizeof(words);
    record.text = (const wchar*)text;
    record.chars = textBytes / 2;
    // The clauses follow the text directly. With 10 text bytes they start at byte 46 of the event,
    // which is no multiple of 4, so a reader should copy the words out instead of casting the
    // pointer.
    record.clauses = clauseCount ? text + textBytes : nullptr;
    record.clauseCount = clauseCount;
    if (Frame* frame = ImeTarget())
        frame->msg.Send(FRAME_MSG_IME_COMPOSITION, &record, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// CKey
// ---------------------------------------------------------------------------
CKey::CKey() {
    // Each node type has two links, so the lists must be told which one to use before anything is
    // linked.
    m_dispatchList.SetLinkOffset(LINK_OFFSET(FrKeyDispatchNode, frameLink));
    m_registerList.SetLinkOffset(LINK_OFFSET(FrKeyRegNode, frameLink));
}

CKey::~CKey() {
    // OnDestroy must have run by now: it gives up the focus, frees the registrations and releases
    // the held keys. Anything left would point at a dead frame.
    ASSERTMSG(!s_focus || &s_focus->key != this, "Frame::FromKey(this)!= s_focus");
    ASSERTMSG(!m_dispatchList.Head(), "!m_dispatchList.Head()");
    ASSERTMSG(!m_registerList.Head(), "!m_registerList.Head()");
}

void CKey::OnCreateStyles(Frame* frame, u32 styles) {
    if (!(styles & FRAME_STYLE_MODAL))
        return;
    // Both arrays are extended before ClearFocus sends its message, so a handler that opens
    // another modal finds them in step. The new modal does not take the focus by itself.
    s_modalStack.Add(frame);
    s_savedFocus.Add(s_focus);
    ClearFocus();
}

void CKey::OnState(Frame* frame, u32 newState, u32 changedBits) {
    // The check is on the focus frame, not on the frame that changed, because hiding an ancestor
    // hides the focus as well.
    if ((changedBits & FRAME_STATE_INVISIBLE_MASK) && s_focus && !s_focus->state.IsVisibleInTree())
        ClearFocus();
    // Disabling a frame ends its held keys but does not take the focus away; IsEligible turns it
    // down while it stays disabled.
    if ((changedBits & FRAME_STATE_DISABLED) && (newState & FRAME_STATE_DISABLED))
        ReleaseKeys(frame);
    // The classes are gone by the time OnDestroy runs: the held keys are
    // handed back while they can still hear it.
    if ((changedBits & FRAME_STATE_DESTROYING) && (newState & FRAME_STATE_DESTROYING)) {
        ReleaseKeys(frame);
        // The root is freed without the destruction hooks.
        if (!frame->Parent())
            OnDestroy(frame);
    }
}

void CKey::OnDestroy(Frame* frame) {
    if (frame->styles & FRAME_STYLE_MODAL) {
        ASSERTMSG(s_modalStack.Count(), "s_modalStack.Count()");
        u32 index = (unsigned)-1;
        // Searched from the top because modals usually close in reverse order, but one in the
        // middle can be removed too.
        for (u32 i = s_modalStack.Count(); i--;) {
            if (s_modalStack[i] == frame) {
                index = i;
                break;
            }
        }
        ASSERTMSG(index != (unsigned)-1, "index != (unsigned)-1");
        Frame* saved = s_savedFocus[index];
        // Out of the stack first: the focus handlers may open or close dialogs.
        FrameArrayRemoveAt(&s_modalStack, index);
        FrameArrayRemoveAt(&s_savedFocus, index);
        SetFocus(saved);
    }
    // Also after a modal restore that was refused (the saved frame hidden).
    if (frame == s_focus)
        ClearFocus();
    // The dying frame may be the saved focus of modals still open. Nulling those entries keeps a
    // later restore from using a dead pointer.
    for (Frame*& saved : s_savedFocus) {
        if (saved == frame)
            saved = nullptr;
    }
    while (FrKeyRegNode* node = m_registerList.Head())
        FreeRegNode(node);
    ReleaseKeys(frame);
}

// Sends a key up for each press the frame still holds. The pressed-key record stays in the table,
// so the key still counts as held: another first press is ignored until the real release, which
// then finds no node for this frame.
void CKey::ReleaseKeys(Frame* frame) {
    const FrameId id = frame->Id();
    while (FrKeyDispatchNode* node = m_dispatchList.Head()) {
        ASSERTMSG(node->frame == frame, "node->frame == frame");
        const u32 key = node->key;
        // Deleted before the message, so a nested call from the handler cannot release the same
        // key twice.
        delete node;
        // Repeat 0 and no modifiers mark this as a forced release; FrameKeyUp sends 1 and the
        // current modifiers.
        SendKey(frame, FRAME_MSG_KEY_UP, key, 0, 0);
        // The handler may have destroyed the frame, and this object with it, so the id is checked
        // before m_dispatchList is read again.
        if (!FrameIdIsLive(id))
            return;
    }
}

// ---------------------------------------------------------------------------
// Routing
// ---------------------------------------------------------------------------
void FrameKeyDown(u32 osKey, u32 repeat) {
    // Escape cancels a drag or closes the ephemeral frame, and goes no further.
    if (osKey == OS_KEY_ESCAPE && FrameMouseEscape())
        return;
    if (FrameGamepadModifierKeyDown(osKey))
        return;
    FrameGamepadNoteKeyboard();
    KeyTables* tables = Tables();
    PressedKey* pressed = nullptr;
    if (!repeat) {
        // A second press of a held key is ignored.
        if (tables->pressed.Find(osKey))
            return;
        // Recorded before a target is sought, so the key counts as held even if no frame wants it.
        // Presses swallowed above leave no record, and their release is dropped in FrameKeyUp.
        pressed = new PressedKey(osKey);
        tables->pressed.Add(pressed);
    }

    // The focus is the starting candidate, then the best registration for the raw key challenges
    // it, then the best for the remapped one. The focus always gets the raw code.
    Target target = {s_focus, 0};
    u32 code = osKey;
    Target reg = FindRegistration(osKey, s_modifiers, osKey);
    if (reg.frame && CompareTargets(target.frame, target.flags, reg.frame, reg.flags, osKey))
        target = reg;
    // Example: s_remap.codes[30] is 17, there is no focus and one frame has registered 17. The
    // lookup for 30 finds nothing, the lookup for 17 finds the frame, and it is sent code 17. Keys
    // of KEYS and above have no remap entry.
    if (osKey < KEYS) {
        const u32 remapped = s_remap.codes[osKey];
        if (remapped != osKey) {
            reg = FindRegistration(remapped, s_modifiers, osKey);
            if (reg.frame && CompareTargets(target.frame, target.flags, reg.frame, reg.flags, osKey)) {
                target = reg;
                code = remapped;
            }
        }
    }
    if (!target.frame)
        return;
    // Repeats go to the focus freely, to others only with FRAME_KEY_REPEAT. This comes after the
    // choice, so an unwanted repeat is dropped and not offered to the next best frame.
    if (repeat && target.frame != s_focus && !(target.flags & FRAME_KEY_REPEAT))
        return;
    if (pressed) {
        // Stores the code as sent, so the release carries the same one even if the remap table
        // changes meanwhile. Repeats add no node. It is linked before the message because the
        // handler may destroy the frame, whose cleanup must find the node.
        FrKeyDispatchNode* node = new FrKeyDispatchNode{code, target.flags, target.frame, {}, {}};
        pressed->nodes.Link(node);
        target.frame->key.m_dispatchList.Link(node);
    }
    SendKey(target.frame, FRAME_MSG_KEY_ACTION, code, repeat, s_modifiers);
}

void FrameKeyUp(u32 osKey) {
    if (FrameGamepadModifierKeyUp(osKey))
        return;
    FrameGamepadNoteKeyboard();
    KeyTables* tables = Tables();
    PressedKey* pressed = tables->pressed.Find(osKey);
    if (!pressed)
        return;
    // Out of the table first: a handler may press the key again.
    tables->pressed.Remove(pressed);
    // A handler may destroy frames whose nodes follow; they leave the list.
    while (FrKeyDispatchNode* node = pressed->nodes.Head()) {
        Frame* frame = node->frame;
        const u32 key = node->key;
        delete node;
        SendKey(frame, FRAME_MSG_KEY_UP, key, 1, s_modifiers);
    }
    delete pressed;
}

// ---------------------------------------------------------------------------
// API
// ---------------------------------------------------------------------------
void FrameRegisterKey(FrameId frameId, u32 key, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    TList<FrKeyRegNode>& list = frame->key.m_registerList;
    for (FrKeyRegNode* node = list.Head(); node; node = list.Next(node)) {
        // Nothing is added if the frame already has this key with the same flags, or with
        // FRAME_KEY_ANY_MODIFIERS, which covers every combination. In the second case the older
        // flags stand.
        if (node->key == key && (node->flags & FRAME_KEY_REGISTERED) &&
            (node->flags == (flags | FRAME_KEY_REGISTERED) || (node->flags & FRAME_KEY_ANY_MODIFIERS)))
            return;
    }
    // A catch-all registration replaces the frame's narrower ones for the key. So a frame has
    // either one catch-all per key or several entries with differing flags.
    if (flags & FRAME_KEY_ANY_MODIFIERS) {
        for (FrKeyRegNode* node = list.Head(); node;) {
            FrKeyRegNode* next = list.Next(node);
            if (node->key == key && (node->flags & FRAME_KEY_REGISTERED))
                FreeRegNode(node);
            node = next;
        }
    }
    AddRegNode(frame, &GetGroup(key)->regs, key, flags | FRAME_KEY_REGISTERED);
}

void FrameUnregisterKey(FrameId frameId, u32 key, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    TList<FrKeyRegNode>& list = FrameFromId(frameId)->key.m_registerList;
    for (FrKeyRegNode* node = list.Head(); node;) {
        FrKeyRegNode* next = list.Next(node);
        // The flags must equal those given at registration, without FRAME_KEY_REGISTERED, which is
        // added internally. Unregistering a key that was never registered does nothing.
        if (node->key == key && (node->flags & ~FRAME_KEY_REGISTERED) == flags)
            FreeRegNode(node);
        node = next;
    }
}

void FrameRegisterChars(FrameId frameId, u32 flags) {
    ASSERTMSG(frameId, "frameId");
    Frame* frame = FrameFromId(frameId);
    TList<FrKeyRegNode>& list = frame->key.m_registerList;
    // A frame has at most one character registration, and a new one replaces it. The loop must
    // stop after the free, since its step would read the freed node.
    for (FrKeyRegNode* node = list.Head(); node; node = list.Next(node)) {
        if (node->key == CHAR_KEY && !(node->flags & FRAME_KEY_REGISTERED)) {
            FreeRegNode(node);
            break;
        }
    }
    AddRegNode(frame, &Tables()->chars, CHAR_KEY, flags & ~FRAME_KEY_REGISTERED);
}

// Also removes the character registration. Keys already held stay in m_dispatchList, so the frame
// still gets their release.
void FrameUnregisterAllKeys(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    TList<FrKeyRegNode>& list = FrameFromId(frameId)->key.m_registerList;
    while (FrKeyRegNode* node = list.Head())
        FreeRegNode(node);
}

int FrameSetFocus(FrameId frameId) {
    return SetFocus(frameId ? FrameFromId(frameId) : nullptr);
}

FrameId FrameGetFocus() {
    return s_focus ? s_focus->Id() : 0;
}

void FrameSetKeyRemap(u32 count, const u32* table) {
    ASSERTMSG(count == arrsize(s_remap.codes), "count == arrsize(s_remapTable)");
    ASSERTMSG(table, "table");
    // Copied before the broadcast, so frames that query the table from their handler see the new
    // bindings.
    std::memcpy(s_remap.codes, table, sizeof(s_remap.codes));
    FrameBroadcast(FRAME_MSG_KEY_REMAP, nullptr, nullptr);
}

// Steps through the OS keys mapped to key; start with *enumIndex at 0. If entries 5 and 9 both
// hold 9, asking for 9 yields 5, then 9, then returns 0. At the end the index is KEYS, so further
// calls also return 0, and *osKey is left as it was.
int FrameEnumOsKeys(u32 key, u32* enumIndex, u32* osKey) {
    ASSERTMSG(enumIndex, "enumIndex");
    ASSERTMSG(osKey, "osKey");
    for (u32 i = *enumIndex; i < KEYS; ++i) {
        if (s_remap.codes[i] == key) {
            *osKey = i;
            *enumIndex = i + 1;
            return 1;
        }
    }
    *enumIndex = KEYS;
    return 0;
}

// True if at least one of the OS keys mapped to the action is down. It asks the event layer and
// not the pressed-key table, so it does not matter which frame got the press.
bool FrameIsActionHeld(u32 action) {
    u32 index = 0, osKey = 0;
    while (FrameEnumOsKeys(action, &index, &osKey)) {
        if (FrameIsKeyDown(osKey))
            return true;
    }
    return false;
}

void FrameSetHotkey(FrameId frameId, const wchar* encodedHotkey) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(encodedHotkey, "encodedHotkey");
    FrameNcSetHotkey(FrameFromId(frameId), encodedHotkey);
}

void FrameGetKeyRemap(u32 count, u32* table) {
    ASSERTMSG(count == arrsize(s_remap.codes), "count == arrsize(s_remapTable)");
    ASSERTMSG(table, "table");
    std::memcpy(table, s_remap.codes, sizeof(s_remap.codes));
}

void FrameUnregisterChars(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    TList<FrKeyRegNode>& list = FrameFromId(frameId)->key.m_registerList;
    for (FrKeyRegNode* node = list.Head(); node; node = list.Next(node)) {
        if (node->key == CHAR_KEY && !(node->flags & FRAME_KEY_REGISTERED)) {
            FreeRegNode(node);
            return;
        }
    }
}

bool FrameIsButtonDown(u32 button) {
    return EventIsButtonDown(button);
}

bool FrameIsKeyDown(u32 key) {
    return EventIsKeyDown(key);
}

bool FrameIsKeyToggled(u32 key) {
    return EventIsKeyToggled(key);
}

// The modifiers as of the last key or character event handled, not a live query.
u32 FrameGetKeyModifiers() {
    return s_modifiers;
}

u32 FrameGetImeMode() {
    return s_imeMode;
}

void FrameLogDroppedInput(const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    // File and line are those of this function for every caller, so the message text has to tell
    // the dropped events apart.
    LogMsgThrottledV(LOG_ERROR, __FILE__, __LINE__, format, args);
    va_end(args);
}

void FrameKeyOnImeStatus(const EventInfo* info, const void* data) {
    u32 words[3];
    if (!ReadWords(info, data, sizeof(words), words, arrsize(words)))
        return;
    // Stored even when no frame can be told, so FrameGetImeMode stays current without a focus.
    s_imeMode = words[2];
    const FrameMsgImeStatus record = {words[1], words[2]};
    if (Frame* frame = ImeTarget())
        frame->msg.Send(FRAME_MSG_IME_STATUS, &record, nullptr);
}

void FrameKeyRegisterHandlers() {
    // Reset first, so no state from an earlier run reaches the first event.
    s_modifiers = 0;
    s_imeMode = 0;
    EventRegisterHandler(EVENT_KEY_DOWN, &OnKeyDown, 0);
    EventRegisterHandler(EVENT_KEY_UP, &OnKeyUp, 0);
    EventRegisterHandler(EVENT_CHAR, &OnChar, 0);
    EventRegisterHandler(EVENT_IME_CHAR, &OnImeChar, 0);
    EventRegisterHandler(EVENT_IME_CANDIDATES_CHANGED, &OnImeCandidates, 0);
    EventRegisterHandler(EVENT_IME_CANDIDATES_OPENED, &OnImeCandidates, 0);
    EventRegisterHandler(EVENT_IME_CANDIDATES_CLOSED, &OnImeCandidatesClosed, 0);
    EventRegisterHandler(EVENT_IME_READING, &OnImeReading, 0);
    EventRegisterHandler(EVENT_IME_READING_END, &OnImeReadingEnd, 0);
    EventRegisterHandler(EVENT_IME_SELECTION, &OnImeSelection, 0);
    EventRegisterHandler(EVENT_IME_COMPOSITION, &OnImeComposition, 0);
}

void FrameKeyShutdown() {
    if (!s_tables)
        return;
    // Every frame is gone: the pressed records hold no nodes any more.
    while (PressedKey* pressed = s_tables->pressed.Head()) {
        ASSERTMSG(!pressed->nodes.Head(), "!pressed->nodes.Head()");
        s_tables->pressed.Remove(pressed);
        delete pressed;
    }
    for (KeyGroup* group = s_tables->groups.Head(); group;) {
        // Fetched before the group may be deleted. Groups that still hold registrations are kept,
        // since the nodes are linked into their lists.
        KeyGroup* next = s_tables->groups.Next(group);
        if (!group->regs.Head()) {
            s_tables->groups.Remove(group);
            delete group;
        }
        group = next;
    }
}

// ---------------------------------------------------------------------------
// Gamepad bindings
// ---------------------------------------------------------------------------
FrGamepadBindings* FrameKeyGamepadBindings() {
    return &s_gamepadBindings;
}

// Searches forward from the position in bindingDesc, that position included. To go on after a hit,
// add 1 to slot; a slot equal to GAMEPAD_BINDING_SLOTS simply moves on to the next button.
int FrameGamepadFindBinding(u32 key, FrameGamepadBindingDesc* bindingDesc) {
    ASSERTMSG(bindingDesc, "bindingDesc");
    if (!bindingDesc)
        return 0;
    const auto& working = s_gamepadBindings.working;
    u32 button = bindingDesc->button;
    u32 slot = bindingDesc->slot;
    // Only the first pass starts in the middle; the loop steps reset button and slot to 0. From
    // set 0, button 2, slot 1 it reads the rest of button 2, then button 3 from slot 0.
    for (u32 set = bindingDesc->modifier; set < OS_GAMEPAD_MODIFIER_COUNT; ++set, button = 0) {
        for (; button < GAMEPAD_BUTTON_COUNT; ++button, slot = 0) {
            for (; slot < GAMEPAD_BINDING_SLOTS; ++slot) {
                if (working[set][button][slot] == key) {
                    bindingDesc->key = key;
                    bindingDesc->modifier = set;
                    bindingDesc->button = button;
                    bindingDesc->slot = slot;
                    return 1;
                }
            }
        }
    }
    bindingDesc->key = 0;
    // This modifier value ends the outer loop at once, so calling again with the same description
    // returns 0.
    bindingDesc->modifier = OS_GAMEPAD_MODIFIER_COUNT;
    bindingDesc->button = GAMEPAD_BUTTON_NONE;
    bindingDesc->slot = 0;
    return 0;
}
