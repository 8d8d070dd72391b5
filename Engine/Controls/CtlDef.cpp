// The default control and dialog procedures: click focus, Tab and Shift+Tab
// focus movement inside a dialog, and dialog-wide enabling.
#include "Engine/Controls/CtlDef.h"

#include "Base/Os/OsInput.h"
#include "CtlElement.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gr.h"

namespace {

// Gives controls and dialogs their shared behaviour through two message procedures built on
// FrameDefProc. CtlDefProc turns Tab into a focus walk and a left click into FrameSetFocus;
// CtlDefDlgProc sends the focus to the dialog's first tab stop by the same walk and spreads
// enabling to its descendants. The walk, CtlDefMoveFocus, knows nothing of tab stops: it offers
// frames to an accept callback, and that callback sets the focus itself. No state is kept here
// between messages.
constexpr u32 ELEMENT_RENDER_STATE = 0x20003E0;

enum : u32 {
    MOVE_BACKWARD = 0x1,
    MOVE_SKIP_START = 0x2,  // the start frame's own subtree is not searched
};

using AcceptProc = bool (*)(FrameId frameId, void* user);

struct FocusWalk {
    FrameId start;
    u32 firstChild;  // FRAME_ENUM_* in the walking direction
    u32 nextChild;
    AcceptProc accept;
    void* user;
};

// ACCEPTED and START both end a search, so callers test for NONE alone. START met inside a subtree
// means the walk has gone full circle.
enum class Found { NONE, ACCEPTED, START };

bool IsDialog(FrameId frameId) {
    return FrameHasClass(frameId, CtlDefDlgProc);
}

// The tests spare the callback frames that are hidden, disabled or not built on CtlDefProc. Such a
// frame is still searched inside, because SearchSubtree visits the children before it calls Try.
Found Try(const FocusWalk& walk, FrameId frameId) {
    if (!FrameHasClass(frameId, CtlDefProc) || !FrameIsEnabledInTree(frameId) || !FrameIsVisible(frameId))
        return Found::NONE;
    return walk.accept(frameId, walk.user) ? Found::ACCEPTED : Found::NONE;
}

Found SearchSubtree(const FocusWalk& walk, FrameId frameId);

// Children first, each child's subtree before the child itself.
Found SearchChildren(const FocusWalk& walk, FrameId frameId) {
    for (FrameId child = FrameEnumChild(frameId, walk.firstChild, 0); child;
         child = FrameEnumChild(frameId, walk.nextChild, child)) {
        const Found found = SearchSubtree(walk, child);
        if (found != Found::NONE)
            return found;
    }
    return Found::NONE;
}

Found SearchSubtree(const FocusWalk& walk, FrameId frameId) {
    if (frameId == walk.start)
        return Found::START;
    const Found found = SearchChildren(walk, frameId);
    return found != Found::NONE ? found : Try(walk, frameId);
}

// Walks the frames after (or before) start in the order of the enclosing
// dialog, wrapping around at the dialog, until one is accepted or the walk
// comes back to start.
void CtlDefMoveFocus(FrameId start, u32 flags, AcceptProc accept, void* user) {
    const bool backward = (flags & MOVE_BACKWARD) != 0;
    // Backward reverses the order of siblings alone: children still come before their parent, so
    // Shift+Tab meets a container after its contents, as Tab does.
    const FocusWalk walk = {start, backward ? FRAME_ENUM_LAST_CHILD : FRAME_ENUM_FIRST_CHILD,
                            backward ? FRAME_ENUM_PREV_CHILD : FRAME_ENUM_NEXT_CHILD, accept, user};
    if (!(flags & MOVE_SKIP_START)) {
        // SearchSubtree would answer START at once for this frame, so its children and then the
        // frame itself are tried here.
        Found found = SearchChildren(walk, start);
        if (found == Found::NONE)
            found = Try(walk, start);
        if (found != Found::NONE)
            return;
    }
    FrameId current = start;
    while (const FrameId parent = FrameGetParent(current)) {
        FrameId next = FrameEnumChild(parent, walk.nextChild, current);
        if (!next) {
            // Out of siblings below a plain container, the walk climbs and goes on after that
            // container; at a dialog it wraps to the first child. With children A, B holding b1
            // and b2, and C, Tab from b1 tries b2, C and A, then enters B and stops at b1 as
            // START.
            if (!IsDialog(parent)) {
                current = parent;
                continue;
            }
            next = FrameEnumChild(parent, walk.firstChild, 0);
            ASSERTMSG(next, "frameId");
        }
        // Without this test a dialog with start as its sole child would be searched forever when
        // nothing is accepted.
        if (next == start)
            return;
        Found found = SearchChildren(walk, next);
        if (found == Found::NONE)
            found = Try(walk, next);
        if (found != Found::NONE)
            return;
        current = next;
    }
}

bool AcceptTabStop(FrameId frameId, void*) {
    if (!FrameTestStyles(frameId, CTL_STYLE_TABSTOP))
        return false;
    FrameSetFocus(frameId);
    return true;
}

// The dialog's first tab stop, its first child's subtree included.
void FocusFirstTabStop(FrameId dialogId) {
    if (const FrameId first = FrameEnumChild(dialogId, FRAME_ENUM_FIRST_CHILD, 0))
        CtlDefMoveFocus(first, 0, AcceptTabStop, nullptr);
}

FrameId FindDialog(FrameId frameId) {
    for (FrameId id = FrameGetParent(frameId); id; id = FrameGetParent(id)) {
        if (IsDialog(id))
            return id;
    }
    return 0;
}

void EnableDescendants(FrameId frameId, bool enabled) {
    for (FrameId child = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(frameId, FRAME_ENUM_NEXT_CHILD, child)) {
        // The skip comes before the recursion, which is what shields the whole subtree of such a
        // control.
        if (FrameTestStyles(child, CTL_STYLE_KEEP_ENABLED))
            continue;
        FrameEnable(child, enabled);
        EnableDescendants(child, enabled);
    }
}

}  // namespace

int CtlDefProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &FrameElementDefProc;
            break;
        case FRAME_MSG_DRAW_ELEMENT:
            // Element 0 is the control's own to draw, or nobody's.
            if (((const FrameMsgDrawElement*)msg)->element == 0)
                return 0;
            break;
        case FRAME_MSG_CREATE:
            ASSERTMSG(FrameHasClass(hdr->frameId, CtlDefProc), "FrameHasClass(frameId, CtlDefProc)");
            break;
        case FRAME_MSG_KEY_ACTION: {
            const FrameMsgKey* key = (const FrameMsgKey*)msg;
            // Ctrl+Tab (2) and Ctrl+Shift+Tab (6) fail this test and go on to FrameDefProc.
            if (key->key != OS_KEY_TAB || (key->modifiers != 0 && key->modifiers != CTL_KEY_MOD_SHIFT))
                break;
            // CtlDefMoveFocus wraps at a dialog and nowhere else, so outside one the key is left
            // alone.
            if (FindDialog(hdr->frameId)) {
                const u32 flags = MOVE_SKIP_START | (key->modifiers ? (u32)MOVE_BACKWARD : 0u);
                CtlDefMoveFocus(hdr->frameId, flags, AcceptTabStop, nullptr);
            }
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (((const FrameMouseEvent*)msg)->button == 0 && (hdr->styles & CTL_STYLE_TABSTOP))
                FrameSetFocus(hdr->frameId);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

int CtlDefDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId dialogId = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_ACTIVATE:
        case FRAME_MSG_MOUSE_DOWN:
            // The value test applies to activation alone: a mouse press carries a pointer to its
            // event in msg. A zero activation value is a deactivation, which must not pull the
            // focus in.
            if (hdr->msgId == FRAME_MSG_ACTIVATE && !CtlMsgValue(msg))
                break;
            if (!FrameIsAncestor(dialogId, FrameGetFocus()))
                FocusFirstTabStop(dialogId);
            break;
        case FRAME_MSG_CREATE:
            ASSERTMSG(FrameHasClass(dialogId, CtlDefDlgProc), "FrameHasClass(frameId, CtlDefDlgProc)");
            break;
        case FRAME_MSG_ENABLE:
            EnableDescendants(dialogId, CtlMsgValue(msg) != 0);
            break;
        case FRAME_MSG_FOCUS:
            if (!CtlMsgValue(msg))
                break;
            FocusFirstTabStop(dialogId);
            // A dialog is no place for the key focus.
            if (FrameGetFocus() == dialogId)
                FrameSetFocus(0);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void CtlDrawFlatElement(FrameId frameId, const FrameMsgDrawElement& element, u32 argbColor) {
    HGrMaterial material = GrMaterialCreateColor(&argbColor, ELEMENT_RENDER_STATE, 0);
    const FrameRect rect = {element.rect[0], element.rect[1], element.rect[2], element.rect[3]};
    FrameContentAddQuad(frameId, rect, material, {1, 1}, {0, 0}, element.layer, (HGrModel*)element.data);
    // The handle was made here and is given up here, once the quad has been added.
    HandleClose(material);
}
