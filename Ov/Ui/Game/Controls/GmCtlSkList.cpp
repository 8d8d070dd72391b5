// The skill list: a scrolling column of collapsible skill groups under menus
// that choose the grouping and the view, with the selected skill's card and a
// line of text. The grouping and view follow the player's preferences, so
// every open skill list changes together.
#include <algorithm>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "GmCtlSkLocal.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

using namespace gmctlsk;

constexpr u32 VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr u32 GROUPS_STYLES = 0;
constexpr u32 MENU_STYLES = 0x100;
constexpr u32 TEXT_STYLES = CTLTEXT_STYLE_SINGLELINE | 0x100;
constexpr u32 TEXT_TEXT_STYLE = 8;
constexpr u32 SCROLL_STEP = 64;
constexpr u32 MENU_PLACE = FRAME_PLACE_CONSUME_X | FRAME_PLACE_RIGHT | FRAME_PLACE_TOP;
constexpr u32 TEXT_PLACE = FRAME_PLACE_LEFT | FRAME_PLACE_TOP;
constexpr u32 CARD_PLACE = FRAME_PLACE_CONSUME_Y | FRAME_PLACE_FILL_X | FRAME_PLACE_BOTTOM;
constexpr u32 GROUPS_PLACE = FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y;
// The card's fixed height, the gap above it and the least height that must remain for the groups;
// OnFramePlace hides the card when they do not fit together.
constexpr float CARD_HEIGHT = 145;
constexpr float CARD_GAP = 3;
constexpr float CARD_MIN_ROOM = 60;
constexpr float MENU_GAP = 2;
constexpr float TEXT_DROP = 4;
constexpr u32 COLLECT_START = 100;
constexpr u32 SORT_BY_PROFESSION = 4;
// The sealed-deck menu's record comes from these preferences.
constexpr PrefId PREF_SEALED_SEED = 33;
constexpr PrefId PREF_SEALED_COUNT = 34;
constexpr PrefId PREF_SEALED_CLASS_FIRST = 73;

// Creation registers and destruction unregisters by walking this one list, so a message added here
// is covered by both.
constexpr u32 UI_MESSAGES[] = {CHAR_UI_PROFESSION, PREF_UI_MSG_VALUE, UI_MSG_SKILL_LIST_EXPANDED};

// The groups are children of the scroll view's page and not of the list, so each lookup or walk
// over them starts here.
FrameId GroupsOf(FrameId list) {
    FrameId page = 0;
    FrameSendMessage(FrameGetChild(list, GM_SK_LIST_CHILD_GROUPS), CTL_VIEW_MSG_GET_PAGE, nullptr, &page);
    return page;
}

// The value travels in the message pointer itself. The answer starts zeroed, so a frame that
// writes nothing back yields 0 or an empty entry.
template <class T>
T Ask(FrameId frameId, u32 msgId, u32 value = 0) {
    T answer = {};
    FrameSendMessage(frameId, msgId, (const void*)(unsigned_ptr)value, &answer);
    return answer;
}

// Groups go by their sort codes, then by their labels.
int GroupOrder(FrameId a, FrameId b) {
    const u32 codeA = Ask<u32>(a, GM_SK_GROUP_MSG_GET_SORT_CODE);
    const u32 codeB = Ask<u32>(b, GM_SK_GROUP_MSG_GET_SORT_CODE);
    if (codeA != codeB)
        return codeA > codeB;
    TGrowArray<wchar> labelA, labelB;
    FrameSendMessage(a, GM_SK_GROUP_MSG_GET_LABEL, nullptr, &labelA);
    FrameSendMessage(b, GM_SK_GROUP_MSG_GET_LABEL, nullptr, &labelB);
    // Stands in for a label that came back with no characters, so the comparison always has a
    // string to read.
    const wchar empty[1] = {0};
    return StrCmp(labelA.Count() ? labelA.Ptr() : empty, labelB.Count() ? labelB.Ptr() : empty) > 0;
}

