// Threading a wall through the trapezoids it crosses, and cleaning a built
// map down to the regions that hold a seed point.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Path/Private/PathBuildInt.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

// Splits every trapezoid a wall runs through into a left and a right piece, and later strips the
// finished graph of what the router does not need. Two structures are kept in step: the
// above/below links between trapezoids and the search graph, where each trapezoid hangs as a sink
// node. Threading collects the crossed trapezoids, makes the pieces, links them, and then turns
// the old sinks into X nodes. Cleaning drops flat trapezoids, marks what the seeds reach through
// the links, and frees the rest; these steps talk through mark bits on the nodes. Errors travel in
// m_failed, not in return values.
struct Crossing {
    PathBuildTrap* orig;
    PathBuildTrap* left;
    PathBuildTrap* right;
};

// A missing wall counts as not flat, so callers may pass a null side.
bool Flat(const PathSegment* s) {
    return s && s->vectorY == 0;
}

// A flat trapezoid beside a flat wall, with regions above and below, is the
// opening past the wall's end: without it the regions would meet along the
// whole edge, wall included, and routes would pass through the wall.
bool Removable(const PathBuildTrap* t) {
    // One neighbour at most on each edge, so that removal can join the two directly. Testing only
    // slot 1 relies on neighbour lists being packed from slot 0.
    if (t->topY != t->bottomY || t->above[1] || t->below[1] || (t->left && t->left->portal != -1) ||
        (t->right && t->right->portal != -1))
        return false;
    return !(t->above[0] && t->below[0] && (Flat(t->left) || Flat(t->right)));
}

}  // namespace

