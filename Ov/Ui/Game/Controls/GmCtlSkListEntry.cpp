// One skill of a skill-list group: a large or small icon, or a row with the
// icon, the name, the cost and timing stats or a tag. It keeps its decoded
// name for sorting and drags the skill off.
#include <algorithm>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "GmCtlSkLocal.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

using namespace gmctlsk;

constexpr TextId TEXT_NAME_WITH_TAG = 31485;
constexpr u32 ENTRY_NAME_STYLES = CTLTEXT_STYLE_SINGLELINE | 0x100;
constexpr u32 ENTRY_TAG_STYLES = CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_RIGHT | 0x100;
// Row names: purple for skills of this table flag, gold for elite skills.
constexpr u32 SKILL_FLAG_PURPLE = 0x2000000;
// In row view this colour is tested before gold, so a skill with both flags gets a purple name.
constexpr u32 NAME_PURPLE = 0xFFB932E6;
constexpr u32 NAME_GOLD = 0xFFE6B932;
constexpr u32 STAT_STYLES = 0x100;
constexpr i32 HIGHLIGHT_LAYER = -1;
// Used in two ways by PlaceRow: as the least width of a stat that exists, and as the gap left for
// one that doesn't. Changing it moves both together, which keeps the columns aligned.
constexpr float STAT_MIN_WIDTH = 35;
constexpr FramePoint SIZE_LARGE = {84, 84};
constexpr FramePoint SIZE_SMALL = {44, 44};
constexpr float ROW_HEIGHT = 26;
constexpr u32 FILL = FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y;
constexpr u32 IMAGE_ROW_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_LEFT | FRAME_PLACE_CENTER;
constexpr u32 STAT_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER;
constexpr u32 TAG_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_RIGHT | FRAME_PLACE_TOP;
constexpr u32 NAME_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_LEFT | FRAME_PLACE_TOP;

// The stat icons of a row, right to left after the first three.
constexpr u32 STAT_CHILDREN[GM_SK_CARD_STATS] = {GM_SK_ENTRY_CHILD_STAT_COST, GM_SK_ENTRY_CHILD_STAT_ACTIVATION,
                                                 GM_SK_ENTRY_CHILD_STAT_RECHARGE, GM_SK_ENTRY_CHILD_STAT_UPKEEP};

// True for the two modes whose only child is the image. Rows and the empty view both give false,
// so callers test for rows separately.
bool IconView(u32 viewMode) {
    return viewMode == SKILL_LIST_VIEW_LARGE || viewMode == SKILL_LIST_VIEW_SMALL;
}