// The groups hold the entries; the list keeps no copy of its own. Each group is an item of the
// frame list under its group key, so that key finds the group, and the child code of a group gives
// the key back. The members here only say how to group, view and expand.
class SkList : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const CtlViewContent content = {GROUPS_STYLES, CtlFrameListSelProc, nullptr};
        const FrameId view =
            FrameCreate(m_frameId, VIEW_STYLES, GM_SK_LIST_CHILD_GROUPS, UiCtlScrollViewProc, (void*)&content, nullptr);
        CtlViewSetLineStep(view, SCROLL_STEP);
        // Set before the first group can be added, so that no group is ever placed without the
        // order.
        CtlFrameListSetSortHandler(GroupsOf(m_frameId), GroupOrder);
        if (ConstSealedDeckIsMap(MissionCliGetMapId())) {
            const FrameId sealed =
                FrameCreate(m_frameId, MENU_STYLES, GM_SK_LIST_CHILD_MENU_SEALED, GmCtlSkListMenuProc, nullptr, nullptr);
            SendValue(sealed, GM_SK_MENU_MSG_SEALED, 0);
        }
        FrameCreate(m_frameId, MENU_STYLES, GM_SK_LIST_CHILD_MENU_SORT, GmCtlSkListMenuProc, nullptr, nullptr);
        FrameCreate(m_frameId, MENU_STYLES, GM_SK_LIST_CHILD_MENU_VIEW, GmCtlSkListMenuProc, nullptr, nullptr);
        if (HasCard())
            FrameCreate(m_frameId, 0, GM_SK_LIST_CHILD_CARD, GmCtlSkCardProc, nullptr, nullptr);
        const FrameId text = FrameCreate(m_frameId, TEXT_STYLES, GM_SK_LIST_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        FrameSetTextStyle(text, TEXT_TEXT_STYLE);
        // These two send messages to the menus and walk the groups, so they must run after those
        // frames have been created.
        SetSortMethod(PrefValue(PREF_VALUE_SKILL_LIST_SORT, SKILL_LIST_SORT_METHODS));
        SetViewMode(PrefValue(PREF_VALUE_SKILL_LIST_VIEW, SKILL_LIST_VIEW_MODES));
        for (u32 msgId : UI_MESSAGES)
            FrameRegisterMessage(m_frameId, msgId);
    }
    void OnFrameDestroy() override {
        for (u32 msgId : UI_MESSAGES)
            FrameUnregisterMessage(m_frameId, msgId);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        switch (msg->controlId) {
            case GM_SK_LIST_CHILD_GROUPS:
                // A group's notification arrives wrapped by the frame list, in a record that adds
                // the group's item code.
                if (msg->code == CTL_FRAMELIST_NOTIFY_ITEM && msg->notifyData)
                    OnGroupNotify(*(const CtlFrameListItemNotify*)msg->notifyData);
                break;
            case GM_SK_LIST_CHILD_MENU_SORT:
                // The choice only goes into the preference. The list regroups when
                // PREF_UI_MSG_VALUE arrives and OnPrefValue reads it, so the choosing list takes
                // the same path as the others.
                if (msg->code == GM_SK_MENU_NOTIFY_SORT)
                    PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, msg->notifyParam);
                break;
            case GM_SK_LIST_CHILD_MENU_VIEW:
                if (msg->code == GM_SK_MENU_NOTIFY_VIEW)
                    PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW, msg->notifyParam);
                break;
            case GM_SK_LIST_CHILD_MENU_SEALED:
                // This menu reports under the same code as the view menu, so only the control id
                // tells the two apart.
                if (msg->code == GM_SK_MENU_NOTIFY_VIEW)
                    BroadcastSealedChoice(msg->notifyParam);
                break;
            case GM_SK_LIST_CHILD_CARD:
                // Passed on unchanged, so a drag from the card asks the list's parent for
                // permission and size.
                if (msg->code == GM_SK_CARD_NOTIFY_DRAG_SIZE || msg->code == GM_SK_CARD_NOTIFY_MAY_DRAG)
                    FrameNotifyParent(m_frameId, msg->code, msg->notifyParam, msg->notifyData);
                break;
            default:
                break;
        }
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        if (msg->clientWidth <= 0 || msg->clientHeight <= 0)
            return;
        // The rectangle runs left, bottom, right, top, with y growing upwards: the room left over
        // is later taken as top minus bottom.
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        FrameRect row = margins;
        float menuHeight = 0;
        // Each menu takes its width from the right end of the row, so the view menu is rightmost,
        // then the sort menu, then the sealed-deck menu where it exists. The tallest one sets the
        // height of the row.
        for (u32 code : {(u32)GM_SK_LIST_CHILD_MENU_VIEW, (u32)GM_SK_LIST_CHILD_MENU_SORT,
                         (u32)GM_SK_LIST_CHILD_MENU_SEALED}) {
            if (const FrameId menu = FrameGetChild(m_frameId, code)) {
                FrameMarginsParams params = {};
                FramePlaceInMargins(menu, MENU_PLACE, &row, &params);
                menuHeight = std::max(menuHeight, params.height);
            }
        }
        // Shrinks only the row, so the text drops a little while the area for the groups is not
        // affected.
        FrameMarginsShrink(TEXT_DROP, FRAME_PLACE_TOP, &row);
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_TEXT), TEXT_PLACE, &row, nullptr);
        FrameMarginsShrink(menuHeight + MENU_GAP, FRAME_PLACE_TOP, &margins);
        if (const FrameId card = HasCard() ? FrameGetChild(m_frameId, GM_SK_LIST_CHILD_CARD) : 0) {
            // Kept so the attempt to place the card can be undone. With a height of 300 and menus
            // of 20, 278 remain; the card and its gap take 148 and leave 130, so it stays. With a
            // height of 220 only 50 would be left, so the card is hidden and the groups get all
            // 198.
            const FrameRect before = margins;
            // An earlier placement may have hidden the card, so it is shown again before each
            // attempt.
            FrameShow(card, true);
            FrameMarginsParams params = {FrameMarginsParams::INPUT_HEIGHT_EXACT, 0, CARD_HEIGHT};
            FramePlaceInMargins(card, CARD_PLACE, &margins, &params);
            FrameMarginsShrink(CARD_GAP, FRAME_PLACE_BOTTOM, &margins);
            if (margins.top - margins.bottom < CARD_MIN_ROOM) {
                margins = before;
                FrameShow(card, false);
            }
        }
        FramePlaceInMargins(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_GROUPS), GROUPS_PLACE, &margins, nullptr);
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // Asks for all the room on offer, since the contents scroll and have no size of their own
        // to report.
        if (msg->out)
            *msg->out = {msg->maxWidth, msg->maxHeight};
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
        *result = 1;
        // Meaningful only for messages that carry a plain value; the cases that expect a record
        // cast the message themselves.
        const u32 value = CtlMsgValue(msg);
        switch (hdr->msgId) {
            case GM_SK_LIST_MSG_CLEAR:
                SendValue(GroupsOf(m_frameId), CTL_FRAMELIST_MSG_REMOVE_ALL, 0);
                return true;
            case GM_SK_LIST_MSG_ADD:
                if (msg)
                    Add(*(const GmSkListEntry*)msg);
                return true;
            case GM_SK_LIST_MSG_REMOVE:
                Remove(value);
                return true;
            case GM_SK_LIST_MSG_IS_EMPTY:
                ASSERTMSG(out, "isEmpty");
                *(u32*)out = CtlFrameListIsEmpty(GroupsOf(m_frameId)) ? 1 : 0;
                return true;
            case GM_SK_LIST_MSG_GET_SELECTION:
                ASSERTMSG(out, "selection");
                *(GmSkListEntry*)out = Selection();
                return true;
            case GM_SK_LIST_MSG_COPIES:
                ASSERTMSG(out, "copyCount");
                *(u32*)out = Copies(value);
                return true;
            case GM_SK_LIST_MSG_SELECT:
                Select(value);
                return true;
            case GM_SK_LIST_MSG_SET_USER:
                SetUser(value);
                return true;
            case GM_SK_LIST_MSG_SET_OPTION:
                m_option = value;
                return true;
            case GM_SK_LIST_MSG_SET_PREF_TYPE:
                ASSERTMSG(value < GM_CTL_SKILL_LIST_PREF_TYPES, "prefType < GM_CTL_SKILL_LIST_PREF_TYPES");
                m_prefType = value;
                // The remembered expansion depends on the preference type, so the groups must be
                // set again from the new one.
                ApplyExpansion();
                return true;
            case GM_SK_LIST_MSG_SET_TEXT:
                CtlTextSetCoded(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_TEXT), (CodedString)msg);
                return true;
            case PREF_UI_MSG_VALUE:
                OnPrefValue((const PrefUiMsg*)msg);
                return true;
            case CHAR_UI_PROFESSION:
                if (const auto* change = (const CharUiProfessionMsg*)msg;
                    change && change->agent == m_user && m_sortMethod == SORT_BY_PROFESSION)
                    Regroup();
                return true;
            case UI_MSG_SKILL_LIST_EXPANDED:
                OnExpanded((const SkillListExpandedMsg*)msg);
                return true;
            default:
                break;
        }
        return false;
    }