// Expects bottom to be the trapezoid the wall enters at its lower end; u's start is the upper end.
// The climb only reads, so a failure there leaves links and graph as they were. The originals keep
// their old links until the last step, because the linking below reads them.
void PathMapBuilder::ThreadSubsegment(const PathSegment* u, PathBuildTrap* bottom) {
    // The crossed trapezoids from the bottom up.
    std::vector<Crossing> crossed;
    for (PathBuildTrap* t = bottom;;) {
        // More crossings than trapezoids means the climb has come round to one it already passed;
        // without this stop it would never end.
        if (crossed.size() > m_trapCount) {
            Fail("a wall loops through the map");
            return;
        }
        crossed.push_back({t, nullptr, nullptr});
        // The x test settles ties in height: of several trapezoids ending at the start's height,
        // the climb goes on until one's top point is at or right of the start.
        if (PathSameHeight(t->topY, u->startY) && t->topX >= u->startX)
            break;
        PathBuildTrap* a0 = t->above[0];
        // Slot 0 is the left neighbour, slot 1 the right. If the wall does not cross the left
        // one's bottom edge it must go on into the right one.
        PathBuildTrap* next = a0 && PathCrossesBottom(u, a0) ? a0 : t->above[1];
        if (!a0 || !next) {
            Fail("a wall leaves the trapezoids above it");
            return;
        }
        t = next;
    }

    // Each crossed trapezoid in two: left of the wall and right of it.
    for (Crossing& c : crossed) {
        // All pieces are made before any is linked, since each link needs the pieces of the next
        // crossing too.
        const PathBuildTrap* t = c.orig;
        for (u32 side = 0; side < 2; ++side) {
            PathBuildTrap* p = NewTrap();
            // Side 0 keeps the old left wall and gets u on its right; side 1 gets u on its left
            // and keeps the old right wall.
            p->left = side ? u : t->left;
            p->right = side ? t->right : u;
            p->topX = t->topX;
            p->topY = t->topY;
            p->bottomX = t->bottomX;
            p->bottomY = t->bottomY;
            p->leftTop = PathSideX(p->left, t->topY, t->topX, -PATH_BUILD_INF);
            p->rightTop = PathSideX(p->right, t->topY, t->topX, PATH_BUILD_INF);
            p->leftBottom = PathSideX(p->left, t->bottomY, t->bottomX, -PATH_BUILD_INF);
            p->rightBottom = PathSideX(p->right, t->bottomY, t->bottomX, PATH_BUILD_INF);
            NewSink(p);
            (side ? c.right : c.left) = p;
        }
    }

    // Links between consecutive crossings.
    for (size_t j = 0; j + 1 < crossed.size(); ++j) {
        Crossing& lo = crossed[j];
        Crossing& hi = crossed[j + 1];
        PathBuildTrap* t = lo.orig;
        // The wall leaves through the left upper neighbour, so a second one lies wholly right of
        // the wall and goes to the right piece alone. With above = {A, B} and the wall in A, the
        // left piece gets {A's left}, the right piece {A's right, B}.
        if (hi.orig == t->above[0]) {
            lo.left->above[0] = hi.left;
            lo.right->above[0] = hi.right;
            lo.right->above[1] = t->above[1];
            if (t->above[1])
                PathReplaceNeighbour(t->above[1]->below, t, lo.right);
        } else if (hi.orig == t->above[1]) {
            lo.left->above[0] = t->above[0];
            lo.left->above[1] = hi.left;
            lo.right->above[0] = hi.right;
            if (t->above[0])
                PathReplaceNeighbour(t->above[0]->below, t, lo.left);
        } else {
            Fail("inconsistent neighbour links above a wall");
            return;
        }
        PathBuildTrap* h = hi.orig;
        // The same sharing seen from above. It needs its own test: t may have one neighbour above
        // while h has two below, so the slot in one list says nothing about the slot in the other.
        if (t == h->below[0]) {
            hi.left->below[0] = lo.left;
            hi.right->below[0] = lo.right;
            hi.right->below[1] = h->below[1];
            if (h->below[1])
                PathReplaceNeighbour(h->below[1]->above, h, hi.right);
        } else if (t == h->below[1]) {
            hi.left->below[0] = h->below[0];
            hi.left->below[1] = lo.left;
            hi.right->below[0] = lo.right;
            if (h->below[0])
                PathReplaceNeighbour(h->below[0]->above, h, hi.left);
        } else {
            Fail("inconsistent neighbour links below a wall");
            return;
        }
    }

    // The outer neighbours at the top and the bottom are shared out; a piece
    // whose edge there has no width gets none.
    auto share = [&](const Crossing& c, bool top) {
        // Used for the top of the last crossing and the bottom of the first, the two edges where
        // the wall ends and no next crossing supplies the links.
        PathBuildTrap* t = c.orig;
        PathBuildTrap** outer = top ? t->above : t->below;
        PathBuildTrap** leftList = top ? c.left->above : c.left->below;
        PathBuildTrap** rightList = top ? c.right->above : c.right->below;
        const bool leftWide = top ? std::fabs(c.left->leftTop - c.left->rightTop) > PATH_BUILD_EPSILON
                                  : std::fabs(c.left->leftBottom - c.left->rightBottom) > PATH_BUILD_EPSILON;
        const bool rightWide = top ? std::fabs(c.right->leftTop - c.right->rightTop) > PATH_BUILD_EPSILON
                                   : std::fabs(c.right->leftBottom - c.right->rightBottom) > PATH_BUILD_EPSILON;
        PathBuildTrap* n0 = outer[0];
        PathBuildTrap* n1 = outer[1];
        // The neighbour's list that faces t, which must be redirected along with the pieces' own
        // lists.
        auto back = [&](PathBuildTrap* n) { return top ? n->below : n->above; };
        if (leftWide && rightWide) {
            if (n1) {
                leftList[0] = n0;
                rightList[0] = n1;
                PathReplaceNeighbour(back(n0), t, c.left);
                PathReplaceNeighbour(back(n1), t, c.right);
            } else if (n0) {
                // One region spans both pieces, so it becomes the neighbour of each and lists both
                // in return.
                leftList[0] = n0;
                rightList[0] = n0;
                PathBuildTrap** b = back(n0);
                // A list has two slots and both are needed here, so t must have been the only
                // entry.
                if (b[0] != t || b[1]) {
                    Fail("a wall starts on a crowded edge");
                    return;
                }
                b[0] = c.left;
                b[1] = c.right;
            }
        } else {
            // The wall ends in a corner of the trapezoid: the piece that still has width takes
            // both neighbours. If neither has, heir is null and the neighbours simply lose their
            // link to t.
            PathBuildTrap* heir = leftWide ? c.left : rightWide ? c.right : nullptr;
            if (heir) {
                PathBuildTrap** list = heir == c.left ? leftList : rightList;
                list[0] = n0;
                list[1] = n1;
            }
            for (PathBuildTrap* n : {n0, n1})
                if (n) {
                    PathReplaceNeighbour(back(n), t, heir);
                    PathNormaliseNeighbours(back(n));
                }
        }
    };
    // A return inside share ends only share, so m_failed must be checked after each call.
    share(crossed.back(), true);
    if (m_failed)
        return;
    share(crossed.front(), false);
    if (m_failed)
        return;

    // The crossed trapezoids' sinks become the wall's X nodes; stacked pieces
    // along the same two walls merge into one.
    PathBuildTrap* curLeft = nullptr;
    PathBuildTrap* curRight = nullptr;
    // Stretches cur upwards over the piece on top of it: cur keeps its bottom and takes over the
    // piece's top and upper links. The regions above are pointed at cur before the piece is freed,
    // and so is the next crossing's piece, which lets a run of any length merge one by one.
    auto merge = [&](PathBuildTrap* cur, PathBuildTrap* piece) {
        cur->above[0] = piece->above[0];
        cur->above[1] = piece->above[1];
        cur->topX = piece->topX;
        cur->topY = piece->topY;
        cur->leftTop = piece->leftTop;
        cur->rightTop = piece->rightTop;
        for (PathBuildTrap* a : {piece->above[0], piece->above[1]})
            if (a)
                PathReplaceNeighbour(a->below, piece, cur);
        FreeNode(piece->sink);
        FreeTrap(piece);
    };
    for (Crossing& c : crossed) {
        // Walls are compared by pointer. If three crossed trapezoids have left walls W, W, V, the
        // first two left pieces become one and the third starts a new one; the first two X nodes
        // then share a child. The graph is therefore not a tree, and walks over it must mark the
        // nodes they have seen.
        if (curLeft && c.left->left == curLeft->left && c.left->right == curLeft->right)
            merge(curLeft, c.left);
        else
            curLeft = c.left;
        if (curRight && c.right->left == curRight->left && c.right->right == curRight->right)
            merge(curRight, c.right);
        else
            curRight = c.right;
        // The sink is changed in place, so every parent that pointed at it now reaches the X node
        // without being touched.
        PathBuildNode* node = c.orig->sink;
        node->kind = PATH_X_NODE;
        node->trap = nullptr;
        node->segment = *u;
        node->children[0] = curLeft->sink;
        node->children[1] = curRight->sink;
        FreeTrap(c.orig);
    }
}

