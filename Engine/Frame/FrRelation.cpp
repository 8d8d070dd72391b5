// The relation part of a frame: its parent, its children in child order and
// in depth order, its layer, the tables that find a child by code and by
// name, and the popup activation list and overlay list.
#include "FrLocal.h"

namespace {

// The byte hash of HashDword over the 8 bytes of a key: the parent's
// identity, then the code or name hash, little-endian.
u32 HashKey(const CRelation::Key& key) {
    // Only the low 32 bits of the parent's address enter the hash. That is enough to spread the
    // keys, since Equal compares the full pointer.
    const u32 words[2] = {(u32)(unsigned_ptr)key.parent, key.value};
    u32 h = 0x325D1EAE;
    for (u32 word : words) {
        for (int i = 0; i < 4; ++i)
            h += g_hashTable[h >> 24] ^ g_hashTable[(word >> (8 * i)) & 0xff] ^ (h >> 6);
    }
    return h;
}

// Codes are unique to a parent at best, so the parent is part of the key and one table serves the
// whole tree. NodeHash must cover the same fields as Hash, or a stored node could not be found by
// its key.
struct CodeKey {
    using Key = CRelation::Key;
    static u32 Hash(const Key& key) { return HashKey(key); }
    static u32 NodeHash(const CRelation* node) { return HashKey({node->Parent(), node->Code()}); }
    static bool Equal(const CRelation* node, const Key& key) {
        return node->Parent() == key.parent && node->Code() == key.value;
    }
};

// Same scheme as CodeKey with the name hash as the value. Two names with the same hash under one
// parent cannot be told apart.
struct NameKey {
    using Key = CRelation::Key;
    static u32 Hash(const Key& key) { return HashKey(key); }
    static u32 NodeHash(const CRelation* node) { return HashKey({node->Parent(), node->NameHash()}); }
    static bool Equal(const CRelation* node, const Key& key) {
        return node->Parent() == key.parent && node->NameHash() == key.value;
    }
};

using CodeTable = THash<CRelation, CodeKey>;
using NameTable = THash<CRelation, NameKey>;

// Built on first use: the tables allocate their slot arrays.
CodeTable& Codes() {
    static CodeTable table(LINK_OFFSET(CRelation, m_codeNode.m_fullLink),
                           LINK_OFFSET(CRelation, m_codeNode.m_slotLink),
                           (u32)LINK_OFFSET(CRelation, m_codeNode.m_hash));
    return table;
}

NameTable& Names() {
    static NameTable table(LINK_OFFSET(CRelation, m_nameNode.m_fullLink),
                           LINK_OFFSET(CRelation, m_nameNode.m_slotLink),
                           (u32)LINK_OFFSET(CRelation, m_nameNode.m_hash));
    return table;
}

// Popups and overlays are few, and the activation list is reordered, so
// each table is one list searched in order.
struct TopLevelNode {
    CRelation* relation;
    TLink<TopLevelNode> link;
};

// The order of this list is the activation order: the active popup is last, apart from the tool
// tip and the drag frame.
TList<TopLevelNode> s_popupTable(LINK_OFFSET(TopLevelNode, link));
TList<TopLevelNode> s_overlayTable(LINK_OFFSET(TopLevelNode, link));

// Null means that the relation is neither the popup nor the overlay looked for; Activate relies on
// that for frames outside any popup.
TopLevelNode* FindNode(const TList<TopLevelNode>& table, const CRelation* relation) {
    for (TopLevelNode* node = table.Head(); node; node = table.Next(node)) {
        if (node->relation == relation)
            return node;
    }
    return nullptr;
}

Frame* NodeFrame(const TopLevelNode* node) {
    return node->relation->GetFrame();
}

// The frame system's own popups: the tool tip and the drag frame, known by
// the child codes they are created with.
bool IsToolTip(const TopLevelNode* node) {
    // The code alone decides, so no ordinary popup may be created with this code or with the drag
    // frame's.
    return NodeFrame(node)->msg.m_childCode == (u32)-1;
}

bool IsDragFrame(const TopLevelNode* node) {
    return NodeFrame(node)->msg.m_childCode == (u32)-2;
}

void SendActivate(Frame* frame, bool active) {
    // The flag travels in the pointer value itself; a handler must not dereference it.
    frame->msg.Send(FRAME_MSG_ACTIVATE, (const void*)(unsigned_ptr)active, nullptr);
}

// Deactivates the active popup (when asked), then makes node the active one:
// last in the list, but below the tool tip and the drag frame.
void ActivateNode(TopLevelNode* node, bool deactivateLast) {
    if (deactivateLast) {
        if (TopLevelNode* last = s_popupTable.Tail()) {
            // The deactivation handler may destroy node's frame, so its id is taken before the
            // message and checked after it.
            const FrameId nodeId = node ? NodeFrame(node)->Id() : 0;
            SendActivate(NodeFrame(last), false);
            if (nodeId && !FrameIdIsLive(nodeId))
                return;
        }
    }
    // A null node is allowed: the last popup has been deactivated and nothing takes its place.
    if (!node)
        return;
    bool moved = false;
    if (IsToolTip(node)) {
        if (s_popupTable.Tail() != node) {
            s_popupTable.Link(node, LIST_LINK_BEFORE, nullptr);
            moved = true;
        }
    } else if (IsDragFrame(node)) {
        // The drag frame never takes the place of the popup that was active.
        TopLevelNode* last = s_popupTable.Tail();
        TopLevelNode* before = last ? s_popupTable.Prev(last) : nullptr;
        // Moves the popup before the last one to the end, so A, B, drag frame becomes A, drag
        // frame, B. If the drag frame already is the one before the last, the order stands.
        if (before && before != node) {
            s_popupTable.Link(before, LIST_LINK_AFTER, last);
            moved = true;
        }
    } else {
        // Walks back over the node itself, the tool tip and the drag frame to the topmost other
        // popup and links the node right above it. With A, B, tool tip, activating A gives B, A,
        // tool tip. If there is no other popup, nothing moves.
        for (TopLevelNode* entry = s_popupTable.Tail(); entry; entry = s_popupTable.Prev(entry)) {
            if (entry == node || IsToolTip(entry) || IsDragFrame(entry))
                continue;
            if (s_popupTable.Next(entry) != node) {
                s_popupTable.Link(node, LIST_LINK_AFTER, entry);
                moved = true;
            }
            break;
        }
    }
    // Sent once the order is settled, so a handler sees the new one. The node is not used after
    // this, as the handler may destroy it.
    SendActivate(NodeFrame(node), true);
    if (moved)
        FrameDropDrawList();
}

// Markers (relations without a parent) only hold places in the lists.
CRelation* SkipMarkers(const TList<CRelation>& list, CRelation* node, bool forward) {
    // Returns the node itself if it is a real child, else the next real one in the given
    // direction, or null at the end of the list. The root has no parent either, but it is in no
    // list.
    while (node && !node->Parent())
        node = forward ? list.Next(node) : list.Prev(node);
    return node;
}

}  // namespace

