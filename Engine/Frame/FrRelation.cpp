// The relation part of a frame: its parent, its children in child order and
// in depth order, and its layer.
#include "FrLocal.h"

namespace {

// Markers (relations without a parent) only hold places in the lists.
CRelation* SkipMarkers(const TList<CRelation>& list, CRelation* node, bool forward) {
    while (node && !node->Parent())
        node = forward ? list.Next(node) : list.Prev(node);
    return node;
}

}  // namespace

CRelation::~CRelation() {
    m_childList.UnlinkAll();
    m_depthList.UnlinkAll();
    m_childLink.Unlink();
    m_depthLink.Unlink();
}

void CRelation::Init(CRelation* parent, u32 code, const wchar* name) {
    m_parent = parent;
    m_code = code;
    m_nameHash = name ? StrHashI(name) : 0;
    m_layer = 0;
    m_childList.SetLinkOffset(LINK_OFFSET(CRelation, m_childLink));
    m_depthList.SetLinkOffset(LINK_OFFSET(CRelation, m_depthLink));
    if (!parent)
        return;
    parent->m_childList.Link(this, LIST_LINK_BEFORE, nullptr);
    InsertByLayer();
}

void CRelation::InsertByLayer() {
    TList<CRelation>& list = m_parent->m_depthList;
    list.Unlink(this);
    CRelation* node = SkipMarkers(list, list.Head(), true);
    while (node && node->m_layer <= m_layer)
        node = SkipMarkers(list, list.Next(node), true);
    list.Link(this, LIST_LINK_BEFORE, node);
}

CRelation* CRelation::FromFrame(Frame* frame) {
    return &frame->relation;
}

Frame* CRelation::GetFrame() const {
    return (Frame*)((u8*)this - LINK_OFFSET(Frame, relation));
}

Frame* CRelation::GetParent() const {
    return m_parent ? m_parent->GetFrame() : nullptr;
}

Frame* CRelation::Enum(u32 kind, const CRelation* from) const {
    CRelation* node;
    switch (kind) {
        case FRAME_ENUM_FIRST_DEPTH:
            node = SkipMarkers(m_depthList, m_depthList.Head(), true);
            break;
        case FRAME_ENUM_FIRST_CHILD:
            node = SkipMarkers(m_childList, m_childList.Head(), true);
            break;
        case FRAME_ENUM_NEXT_DEPTH:
            node = SkipMarkers(m_depthList, from ? m_depthList.Next(from) : m_depthList.Head(), true);
            break;
        case FRAME_ENUM_LAST_CHILD:
            node = SkipMarkers(m_childList, m_childList.Tail(), false);
            break;
        case FRAME_ENUM_PREV_DEPTH:
            node = SkipMarkers(m_depthList, from ? m_depthList.Prev(from) : m_depthList.Tail(), false);
            break;
        case FRAME_ENUM_NEXT_CHILD:
            node = SkipMarkers(m_childList, from ? m_childList.Next(from) : m_childList.Head(), true);
            break;
        case FRAME_ENUM_PREV_CHILD:
            node = SkipMarkers(m_childList, from ? m_childList.Prev(from) : m_childList.Tail(), false);
            break;
        case FRAME_ENUM_LAST_DEPTH:
            node = SkipMarkers(m_depthList, m_depthList.Tail(), false);
            break;
        default:
            ErrFatal("No valid case for switch variable 'relation'", __FILE__, __LINE__);
    }
    return node ? node->GetFrame() : nullptr;
}

CRelation* CRelation::FindChild(u32 code) const {
    for (CRelation* node = m_childList.Head(); node; node = m_childList.Next(node)) {
        if (node->m_parent && node->m_code == code)
            return node;
    }
    return nullptr;
}

bool CRelation::IsSelfOrAncestor(const CRelation* other) const {
    for (; other; other = other->m_parent) {
        if (other == this)
            return true;
    }
    return false;
}
