// Gamepad focus navigation: moves of the focus to the neighbouring frame in
// a direction, scored by distance and overlap, and the placement of the
// cursor on a frame, which the frame and its ancestors may steer.
#include <cmath>

#include "FrGamepadLocal.h"

namespace {

// Turns a flick, a queued activation or a hover into a focus change or a cursor move. A flick
// first goes to the frame under the cursor; if that does not handle it, an area is chosen, its
// visible tree is walked and the best-scored candidate gets the cursor. Placement then sends
// navigate messages down from that frame and, if the point is not visible, up through its
// ancestors. Handlers can destroy frames, so ids are taken before each such message and checked
// after it. The mode, focus, pending list and cursorTarget are shared through FrGamepad().
constexpr float OVERLAP_TOLERANCE = 0.085f;  // of the along extent, for candidates reaching back
constexpr float OVERLAP_WEIGHT = 10;         // overlap units worth one distance unit
constexpr float HOVER_RADIUS = 20;

// Indexed by the flick direction, with y growing upwards. The order left, right, up, down has to
// agree with the direction values tested in Score, because the same number serves both.
const FramePoint DIRECTIONS[FLICK_DIR_COUNT] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};

bool Horizontal(u32 dir) {
    return dir == FRAME_GAMEPAD_DIR_LEFT || dir == FRAME_GAMEPAD_DIR_RIGHT;
}

bool Focusable(const Frame* frame) {
    return (frame->gamepad.flags & FRAME_GAMEPAD_FOCUSABLE) != 0;
}

// Either mouse bit is enough, but the candidate flag is required as well.
bool IsCandidateKind(const Frame* frame) {
    return (frame->gamepad.flags & FRAME_GAMEPAD_CANDIDATE) &&
           (frame->mouse.m_flags & (FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER));
}

// Half-open: left <= x < right, bottom <= y < top.
bool Inside(const FrameRect& r, FramePoint p) {
    return r.left <= p.x && p.x < r.right && r.bottom <= p.y && p.y < r.top;
}

FramePoint Centre(const FrameRect& r) {
    return {(r.left + r.right) / 2, (r.bottom + r.top) / 2};
}

bool LaidOut(const Frame* frame) {
    return frame->state.Test(FRAME_STATE_LAID_OUT) != 0;
}

Frame* FirstChild(Frame* frame) {
    return frame->relation.Enum(FRAME_ENUM_FIRST_CHILD, nullptr);
}

Frame* NextChild(Frame* parent, Frame* child) {
    return parent->relation.Enum(FRAME_ENUM_NEXT_CHILD, &child->relation);
}

// ---------------------------------------------------------------------------
// Focus moves
// ---------------------------------------------------------------------------
// A rectangle's extent across and along a direction.
struct Pairing {
    float lo, hi;  // across interval
    float along;   // extent along the move
};

// For a rectangle 100 wide and 40 high at the origin, a move right gives across 0..40 and along
// 100; a move up gives across 0..100 and along 40.
Pairing PairingOf(const FrameRect& r, u32 dir) {
    if (Horizontal(dir))
        return {r.bottom, r.top, r.right - r.left};
    return {r.left, r.right, r.top - r.bottom};
}

struct Search {
    u32 dir;
    // Skipped as a candidate, though its descendants are still walked.
    Frame* pointer;
    FrameRect cursorRect;  // K
    Pairing cursorPairing;
    FrameRect ref;         // R
    Pairing refPairing;
    // Null until a first frame scores; the two values below mean nothing before that.
    Frame* best;
    float bestDistance;
    float bestOverlap;
};