CRelation::CRelation() {
    // One relation sits in two of its parent's lists at once, so each list must know which link to
    // use before a child is added.
    m_childList.SetLinkOffset(LINK_OFFSET(CRelation, m_childLink));
    m_depthList.SetLinkOffset(LINK_OFFSET(CRelation, m_depthLink));
}

CRelation::~CRelation() {
    CRelation* parent = Parent();
    ASSERTMSG(!parent || m_childLink.IsLinked(),
              "!m_keyCode.m_parent || m_keyCode.m_parent->m_childList.IsLinked(this)");
    ASSERTMSG(!parent || m_depthLink.IsLinked(),
              "!m_keyCode.m_parent || m_keyCode.m_parent->m_depthList.IsLinked(this)");
    // OnDestroyTopLevel must have run before this, as it removes the popup or overlay entry that
    // still points here.
    ASSERTMSG(!FindNode(s_overlayTable, this), "!s_overlayTable.Find(this)");
    ASSERTMSG(!FindNode(s_popupTable, this), "!s_popupTable.Find(this)");
    m_codeNode.m_slotLink.Unlink();
    m_codeNode.m_fullLink.Unlink();
    m_nameNode.m_slotLink.Unlink();
    m_nameNode.m_fullLink.Unlink();
    m_childList.UnlinkAll();
    m_depthList.UnlinkAll();
    m_childLink.Unlink();
    m_depthLink.Unlink();
}