// --- cleaning ---

void PathMapBuilder::RemoveFlat() {
    // A pass can only find removable the trapezoids whose links the pass
    // before changed, and the graph's inner nodes are met in the same order
    // in every pass: so the first pass walks the whole graph and notes where
    // each sink hangs, and the later ones take just the changed trapezoids'
    // places in that order, as a whole walk would meet them.
    struct Place {
        u32 order;  // of the parent in the walk
        u32 slot;
        PathBuildNode* parent;
        bool operator<(const Place& o) const { return order != o.order ? order < o.order : slot < o.slot; }
    };
    std::vector<u32> order(m_nodeSerial + 1, 0);
    // Indexed by sink id. A sink may hang under several parents, and each of those places has to
    // be rewritten before it is freed.
    std::vector<std::vector<Place>> places(m_nodeSerial + 1);
    std::vector<PathBuildTrap*> removed, changed;
    // Detaches a removable trapezoid from one place in the graph and queues it for removal. No
    // neighbour link changes here, so all decisions of a pass rest on the same links.
    auto take = [&](const Place& at) {
        PathBuildNode* n = at.parent;
        PathBuildTrap* t = n->children[at.slot]->trap;
        // The mark keeps a trapezoid with several places from being queued, and later freed,
        // twice.
        if (!(t->sink->marks & PATH_NODE_REMOVABLE)) {
            t->sink->marks |= PATH_NODE_REMOVABLE;
            removed.push_back(t);
        }
        if (n->kind == PATH_X_NODE) {
            n->children[at.slot] = nullptr;
            return;
        }
        // Above a Y node's point the next region down stands in, below it
        // the next region up.
        for (u32 guard = 0; t && Removable(t) && guard <= m_trapCount; ++guard)
            t = at.slot == 0 ? t->below[0] : t->above[0];
        // Still removable here means the guard ran out; an empty child is better than one about to
        // be freed.
        if (t && Removable(t))
            t = nullptr;
        n->children[at.slot] = t ? t->sink : nullptr;
        if (t)
            places[t->sink->id].push_back(at);
    };

    std::vector<PathBuildNode*> seen;
    std::vector<PathBuildNode*> stack = {m_root};
    u32 visits = 0;
    while (!stack.empty()) {
        PathBuildNode* n = stack.back();
        stack.pop_back();
        if (n->marks & PATH_NODE_FLAT_SEEN)
            continue;
        n->marks |= PATH_NODE_FLAT_SEEN;
        seen.push_back(n);
        if (n->kind == PATH_SINK_NODE)
            continue;
        // Only inner nodes get a number, since only they can be the parent in a Place.
        order[n->id] = visits++;
        for (u32 i = 0; i < 2; ++i) {
            PathBuildNode* c = n->children[i];
            if (!c)
                continue;
            const Place at = {order[n->id], i, n};
            if (c->kind == PATH_SINK_NODE && Removable(c->trap)) {
                take(at);
                continue;
            }
            if (c->kind == PATH_SINK_NODE)
                places[c->id].push_back(at);
            stack.push_back(c);
        }
    }
    for (PathBuildNode* n : seen)
        n->marks &= (u8)~PATH_NODE_FLAT_SEEN;

    std::vector<Place> due;
    for (;;) {
        u32 count = 0;
        changed.clear();
        auto change = [&](PathBuildTrap* t) {
            // Trapezoids already queued are left out: they are freed in this same loop and must
            // not be looked at afterwards.
            if (!(t->sink->marks & PATH_NODE_REMOVABLE))
                changed.push_back(t);
        };
        for (PathBuildTrap* t : removed) {
            if (t->sink == m_root) {
                t->sink->marks &= (u8)~PATH_NODE_REMOVABLE;
                continue;
            }
            PathBuildTrap* a = t->above[0];
            PathBuildTrap* b = t->below[0];
            // Joins the neighbours above and below to each other. For a stack A, f, g, B with f
            // and g both going, f's turn links A to g and g's turn links A to B, so no freed
            // trapezoid stays linked.
            if (a) {
                PathReplaceNeighbour(a->below, t, b);
                PathNormaliseNeighbours(a->below);
                change(a);
            }
            if (b) {
                PathReplaceNeighbour(b->above, t, a);
                PathNormaliseNeighbours(b->above);
                change(b);
            }
            places[t->sink->id] = {};
            FreeNode(t->sink);
            FreeTrap(t);
            ++count;
        }
        removed.clear();
        if (!count)
            return;
        // Sorting by address serves only to drop duplicates. The order of work comes from sorting
        // the places below, so the result does not depend on where memory was allocated.
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        due.clear();
        for (PathBuildTrap* t : changed)
            if (Removable(t))
                due.insert(due.end(), places[t->sink->id].begin(), places[t->sink->id].end());
        std::sort(due.begin(), due.end());
        for (const Place& at : due)
            take(at);
    }
}