void Score(Search* s, Frame* frame) {
    const FrameRect& q = frame->rect.frameRect;
    const FrameRect& r = s->ref;
    FrameRect ref = r;
    Pairing pairing = s->refPairing;
    // A frame that encloses the reference, an equal rectangle included, goes on to be scored only
    // if it handles moves itself.
    if (r.left >= q.left && r.right <= q.right && r.bottom >= q.bottom && r.top <= q.top) {
        if (!(frame->gamepad.flags & FRAME_GAMEPAD_MOVES))
            return;
    } else if (r.left < q.left && r.right > q.right && r.bottom < q.bottom && r.top > q.top) {
        // The candidate lies strictly within the reference, so measuring from the reference's edge
        // would put it behind. With a reference spanning 0..400, a candidate at 200..240 gives 200
        // - 400 = -200 on a move right; from a cursor ending at 116 the gap is 84.
        ref = s->cursorRect;
        pairing = s->cursorPairing;
    }
    float gap;
    switch (s->dir) {
        case FRAME_GAMEPAD_DIR_LEFT: gap = ref.left - q.right; break;
        case FRAME_GAMEPAD_DIR_RIGHT: gap = q.left - ref.right; break;
        case FRAME_GAMEPAD_DIR_UP: gap = q.bottom - ref.top; break;
        default: gap = ref.bottom - q.top; break;
    }
    const float margin = frame->gamepad.margin;
    // The margin brings a frame nearer here and widens its overlap below.
    const float b = gap - margin;
    // A slight reach back counts as distance 0. With an along extent of 100, b = -5 gives 0.05 and
    // passes, while b = -10 gives 0.1 and is dropped.
    if (b < 0 && std::fabs(b) / pairing.along > OVERLAP_TOLERANCE)
        return;
    const float distance = std::fmax(b, 0.0f);
    const Pairing c = PairingOf(q, s->dir);
    const float extent = pairing.hi - pairing.lo;
    // Reference 0..40 against candidate 30..70 with no margin gives min(70 - 0, 40 - 30) = 10. The
    // cap at the extent keeps a very long frame from gaining more than full overlap.
    const float overlap = std::fmin(extent, margin + std::fmin(c.hi - pairing.lo, pairing.hi - c.lo));
    // Written as a negation so that the NaN from a zero extent is rejected too.
    if (!(overlap / extent > 0))
        return;
    // Amounts to the lowest distance - overlap / 10. Against a best of distance 20 and overlap 10,
    // a frame at 22 with overlap 40 wins, since 22 < 20 + 3. On a tie the frame found first stays.
    if (!s->best || distance < s->bestDistance + (overlap - s->bestOverlap) / OVERLAP_WEIGHT) {
        s->best = frame;
        s->bestDistance = distance;
        s->bestOverlap = overlap;
    }
}

// True when the frame or one of its descendants qualified.
bool Walk(Search* s, Frame* frame) {
    if (!frame->state.IsVisibleInTree())
        return false;
    bool childQualified = false;
    // The recursive call stands left of the || so that every child is walked and scored even after
    // one has qualified.
    for (Frame* child = FirstChild(frame); child; child = NextChild(frame, child))
        childQualified = Walk(s, child) || childQualified;
    // A qualifying descendant rules out the frame around it, so the focus goes to the contents and
    // not to their container.
    if (childQualified)
        return true;
    if (frame == s->pointer || !IsCandidateKind(frame))
        return false;
    // A frame scrolled or clipped so far that its centre is hidden does not qualify.
    if (!Inside(frame->rect.visibleRect, Centre(frame->rect.clientRect)))
        return false;
    Score(s, frame);
    // True even if Score turned the frame down: its ancestors stay ruled out either way.
    return true;
}

Frame* FindArea(Frame* pointer, FramePoint p) {
    const FrGamepadState& g = FrGamepad();
    if (pointer) {
        // The nearest ancestor that uses the cursor or is a container wins. A modal ancestor is
        // itself tested before the climb ends there.
        for (Frame* frame = pointer->Parent(); frame; frame = frame->Parent()) {
            if (frame->gamepad.cursorUser || (frame->gamepad.flags & FRAME_GAMEPAD_CONTAINER))
                return frame;
            if (FrGamepadIsModal(frame))
                break;
        }
    }
    Frame* area = nullptr;
    u32 areaOrder = 0;
    // Without such an ancestor, the cursor user highest in the draw order among those under the
    // point is taken.
    for (u32 i = g.cursorUsers.Count(); i--;) {
        Frame* user = g.cursorUsers[i];
        if (!FrGamepadInsideModal(user) || !Inside(user->rect.clientRect, p))
            continue;
        const u32 order = user->cache.GetOrder();
        if (!area || order > areaOrder) {
            area = user;
            areaOrder = order;
        }
    }
    return area;
}

// ---------------------------------------------------------------------------
// Cursor placement
// ---------------------------------------------------------------------------
bool ValidPoint(FramePoint p) {
    // One coordinate left at the marker is enough to make the point count as not given.
    return p.x != FRAME_GAMEPAD_NO_POINT && p.y != FRAME_GAMEPAD_NO_POINT;
}

FrameGamepadNavigateReply Ask(Frame* frame, FramePoint rootPoint, bool fromDescendant) {
    const FrameMsgGamepadNavigate msg = {FrGamepadToMessage(frame, rootPoint)};
    // The point starts at the marker so that a handler which leaves it alone is read as giving
    // none.
    FrameGamepadNavigateReply reply = {0, {FRAME_GAMEPAD_NO_POINT, FRAME_GAMEPAD_NO_POINT}, 0,
                                       fromDescendant ? 1u : 0u, 0};
    frame->msg.Send(FRAME_MSG_GAMEPAD_NAVIGATE, &msg, &reply);
    return reply;
}

