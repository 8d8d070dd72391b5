// Portals of a built map, and the writer of its ten stored sections. A
// prop's portal is cut to the stretch that the map on its other side offers;
// a portal with walkable area on both sides inside one map becomes two
// halves; each portal lists its trapezoids from the top down.
#include <algorithm>
#include <cmath>
#include <deque>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Path/Private/PathBuildInt.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// The map fills the high 16 bits and the id the low 16. The u16 cast keeps a negative id from
// sign-extending over the map: map 2 with id -1 gives 0x0002FFFF.
u32 PortalKey(u32 map, i16 id) {
    return (map << 16) | (u16)id;
}

void WriteI32(TGrowArray<u8>* out, i32 value) {
    MsWriteU32(out, (u32)value);
}

void WriteI16(TGrowArray<u8>* out, i16 value) {
    MsChunkWriteU16(out, (u16)value);
}

}  // namespace

// --- portals ---

void PathMapBuilder::CutPropPortals() {
    // Works through a queue because a cut makes new trapezoids, which must be looked at again for
    // their other side. The cut needs the edges that ResolveSide recorded for the target map, so
    // that map has to be resolved earlier with the same m_edges; a portal with no recorded edge
    // stays whole.
    std::deque<PathBuildTrap*> work;
    for (PathBuildTrap* t = m_head; t; t = t->next)
        work.push_back(t);
    while (!work.empty() && !m_failed) {
        PathBuildTrap* t = work.front();
        work.pop_front();
        for (u32 side = 0; side < 2; ++side) {
            const PathSegment* seg = side ? t->right : t->left;
            if (!seg || seg->portal == -1 || t->noPortal[side])
                continue;
            const PathPortalDef& def = m_portals[seg->portal];
            const auto found = m_edges->find(PortalKey(def.targetMap, def.portalId));
            if (found == m_edges->end() || found->second.empty())
                continue;
            const PathPortalEdge& e = found->second.front();
            // d and g are the top and bottom of the stretch that trapezoid and edge share. With a
            // trapezoid from 10 down to 0 and an edge from 7 to 3, d is 7 and g is 3; d below g
            // means they do not meet, and this side loses its portal.
            const double d = std::min(t->topY, e.topY), g = std::max(e.bottomY, t->bottomY);
            if (d < g) {
                t->noPortal[side] = 1;
                continue;
            }
            bool split = false;
            PathBuildTrap* middle = t;
            // In the same example the first split leaves 10..7 above, marked as no portal, and
            // 7..0 as the middle. The second split marks 3..0 and leaves 7..3, which passes both
            // tests uncut when it comes round again.
            if (e.topY < middle->topY) {
                PathBuildTrap* lower;
                PathBuildTrap* upper = Split(middle, e.topX, e.topY, &lower);
                // Write looks up a stored vertex for the point of every y node and fails the map
                // when there is none, so a cut point must be registered too.
                AddVertex(e.topX, e.topY);
                upper->noPortal[side] = 1;
                work.push_back(upper);
                middle = lower;
                split = true;
            }
            // An exact comparison is enough: g is a copy of one of the two bottoms, not a computed
            // value.
            if (middle->bottomY != g) {
                PathBuildTrap* lower;
                PathBuildTrap* upper = Split(middle, e.bottomX, e.bottomY, &lower);
                AddVertex(e.bottomX, e.bottomY);
                lower->noPortal[side] = 1;
                work.push_back(lower);
                middle = upper;
                split = true;
            }
            if (split) {
                // The pieces come round again for their other side.
                work.push_back(middle);
                break;
            }
        }
    }
}

// Runs after the cutting, since noPortal decides which walls still count as portals. Wall portal
// indices are used unchecked here; ResolvePortals has already tested their range.
void PathMapBuilder::TagPortals() {
    for (PathBuildTrap* t = m_head; t; t = t->next) {
        t->portalLeft = t->left && !t->noPortal[0] ? t->left->portal : (i16)-1;
        t->portalRight = t->right && !t->noPortal[1] ? t->right->portal : (i16)-1;
        // A trapezoid whose left wall is the portal lies on its larger-x side.
        if (t->portalLeft != -1)
            m_portals[t->portalLeft].tags[SIDE_RIGHT].push_back(t);
        if (t->portalRight != -1)
            m_portals[t->portalRight].tags[SIDE_LEFT].push_back(t);
    }
}