// An entry starts without children and in the empty view. The set-view message builds the
// children, while the name decode started at creation runs on its own, so every child lookup has
// to allow for a view that lacks that child.
class SkEntry : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        const auto* entry = (const GmSkListEntry*)msg->createParam;
        // Both the parameter and a nonzero skill id are required; every later step looks the skill
        // up by this id.
        ASSERTMSG(entry, "msg.createParam");
        ASSERTMSG(entry->skillId, "m_skillId");
        m_skillId = entry->skillId;
        m_flags = entry->flags;
        // The decoded name comes back through OnFrameDecodedText. The 0 passed here marks the
        // decode made at creation, and a skill without a table record simply keeps an empty name.
        if (const SkillData* skill = ConstSkillGet(m_skillId))
            FrameDecodeText(m_frameId, TextFromId(skill->nameText), 0);
        SetTip();
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
    }
    // Undoes what creation started: the language registration and any name decode that is still
    // running.
    void OnFrameDestroy() override {
        FrameUnregisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        FrameCancelTextDecodes(m_frameId);
    }
    void OnFrameMouseDown(const FrameMouseEvent* msg) override {
        if (msg->button == PRIMARY_BUTTON)
            BeginDrag(msg->button);
    }
    // A null event means that the pointer has left, so the same path switches the hover look both
    // on and off.
    void OnFrameMouseHover(const FrameMouseEvent* msg) override {
        const u32 on = msg != nullptr;
        if (m_viewMode == SKILL_LIST_VIEW_ROWS)
            SendValue(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED, on);
        else if (IconView(m_viewMode))
            SendValue(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_IMAGE), GM_CTL_SKILL_IMAGE_MSG_HOVER, on);
    }
    // A row's tip side depends on where the row sits, so it is chosen again whenever the rectangle
    // changes.
    void OnFrameRectChanged(const FrameMsgRectChanged*) override { PlaceTip(); }
    // Stores the name with its terminator, so a two-letter name gives a count of three, and null
    // text leaves just the terminator. The row text is rewritten because the name child may have
    // been built before the name arrived.
    void OnFrameDecodedText(const FrameMsgDecodedText* msg) override {
        m_name.SetCount(0);
        for (const wchar* c = msg->text; c && *c; ++c)
            m_name.Add(*c);
        m_name.Add(0);
        WriteRowText();
        // Tells the frame list's owner that the sort key is now known. A decode that carries a
        // nonzero language flag updates the name without this notice.
        if (msg->param == 0)
            FrameNotifyParent(m_frameId, GM_SK_ENTRY_NOTIFY_NAMED, 0, nullptr);
    }
    // Starts a new decode; the old name stays in use until the new text arrives.
    void OnFrameLanguage(const FrameMsgLanguage* msg) override {
        if (const SkillData* skill = ConstSkillGet(m_skillId))
            FrameDecodeText(m_frameId, TextFromId(skill->nameText), msg->flag);
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        if (IconView(m_viewMode)) {
            FrameMarginsShrink(2, EDGE_FLAGS, &margins);
            FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_IMAGE), FILL, &margins, nullptr);
        } else if (m_viewMode == SKILL_LIST_VIEW_ROWS) {
            PlaceRow(margins, msg->clientHeight);
        }
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (msg->out)
            *msg->out = GmCtlSkListEntrySize(m_viewMode, msg->maxWidth);
    }
    // Returns true for the messages handled here. The result is set to 1 up front, so handled
    // cases need not set it.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
                ShowSelected(0);
                return true;
            case CTL_FRAMELIST_ITEM_MSG_SELECTED:
                // In a fixed list the selection is not drawn at all. Deselection needs no such
                // test, since it only turns the look off.
                if (!InFixedList())
                    ShowSelected(1);
                return true;
            case GM_SK_ENTRY_MSG_GET_NAME: {
                ASSERTMSG(out, "name");
                auto* name = (TGrowArray<wchar>*)out;
                // The caller's array is replaced, not extended. Before the first decode it comes
                // back with a count of zero, without even a terminator, so readers must check the
                // count before using the pointer.
                name->SetCount(0);
                for (u32 i = 0; i < m_name.Count(); ++i)
                    name->Add(m_name[i]);
                return true;
            }
            case GM_SK_ENTRY_MSG_GET_ENTRY:
                ASSERTMSG(out, "entry");
                *(GmSkListEntry*)out = {m_skillId, m_flags};
                return true;
            case GM_SK_ENTRY_MSG_SET_USER:
                m_user = value;
                // The tip record carries the user, so a new user means a new record.
                SetTip();
                return true;
            case GM_SK_ENTRY_MSG_SET_VIEW:
                SetView(value);
                return true;
            default:
                break;
        }
        return false;
    }