// A live descendant of frame named by a reply, else null.
Frame* NamedDescendant(Frame* frame, FrameId child) {
    if (!child || !FrameIdIsLive(child))
        return nullptr;
    Frame* named = FrameFromId(child);
    // Refusing the frame itself makes each step of Descend go strictly downwards, which is what
    // ends its loop.
    if (named == frame || !frame->relation.IsSelfOrAncestor(&named->relation))
        return nullptr;
    return named;
}

struct Placement {
    bool stop;
    Frame* target;
    bool hasPoint;
    FramePoint point;  // root units
};

// Asks the frame, then the descendant it names, until one gives a point or
// names none. A frame destroyed by its own answer stops the placement.
Placement Descend(Frame* frame, FramePoint p) {
    for (;;) {
        // Taken before the message, as the frame may be gone once Ask returns.
        const FrameId id = frame->Id();
        const FrameGamepadNavigateReply reply = Ask(frame, p, false);
        if (reply.stop || !FrameIdIsLive(id))
            return {true, nullptr, false, {}};
        if (ValidPoint(reply.point))
            return {false, frame, true, FrGamepadFromMessage(frame, reply.point)};
        Frame* next = NamedDescendant(frame, reply.child);
        if (!next)
            return {false, frame, false, {}};
        frame = next;
    }
}

// The ancestors of t choose a target when its own point lies outside it.
bool AskAncestors(Frame* t, FramePoint p, Frame** onFrame, FramePoint* point) {
    // A false result leaves onFrame and point unwritten, and the caller then falls back to t with
    // its point clamped.
    for (Frame* a = t->Parent(); a; a = a->Parent()) {
        const FrameId id = a->Id();
        const FrameGamepadNavigateReply reply = Ask(a, p, true);
        if (reply.stop || !FrameIdIsLive(id))
            return false;
        if (!(reply.containerFlags & FRAME_GAMEPAD_NAV_CONTAINER))
            continue;
        // A container that names no child and gives no point takes the cursor at its own centre;
        // one that gives a point is passed over for the next ancestor.
        if (!reply.child) {
            if (ValidPoint(reply.point))
                continue;
            *onFrame = a;
            *point = Centre(a->rect.frameRect);
            return true;
        }
        Frame* child = NamedDescendant(a, reply.child);
        // Naming t or a frame above it would lead back to the target whose point was not visible.
        if (!child || child->relation.IsSelfOrAncestor(&t->relation))
            return false;
        const Placement d = Descend(child, p);
        if (d.stop)
            return false;
        *onFrame = d.target;
        *point = d.hasPoint ? d.point : Centre(d.target->rect.frameRect);
        return true;
    }
    return false;
}

// The focusable descendant nearest to the screen's top-left corner.
Frame* NearestFocusable(Frame* frame, float* bestSquared) {
    // The corner is (0, top), and a frame is measured by its left and bottom edges: with top 600,
    // left 10 and bottom 560 give 100 + 1600 = 1700.
    const float top = std::round(FrameGetRootSize().y);
    Frame* best = nullptr;
    for (Frame* child = FirstChild(frame); child; child = NextChild(frame, child)) {
        float squared;
        Frame* found;
        // The search does not go below a focusable child, so focusable frames nested in it are not
        // compared.
        if (Focusable(child)) {
            const FrameRect& r = child->rect.frameRect;
            squared = r.left * r.left + (r.bottom - top) * (r.bottom - top);
            found = child;
        } else {
            found = NearestFocusable(child, &squared);
        }
        // squared is set only when something was found, so found must be tested first.
        if (found && (!best || squared < *bestSquared)) {
            best = found;
            *bestSquared = squared;
        }
    }
    return best;
}

}  // namespace

FramePoint FrGamepadToMessage(Frame* frame, FramePoint rootPoint) {
    FramePoint p = frame->rect.RootToLocal(rootPoint);
    if (frame->styles & FRAME_STYLE_CLIP_CHILDREN)
        p = FrameLocalToNormalized(frame->Id(), p);
    return p;
}

FramePoint FrGamepadFromMessage(Frame* frame, FramePoint point) {
    // Undoes FrGamepadToMessage in reverse order: normalized to local first, then local to root.
    if (frame->styles & FRAME_STYLE_CLIP_CHILDREN)
        point = FrameNormalizedToLocal(frame->Id(), point);
    return frame->rect.LocalToRoot(point);
}