private:
    bool HasCard() const { return !FrameTestStyles(m_frameId, GM_SK_LIST_STYLE_NO_CARD); }
    FrameId Card() const { return HasCard() ? FrameGetChild(m_frameId, GM_SK_LIST_CHILD_CARD) : 0; }
    // A preference read back from the settings file may hold anything.
    static u32 PrefValue(PrefId pref, u32 count) {
        // An out-of-range value is logged and replaced with 0, which keeps the asserts in
        // SetSortMethod and SetViewMode from firing on a bad setting.
        const u32 value = PrefGetValue(pref);
        if (value < count)
            return value;
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: preference %u holds %u", pref, value);
        return 0;
    }
    template <class F>
    void ForEachGroup(F f) const {
        const FrameId groups = GroupsOf(m_frameId);
        for (FrameId group = FrameEnumChild(groups, FRAME_ENUM_FIRST_CHILD, 0); group;) {
            // The next group is fetched first, so the walk does not depend on the current one
            // surviving the call.
            const FrameId next = FrameEnumChild(groups, FRAME_ENUM_NEXT_CHILD, group);
            f(group);
            group = next;
        }
    }
    // Add relies on this before it dereferences the skill's data. Id 0, an id past the limit and
    // an id with no data are logged and refused.
    bool Known(const GmSkListEntry& entry) const {
        if (entry.skillId && entry.skillId < GM_SK_LIST_SKILL_IDS && ConstSkillGet(entry.skillId))
            return true;
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: no skill %u to list", entry.skillId);
        return false;
    }
    // The skill must exist, because its data is dereferenced without a test; GroupOfSkill checks
    // that before calling.
    u32 KeyOf(u32 skillId) const {
        const SkillData* skill = ConstSkillGet(skillId);
        return GmCtlSkListGroupOf(m_sortMethod, *skill, m_user).key;
    }
    // Returns 0, without logging, for a missing sort method, a bad id or a skill whose group is
    // not there. A group found here may still lack the skill itself, since it is looked up by key
    // alone.
    FrameId GroupOfSkill(u32 skillId) const {
        if (m_sortMethod >= SKILL_LIST_SORT_METHODS || !skillId || skillId >= GM_SK_LIST_SKILL_IDS ||
            !ConstSkillGet(skillId))
            return 0;
        return CtlFrameListGetItemFrameId(GroupsOf(m_frameId), KeyOf(skillId));
    }
    void Add(const GmSkListEntry& entry) {
        ASSERTMSG(m_sortMethod < SKILL_LIST_SORT_METHODS, "m_groupingStrategy");
        if (!Known(entry))
            return;
        const FrameId groups = GroupsOf(m_frameId);
        const GmSkListGroupInfo info = GmCtlSkListGroupOf(m_sortMethod, *ConstSkillGet(entry.skillId), m_user);
        FrameId group = CtlFrameListGetItemFrameId(groups, info.key);
        if (!group) {
            // Has to be read before the new group goes in, as the list is not empty after that.
            const bool wasEmpty = CtlFrameListIsEmpty(groups);
            // The remembered state is looked up by user, preference type, sort method and key, so
            // a group rebuilt by Regroup opens or closes as it did before.
            const u32 expanded = SkillListContextIsExpanded(m_user, m_prefType, m_sortMethod, info.key) ? 1 : 0;
            const GmSkListGroupCreate create = {info.sortCode, info.label, GmCtlSkListEntryOrder};
            const u32 style = HasCard() ? 0u : (u32)GM_SK_LIST_STYLE_NO_CARD;
            // The key becomes the item code, which later lookups and FrameGetChildCode rely on.
            group = CtlFrameListAddItem(groups, style, info.key, GmCtlSkListGroupProc, (void*)&create);
            // A new group knows nothing of the list's state, so the user, view and expansion are
            // sent before its first entry.
            SendValue(group, GM_SK_GROUP_MSG_SET_USER, m_user);
            SendValue(group, GM_SK_GROUP_MSG_SET_VIEW, m_viewMode);
            SendValue(group, GM_SK_GROUP_MSG_SET_EXPANDED, expanded);
            FrameSendMessage(group, GM_SK_GROUP_MSG_ADD, &entry, nullptr);
            // Selects the first group so that Selection has a group to ask; which entry is
            // selected is still up to that group.
            if (wasEmpty)
                CtlFrameListSelectItem(groups, info.key);
            return;
        }
        // An existing group already follows the list's state. A skill added twice goes to the same
        // group, because its key is the same.
        FrameSendMessage(group, GM_SK_GROUP_MSG_ADD, &entry, nullptr);
    }
    void Remove(u32 skillId) {
        const FrameId group = GroupOfSkill(skillId);
        // Finding the group is not enough, since it may hold only other skills; the copy count
        // tells whether this one is in it.
        if (!group || !Ask<u32>(group, GM_SK_GROUP_MSG_COPIES, skillId)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCtlSkList: skill %u is not listed", skillId);
            return;
        }
        SendValue(group, GM_SK_GROUP_MSG_REMOVE, skillId);
        // A group that has lost its last entry is removed, so no empty headings stay in the
        // column.
        if (Ask<u32>(group, GM_SK_GROUP_MSG_IS_EMPTY))
            SendValue(GroupsOf(m_frameId), CTL_FRAMELIST_MSG_REMOVE_ITEM, FrameGetChildCode(group));
    }
    u32 Copies(u32 skillId) const {
        const FrameId group = GroupOfSkill(skillId);
        return group ? Ask<u32>(group, GM_SK_GROUP_MSG_COPIES, skillId) : 0;
    }
    // Asks in two steps, first the frame list for the selected group and then that group for its
    // entry. Skill 0 in the answer means nothing is selected.
    GmSkListEntry Selection() const {
        const FrameId groups = GroupsOf(m_frameId);
        u32 code = 0;
        if (!CtlFrameListGetSelection(groups, &code))
            return {0, 0};
        const FrameId group = CtlFrameListGetItemFrameId(groups, code);
        return group ? Ask<GmSkListEntry>(group, GM_SK_GROUP_MSG_GET_SELECTION) : GmSkListEntry{0, 0};
    }
    void Select(u32 skillId) {
        if (const FrameId group = GroupOfSkill(skillId))
            SendValue(group, GM_SK_GROUP_MSG_SELECT, skillId);
        // Shows what is selected after the attempt, so for a skill that is not listed the card
        // stays with the current selection.
        ShowOnCard(Selection());
    }
    void ShowOnCard(const GmSkListEntry& entry) {
        if (const FrameId card = Card()) {
            SendValue(card, GM_SK_CARD_MSG_SET_SKILL, entry.skillId);
            // Only the entry flags meant for the card pass the mask.
            SendValue(card, GM_SK_CARD_MSG_SET_FLAGS, entry.flags & GM_SK_ENTRY_FLAG_CARD);
        }
    }
    // Rebuilds all groups for the current sort method and user, so those members must be updated
    // first. The entries live only in the groups, so they and the selection are copied out before
    // the groups are removed.
    void Regroup() {
        const GmSkListEntry selected = Selection();
        TGrowArray<GmSkListEntry> all(COLLECT_START);
        ForEachGroup([&](FrameId group) { FrameSendMessage(group, GM_SK_GROUP_MSG_COLLECT, &all, nullptr); });
        // While this is set, groups that report a cleared selection are ignored. Otherwise the
        // card would go blank and the parent would hear of an empty selection during the rebuild.
        m_regrouping = true;
        SendValue(GroupsOf(m_frameId), CTL_FRAMELIST_MSG_REMOVE_ALL, 0);
        for (u32 i = 0; i < all.Count(); ++i)
            Add(all[i]);
        m_regrouping = false;
        // The selected skill may now sit in a group with another key, so it is selected by its id
        // again.
        if (selected.skillId)
            Select(selected.skillId);
    }
    void SetSortMethod(u32 method) {
        ASSERTMSG(method < SKILL_LIST_SORT_METHODS, "sortMethod < SKILL_LIST_SORT_METHODS");
        if (method == m_sortMethod)
            return;
        // Stored before Regroup, because Add works out the new keys from it. Collecting the old
        // entries walks the groups and needs no keys.
        m_sortMethod = method;
        SendValue(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_MENU_SORT), GM_SK_MENU_MSG_SORT, method);
        // Each method groups by its own routine.
        Regroup();
    }
    void SetViewMode(u32 mode) {
        ASSERTMSG(mode < SKILL_LIST_VIEW_MODES, "viewMode < SKILL_LIST_VIEW_MODES");
        if (mode == m_viewMode)
            return;
        m_viewMode = mode;
        SendValue(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_MENU_VIEW), GM_SK_MENU_MSG_VIEW, mode);
        // The view does not affect the group keys, so the groups are told of it and kept.
        ForEachGroup([&](FrameId group) { SendValue(group, GM_SK_GROUP_MSG_SET_VIEW, mode); });
        // The groups can change height with the view, so the scroll view must be laid out again.
        FrameInvalidateLayout(FrameGetChild(m_frameId, GM_SK_LIST_CHILD_GROUPS));
    }
    void SetUser(u32 user) {
        if (user == m_user)
            return;
        m_user = user;
        SendValue(Card(), GM_SK_CARD_MSG_SET_USER, user);
        ForEachGroup([&](FrameId group) { SendValue(group, GM_SK_GROUP_MSG_SET_USER, user); });
        // Only this method is treated as depending on the user; under the others the groups keep
        // their keys and stay.
        if (m_sortMethod == SORT_BY_PROFESSION)
            Regroup();
        // Expansion is remembered for each user, so the groups are set again, after any rebuild so
        // that the final groups are reached.
        ApplyExpansion();
    }
    void ApplyExpansion() {
        if (m_sortMethod >= SKILL_LIST_SORT_METHODS)
            return;
        ForEachGroup([&](FrameId group) {
            const u32 key = FrameGetChildCode(group);
            SendValue(group, GM_SK_GROUP_MSG_SET_EXPANDED,
                      SkillListContextIsExpanded(m_user, m_prefType, m_sortMethod, key) ? 1 : 0);
        });
    }
    void OnPrefValue(const PrefUiMsg* change) {
        if (!change)
            return;
        // A value out of range is ignored and the list keeps its current state, unlike at
        // creation, where 0 takes its place.
        if (change->pref == PREF_VALUE_SKILL_LIST_SORT && change->value < SKILL_LIST_SORT_METHODS)
            SetSortMethod(change->value);
        else if (change->pref == PREF_VALUE_SKILL_LIST_VIEW && change->value < SKILL_LIST_VIEW_MODES)
            SetViewMode(change->value);
    }
    void OnExpanded(const SkillListExpandedMsg* notice) {
        // The notice is meant for lists with the same user, preference type and sort method. A
        // group key has meaning only within one sort method, so all three must match before it is
        // looked up.
        if (!notice || notice->agent != m_user || notice->prefType != m_prefType ||
            notice->sortMethod != m_sortMethod)
            return;
        if (const FrameId group = CtlFrameListGetItemFrameId(GroupsOf(m_frameId), notice->groupKey))
            SendValue(group, GM_SK_GROUP_MSG_SET_EXPANDED, notice->expanded ? 1 : 0);
    }
    void OnGroupNotify(const CtlFrameListItemNotify& notify) {
        switch (notify.code) {
            case GM_SK_GROUP_NOTIFY_CLEARED:
                // A clear caused by a rebuild or by the selection moving to another group is not
                // an empty selection. Only a clear outside both blanks the card and tells the
                // parent.
                if (m_regrouping || m_switching)
                    break;
                ShowOnCard({0, 0});
                {
                    GmSkListEntry none = {0, 0};
                    // The record is a local, so a receiver must copy it if it wants it after the
                    // call.
                    FrameNotifyParent(m_frameId, GM_SK_LIST_NOTIFY_SELECTED, 0, &none);
                }
                break;
            case GM_SK_GROUP_NOTIFY_DRAG_SIZE:
                FrameNotifyParent(m_frameId, GM_SK_LIST_NOTIFY_DRAG_SIZE, notify.param, notify.data);
                break;
            case GM_SK_GROUP_NOTIFY_MAY_DRAG:
                FrameNotifyParent(m_frameId, GM_SK_LIST_NOTIFY_MAY_DRAG, notify.param, notify.data);
                break;
            case GM_SK_GROUP_NOTIFY_TOGGLE:
                // Changes only the remembered state. The group itself opens or closes in
                // OnExpanded, when UI_MSG_SKILL_LIST_EXPANDED arrives.
                SkillListContextToggle(m_user, m_prefType, m_sortMethod, notify.itemCode);
                break;
            case GM_SK_GROUP_NOTIFY_RESORT:
                CtlFrameListSortItem(GroupsOf(m_frameId), notify.itemCode);
                break;
            case GM_SK_GROUP_NOTIFY_SELECTED:
                if (notify.data)
                    OnEntrySelected(notify.itemCode, *(const GmSkListEntry*)notify.data);
                break;
            default:
                break;
        }
    }
    // One entry is selected in the whole list: the others' groups let theirs go.
    void OnEntrySelected(u32 groupKey, GmSkListEntry entry) {
        const FrameId groups = GroupsOf(m_frameId);
        // Without this, each group that lets go would blank the card and report an empty selection
        // to the parent ahead of the real one.
        m_switching = true;
        ForEachGroup([&](FrameId group) {
            if (FrameGetChildCode(group) != groupKey)
                SendValue(group, GM_SK_GROUP_MSG_CLEAR_SELECTION, 0);
        });
        CtlFrameListSelectItem(groups, groupKey);
        m_switching = false;
        ShowOnCard(entry);
        // Sent last, so the groups and the card already agree if the parent asks for the selection
        // in reply.
        FrameNotifyParent(m_frameId, GM_SK_LIST_NOTIFY_SELECTED, 0, &entry);
    }
    void BroadcastSealedChoice(u32 choice) {
        GmSkListSealedChoice record = {PrefGetValue(PREF_SEALED_SEED), PrefGetValue(PREF_SEALED_COUNT), {}, choice};
        for (u32 i = 0; i < 5; ++i)
            record.classes[i] = PrefGetFlag(PREF_SEALED_CLASS_FIRST + i);
        FrameBroadcastMessage(UI_MSG_SEALED_DECK_CHOICE, &record, nullptr);
    }

    u32 m_user = 0;
    u32 m_option = (u32)-1;
    u32 m_prefType = GM_CTL_SKILL_LIST_PREF_NONE;
    u32 m_sortMethod = SKILL_LIST_SORT_NONE;
    u32 m_viewMode = SKILL_LIST_VIEW_NONE;
    // Raised only within Regroup and OnEntrySelected, to mark clears that the list causes itself.
    // Each must be lowered again before its method ends, or real clears would go unreported.
    bool m_regrouping = false;
    bool m_switching = false;
};

}  // namespace

int GmCtlSkListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<SkList>(hdr, msg, out);
}