void CRelation::Init(CRelation* parent, u32 code, const wchar* name) {
    m_keyCode = {parent, code};
    // Without a name the hash is 0 and the relation stays out of the name table.
    m_keyName = {parent, name ? StrHashI(name) : 0};
    // Must be set before InsertByLayer, which compares it with the siblings' layers.
    m_layer = 0;
    // A relation without a parent is accepted only while the code table is empty, so there can be
    // one root, and it has to come first.
    ASSERTMSG(parent || !Codes().Head(), "m_keyCode.m_parent || !s_codeTable.Head()");
    if (parent) {
        parent->m_childList.Link(this, LIST_LINK_BEFORE, nullptr);
        InsertByLayer();
    }
    Codes().Add(this);
    // Among siblings with the same name, the first one added is the one that FindChildByName
    // returns. Codes are added without such a test.
    if (name && !Names().Find(m_keyName))
        Names().Add(this);
}

void CRelation::InsertByLayer() {
    TList<CRelation>& list = Parent()->m_depthList;
    // Taken out first, so that the search does not compare the relation with itself.
    list.Unlink(this);
    CRelation* node = SkipMarkers(list, list.Head(), true);
    // Keeps the depth list in ascending layers, with newcomers behind their equals: adding a 0 to
    // layers 0, 0, 1 puts it third. When no higher layer is found, node is null and the relation
    // goes to the end.
    while (node && node->m_layer <= m_layer)
        node = SkipMarkers(list, list.Next(node), true);
    list.Link(this, LIST_LINK_BEFORE, node);
}

void CRelation::SetLayer(i32 layer) {
    if (layer == m_layer)
        return;
    m_layer = layer;
    // Without a parent there is no depth list to sort, so the layer is only stored.
    if (Parent())
        InsertByLayer();
    FrameDropDrawList();
}

void CRelation::SetChildOrder(u32 relation, CRelation* sibling) {
    CRelation* parent = Parent();
    ASSERTMSG(parent, "parent");
    ASSERTMSG(!sibling || sibling->Parent() == parent,
              "!sibling || sibling->relation.GetParent() == parent");
    if (sibling == this)
        return;
    // 0 puts this relation after the sibling and 1 before it; other values change nothing. Only
    // the child list is touched, so depth order stays as the layers made it.
    if (relation == 0)
        parent->m_childList.Link(this, LIST_LINK_AFTER, sibling);
    else if (relation == 1)
        parent->m_childList.Link(this, LIST_LINK_BEFORE, sibling);
}

CRelation* CRelation::FromFrame(Frame* frame) {
    return &frame->relation;
}

Frame* CRelation::GetFrame() const {
    // Valid only for a relation embedded in a Frame; markers stand alone and must not be passed
    // here.
    return (Frame*)((u8*)this - LINK_OFFSET(Frame, relation));
}

Frame* CRelation::GetParent() const {
    return Parent() ? Parent()->GetFrame() : nullptr;
}