// Turns the trapezoids tagged on one side into a stored run, top down. The list must not be empty,
// as run[0] is read without a test.
void PathMapBuilder::ResolveSide(PathPortalDef* def, u32 side) {
    std::vector<PathBuildTrap*>& run = def->tags[side];
    std::stable_sort(run.begin(), run.end(), [](const PathBuildTrap* a, const PathBuildTrap* b) {
        return a->topY != b->topY ? a->topY > b->topY : a->topX > b->topX;
    });
    // The run stops at the first gap in the vertical chain.
    u32 kept = 1;
    // Each trapezoid must begin where the one before it ended. Pieces 10..7, 7..4 and 3..1 give a
    // run of two, because 3 does not meet 4.
    while (kept < run.size() && std::fabs(run[kept]->topY - run[kept - 1]->bottomY) <= PATH_BUILD_EPSILON)
        ++kept;
    if (kept >= PATH_MAX_PORTAL_RUN || m_portalTraps.size() > 0xFFFF) {
        // A run is stored with a 16-bit count and first entry.
        LogMsgA(2, "Path: map %u: portal %d runs along %u trapezoids", m_mapIndex, (int)def->portalId, kept);
        m_failed = true;
        run.clear();
        return;
    }
    // Only the start of the run has to fit 16 bits, which is why the size is tested before the
    // insert and not after it.
    def->first[side] = (u32)m_portalTraps.size();
    def->count[side] = kept;
    m_portalTraps.insert(m_portalTraps.end(), run.begin(), run.begin() + kept);
    // A portal to another map leaves its end points in m_edges, where CutPropPortals finds them
    // when that map is built. The portal is the left wall of a right-side run, so the left corners
    // are taken there, and the right corners otherwise.
    if ((u32)(u16)def->targetMap != m_mapIndex) {
        const PathBuildTrap* first = run[0];
        const PathBuildTrap* last = run[kept - 1];
        const bool right = side == SIDE_RIGHT;
        (*m_edges)[PortalKey(m_mapIndex, def->portalId)].push_back(
            {right ? first->leftTop : first->rightTop, first->topY, right ? last->leftBottom : last->rightBottom,
             last->bottomY});
    }
    run.clear();
}

void PathMapBuilder::ResolvePortals(const PathPortalSource* portals, u32 count, MsProgress* progress) {
    if (progress)
        MsProgressBegin(progress, 0.1f);
    m_portals.clear();
    // Portals keep their source order because walls name them by index; split halves may only be
    // appended.
    for (u32 i = 0; i < count; ++i)
        m_portals.push_back({portals[i].targetMap, portals[i].portalId, portals[i].closedSides, {0, 0}, {0, 0}, {}});
    // A wall's portal index names a portal of this map.
    for (const PathSegment& s : m_subsegments)
        if (s.portal != -1 && (s.portal < 0 || (u32)s.portal >= count)) {
            Fail("a wall names a portal the map does not have");
            break;
        }
    // Map 0 keeps its portals at full length; the other maps are cut to fit the edges recorded for
    // their targets.
    if (!m_failed && m_mapIndex != 0)
        CutPropPortals();
    if (!m_failed)
        TagPortals();
    // The size is read again on each pass, so halves appended below get resolved as well. After a
    // failure the loop goes on only to empty the tag lists.
    for (u32 i = 0; i < m_portals.size(); ++i) {
        if (m_failed) {
            m_portals[i].tags[0].clear();
            m_portals[i].tags[1].clear();
            continue;
        }
        const bool left = !m_portals[i].tags[SIDE_LEFT].empty(), right = !m_portals[i].tags[SIDE_RIGHT].empty();
        if (left && right) {
            if ((u32)(u16)m_portals[i].targetMap == m_mapIndex) {
                // Two halves that pair with each other.
                PathPortalDef copy = {m_portals[i].targetMap, m_portals[i].portalId, m_portals[i].flags, {0, 0},
                                      {0, 0}, {}};
                copy.tags[SIDE_RIGHT].swap(m_portals[i].tags[SIDE_RIGHT]);
                // Closing just one side bars the half that lies on that side: closed right marks
                // the copy, closed left the original. With both or neither closed, no half is
                // marked.
                const u8 sides = m_portals[i].flags & (PATH_PORTAL_CLOSED_RIGHT | PATH_PORTAL_CLOSED_LEFT);
                if (sides == PATH_PORTAL_CLOSED_RIGHT)
                    copy.flags |= PATH_PORTAL_NEVER;
                else if (sides == PATH_PORTAL_CLOSED_LEFT)
                    m_portals[i].flags |= PATH_PORTAL_NEVER;
                const i16 copyIndex = (i16)m_portals.size();
                // TagPortals gave these trapezoids the original's index, so they are moved over to
                // the copy, which takes the next free slot.
                for (PathBuildTrap* t : copy.tags[SIDE_RIGHT])
                    t->portalLeft = copyIndex;
                m_portals.push_back(std::move(copy));
                // Visits the same portal again, now with left tags only, so that it reaches
                // ResolveSide. At i = 0 the unsigned value wraps and the loop's increment brings
                // it back to 0.
                --i;
                continue;
            }
            const PathBuildTrap* t = m_portals[i].tags[SIDE_RIGHT].front();
            LogMsgA(2, "Failure: Dual-sided portal singleton at (%f, %f)", t->leftTop, t->topY);
            m_failed = true;
            continue;
        }
        if (left)
            ResolveSide(&m_portals[i], SIDE_LEFT);
        else if (right)
            ResolveSide(&m_portals[i], SIDE_RIGHT);
    }
    if (progress)
        MsProgressEnd(progress);
}

