// The placement container: a frame that lets the mouse through and keeps its
// children against the edge of its parent that it lies nearest to, so that
// a pop-up opened near the screen's edge grows away from it.
#include "Ov/Ui/UiPlace.h"

#include <cmath>

#include "Engine/Frame/FrameInput.h"
#include "UiLocal.h"

u32 UiRectClassifyEdges(FramePoint position, FramePoint size, FramePoint parentSize, bool noCentre) {
    struct Axis {
        float pos, size, parent;
        u32 low, high;
    };
    const Axis axes[2] = {{position.x, size.x, parentSize.x, UI_PLACE_LEFT, UI_PLACE_RIGHT},
                          {position.y, size.y, parentSize.y, UI_PLACE_Y0, UI_PLACE_Y1}};
    u32 flags = 0;
    for (const Axis& axis : axes) {
        // Distances from each pair of edges and between the centres. At 700 with size 200 in a
        // parent of 1000 they are 700, 100 and 300, so the high edge is chosen; at 400 they are
        // 400, 400 and 0, so the axis gets no flag and is centred.
        const float low = std::fabs(axis.pos);
        const float high = std::fabs(axis.pos + axis.size - axis.parent);
        const float centre = std::fabs(axis.pos + axis.size / 2 - axis.parent / 2);
        if (!noCentre && centre < low && centre < high)
            continue;
        // A tie goes to the low edge: a rectangle that fills its parent has all three distances 0,
        // the centre is not strictly nearer, and the result is LEFT and Y0.
        flags |= low > high ? axis.high : axis.low;
    }
    return flags;
}

namespace {

// The flags are kept in the frame's parameter pointer itself, which points to no memory, so there
// is nothing to free.
u32 FlagsOf(const FrameMsgHdr* hdr) {
    return (u32)(unsigned_ptr)*hdr->param;
}

// The low flag wins if both are set. A child larger than the space gets a negative offset unless
// it is held low: space 100 and child 140 give -40 for high and -20 for centre.
float PlaceOnAxis(u32 flags, u32 low, u32 high, float space, float child) {
    if (flags & low)
        return 0;
    if (flags & high)
        return space - child;
    return (space - child) / 2;
}

// Each child is placed by itself against the same edge with the whole space on offer, so several
// children may overlap.
void PlaceChildren(FrameId container, u32 flags, FramePoint space) {
    for (FrameId child = FrameEnumChild(container, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(container, FRAME_ENUM_NEXT_CHILD, child)) {
        const FramePoint dims = FrameMeasure(child, space);
        const FramePoint pos = {PlaceOnAxis(flags, UI_PLACE_LEFT, UI_PLACE_RIGHT, space.x, dims.x),
                                PlaceOnAxis(flags, UI_PLACE_Y0, UI_PLACE_Y1, space.y, dims.y)};
        FramePlace(child, pos, dims);
    }
}

}  // namespace

int UiPlacementContainerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // The null parameter reads as flags 0, so children are centred until a rectangle change
        // stores other flags.
        case FRAME_MSG_CREATE:
            *hdr->param = nullptr;
            FrameSetMouseFlags(hdr->frameId, 0, ~0u);
            return 1;
        case FRAME_MSG_RECT_CHANGED: {
            const auto& changed = *(const FrameMsgRectChanged*)msg;
            const u32 flags = UiRectClassifyEdges({changed.x, changed.y}, {changed.width, changed.height},
                                                  {changed.parentWidth, changed.parentHeight}, false);
            // A move that leaves the nearest edges the same needs no new layout. The flags are
            // stored before the invalidation because FRAME_MSG_PLACE reads them back.
            if (flags != FlagsOf(hdr)) {
                *hdr->param = (void*)(unsigned_ptr)flags;
                FrameInvalidateLayout(hdr->frameId);
            }
            break;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            PlaceChildren(hdr->frameId, FlagsOf(hdr), {place.clientWidth, place.clientHeight});
            return 1;
        }
        // The container claims all the room it is offered, whatever its children measure.
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            *measure.out = {measure.maxWidth, measure.maxHeight};
            return 1;
        }
        case UI_PLACE_MSG_ADD: {
            const auto& item = *(const UiPlaceItem*)msg;
            const FrameId frame = FrameCreate(hdr->frameId, item.styles | UI_PLACE_ITEM_STYLES, item.childCode,
                                              item.proc, item.createParam, nullptr);
            if (out)
                *(FrameId*)out = frame;
            return 1;
        }
        case UI_PLACE_MSG_REMOVE: {
            // The message pointer carries the child code as a number and must not be dereferenced.
            // The code has to name an existing child, unlike in UI_PLACE_MSG_GET, which does not
            // assert on the lookup.
            const FrameId item = FrameGetChild(hdr->frameId, (u32)(unsigned_ptr)msg);
            ASSERTMSG(item, "itemFrame");
            FrameDestroy(item);
            return 1;
        }
        case UI_PLACE_MSG_GET:
            ASSERTMSG(out, "itemFrame");
            *(FrameId*)out = FrameGetChild(hdr->frameId, (u32)(unsigned_ptr)msg);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

FrameId UiPlacementContainerAdd(FrameId container, u32 styles, u32 childCode, FrameProc proc, void* param) {
    const UiPlaceItem item = {styles, childCode, proc, param};
    // Preset to 0, which is what the caller gets if the container's procedure does not fill it in.
    FrameId frame = 0;
    FrameSendMessage(container, UI_PLACE_MSG_ADD, &item, &frame);
    return frame;
}

FrameId UiPlacementContainerGet(FrameId container, u32 childCode) {
    FrameId frame = 0;
    FrameSendMessage(container, UI_PLACE_MSG_GET, (const void*)(unsigned_ptr)childCode, &frame);
    return frame;
}