namespace {

// The node a kind finds, from a child or marker (null: the list's end).
CRelation* Step(const CRelation* self, u32 kind, const CRelation* from) {
    // self is the parent whose lists are walked. The first and last kinds ignore from, while the
    // next and previous kinds start at an end of the list when from is null.
    const TList<CRelation>& depth = self->m_depthList;
    const TList<CRelation>& child = self->m_childList;
    switch (kind) {
        case FRAME_ENUM_FIRST_DEPTH:
            return SkipMarkers(depth, depth.Head(), true);
        case FRAME_ENUM_FIRST_CHILD:
            return SkipMarkers(child, child.Head(), true);
        case FRAME_ENUM_NEXT_DEPTH:
            return SkipMarkers(depth, from ? depth.Next(from) : depth.Head(), true);
        case FRAME_ENUM_LAST_CHILD:
            return SkipMarkers(child, child.Tail(), false);
        case FRAME_ENUM_PREV_DEPTH:
            return SkipMarkers(depth, from ? depth.Prev(from) : depth.Tail(), false);
        case FRAME_ENUM_NEXT_CHILD:
            return SkipMarkers(child, from ? child.Next(from) : child.Head(), true);
        case FRAME_ENUM_PREV_CHILD:
            return SkipMarkers(child, from ? child.Prev(from) : child.Tail(), false);
        case FRAME_ENUM_LAST_DEPTH:
            return SkipMarkers(depth, depth.Tail(), false);
        default:
            ErrFatal("No valid case for switch variable 'relation'", __FILE__, __LINE__);
    }
}

}  // namespace

Frame* CRelation::Enum(u32 kind, const CRelation* from) const {
    CRelation* node = Step(this, kind, from);
    return node ? node->GetFrame() : nullptr;
}

Frame* CRelation::EnumWithLayer(u32 kind, const CRelation* sibling, bool* layerChanged) const {
    ASSERTMSG(sibling, "sibling");
    ASSERTMSG(layerChanged, "layerChanged");
    Frame* found = Enum(kind, sibling);
    *layerChanged = found && found->relation.m_layer != sibling->m_layer;
    return found;
}

Frame* CRelation::MoveMarker(u32 kind, CRelation* marker) {
    ASSERTMSG(marker, "marker");
    // The first-and-last kinds continue from the marker like their neighbours.
    u32 stepKind = kind;
    switch (kind) {
        case FRAME_ENUM_FIRST_DEPTH: stepKind = FRAME_ENUM_NEXT_DEPTH; break;
        case FRAME_ENUM_FIRST_CHILD: stepKind = FRAME_ENUM_NEXT_CHILD; break;
        case FRAME_ENUM_LAST_CHILD: stepKind = FRAME_ENUM_PREV_CHILD; break;
        case FRAME_ENUM_LAST_DEPTH: stepKind = FRAME_ENUM_PREV_DEPTH; break;
        default: break;
    }
    // The search starts at the marker, not at a frame, so a walk can go on even if the frame it
    // last returned has been destroyed in the meantime.
    CRelation* node = Step(this, stepKind, marker);
    if (!node)
        return nullptr;
    const bool depth = stepKind == FRAME_ENUM_NEXT_DEPTH || stepKind == FRAME_ENUM_PREV_DEPTH;
    const bool forward = stepKind == FRAME_ENUM_NEXT_DEPTH || stepKind == FRAME_ENUM_NEXT_CHILD;
    TList<CRelation>& list = depth ? m_depthList : m_childList;
    // The marker lands just past the frame returned: marker, A, B becomes A, marker, B, and the
    // next call finds B. At the end of the list it stays where it is and null is returned.
    list.Link(marker, forward ? LIST_LINK_AFTER : LIST_LINK_BEFORE, node);
    return node->GetFrame();
}

CRelation* CRelation::FindChild(u32 code) const {
    // Finds direct children only, since the key holds this relation as the parent.
    return Codes().Find({this, code});
}

CRelation* CRelation::FindChildByName(u32 nameHash) const {
    return Names().Find({this, nameHash});
}

bool CRelation::IsSelfOrAncestor(const CRelation* other) const {
    // A relation counts as its own ancestor; a null other gives false.
    for (; other; other = other->Parent()) {
        if (other == this)
            return true;
    }
    return false;
}