private:
    // The skill list's style reaches the entries through their group.
    bool InFixedList() const {
        // Climbs two levels, from the entry to the frame list and from there to the group, and
        // stops with false if either parent is missing.
        const FrameId list = FrameGetParent(m_frameId);
        const FrameId group = list ? FrameGetParent(list) : 0;
        return group && FrameTestStyles(group, GM_SK_LIST_STYLE_NO_CARD);
    }
    // Gives 0 when there is no tag, so callers also use it as a test. Tag A wins if both flags are
    // set.
    u32 TagText() const {
        if (m_flags & GM_SK_ENTRY_FLAG_TAG_A)
            return TEXT_TAG_A;
        return (m_flags & GM_SK_ENTRY_FLAG_TAG_B) ? TEXT_TAG_B : 0;
    }
    void ShowSelected(u32 on) {
        if (m_viewMode == SKILL_LIST_VIEW_ROWS)
            SendValue(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, on);
        else if (IconView(m_viewMode))
            SendValue(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_IMAGE), GM_CTL_SKILL_IMAGE_MSG_SELECTED, on);
    }
    void SetTip() {
        // Without a user the tip asks for the range form of the skill's power, with one for the
        // user's own.
        const u32 power = m_user ? GM_TIP_SKILL_POWER_OWN : GM_TIP_SKILL_POWER_RANGE;
        const GmTipSkillRecord record = {m_skillId, 0, power, m_user, 0};
        FrameSetTip(m_frameId, 0, GmTipSkillProc, (void*)&record, sizeof(record));
    }
    // Icon views use one fixed placement. A row picks its placement by the half of the root frame
    // that holds its centre: with a root 1280 wide, a centre at x 500 is below 640 and takes the
    // first pair.
    void PlaceTip() {
        if (m_viewMode != SKILL_LIST_VIEW_ROWS) {
            FrameSetTipPlacement(m_frameId, 12, 3, {0, 0});
            return;
        }
        FramePoint size = {};
        FrameGetPlacement(m_frameId, nullptr, &size, nullptr, nullptr);
        // The centre is mapped to frame 0 because it is compared with the size of that same frame
        // below.
        const FramePoint centre = FrameMapPoint(m_frameId, {size.x / 2, size.y / 2}, 0);
        FramePoint root = {};
        FrameGetPlacement(0, nullptr, &root, nullptr, nullptr);
        if (centre.x < root.x / 2)
            FrameSetTipPlacement(m_frameId, 3, 12, {0, 0});
        else
            FrameSetTipPlacement(m_frameId, 5, 10, {0, 0});
    }
    // Serves both the entry's own image and the picture under the pointer during a drag. With a
    // drag size, the parent and code are ignored and half the size is passed as the inner point,
    // so 64 by 64 gives 32, 32.
    FrameId MakeImage(FrameId parent, u32 code, u32 styles, FramePoint* dragSize) {
        const FrameId image = dragSize ? FrameCreateDragFrame(styles, SKILL_IMAGE, nullptr, *dragSize,
                                                              {dragSize->x / 2, dragSize->y / 2})
                                       : FrameCreate(parent, styles, code, SKILL_IMAGE, nullptr, nullptr);
        // The entry's own image gives up the mouse, so that presses and hover reach the entry,
        // which handles them.
        if (!dragSize)
            FrameSetMouseFlags(image, 0, MOUSE_ALL);
        // Both kinds of image get the same three settings, so the dragged picture looks like the
        // entry it came from.
        SendValue(image, GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, GmSkIsSkillAllowed(m_skillId) ? 0 : 1);
        SendValue(image, GM_CTL_SKILL_IMAGE_MSG_DESATURATED, m_flags & GM_SK_ENTRY_FLAG_DESATURATED);
        SendValue(image, GM_CTL_SKILL_IMAGE_MSG_SKILL, m_skillId);
        return image;
    }
    // Rebuilds the entry from nothing for the new mode. The mode is stored first because PlaceTip
    // and later layout read it; a value past the last mode counts as the empty view.
    void SetView(u32 viewMode) {
        if (viewMode > SKILL_LIST_VIEW_NONE)
            viewMode = SKILL_LIST_VIEW_NONE;
        m_viewMode = viewMode;
        // Asks for the first child each time, since the previous one is gone by then. The old
        // children must go before new ones are made under the same codes.
        while (const FrameId child = FrameEnumChild(m_frameId, FRAME_ENUM_FIRST_CHILD, 0))
            FrameDestroy(child);
        if (IconView(viewMode)) {
            MakeImage(m_frameId, GM_SK_ENTRY_CHILD_IMAGE, 0, nullptr);
        } else if (viewMode == SKILL_LIST_VIEW_ROWS) {
            MakeImage(m_frameId, GM_SK_ENTRY_CHILD_IMAGE, 0, nullptr);
            const FrameId highlight =
                FrameCreate(m_frameId, 0, GM_SK_ENTRY_CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
            // The highlight fills the row and so overlaps the icon and the texts, which is why it
            // gets a layer of its own.
            FrameSetLayer(highlight, HIGHLIGHT_LAYER);
            const FrameId name =
                FrameCreate(m_frameId, ENTRY_NAME_STYLES, GM_SK_ENTRY_CHILD_NAME, CtlTextProc, nullptr, nullptr);
            if (const SkillData* skill = ConstSkillGet(m_skillId)) {
                if (skill->flags & SKILL_FLAG_PURPLE)
                    SendValue(name, CTLTEXT_MSG_SET_COLOR, NAME_PURPLE);
                else if (skill->flags & SKILL_FLAG_ELITE)
                    SendValue(name, CTLTEXT_MSG_SET_COLOR, NAME_GOLD);
            }
            // A desaturated entry with a tag shows the tag in place of the stats. A tagged entry
            // that is not desaturated keeps its stats, and WriteRowText puts the tag into the name
            // instead.
            if (TagText() && (m_flags & GM_SK_ENTRY_FLAG_DESATURATED))
                MakeTag();
            else
                MakeStats();
            // The name may have been decoded while no name child existed, so it is written now; if
            // not, the child shows an empty name until the decode ends.
            WriteRowText();
        }
        PlaceTip();
        FrameInvalidateLayout(m_frameId);
    }
    void MakeTag() {
        const FrameId tag =
            FrameCreate(m_frameId, ENTRY_TAG_STYLES, GM_SK_ENTRY_CHILD_TAG, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(tag, TAG_TEXT_STYLE);
        CtlTextSetCoded(tag, TextFromId(TagText()));
    }
    // Makes one child per stat the skill has. Index i links a kind to its child code in
    // STAT_CHILDREN, so the two orders must agree.
    void MakeStats() {
        const SkillData* skill = ConstSkillGet(m_skillId);
        if (!skill)
            return;
        u32 kinds[GM_SK_CARD_STATS];
        GmCtlSkCardStatKinds(*skill, kinds);
        // The extra stat shows only on entries that ask for it.
        if (kinds[3] == GM_SK_STAT_EXTRA && !(m_flags & GM_SK_ENTRY_FLAG_DESATURATED))
            kinds[3] = GM_SK_STAT_NONE;
        for (u32 i = 0; i < GM_SK_CARD_STATS; ++i) {
            // An absent stat gets no child at all; PlaceRow notices that and keeps the column free
            // for the first three.
            if (kinds[i] == GM_SK_STAT_NONE)
                continue;
            const GmCtlSkStatCreate create = {m_skillId, kinds[i]};
            const FrameId stat =
                FrameCreate(m_frameId, STAT_STYLES, STAT_CHILDREN[i], GmCtlSkStatProc, (void*)&create, nullptr);
            FrameSetMouseFlags(stat, 0, MOUSE_ALL);
        }
    }
    // Called when the name arrives and when the row is built, in whichever order these happen, so
    // the later call finds both the name and the child. In the icon and empty views there is no
    // name child and nothing is written.
    void WriteRowText() {
        const FrameId name = FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_NAME);
        if (!name)
            return;
        const wchar empty[1] = {0};
        const wchar* plain = m_name.Count() ? m_name.Ptr() : empty;
        if (TagText() && !(m_flags & GM_SK_ENTRY_FLAG_DESATURATED))
            CtlTextSetCoded(name, TextFormat(TEXT_NAME_WITH_TAG, TEXT_PARAM_STR1, plain, TEXT_PARAM_CODED2,
                                             TextFromId(TagText()), TEXT_PARAM_END));
        else
            CtlTextSetCoded(name, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, plain, TEXT_PARAM_END));
    }
    // Lays the row out by using up one rectangle piece by piece: highlight, icon at the left, tag
    // or stats at the right, and the name in what remains. Reordering the steps changes the
    // layout.
    void PlaceRow(FrameRect margins, float height) {
        FrameMarginsShrink(1, FRAME_PLACE_BOTTOM, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_HIGHLIGHT), FILL, &margins, nullptr);
        FrameMarginsShrink(1, FRAME_PLACE_LEFT, &margins);
        // A row of height 26 gives an icon 23 on each side; the lower bound keeps a very low row
        // from giving a negative size.
        const float side = std::max(0.0f, height - 3);
        FrameMarginsParams square = {FrameMarginsParams::INPUT_WIDTH_EXACT | FrameMarginsParams::INPUT_HEIGHT_EXACT,
                                     side, side};
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_IMAGE), IMAGE_ROW_PLACE, &margins, &square);
        FrameMarginsShrink(2, FRAME_PLACE_RIGHT, &margins);
        if (const FrameId tag = FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_TAG)) {
            // The tag works on a copy, as its top inset of 8 must not reach the shared margins:
            // the name applies its own inset of 8 further down. Just the new right edge is carried
            // back.
            FrameRect tagRect = margins;
            FrameMarginsShrink(8, FRAME_PLACE_TOP, &tagRect);
            FramePlaceInMargins(tag, TAG_PLACE, &tagRect, nullptr);
            margins.right = tagRect.right;
        } else {
            // Stats are placed from the right edge inwards, so recharge comes first and the row
            // reads cost, activation, recharge from left to right.
            for (u32 code : {(u32)GM_SK_ENTRY_CHILD_STAT_RECHARGE, (u32)GM_SK_ENTRY_CHILD_STAT_ACTIVATION,
                             (u32)GM_SK_ENTRY_CHILD_STAT_COST}) {
                if (const FrameId stat = FrameGetChild(m_frameId, code)) {
                    FrameMarginsParams wide = {FrameMarginsParams::INPUT_WIDTH_MIN, STAT_MIN_WIDTH, 0};
                    FramePlaceInMargins(stat, STAT_PLACE, &margins, &wide);
                } else {
                    // A missing stat still takes its 35 units, so the columns line up from row to
                    // row.
                    FrameMarginsShrink(STAT_MIN_WIDTH, FRAME_PLACE_RIGHT, &margins);
                }
            }
            // Upkeep goes left of the three columns and leaves no gap when absent, which gives its
            // room to the name.
            if (const FrameId upkeep = FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_STAT_UPKEEP))
                FramePlaceInMargins(upkeep, STAT_PLACE, &margins, nullptr);
        }
        FrameMarginsShrink(3, FRAME_PLACE_LEFT, &margins);
        FrameMarginsShrink(5, FRAME_PLACE_RIGHT, &margins);
        FrameMarginsShrink(8, FRAME_PLACE_TOP, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_ENTRY_CHILD_NAME), NAME_PLACE, &margins, nullptr);
    }
    // Selects the entry before the drag starts, so the pressed skill is also the selected one.
    void BeginDrag(u32 button) {
        const FrameId self = m_frameId;
        FrameNotifyParent(self, CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
        // The parent may destroy this entry while handling the selection. The id is therefore held
        // in a local and checked before any member is touched again.
        if (!FrameIsValid(self))
            return;
        BeginSkillDrag(self, button, GM_SK_ENTRY_NOTIFY_MAY_DRAG, GM_SK_ENTRY_NOTIFY_DRAG_SIZE, m_skillId, m_user,
                       [&](FramePoint size) { MakeImage(0, 0, 0, &size); });
    }

    u32 m_skillId = 0;
    u32 m_flags = 0;
    // Zero stands for no user.
    u32 m_user = 0;
    // Empty until the first decode, and terminated from then on.
    TGrowArray<wchar> m_name;
    u32 m_viewMode = SKILL_LIST_VIEW_NONE;
};

}  // namespace

// A row takes the width it is offered, while icon cells ignore it. Any other mode takes no room.
FramePoint GmCtlSkListEntrySize(u32 viewMode, float width) {
    switch (viewMode) {
        case SKILL_LIST_VIEW_LARGE:
            return SIZE_LARGE;
        case SKILL_LIST_VIEW_SMALL:
            return SIZE_SMALL;
        case SKILL_LIST_VIEW_ROWS:
            return {width, ROW_HEIGHT};
        default:
            return {0, 0};
    }
}

int GmCtlSkListEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The drag picture is destroyed before the message goes on to the instance.
    if (hdr->msgId == FRAME_MSG_DRAG_END)
        FrameDestroyDragFrame();
    return UiCtlInstanceProc<SkEntry>(hdr, msg, out);
}