// Marks the sinks of all trapezoids connected to a seed through above/below links; side walls and
// portals are not crossed. A seed that finds no trapezoid even after both nudges adds nothing.
void PathMapBuilder::FloodSeeds() {
    std::vector<PathBuildTrap*> stack;
    for (const PathSeedPoint& s : m_seeds) {
        // A seed at the height of two corners may sit on a zero-height
        // trapezoid that is gone: the ground just above or below is its region.
        PathBuildTrap* t = Locate(s.x, s.y);
        if (!t)
            t = Locate(s.x, s.y + PATH_BUILD_EPSILON);
        if (!t)
            t = Locate(s.x, s.y - PATH_BUILD_EPSILON);
        if (t)
            stack.push_back(t);
        while (!stack.empty()) {
            PathBuildTrap* c = stack.back();
            stack.pop_back();
            // A trapezoid can be pushed by several neighbours before its first visit.
            if (c->sink->marks & PATH_NODE_REACHED)
                continue;
            c->sink->marks |= PATH_NODE_REACHED;
            for (PathBuildTrap* n : {c->above[0], c->above[1], c->below[0], c->below[1]})
                if (n && !(n->sink->marks & PATH_NODE_REACHED))
                    stack.push_back(n);
        }
    }
}

void PathMapBuilder::Prune() {
    // Post-order over the graph: a node is removable when everything under
    // it is.
    std::vector<PathBuildNode*> order;
    // The flag tells the two visits apart: false opens a node and pushes its children, true comes
    // back once they are all decided.
    std::vector<std::pair<PathBuildNode*, bool>> stack = {{m_root, false}};
    while (!stack.empty()) {
        auto [n, done] = stack.back();
        stack.pop_back();
        if (done) {
            bool removable;
            if (n->kind == PATH_SINK_NODE)
                removable = !(n->marks & PATH_NODE_REACHED);
            else
                removable = (!n->children[0] || (n->children[0]->marks & PATH_NODE_REMOVABLE)) &&
                            (!n->children[1] || (n->children[1]->marks & PATH_NODE_REMOVABLE));
            if (removable)
                n->marks |= PATH_NODE_REMOVABLE;
            order.push_back(n);
            continue;
        }
        if (n->marks & PATH_NODE_PRUNE_SEEN)
            continue;
        n->marks |= PATH_NODE_PRUNE_SEEN;
        stack.push_back({n, true});
        if (n->kind != PATH_SINK_NODE)
            for (PathBuildNode* c : n->children)
                if (c && !(c->marks & PATH_NODE_PRUNE_SEEN))
                    stack.push_back({c, false});
    }
    // Nothing has been cut or freed yet, so the graph is still whole when the build is given up.
    if (m_root->marks & PATH_NODE_REMOVABLE) {
        LogMsgA(2, "Path: map %u has no seed point on walkable ground", m_mapIndex);
        m_failed = true;
        return;
    }
    // Cutting needs its own loop before any freeing: it reads the children's marks, and in
    // post-order a child would already be freed when its parent's turn came.
    for (PathBuildNode* n : order) {
        if (n->marks & PATH_NODE_REMOVABLE)
            continue;
        if (n->kind != PATH_SINK_NODE)
            for (PathBuildNode*& c : n->children)
                if (c && (c->marks & PATH_NODE_REMOVABLE))
                    c = nullptr;
    }
    for (PathBuildNode* n : order) {
        n->marks &= (u8)~PATH_NODE_PRUNE_SEEN;
        if (!(n->marks & PATH_NODE_REMOVABLE))
            continue;
        // No kept trapezoid links to one freed here, because the flood marks every neighbour of
        // what it reaches.
        if (n->kind == PATH_SINK_NODE)
            FreeTrap(n->trap);
        FreeNode(n);
    }
}

// The order matters: flat trapezoids go first so that the flood runs over the joined links, and
// Prune reads the marks the flood leaves. Progress may be null; failure shows in m_failed.
void PathMapBuilder::Clean(const PathSeedPoint* seeds, u32 count, MsProgress* progress) {
    if (progress)
        MsProgressBegin(progress, 0.1f);
    m_seeds.assign(seeds, seeds + count);
    RemoveFlat();
    FloodSeeds();
    Prune();
    if (progress)
        MsProgressEnd(progress);
}