void CRelation::Activate() {
    CRelation* relation = this;
    // Climbs to the nearest popup, or to the root if there is none. A root without an entry in the
    // popup table gives a null node, so the last popup is deactivated and no other is activated.
    while (relation->Parent() && !(relation->GetFrame()->styles & FRAME_STYLE_POPUP))
        relation = relation->Parent();
    ActivateNode(FindNode(s_popupTable, relation), true);
}

void CRelation::OnCreated(Frame* frame) {
    const u32 styles = frame->styles;
    if (styles & FRAME_STYLE_POPUP) {
        ASSERTMSG(!(styles & FRAME_STYLE_OVERLAY), "A frame cannot be both a popup and an overlay.");
        // The table entry is allocated here and freed in OnDestroyTopLevel, so both must see the
        // same popup and overlay styles.
        TopLevelNode* node = new TopLevelNode{this, {}};
        s_popupTable.Link(node, LIST_LINK_BEFORE, nullptr);
        ActivateNode(node, true);
    } else if (styles & FRAME_STYLE_OVERLAY) {
        s_overlayTable.Link(new TopLevelNode{this, {}}, LIST_LINK_BEFORE, nullptr);
    }
}

void CRelation::OnDestroyTopLevel(Frame* frame) {
    const u32 styles = frame->styles;
    if (styles & FRAME_STYLE_POPUP) {
        TopLevelNode* node = FindNode(s_popupTable, this);
        ASSERTMSG(node, "thisNode");
        // Only the last popup has activation to hand on; one further down is simply removed.
        if (s_popupTable.Tail() == node) {
            const FrameId id = frame->Id();
            SendActivate(frame, false);
            if (!FrameIdIsLive(id))
                return;  // its own destruction took the node
            if (TopLevelNode* before = s_popupTable.Prev(node))
                ActivateNode(before, false);
            // Looked up again because the handlers just called may have destroyed this frame and
            // its entry with it.
            node = FindNode(s_popupTable, this);
            if (!node)
                return;
        }
        delete node;
    } else if (styles & FRAME_STYLE_OVERLAY) {
        TopLevelNode* node = FindNode(s_overlayTable, this);
        ASSERTMSG(node, "thisNode");
        delete node;
    }
}

void FrameCollectPopups(TGrowArray<Frame*>* array) {
    // Frames are appended in activation order, the last popup at the end; what the array already
    // holds is kept.
    ASSERTMSG(array, "array");
    for (TopLevelNode* node = s_popupTable.Head(); node; node = s_popupTable.Next(node))
        array->Add(NodeFrame(node));
}

void FrameCollectOverlays(TGrowArray<Frame*>* array) {
    ASSERTMSG(array, "array");
    for (TopLevelNode* node = s_overlayTable.Head(); node; node = s_overlayTable.Next(node))
        array->Add(NodeFrame(node));
}

// ---------------------------------------------------------------------------
// Public calls
// ---------------------------------------------------------------------------
void FrameSetLayer(FrameId frameId, i32 layer) {
    ASSERTMSG(frameId, "frameId");
    FrameFromId(frameId)->relation.SetLayer(layer);
}

i32 FrameGetLayer(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameFromId(frameId)->relation.GetLayer();
}

void FrameSetDepthOrder(FrameId frameId, u32 relation, FrameId siblingId) {
    ASSERTMSG(frameId, "frameId");
    CRelation* sibling = siblingId ? &FrameFromId(siblingId)->relation : nullptr;
    // Reorders the child list through SetChildOrder; the depth list is governed by FrameSetLayer.
    // A sibling id of 0 is passed on as null.
    FrameFromId(frameId)->relation.SetChildOrder(relation, sibling);
}

void FrameActivate(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    FrameFromId(frameId)->relation.Activate();
}

FrameId FrameFindChildByName(FrameId frameId, u32 nameHash) {
    // An id of 0 searches the root's children. Deeper descendants are not searched, and 0 is
    // returned when no child has the name.
    Frame* frame = frameId ? FrameFromId(frameId) : FrameGetRoot();
    CRelation* child = frame->relation.FindChildByName(nameHash);
    return child ? child->GetFrame()->Id() : 0;
}