bool FrameGamepadMoveFocus(u32 flickDir) {
    ASSERTMSG(flickDir < FLICK_DIR_COUNT, "flickDir < FLICK_DIR_COUNT");
    if (!FrGamepad().mode)
        return false;
    const FramePoint p = FrGamepadCursorPoint();
    Frame* pointer = FrGamepadPointerFrame();
    if (pointer && (pointer->gamepad.flags & FRAME_GAMEPAD_MOVES)) {
        const FrameMsgGamepadMove msg = {FrGamepadToMessage(pointer, p), DIRECTIONS[flickDir]};
        u32 handled = 0;
        pointer->msg.Send(FRAME_MSG_GAMEPAD_MOVE, &msg, &handled);
        if (handled)
            return true;
        // Fetched again because the handler may have changed what lies under the cursor.
        pointer = FrGamepadPointerFrame();
    }
    Frame* area = FindArea(pointer, p);
    if (!area)
        return false;

    Search s = {};
    s.dir = flickDir;
    s.pointer = pointer;
    s.cursorRect = FrGamepadCursorRect();
    s.cursorPairing = PairingOf(s.cursorRect, flickDir);
    s.ref = pointer && IsCandidateKind(pointer) ? pointer->rect.frameRect : s.cursorRect;
    s.refPairing = pointer ? PairingOf(pointer->rect.frameRect, flickDir) : s.cursorPairing;
    // Starts at the children, so the area itself cannot be chosen.
    for (Frame* child = FirstChild(area); child; child = NextChild(area, child))
        Walk(&s, child);
    if (s.best)
        FrGamepadPlaceCursor(s.best);
    // The flick counts as used even when no candidate was found; false means no gamepad mode or no
    // area.
    return true;
}

void FrGamepadPlaceCursor(Frame* frame) {
    FrGamepadState& g = FrGamepad();
    if (!g.mode)
        return;
    // Without a layout there is no rectangle to aim at, so the frame is recorded as cursorTarget
    // and no message is sent.
    if (!LaidOut(frame)) {
        g.cursorTarget = frame;
        return;
    }
    const FramePoint p = FrGamepadCursorPoint();
    const Placement d = Descend(frame, p);
    if (d.stop)
        return;
    Frame* t = d.target;
    if (!LaidOut(t)) {
        g.cursorTarget = t;
        return;
    }
    FramePoint point = d.hasPoint ? d.point : Centre(t->rect.frameRect);
    Frame* onFrame = t;
    // The ancestors are asked only when the point falls outside the visible part of t.
    if (!Inside(t->rect.visibleRect, point) && !AskAncestors(t, p, &onFrame, &point)) {
        const FrameRect& v = t->rect.visibleRect;
        // With v spanning 100..300, a point at x = 350 is pulled back to 300.
        point.x = std::fmin(std::fmax(point.x, v.left), v.right);
        point.y = std::fmin(std::fmax(point.y, v.bottom), v.top);
        onFrame = t;
    }
    if (LaidOut(onFrame))
        FrGamepadMoveCursorTo(point);
    else
        g.cursorTarget = onFrame;
}

void FrGamepadActivate() {
    FrGamepadState& g = FrGamepad();
    if (!g.pending.Count())
        return;
    Frame* frame = g.pending[g.pending.Count() - 1];
    // Emptied before the calls below, so a frame queued while they run is kept. Of several queued
    // frames only the last is activated.
    g.pending.SetCount(0);
    Frame* focus = frame;
    if (!Focusable(frame)) {
        float squared = 0;
        focus = NearestFocusable(frame, &squared);
        if (!focus)
            return;
    }
    if (focus != g.focus)
        FrGamepadSetFocus(focus);
    // Starts from the queued frame and not from focus, so its own answer can steer the cursor.
    FrGamepadPlaceCursor(frame);
}

void FrGamepadHover() {
    i32 element = 0;
    Frame* frame = FrameHitTestNear(FrGamepadCursorPoint(), HOVER_RADIUS, FRAME_MOUSE_HOVER, &element);
    if (frame && !Focusable(frame)) {
        Frame* found = nullptr;
        // The climb must not leave a modal frame: if none up to and including it is focusable, the
        // focus is cleared.
        if (!FrGamepadIsModal(frame)) {
            for (Frame* a = frame->Parent(); a; a = a->Parent()) {
                if (Focusable(a)) {
                    found = a;
                    break;
                }
                if (FrGamepadIsModal(a))
                    break;
            }
        }
        frame = found;
    }
    if (frame != FrGamepad().focus)
        FrGamepadSetFocus(frame);
}