// --- writer ---

void PathMapBuilder::Write(u32 stage, TGrowArray<u8>* out) {
    // Numbering first: trapezoids in list order, query nodes depth first.
    u32 index = 0;
    // Neighbours, sinks and portal runs are all stored as these indices, some pointing forward, so
    // every trapezoid is numbered before anything is written.
    for (PathBuildTrap* t = m_head; t; t = t->next)
        t->index = index++;
    std::vector<PathBuildNode*> kinds[3];
    std::vector<PathBuildNode*> stack = {m_root};
    while (!stack.empty()) {
        PathBuildNode* n = stack.back();
        stack.pop_back();
        // A node with several parents can be on the stack more than once; the mark makes sure it
        // is numbered a single time. Marks are left set, and a node already marked on entry would
        // be left out.
        if (n->marks & PATH_NODE_WRITTEN)
            continue;
        n->marks |= PATH_NODE_WRITTEN;
        static const u32 FIRST[3] = {FIRST_X_NODE_INDEX, FIRST_Y_NODE_INDEX, FIRST_SINK_NODE_INDEX};
        // An id is the base of the node's kind plus its position in that kind's section: the third
        // y node gets FIRST_Y_NODE_INDEX + 2. FIRST must therefore follow the numeric order of the
        // kinds.
        n->id = FIRST[n->kind] + (u32)kinds[n->kind].size();
        kinds[n->kind].push_back(n);
        if (n->kind != PATH_SINK_NODE)
            for (PathBuildNode* c : n->children)
                if (c && !(c->marks & PATH_NODE_WRITTEN))
                    stack.push_back(c);
    }
    auto childId = [](const PathBuildNode* c) { return c ? (i32)c->id : -1; };
    // A missing vertex fails the map but still yields 0, so the section keeps the length its tag
    // announced.
    auto vertexOf = [&](double x, double y) -> u32 {
        const u32* v = FindVertex(x, y);
        if (!v) {
            LogMsgA(2, "Path: map %u: no vertex at (%f, %f)", m_mapIndex, x, y);
            m_failed = true;
            return 0;
        }
        return *v;
    };

    MsChunkWriteTag(stage, PATH_TAG_MAP_HEADER, PATH_MAP_HEADER_BYTES, nullptr, out);
    const u32 header[8] = {(u32)m_seeds.size(), (u32)m_vertexOrder.size(), m_trapCount,
                           (u32)kinds[PATH_X_NODE].size(), (u32)kinds[PATH_Y_NODE].size(),
                           (u32)kinds[PATH_SINK_NODE].size(), (u32)m_portals.size(), (u32)m_portalTraps.size()};
    for (u32 v : header)
        MsWriteU32(out, v);

    MsChunkWriteTag(stage, PATH_TAG_SEED_POINTS, (u32)m_seeds.size() * 8, nullptr, out);
    for (const PathSeedPoint& s : m_seeds) {
        MsWriteF32(out, (float)s.x);
        MsWriteF32(out, (float)s.y);
    }

    MsChunkWriteTag(stage, PATH_TAG_VERTICES, (u32)m_vertexOrder.size() * 8, nullptr, out);
    for (const PathVertexKey& v : m_vertexOrder) {
        MsWriteF32(out, (float)v.x);
        MsWriteF32(out, (float)v.y);
    }

    // A record takes 44 bytes: four neighbour indices, two 16-bit portal indices and six floats.
    // The size goes out first, so m_trapCount must match the length of the list.
    MsChunkWriteTag(stage, PATH_TAG_TRAPEZOIDS, m_trapCount * PATH_TRAPEZOID_BYTES, nullptr, out);
    bool infinite = false;
    for (const PathBuildTrap* t = m_head; t; t = t->next) {
        for (const PathBuildTrap* n : {t->above[0], t->above[1], t->below[0], t->below[1]})
            WriteI32(out, n ? (i32)n->index : -1);
        WriteI16(out, t->portalLeft);
        WriteI16(out, t->portalRight);
        float top = (float)t->topY, bottom = (float)t->bottomY;
        float leftTop = (float)t->leftTop, rightTop = (float)t->rightTop;
        float leftBottom = (float)t->leftBottom, rightBottom = (float)t->rightBottom;
        // Tested before the clamps below, on the narrowed values. Writing continues regardless,
        // and the failure is raised once after the loop.
        for (float v : {top, bottom, leftTop, rightTop, leftBottom, rightBottom})
            infinite |= !std::isfinite(v);
        // Sides that cross are closed to zero width, so no negative extent is stored: a left of
        // 5.25 and a right of 5.0 both become 5.25.
        if (leftTop > rightTop)
            rightTop = leftTop;
        if (leftBottom > rightBottom)
            rightBottom = leftBottom;
        if (bottom > top)
            top = bottom;
        for (float v : {top, bottom, leftTop, rightTop, leftBottom, rightBottom})
            MsWriteF32(out, v);
    }
    if (infinite) {
        // The map is not closed: a seed point lies outside every wall.
        LogMsgA(2, "Failure: Infinite trapezoid bounds");
        m_failed = true;
    }

    MsChunkWriteTag(stage, PATH_TAG_ROOT, 1, nullptr, out);
    // The kind alone identifies the root: it is numbered first, so it is entry 0 of its section.
    MsWriteU8(out, m_root->kind);

    MsChunkWriteTag(stage, PATH_TAG_X_NODES, (u32)kinds[PATH_X_NODE].size() * PATH_X_NODE_BYTES, nullptr, out);
    for (const PathBuildNode* n : kinds[PATH_X_NODE]) {
        MsWriteU32(out, vertexOf(n->segment.startX, n->segment.startY));
        MsWriteU32(out, vertexOf(n->segment.endX, n->segment.endY));
        WriteI32(out, childId(n->children[0]));
        WriteI32(out, childId(n->children[1]));
    }
    MsChunkWriteTag(stage, PATH_TAG_Y_NODES, (u32)kinds[PATH_Y_NODE].size() * PATH_Y_NODE_BYTES, nullptr, out);
    for (const PathBuildNode* n : kinds[PATH_Y_NODE]) {
        // Child 0 takes points below this vertex, or level with it and not to its right, as Decide
        // does in the cell search.
        MsWriteU32(out, vertexOf(n->x, n->y));
        WriteI32(out, childId(n->children[0]));
        WriteI32(out, childId(n->children[1]));
    }
    MsChunkWriteTag(stage, PATH_TAG_SINK_NODES, (u32)kinds[PATH_SINK_NODE].size() * PATH_SINK_NODE_BYTES, nullptr,
                    out);
    for (const PathBuildNode* n : kinds[PATH_SINK_NODE])
        MsWriteU32(out, n->trap->index);

    MsChunkWriteTag(stage, PATH_TAG_PORTAL_TRAPEZOIDS, (u32)m_portalTraps.size() * 4, nullptr, out);
    for (const PathBuildTrap* t : m_portalTraps)
        MsWriteU32(out, t->index);

    MsChunkWriteTag(stage, PATH_TAG_PORTALS, (u32)m_portals.size() * PATH_PORTAL_BYTES, nullptr, out);
    for (const PathPortalDef& def : m_portals) {
        // After ResolvePortals a portal has a run on one side at most. One without trapezoids
        // falls to the right side and is stored with count and first entry 0.
        const u32 side = def.count[SIDE_LEFT] ? SIDE_LEFT : SIDE_RIGHT;
        MsChunkWriteU16(out, (u16)def.count[side]);
        MsChunkWriteU16(out, (u16)(def.count[side] ? def.first[side] : 0));
        WriteI16(out, def.targetMap);
        WriteI16(out, def.portalId);
        MsWriteU8(out, def.flags);
    }
}
