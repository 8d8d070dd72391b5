// The layout builder's node list: building it, and measuring and placing the
// child frames along it.
#include "Engine/Controls/CtlLayout.h"

#include <algorithm>

#include "Base/Rtl/RtlPool.h"

namespace Ui {
namespace {

// "Unlimited" along an axis.
constexpr float UNLIMITED = 100000.0f;
// Keeps a layout as a flat list of nodes in which a group is followed by its members and closed by
// a null entry, then measures and places child frames by walking that list. MeasureNode and
// PlaceNode recurse through groups with one shared index, which they leave on the last entry of
// the node they handled. Placing works by shrinking a free rectangle as members take their edges,
// and measures each group again on the way. The first node must be a group, and each Begin needs
// its End before Measure or Place is called. Coordinates run upwards, so top is the larger y.
constexpr u32 CONSUME_BOTH = CLayout::CONSUME_H | CLayout::CONSUME_V;
constexpr u32 PLACEMENT_BITS = CLayout::HORIZONTAL_MASK | CLayout::VERTICAL_MASK;

// One node per block, for every layout of the UI thread; the blocks go back
// to the heap when the program exits.
CPool& NodePool() {
    // Built on first use, so the pool is there for the first node whatever the order of static
    // initialisation.
    static CPool s_pool;
    return s_pool;
}

// Ties a node to the pool that its memory comes from; a plain delete would hand the block to the
// wrong allocator.
class CNode : public CLayout::SizeNode {
public:
    static CNode* New() {
        return new (NodePool().Alloc(sizeof(CNode), "Ui::CLayout::SizeNode")) CNode();
    }
    // The cast holds because AddNode makes the nodes of a layout through New. The destructor is
    // run by hand, as freeing the block does not run it.
    static void Delete(SizeNode* node) {
        static_cast<CNode*>(node)->~CNode();
        NodePool().Free(node);
    }
};

// An axis needs a placement, cannot name two opposite edges, and cannot fill and hold to an edge
// at once. CENTER is one bit for both axes, so LEFT with CENTER is valid: left across, centred
// down.
void ValidateMarginFlags(u32 marginFlags) {
    using L = CLayout;
    ASSERTMSG(marginFlags & L::HORIZONTAL_MASK, "marginFlags & HORIZONTAL_MASK");
    ASSERTMSG(marginFlags & L::VERTICAL_MASK, "marginFlags & VERTICAL_MASK");
    ASSERTMSG(!((marginFlags & L::LEFT) && (marginFlags & L::RIGHT)),
              "!(((marginFlags) & (LEFT)) && ((marginFlags) & (RIGHT)))");
    ASSERTMSG(!((marginFlags & L::TOP) && (marginFlags & L::BOTTOM)),
              "!(((marginFlags) & (TOP)) && ((marginFlags) & (BOTTOM)))");
    ASSERTMSG(!((marginFlags & L::FILL_H) && (marginFlags & (L::LEFT | L::RIGHT))),
              "!(((marginFlags) & (FILL_H)) && ((marginFlags) & (LEFT | RIGHT)))");
    ASSERTMSG(!((marginFlags & L::FILL_V) && (marginFlags & (L::TOP | L::BOTTOM))),
              "!(((marginFlags) & (FILL_V)) && ((marginFlags) & (TOP | BOTTOM)))");
}

// Margins may be larger than the room; the rest then counts as zero instead of going negative.
FramePoint Max0(FramePoint p) {
    return {std::max(p.x, 0.0f), std::max(p.y, 0.0f)};
}

// The room a node has after its relative and maximum dims.
void ApplyRoomDims(const CLayout::SizeNode* node, FramePoint* dims, FramePoint* room) {
    // Relative dims are shares of the room and become absolute here: (0.5, 0.25) of a 200 x 100
    // room is 100 x 25. The room itself is left as it was.
    if (node->m_flags & CLayout::SizeNode::DIMS_RELATIVE) {
        ASSERTMSG(dims->x >= 0.0f && dims->y >= 0.0f, "dims.x >= 0.0f && dims.y >= 0.0f");
        *dims = {dims->x * room->x, dims->y * room->y};
    }
    if (node->m_flags & CLayout::SizeNode::DIMS_MAX)
        *room = {std::min(room->x, dims->x), std::min(room->y, dims->y)};
}

// One axis of a frame node's size params: a nonzero dim is exact, a minimum,
// or else a maximum less the margins. exactBit is the axis's first bit; the
// maximum and minimum bits follow it.
void SizeParam(float dim, bool exact, bool atLeast, float margins, u32 exactBit, u32* mask, float* input) {
    // The shifts below reach the maximum and minimum bits from exactBit, so this order must hold
    // on both axes.
    static_assert(FrameMarginsParams::INPUT_WIDTH_MAX == FrameMarginsParams::INPUT_WIDTH_EXACT << 1 &&
                  FrameMarginsParams::INPUT_WIDTH_MIN == FrameMarginsParams::INPUT_WIDTH_EXACT << 2 &&
                  FrameMarginsParams::INPUT_HEIGHT_MAX == FrameMarginsParams::INPUT_HEIGHT_EXACT << 1 &&
                  FrameMarginsParams::INPUT_HEIGHT_MIN == FrameMarginsParams::INPUT_HEIGHT_EXACT << 2);
    // Zero means that no size was given on this axis, so no bit is set.
    if (dim == 0)
        return;
    // Exact and minimum dims leave the margins out, while a maximum includes them: a maximum of
    // 300 with margins of 20 becomes 280. MeasureNode counts the same way.
    if (exact) {
        *mask |= exactBit;
        *input = dim;
    } else if (atLeast) {
        *mask |= exactBit << 2;
        *input = dim;
    } else {
        *mask |= exactBit << 1;
        *input = std::max(dim - margins, 0.0f);
    }
}

// The width (horizontal) or the height of a size.
float& Axis(FramePoint* p, bool horizontal) {
    // Returns a reference, so one piece of code can add to or subtract from either axis.
    return horizontal ? p->x : p->y;
}

void Shrink(FrameRect* rect, u32 edge, float amount) {
    FrameMarginsShrink(amount, edge, rect);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------
void CLayout::SizeNode::SetDims(FramePoint dims, u32 dimsType) {
    u8 flags;
    switch (dimsType) {
        case DIMS_TYPE_MAX:
            flags = DIMS_MAX;
            // A zero maximum means no limit on that axis. Stored as zero it would cut the room to
            // nothing in ApplyRoomDims.
            dims = {dims.x != 0 ? dims.x : UNLIMITED, dims.y != 0 ? dims.y : UNLIMITED};
            break;
        case DIMS_TYPE_MIN:
            flags = DIMS_MIN;
            break;
        case DIMS_TYPE_FIXED:
            flags = DIMS_FIXED;
            break;
        case DIMS_TYPE_RELATIVE:
            // Once ApplyRoomDims has scaled them, relative dims are treated as fixed ones, so both
            // bits are set.
            flags = DIMS_RELATIVE | DIMS_FIXED;
            break;
        default:
            ErrFatal("No valid case for switch variable 'dimsType'", __FILE__, __LINE__);
    }
    m_dims = dims;
    // The dims type is replaced as a whole, while other bits such as KEEP_WHEN_HIDDEN survive.
    m_flags = (u8)((m_flags & ~DIMS_MASK) | flags);
}

void CLayout::SizeNode::SetMargins(const FrameRect& margins) {
    m_margins = margins;
}

// IsActive reads this: a hidden child with the flag still takes up its space.
void CLayout::SizeNode::SetKeepWhenHidden(bool keep) {
    m_flags = keep ? (u8)(m_flags | KEEP_WHEN_HIDDEN) : (u8)(m_flags & ~KEEP_WHEN_HIDDEN);
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------
CLayout::~CLayout() {
    Clear();
}

void CLayout::Clear() {
    // Null entries are the group ends written by End and own nothing.
    for (SizeNode* node : m_nodes) {
        if (node)
            CNode::Delete(node);
    }
    m_nodes.SetCount(0);
}

u32 CLayout::MakeMarginFlags(u32 hPlace, u32 vPlace, u32 consume) {
    // Indexed by the place value, so both tables must follow the order of the PLACE_ constants,
    // with PLACE_FILL last. The range checks below must come before the lookup.
    static constexpr u32 H_BITS[] = {LEFT, CENTER, RIGHT, FILL_H};
    static constexpr u32 V_BITS[] = {TOP, CENTER, BOTTOM, FILL_V};
    if (hPlace > PLACE_FILL)
        ErrFatal("No valid case for switch variable 'hPlace'", __FILE__, __LINE__);
    if (vPlace > PLACE_FILL)
        ErrFatal("No valid case for switch variable 'vPlace'", __FILE__, __LINE__);
    u32 flags = H_BITS[hPlace] | V_BITS[vPlace];
    // A centred node lies against no edge, so there is no side from which its size could be taken;
    // that axis gets no consume flag.
    if (consume) {
        if (hPlace != PLACE_CENTER)
            flags |= CONSUME_H;
        if (vPlace != PLACE_CENTER)
            flags |= CONSUME_V;
    }
    return flags;
}

// Drops the placement bits of an axis that is not consumed: LEFT | TOP | CONSUME_V becomes TOP |
// CONSUME_V.
u32 CLayout::FilterMarginFlags(u32 flags) const {
    u32 kept = flags & ~(HORIZONTAL_MASK | VERTICAL_MASK);
    if (flags & CONSUME_H)
        kept |= flags & HORIZONTAL_MASK;
    if (flags & CONSUME_V)
        kept |= flags & VERTICAL_MASK;
    return kept;
}

// The layout owns the node. The list holds pointers, so the returned one stays good while more
// nodes are added, until Clear.
CLayout::SizeNode* CLayout::AddNode(u32 nodeType, u32 marginFlags) {
    CNode* node = CNode::New();
    node->m_nodeType = nodeType;
    node->m_marginFlags = marginFlags;
    m_nodes.Add(node);
    return node;
}

// Opens a group that runs until the matching End. Zero maximum dims leave it unlimited until the
// caller sets others.
CLayout::SizeNode* CLayout::BeginGroup(u32 nodeType, u32 hPlace, u32 vPlace, u32 consume) {
    const u32 flags = MakeMarginFlags(hPlace, vPlace, consume);
    ValidateMarginFlags(flags);
    SizeNode* node = AddNode(nodeType, flags);
    node->SetDims({0, 0}, SizeNode::DIMS_TYPE_MAX);
    return node;
}

CLayout::SizeNode* CLayout::BeginColumn(u32 hPlace, u32 vPlace, u32 consume) {
    return BeginGroup(CODE_COLUMN, hPlace, vPlace, consume);
}

CLayout::SizeNode* CLayout::BeginRow(u32 hPlace, u32 vPlace, u32 consume) {
    return BeginGroup(CODE_ROW, hPlace, vPlace, consume);
}

// Closes the innermost open group. A column with a frame and a row that holds one space is stored
// as column, frame, row, space, null, null.
void CLayout::End() {
    ASSERTMSG(m_nodes.Count(), "m_nodes.Count()");
    m_nodes.Add(nullptr);
}

// The code is looked up when measuring and placing, so the child need not exist yet. A frame
// cannot be the first node, because the walk must end on the null of an outer group.
CLayout::SizeNode* CLayout::AddFrame(u32 childCode, u32 hPlace, u32 vPlace, u32 consume) {
    ASSERTMSG(m_nodes.Count() != 0, "m_nodes.Count() != 0");
    const u32 flags = MakeMarginFlags(hPlace, vPlace, consume);
    ValidateMarginFlags(flags);
    SizeNode* node = AddNode(CODE_FRAME, flags);
    node->m_code = childCode;
    node->SetDims({0, 0}, SizeNode::DIMS_TYPE_MAX);
    return node;
}

// Naming an edge on both axes makes a spacer that fits either kind of group. With LEFT and TOP and
// a size of 10, a row keeps LEFT and it takes 10 across; a column keeps TOP and it takes 10 down.
CLayout::SizeNode* CLayout::AddSpace(float size, u32 hPlace, u32 vPlace) {
    u32 flags = MakeMarginFlags(hPlace, vPlace, 1);
    if (flags & (LEFT | RIGHT))
        flags |= CONSUME_H;
    if (flags & (TOP | BOTTOM))
        flags |= CONSUME_V;
    ASSERTMSG(flags, "marginFlags");
    ASSERTMSG(!(flags & (FILL_H | FILL_V)), "!IS_TRUE(marginFlags & (FILL_H | FILL_V))");
    SizeNode* node = AddNode(CODE_SPACE, flags);
    node->m_size = size;
    return node;
}

// ---------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------
bool CLayout::IsActive(const SizeNode* node) const {
    // Groups and spaces count even when all the frames in a group are hidden.
    if (node->m_nodeType != CODE_FRAME)
        return true;
    const FrameId child = FrameGetChild(m_frameId, node->m_code);
    if (!child)
        return false;
    return FrameIsShown(child) || (node->m_flags & SizeNode::KEEP_WHEN_HIDDEN);
}

// The walk must stop on the null that closes the first group, and that must be the last entry. A
// missing End or a second outer group trips this.
void CLayout::AssertComplete(u32 index) const {
    ASSERTMSG(index == m_nodes.Count() - 1, "index == m_nodes.Count() - 1");
    ASSERTMSG(m_nodes[m_nodes.Count() - 1] == nullptr, "*m_nodes.Top() == NULL");
}

FramePoint CLayout::MeasureNode(u32* index, FramePoint room, u32 axisMask) const {
    ASSERTMSG(*index < m_nodes.Count() && m_nodes[*index], "node");
    const SizeNode* node = m_nodes[*index];
    // The room before the node's own dims narrow it; it is what the node reports when its room is
    // used up.
    const FramePoint given = room;
    const u32 dimsFlags = node->m_flags;
    FramePoint dims = node->m_dims;
    const FramePoint margins = {node->m_margins.left + node->m_margins.right,
                                node->m_margins.bottom + node->m_margins.top};
    ApplyRoomDims(node, &dims, &room);
    // With both dims set the content cannot change the size, so a frame is not queried. A single
    // set dim narrows the room for the query instead.
    bool fixed = false;
    if (dimsFlags & SizeNode::DIMS_FIXED) {
        if (dims.x != 0 && dims.y != 0)
            fixed = true;
        else if (dims.x != 0)
            room.x = dims.x;
        else if (dims.y != 0)
            room.y = dims.y;
    }
    const FramePoint inner = Max0({room.x - margins.x, room.y - margins.y});
    FramePoint size = {0, 0};
    bool active = true;
    // Notes per axis whether any room is left inside the margins; groups add to this after their
    // members.
    bool roomUsed[2] = {inner.x <= 0, inner.y <= 0};

    switch (node->m_nodeType) {
        case CODE_FRAME:
            active = IsActive(node);
            if (active && !fixed)
                size = FrameMeasure(FrameGetChild(m_frameId, node->m_code), inner);
            break;
        case CODE_SPACE: {
            ASSERTMSG(!fixed, "!skipQuery");
            // The consume flag of the group's own axis is kept and the other dropped, so the
            // spacer's edge on the other axis does not count.
            const u32 flags = FilterMarginFlags((node->m_marginFlags & ~CONSUME_BOTH) | (node->m_marginFlags & axisMask));
            // A spacer takes its size from an edge; one that names none is misplaced.
            ASSERTMSG(flags & EDGE_FLAGS, "marginsFlags & EDGE_FLAGS");
            if (flags & (LEFT | RIGHT))
                size.x = node->m_size;
            else if (flags & (TOP | BOTTOM))
                size.y = node->m_size;
            break;
        }
        default: {
            const bool row = node->m_nodeType == CODE_ROW;
            const u32 memberMask = row ? CONSUME_H : CONSUME_V;
            FramePoint local = inner;
            // Steps past the group's own entry first. A nested group leaves the index on its
            // closing null, so the next step reaches the following member.
            for (++*index; *index < m_nodes.Count() && m_nodes[*index]; ++*index) {
                const SizeNode* member = m_nodes[*index];
                const u32 memberFlags = member->m_marginFlags;
                const bool relative = (member->m_flags & SizeNode::DIMS_RELATIVE) != 0;
                FramePoint m = MeasureNode(index, local, memberMask);
                // Capping a member at the remaining room keeps the subtraction below from going
                // negative.
                m = {std::min(m.x, local.x), std::min(m.y, local.y)};
                // A fixed group ignores its members' sizes but must still walk them, or the index
                // would not reach the closing null.
                if (fixed)
                    continue;
                // Members line up along the group's axis and share the other.
                ASSERTMSG(memberFlags & (row ? HORIZONTAL_MASK : VERTICAL_MASK),
                          row ? "node->m_marginFlags.TestBits(HORIZONTAL_MASK)"
                              : "node->m_marginFlags.TestBits(VERTICAL_MASK)");
                if (memberFlags & CONSUME_BOTH) {
                    Axis(&size, row) += Axis(&m, row);
                    // Relative members do not reduce the room: two of 0.5 in a 200 wide row
                    // measure 100 each. If the first did, the second would get 50.
                    if (!relative) {
                        Axis(&local, row) -= Axis(&m, row);
                        ASSERTMSG(Axis(&local, row) >= 0.0f,
                                  row ? "localMaxDims.x >= 0.0f" : "localMaxDims.y >= 0.0f");
                    }
                }
                // Across the group's axis the largest member decides.
                Axis(&size, !row) = std::max(Axis(&size, !row), Axis(&m, !row));
            }
            ASSERTMSG(*index < m_nodes.Count() && m_nodes[*index] == nullptr, "node == NULL");
            roomUsed[0] = roomUsed[0] || local.x <= 0;
            roomUsed[1] = roomUsed[1] || local.y <= 0;
            break;
        }
    }

    // A missing or hidden frame adds neither dims nor margins, so it leaves no gap.
    if (active) {
        // A zero dim keeps the measured size on its axis; the minimum below treats zero the same
        // way.
        if (dimsFlags & SizeNode::DIMS_FIXED) {
            size.x = dims.x != 0 ? dims.x : size.x;
            size.y = dims.y != 0 ? dims.y : size.y;
        }
        if (dimsFlags & SizeNode::DIMS_MIN) {
            size.x = dims.x != 0 ? std::max(size.x, dims.x) : size.x;
            size.y = dims.y != 0 ? std::max(size.y, dims.y) : size.y;
        }
        size = {size.x + margins.x, size.y + margins.y};
    }
    // When the inner room is used up, the node reports all the room it was given: members of 60
    // and 40 in a 100 wide row leave 0, so the row answers 100.
    if (roomUsed[0])
        size.x = given.x;
    if (roomUsed[1])
        size.y = given.y;
    return size;
}

void CLayout::Measure(FramePoint* outDims, FramePoint maxDims) const {
    ASSERTMSG(outDims, "outDims");
    // CtlInstanceProc takes a zero answer as no wish and keeps the default measure.
    if (!m_nodes.Count()) {
        *outDims = {0, 0};
        return;
    }
    // A zero maximum stands for no limit, as it does in SetDims.
    const FramePoint room = {maxDims.x != 0 ? maxDims.x : UNLIMITED, maxDims.y != 0 ? maxDims.y : UNLIMITED};
    u32 index = 0;
    *outDims = MeasureNode(&index, room, CONSUME_V);
    AssertComplete(index);
}

// ---------------------------------------------------------------------------
// Placing
// ---------------------------------------------------------------------------
void CLayout::PlaceGroup(u32* index, const SizeNode* node, u32 flags, FrameRect* free, FramePoint room) const {
    const bool row = node->m_nodeType == CODE_ROW;
    const u32 memberMask = row ? CONSUME_H : CONSUME_V;
    // Measuring walks the same entries, so it uses a copy; the placing loop below still has to
    // start from the group's own entry.
    u32 measureIndex = *index;
    const FramePoint measured = MeasureNode(&measureIndex, room, memberMask);
    const FrameRect& m = node->m_margins;
    const FramePoint freeDims = {free->right - free->left, free->top - free->bottom};
    // PlaceNode has already taken margins off the free rectangle, so they come off the measured
    // size too. The cap keeps the box inside what is free.
    const FramePoint inner = {std::min(std::max(measured.x - m.left - m.right, 0.0f), freeDims.x),
                              std::min(std::max(measured.y - m.bottom - m.top, 0.0f), freeDims.y)};

    // The box starts as all the free space, and an axis that fills keeps it. With 100 free from y
    // 0 and an inner height of 40, BOTTOM gives 0 to 40, TOP 60 to 100 and CENTER 30 to 70.
    FrameRect box = *free;
    if (flags & BOTTOM) {
        box.top = box.bottom + inner.y;
    } else if (flags & TOP) {
        box.bottom = box.top - inner.y;
    } else if (!(flags & FILL_V) && (flags & CENTER)) {
        box.bottom = free->bottom + (freeDims.y - inner.y) / 2;
        box.top = box.bottom + inner.y;
    }
    // Edges and fill are ruled out before CENTER, because that bit may have been set for the other
    // axis.
    if (flags & LEFT) {
        box.right = box.left + inner.x;
    } else if (flags & RIGHT) {
        box.left = box.right - inner.x;
    } else if (!(flags & FILL_H) && (flags & CENTER)) {
        box.left = free->left + (freeDims.x - inner.x) / 2;
        box.right = box.left + inner.x;
    }

    FramePoint memberRoom = {box.right - box.left, box.top - box.bottom};
    for (++*index; *index < m_nodes.Count() && m_nodes[*index]; ++*index) {
        const bool relative = (m_nodes[*index]->m_flags & SizeNode::DIMS_RELATIVE) != 0;
        // The member takes its share off the box, so the next one is placed in what remains.
        PlaceNode(index, &box, memberRoom, memberMask);
        // Relative members all share the room the group was given.
        if (!relative)
            memberRoom = {box.right - box.left, box.top - box.bottom};
    }
    ASSERTMSG(*index < m_nodes.Count() && m_nodes[*index] == nullptr, "node == NULL");

    // The group's size comes off the caller's rectangle at the edge it lies on; a filling group
    // names no edge and leaves it alone. Callers pass one axis mask, so at most one consume flag
    // is set here.
    if (flags & CONSUME_V) {
        if (flags & (BOTTOM | TOP))
            Shrink(free, flags & (BOTTOM | TOP), inner.y);
    } else if (flags & CONSUME_H) {
        if (flags & (LEFT | RIGHT))
            Shrink(free, flags & (LEFT | RIGHT), inner.x);
    }
}

// Places one node in free and takes from it what the node consumes. room is the base for relative
// and maximum dims and can differ from free; axisMask names the axis along which the enclosing
// group lines up its members.
void CLayout::PlaceNode(u32* index, FrameRect* free, FramePoint room, u32 axisMask) const {
    ASSERTMSG(*index < m_nodes.Count() && m_nodes[*index], "node");
    const SizeNode* node = m_nodes[*index];
    FramePoint dims = node->m_dims;
    ApplyRoomDims(node, &dims, &room);
    // Consuming counts along the group's axis alone. Otherwise a left-placed member of a column
    // would also take width from the members below it.
    u32 flags = (node->m_marginFlags & ~CONSUME_BOTH) | (node->m_marginFlags & axisMask);
    // A node centred on both axes lies against no edge and consumes nothing.
    if ((flags & PLACEMENT_BITS) == CENTER)
        flags &= ~CONSUME_BOTH;

    const bool active = IsActive(node);
    const FrameRect& m = node->m_margins;
    // Kept so that margins on the axis that is not consumed can be undone afterwards.
    const FrameRect before = *free;
    if (active) {
        // An edge placement takes its near margin now and the far one after the node is placed;
        // centre and fill need both sides now. The edges are tested first because CENTER may
        // belong to the other axis.
        if (flags & LEFT) {
            Shrink(free, LEFT, m.left);
        } else if (flags & RIGHT) {
            Shrink(free, RIGHT, m.right);
        } else if (flags & (CENTER | FILL_H)) {
            Shrink(free, LEFT, m.left);
            Shrink(free, RIGHT, m.right);
        }
        if (flags & BOTTOM) {
            Shrink(free, BOTTOM, m.bottom);
        } else if (flags & TOP) {
            Shrink(free, TOP, m.top);
        } else if (flags & (CENTER | FILL_V)) {
            Shrink(free, BOTTOM, m.bottom);
            Shrink(free, TOP, m.top);
        }
    }

    switch (node->m_nodeType) {
        case CODE_FRAME: {
            // Without a child to place, free stays untouched and the next member moves up.
            if (!active)
                break;
            const bool fixedDims = (node->m_flags & SizeNode::DIMS_FIXED) != 0;
            const bool minDims = (node->m_flags & SizeNode::DIMS_MIN) != 0;
            FrameMarginsParams params = {};
            // Filling overrides a fixed dim: it is then passed as a maximum less the margins, not
            // as an exact size.
            SizeParam(dims.x, fixedDims && !(flags & FILL_H), minDims, m.left + m.right,
                      FrameMarginsParams::INPUT_WIDTH_EXACT, &params.inputMask, &params.inputWidth);
            SizeParam(dims.y, fixedDims && !(flags & FILL_V), minDims, m.bottom + m.top,
                      FrameMarginsParams::INPUT_HEIGHT_EXACT, &params.inputMask, &params.inputHeight);
            FramePlaceInMargins(FrameGetChild(m_frameId, node->m_code), flags, free, &params);
            break;
        }
        case CODE_SPACE:
            // Filtering leaves the edge of the consumed axis, so the spacer does not also cut into
            // the other one.
            FrameMarginsShrink(node->m_size, FilterMarginFlags(flags), free);
            break;
        default:
            PlaceGroup(index, node, flags, free, room);
            break;
    }

    if (active) {
        const bool marginsH = m.left != 0 || m.right != 0;
        const bool marginsV = m.bottom != 0 || m.top != 0;
        // The far margin follows the node's own size: a left-placed row with margins 5 and 3 and
        // an inner width of 50 moves the next member on by 58.
        if (flags & CONSUME_H) {
            if (flags & LEFT)
                Shrink(free, LEFT, m.right);
            else if (flags & RIGHT)
                Shrink(free, RIGHT, m.left);
        } else if (marginsH) {
            // Across the group's axis, the margins were for this node alone; the next member gets
            // the full width back.
            free->left = before.left;
            free->right = before.right;
        }
        if (flags & CONSUME_V) {
            if (flags & BOTTOM)
                Shrink(free, BOTTOM, m.top);
            else if (flags & TOP)
                Shrink(free, TOP, m.bottom);
        } else if (marginsV) {
            // The same for the height, when the members line up in a row.
            free->bottom = before.bottom;
            free->top = before.top;
        }
    }
    ASSERTMSG(free->left <= free->right && free->bottom <= free->top, "MathRectIsValid(margins)");
}

void CLayout::Place(const FrameRect& rect) const {
    ASSERTMSG(rect.left <= rect.right && rect.bottom <= rect.top, "MathRectIsValid(rect)");
    // An empty layout moves no child and does not need a frame id.
    if (!m_nodes.Count())
        return;
    ASSERTMSG(m_frameId, "m_frameId");
    // The walk shrinks its rectangle, so it works on a copy of the caller's.
    FrameRect free = rect;
    u32 index = 0;
    // The outer group is treated as a member of a column, so its vertical consume flag is the one
    // that counts.
    PlaceNode(&index, &free, {rect.right - rect.left, rect.top - rect.bottom}, CONSUME_V);
    AssertComplete(index);
}

}  // namespace Ui
