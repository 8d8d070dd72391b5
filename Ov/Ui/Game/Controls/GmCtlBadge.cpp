// The badge row of name plates and the attributes window: mode icons scaled
// together so that the row fits the room it is given.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// The mode icon of each badge, and how far the next badge starts.
constexpr u32 BADGE_ICONS[CHAR_BADGES] = {0, 1, 3};
// Distances at full size; Place multiplies the chosen one by the row's scale, so at half scale the
// steps become 8 and 24.
constexpr float COMPACT_STEP = 16, STEP = 48;

// Bit i of m_mask stands for badge i, which becomes the child frame with id i. Rebuild makes those
// children, while Measure and Place work out one common scale for them.
class BadgeList : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;

    // The texts are copies made by StrDup in the tip message, so the list owns them.
    ~BadgeList() override {
        for (wchar*& text : m_tips)
            MemFree(text);
    }
    // The mask travels in the pointer value itself, not behind it.
    void OnCreate(const FrameMsgCreate* create) { m_mask = (u32)(unsigned_ptr)create->createParam; }

    u32 Count() const {
        u32 count = 0;
        for (u32 i = 0; i < CHAR_BADGES; ++i)
            count += m_mask >> i & 1;
        return count;
    }
    // A compact row counts one step for each badge but the last, which keeps its full size: three
    // badges need 32 plus the badge size. The test on count keeps the unsigned count - 1 from
    // wrapping when no badge is shown.
    float NaturalWidth() const {
        const u32 count = Count();
        if (m_compact && count)
            return (count - 1) * COMPACT_STEP + GM_CTL_BADGE_SIZE;
        return count * GM_CTL_BADGE_SIZE;
    }

    // Destroying the children loses their tips, so each pass applies them again from m_tips and
    // m_tipFlag. A badge's own text wins over the flag.
    void Rebuild() {
        FrameDestroyChildren(frameId);
        for (u32 i = 0; i < CHAR_BADGES; ++i) {
            if (!(m_mask >> i & 1))
                continue;
            // The child id is the badge index, by which Place finds it, and not the icon: badge 2
            // has id 2 but icon 3.
            const FrameId badge =
                FrameCreate(frameId, 0, i, UiCtlModeIconProc, (void*)(unsigned_ptr)BADGE_ICONS[i], nullptr);
            FrameSetLayer(badge, -(i32)i);
            if (m_tips[i])
                FrameSetTip(badge, 0, UiTipTextProc, m_tips[i], (StrLen(m_tips[i]) + 1) * sizeof(wchar));
            else
                FrameSendMessage(badge, UI_MODE_ICON_MSG_SET_TIP, (const void*)(unsigned_ptr)m_tipFlag, nullptr);
        }
        FrameInvalidateLayout(frameId);
    }

    void Measure(const FrameMsgMeasure& measure) const {
        const FramePoint natural = {NaturalWidth(), GM_CTL_BADGE_SIZE};
        // With neither limit positive the row is unbounded and reports its natural size.
        if (measure.maxWidth <= 0 && measure.maxHeight <= 0) {
            *measure.out = natural;
            return;
        }
        float scale = measure.maxHeight > 0 ? measure.maxHeight / GM_CTL_BADGE_SIZE : 1;
        // An empty row has no width, so the test also avoids dividing by zero.
        if (measure.maxWidth > 0 && natural.x > 0)
            scale = std::min(scale, measure.maxWidth / natural.x);
        scale = std::min(scale, 1.0f);
        *measure.out = {natural.x * scale, natural.y * scale};
    }

    // The scale is worked out as in Measure and never exceeds 1, so spare room does not enlarge
    // the badges.
    void Place(const FrameMsgPlace& place) const {
        float scale = std::min(place.clientHeight / GM_CTL_BADGE_SIZE, 1.0f);
        const float natural = NaturalWidth();
        if (natural > 0)
            scale = std::min(scale, place.clientWidth / natural);
        const float side = std::round(GM_CTL_BADGE_SIZE * scale);
        const float step = std::round(scale * (m_compact ? COMPACT_STEP : STEP));
        const float y = (place.clientHeight - side) / 2;
        float x = 0;
        for (u32 i = 0; i < CHAR_BADGES; ++i) {
            const FrameId badge = FrameGetChild(frameId, i);
            // A badge that is off has no child and does not advance x, so the row has no gaps.
            if (!badge)
                continue;
            FramePlace(badge, {x, y}, {side, side});
            x += step;
        }
    }

    u32 m_mask = 0;
    // Indexed by badge, null where the flag decides the tip. Texts outlive a rebuild, even while
    // their badge is off.
    wchar* m_tips[CHAR_BADGES] = {};
    u32 m_tipFlag = 0;
    u32 m_compact = 0;
};

}  // namespace

int GmCtlBadgeListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATED:
            CtlInstanceGet<BadgeList>(hdr)->Rebuild();
            break;
        case GM_CTL_BADGE_MSG_SET_MASK: {
            BadgeList* list = CtlInstanceGet<BadgeList>(hdr);
            list->m_mask = (u32)(unsigned_ptr)msg;
            list->Rebuild();
            return 1;
        }
        case GM_CTL_BADGE_MSG_SET_TIP_FLAG: {
            BadgeList* list = CtlInstanceGet<BadgeList>(hdr);
            list->m_tipFlag = (u32)(unsigned_ptr)msg;
            list->Rebuild();
            return 1;
        }
        case GM_CTL_BADGE_MSG_SET_TIP: {
            const auto& tip = *(const GmCtlBadgeTip*)msg;
            ASSERTMSG(tip.badgeIndex < CHAR_BADGES, "badgeIndex < CHAR_BADGES");
            BadgeList* list = CtlInstanceGet<BadgeList>(hdr);
            MemFree(list->m_tips[tip.badgeIndex]);
            list->m_tips[tip.badgeIndex] = tip.text ? StrDup(tip.text) : nullptr;
            list->Rebuild();
            return 1;
        }
        // Compact mode changes only distances, so the children stay and a new layout is enough.
        case GM_CTL_BADGE_MSG_SET_COMPACT:
            CtlInstanceGet<BadgeList>(hdr)->m_compact = (u32)(unsigned_ptr)msg;
            FrameInvalidateLayout(hdr->frameId);
            return 1;
        case FRAME_MSG_MEASURE: {
            // The default handling runs first so that the row's own size is the one left in
            // measure.out.
            const int result = FrameDefProc(hdr, msg, out);
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                CtlInstanceGet<BadgeList>(hdr)->Measure(measure);
            return result;
        }
        case FRAME_MSG_PLACE:
            CtlInstanceGet<BadgeList>(hdr)->Place(*(const FrameMsgPlace*)msg);
            break;
        default:
            break;
    }
    return CtlInstanceProc<BadgeList>(hdr, msg, out);
}
