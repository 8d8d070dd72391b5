// The district selection dialog: a region, a language of that region and a
// district number, with the numbers asked of the server when they are old.
#include <algorithm>
#include <set>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Text/Text.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "UiCtlDistrictLocal.h"
#include "UiCtlLocal.h"

using namespace UiCtlDistrictLocal;

namespace {

constexpr u32 ACCEPT_STYLES = 0x44300;
constexpr u32 CANCEL_STYLES = 0x42300;
constexpr float NUMBER_LIST_HEIGHT = 150;
constexpr TextId TEXT_ACCEPT = 35;
constexpr TextId TEXT_TRAVEL = 687;
constexpr TextId TEXT_CANCEL = 24;
constexpr TextId TEXT_ANY = 68155;
constexpr u32 BUTTON_PLACEMENT = FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_X;
constexpr u32 LIST_PLACEMENT = FRAME_PLACE_RIGHT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_X;
constexpr u32 REGION_PLACEMENT = FRAME_PLACE_TOP | FRAME_PLACE_FILL_X;
// Stands for "nothing chosen" in the numbers list. It has the same bits as -1, so GetSelection can
// cast it straight to an instance of -1, which IsComplete rejects. Zero can't serve for this
// because it is the parameter of the "any" entry.
constexpr u32 NO_NUMBER = ~0u;

// The order must match the control codes: ListCode adds these values to
// UI_DISTRICT_DLG_CHILD_NUMBERS, so numbers, languages and regions need consecutive codes in this
// order.
enum : u32 { WIDTH_NUMBERS, WIDTH_LANGUAGES, WIDTH_REGIONS, WIDTHS };

// The three lists depend on one another: the region decides the languages, and region plus
// language give the territory, which decides the numbers. A change therefore refills every list
// below it, in that order. The choice itself is not stored here but read back from the lists when
// needed; the class keeps only the mission, the column widths and whether a reply with counts is
// awaited.
class UiCtlDistrictDlg : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        // The travel style changes only the label; both variants run through the same Accept.
        const TextId accept = FrameTestStyles(m_frameId, UI_DISTRICT_DLG_STYLE_TRAVEL) ? TEXT_TRAVEL : TEXT_ACCEPT;
        MakeButton(ACCEPT_STYLES, UI_DISTRICT_DLG_CHILD_ACCEPT, accept);
        MakeButton(CANCEL_STYLES, UI_DISTRICT_DLG_CHILD_CANCEL, TEXT_CANCEL);
        // The lists start out empty. Preset fills them when UI_DISTRICT_DLG_MSG_SET arrives, and
        // until then no selection is complete.
        for (u32 code : {UI_DISTRICT_DLG_CHILD_NUMBERS, UI_DISTRICT_DLG_CHILD_LANGUAGES, UI_DISTRICT_DLG_CHILD_REGIONS})
            FrameCreate(m_frameId, DROP_LIST_STYLES, code, UiCtlDropListProc, nullptr, nullptr);
        CtlDropListSetListHeight(Child(UI_DISTRICT_DLG_CHILD_NUMBERS), NUMBER_LIST_HEIGHT);
        FrameRegisterMessage(m_frameId, UI_MSG_DISTRICT_COUNTS);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        switch (msg->controlId) {
            case UI_DISTRICT_DLG_CHILD_ACCEPT:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED)
                    Accept();
                break;
            case UI_DISTRICT_DLG_CHILD_CANCEL:
                if (msg->code == CTL_BTN_NOTIFY_ACTIVATED) {
                    // The id is copied first so that nothing is read from this object once the
                    // parent's handler has run.
                    const FrameId self = m_frameId;
                    FrameNotifyParent(self, UI_DISTRICT_DLG_NOTIFY_CANCELLED, 0, nullptr);
                    FrameDestroy(self);
                }
                break;
            case UI_DISTRICT_DLG_CHILD_NUMBERS:
                if (msg->code == CTL_DROPLIST_NOTIFY_OPENED)
                    OnNumbersOpened();
                else if (msg->code == CTL_DROPLIST_NOTIFY_CHANGED)
                    NotifyChanged();
                break;
            case UI_DISTRICT_DLG_CHILD_LANGUAGES:
                if (msg->code == CTL_DROPLIST_NOTIFY_CHANGED) {
                    // Refilled before the parent is told, because another language can mean
                    // another territory with fewer numbers, and the report must carry the number
                    // that is selected afterwards.
                    FillNumbers(NO_NUMBER);
                    NotifyChanged();
                }
                break;
            case UI_DISTRICT_DLG_CHILD_REGIONS:
                if (msg->code == CTL_DROPLIST_NOTIFY_CHANGED) {
                    // The order matters: FillLanguages reads the new region, and FillNumbers needs
                    // both region and language to find the territory.
                    FillLanguages();
                    FillNumbers(NO_NUMBER);
                    ShowLanguages();
                    NotifyChanged();
                }
                break;
            default: break;
        }
    }
    // The lists stand side by side above a row with both buttons. Columns of 60, 90 and 120 with
    // two buttons of 100 give a width of max(270, 200) = 270. The language column counts even
    // while its list is hidden, so switching to the international region does not make the dialog
    // narrower.
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        RaiseWidths();
        float lists = 0, tallest = 0;
        for (u32 i = 0; i < WIDTHS; ++i) {
            lists += m_widths[i];
            tallest = std::max(tallest, FrameMeasureUnbounded(Child(ListCode(i))).y);
        }
        const FramePoint accept = FrameMeasureUnbounded(Child(UI_DISTRICT_DLG_CHILD_ACCEPT));
        const FramePoint cancel = FrameMeasureUnbounded(Child(UI_DISTRICT_DLG_CHILD_CANCEL));
        *msg->out = {std::max(lists, accept.x + cancel.x), tallest + std::max(accept.y, cancel.y)};
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        RaiseWidths();
        FrameRect margins = {0, 0, msg->clientWidth, msg->clientHeight};
        FrameMarginsParams params = {};
        float buttons = 0;
        // The buttons take their row from a copy: the lists above them keep the whole width.
        FrameRect buttonRow = margins;
        // Both buttons are placed from the right and use up width, so cancel gets the outer edge
        // and accept ends up to its left.
        for (u32 code : {UI_DISTRICT_DLG_CHILD_CANCEL, UI_DISTRICT_DLG_CHILD_ACCEPT}) {
            // Reset on each pass because the call writes the placed size into params, and the
            // height is read from it right after.
            params = {};
            FramePlaceInMargins(Child(code), BUTTON_PLACEMENT, &buttonRow, &params);
            buttons = std::max(buttons, params.height);
        }
        FrameMarginsShrink(buttons, FRAME_PLACE_BOTTOM, &margins);
        // The numbers take the right edge, then the languages. A hidden language list is skipped
        // and takes no space, so the region list, placed last, fills whatever is left.
        for (u32 i : {(u32)WIDTH_NUMBERS, (u32)WIDTH_LANGUAGES}) {
            const FrameId list = Child(ListCode(i));
            if (!FrameIsShown(list))
                continue;
            params = {FrameMarginsParams::INPUT_WIDTH_MIN, m_widths[i], 0, 0, 0, 0, 0};
            FramePlaceInMargins(list, LIST_PLACEMENT, &margins, &params);
        }
        params = {};
        FramePlaceInMargins(Child(UI_DISTRICT_DLG_CHILD_REGIONS), REGION_PLACEMENT, &margins, &params);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case UI_DISTRICT_DLG_MSG_SET:
                ASSERTMSG(msg, "msg");
                Preset(*(const UiCtlDistrictRecord*)msg);
                return true;
            case UI_MSG_DISTRICT_COUNTS:
                // A counts message without data is still reported as handled, but changes nothing.
                if (msg)
                    OnCounts(*(const UiMsgDistrictCounts*)msg);
                return true;
            default: return false;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    static u32 ListCode(u32 width) { return UI_DISTRICT_DLG_CHILD_NUMBERS + width; }

    void MakeButton(u32 styles, u32 code, TextId text) {
        const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, (void*)TextFromId(text), nullptr);
        FrameSetSubclassFlags(button, UiCtlBtnProc, UI_BTN_MIN_WIDTH_100, 0);
    }
    // Widths only grow. A list that once needed 80 keeps its 80 after a refill that needs just 60,
    // so the columns don't jump while the user changes the selection.
    void RaiseWidths() {
        for (u32 i = 0; i < WIDTHS; ++i)
            m_widths[i] = std::max(m_widths[i], FrameMeasureUnbounded(Child(ListCode(i))).x);
    }

    // --- the selection ---
    u32 SelectedRegion() const { return SelectedParam(Child(UI_DISTRICT_DLG_CHILD_REGIONS), UI_DISTRICT_REGIONS); }
    // The territory is derived from region and language on each call. UI_DISTRICT_REGIONS, one
    // past the last region index, serves as the fallback for an empty region list.
    i32 SelectedTerritory() const {
        const u32 language = SelectedParam(Child(UI_DISTRICT_DLG_CHILD_LANGUAGES), UI_DISTRICT_NO_LANGUAGE);
        const u32 region = SelectedRegion();
        if (region == UI_DISTRICT_REGIONS || language == UI_DISTRICT_NO_LANGUAGE)
            return UI_DISTRICT_NO_TERRITORY;
        return UiCtlDistrictTerritoryOf(region, language);
    }
    UiCtlDistrictRecord GetSelection() const {
        UiCtlDistrictRecord district = {m_mission, SelectedTerritory(),
                                        SelectedParam(Child(UI_DISTRICT_DLG_CHILD_LANGUAGES), UI_DISTRICT_NO_LANGUAGE),
                                        (i32)SelectedParam(Child(UI_DISTRICT_DLG_CHILD_NUMBERS), (u32)-1)};
        // The validated language can differ from the one selected in the list. It is looked up
        // only with a real territory and language, so the "none" markers stay intact for
        // IsComplete.
        if (district.territory != UI_DISTRICT_NO_TERRITORY && district.language != UI_DISTRICT_NO_LANGUAGE)
            district.language = GmDistrictLanguageValidate((u32)district.territory, district.language);
        return district;
    }
    // What the server gave may leave a list empty: such a selection is not reported.
    static bool IsComplete(const UiCtlDistrictRecord& district) {
        // An instance of 0, the "any" entry, counts as complete; only -1 means that no number is
        // selected.
        return district.mission != UI_DISTRICT_NO_MISSION && district.territory != UI_DISTRICT_NO_TERRITORY &&
               district.language != UI_DISTRICT_NO_LANGUAGE && district.instance != -1;
    }
    // An incomplete choice is logged and the dialog stays open. Otherwise the parent gets a
    // pointer to a local record, valid only during the notification, so it must copy what it wants
    // to keep.
    void Accept() {
        const UiCtlDistrictRecord district = GetSelection();
        if (!IsComplete(district)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "District dialog: incomplete choice (map %u, territory %d, language %u) dropped",
                             district.mission, district.territory, district.language);
            return;
        }
        const FrameId self = m_frameId;
        FrameNotifyParent(self, UI_DISTRICT_DLG_NOTIFY_ACCEPTED, 0, (void*)&district);
        FrameDestroy(self);
    }
    void NotifyChanged() {
        const UiCtlDistrictRecord district = GetSelection();
        // Incomplete selections are skipped silently here, unlike in Accept, since they can occur
        // while the user is still choosing.
        if (IsComplete(district))
            FrameNotifyParent(m_frameId, UI_DISTRICT_DLG_NOTIFY_CHANGED, 0, (void*)&district);
    }

    // --- the lists ---
    void UpdateEnable(FrameId list) const {
        // A list with fewer than two entries offers no choice. While counts are awaited all lists
        // are locked, so the user can't move to another territory and make OnCounts discard the
        // reply.
        FrameEnable(list, CtlDropListGetCount(list) >= 2 && !m_waitingForDistrictCountUpdate);
    }
    void UpdateEnables() const {
        for (u32 i = 0; i < WIDTHS; ++i)
            UpdateEnable(Child(ListCode(i)));
    }
    void FillRegions() {
        const FrameId list = Child(UI_DISTRICT_DLG_CHILD_REGIONS);
        // Read before the clear below, which would lose it.
        const u32 previous = SelectedParam(list, UI_DISTRICT_REGIONS);
        // Several territories can share a region, so regions are marked first and then added once
        // each, in the display order of UI_DISTRICT_REGION_ORDER.
        bool marked[UI_DISTRICT_REGIONS] = {};
        for (i32 territory = TERRITORIES - 1; territory >= 0; --territory) {
            if (AccountMayUse(territory))
                marked[UiCtlDistrictRegionOf(territory)] = true;
        }
        if (AccountMayUse(UI_DISTRICT_TERRITORY_INTERNATIONAL))
            marked[REGION_INTERNATIONAL] = true;
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr);
        for (u32 region : UI_DISTRICT_REGION_ORDER) {
            if (marked[region])
                AddEntry(list, TextFromId(TEXT_REGION_NAMES[region]), region);
        }
        // The earlier region is kept if it is still offered; otherwise the region of the client's
        // current territory is tried.
        if (FindEntry(list, previous) != CTL_DROPLIST_INDEX_NULL)
            SelectEntry(list, previous);
        else if (CtlDropListGetCount(list))
            SelectEntry(list, UiCtlDistrictRegionOf(NetGameClientGetTerritory()));
        UpdateEnable(list);
    }
    void FillLanguages() {
        const FrameId list = Child(UI_DISTRICT_DLG_CHILD_LANGUAGES);
        const u32 previous = SelectedParam(list, UI_DISTRICT_NO_LANGUAGE);
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr);
        const u32 region = SelectedRegion();
        if (region >= UI_DISTRICT_REGIONS) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "District dialog: no region to offer languages of");
            UpdateEnable(list);
            return;
        }
        // The international region gets a single placeholder entry. ShowLanguages hides the list,
        // but the entry must exist and be selected, or SelectedTerritory would find no language
        // and return no territory.
        if (region == REGION_INTERNATIONAL) {
            AddEntry(list, TextFromId(CONST_TEXT_ID_UNKNOWN), INTERNATIONAL_LANGUAGE);
        } else {
            // The set merges languages shared by several territories and sorts them by id:
            // territories offering {0, 2} and {2, 3} yield 0, 2, 3.
            std::set<u32> languages;
            for (i32 territory = 0; territory < TERRITORIES; ++territory) {
                if (UiCtlDistrictRegionOf(territory) != region || !AccountMayUse(territory))
                    continue;
                // A territory with a fixed language contributes only that one, and its offered
                // languages are not looked at.
                const u32 fixed = FixedLanguage(territory);
                if (fixed != UI_DISTRICT_NO_LANGUAGE) {
                    languages.insert(fixed);
                    continue;
                }
                u32 count = 0;
                const u32* offered = OfferedLanguages(territory, &count);
                languages.insert(offered, offered + count);
            }
            for (u32 language : languages)
                AddEntry(list, TextFromId(LangGetLabelTextId(language)), language);
        }
        if (FindEntry(list, previous) != CTL_DROPLIST_INDEX_NULL)
            SelectEntry(list, previous);
        else if (CtlDropListGetCount(list))
            CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, 0);
        UpdateEnable(list);
    }
    // requested: a number to offer even above the count, or NO_NUMBER.
    void FillNumbers(u32 requested) {
        const FrameId list = Child(UI_DISTRICT_DLG_CHILD_NUMBERS);
        const u32 previous = SelectedParam(list, NO_NUMBER);
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr);
        // Added unconditionally, so the list is never empty and selecting index 0 below always has
        // a target.
        AddEntry(list, TextFromId(TEXT_ANY), 0);
        const i32 territory = SelectedTerritory();
        const u32 language = GetSelection().language;
        // Region and language must already be selected here. Without a territory just the number 1
        // is offered.
        const u32 count = territory == UI_DISTRICT_NO_TERRITORY ? 1 : NumberCount(m_mission, territory, language);
        for (u32 number = 1; number <= count; ++number)
            AddEntry(list, BareNumberText(number), number);
        // With a count of 3, a request for 5 gives any, 1, 2, 3, 5, while a request for 2 adds
        // nothing because it is already listed.
        if (requested != NO_NUMBER && requested > count)
            AddEntry(list, BareNumberText(requested), requested);
        // A previous number beyond the new count falls back to "any": 5 is dropped when only 3
        // remain.
        if (FindEntry(list, previous) != CTL_DROPLIST_INDEX_NULL)
            SelectEntry(list, previous);
        else
            CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, 0);
        UpdateEnable(list);
    }
    void ShowLanguages() {
        const FrameId list = Child(UI_DISTRICT_DLG_CHILD_LANGUAGES);
        const bool show = SelectedRegion() != REGION_INTERNATIONAL;
        // The layout is invalidated only when visibility really changes, because OnFramePlace
        // gives the hidden list's space to the regions.
        if (show != FrameIsShown(list)) {
            FrameShow(list, show);
            FrameInvalidateLayout(m_frameId);
        }
    }

    // Works from top to bottom, as each fill reads the selections made before it; the mission
    // comes first because FillNumbers needs it for the count.
    void Preset(const UiCtlDistrictRecord& district) {
        m_mission = district.mission;
        FillRegions();
        SelectEntry(Child(UI_DISTRICT_DLG_CHILD_REGIONS), UiCtlDistrictRegionOf(district.territory));
        FillLanguages();
        // For a territory with a fixed language the list holds that language, so it takes
        // precedence over the one in the record.
        const u32 fixed = FixedLanguage(district.territory);
        SelectEntry(Child(UI_DISTRICT_DLG_CHILD_LANGUAGES),
                    fixed != UI_DISTRICT_NO_LANGUAGE ? fixed : district.language);
        // A negative instance leaves the selection to FillNumbers. An instance of 7 with a count
        // of 2 is added as an extra entry, so that it can be selected.
        const u32 instance = district.instance < 0 ? NO_NUMBER : (u32)district.instance;
        FillNumbers(instance);
        if (instance != NO_NUMBER)
            SelectEntry(Child(UI_DISTRICT_DLG_CHILD_NUMBERS), instance);
        ShowLanguages();
    }

    // The list is closed at once, then opened again only with current entries. If the counts are
    // not fresh and can be asked for, the request goes out and OnCounts reopens the list later. If
    // they can't be asked for, the list is refilled from what is known and opened right away.
    void OnNumbersOpened() {
        ASSERTMSG(!m_waitingForDistrictCountUpdate, "!m_waitingForDistrictCountUpdate");
        const FrameId list = Child(UI_DISTRICT_DLG_CHILD_NUMBERS);
        const i32 territory = SelectedTerritory();
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
        if (UiDistrictCountsGetStatus(m_mission, (u32)territory) != UI_DISTRICT_COUNTS_FRESH &&
            CountsCanBeAsked(m_mission, territory)) {
            UiDistrictCountsRequest(m_mission, (u32)territory);
            m_waitingForDistrictCountUpdate = true;
            UpdateEnables();
            return;
        }
        FillNumbers(NO_NUMBER);
        CtlDropListOpen(list);
    }
    void OnCounts(const UiMsgDistrictCounts& counts) {
        // Counts for another map or territory, or ones this dialog is not waiting for, are
        // ignored.
        if (!m_waitingForDistrictCountUpdate || counts.mapKey != m_mission ||
            counts.districtKey != (u32)SelectedTerritory())
            return;
        // Cleared before UpdateEnables, which reads it and would otherwise keep the lists locked.
        m_waitingForDistrictCountUpdate = false;
        UpdateEnables();
        FillNumbers(NO_NUMBER);
        CtlDropListOpen(Child(UI_DISTRICT_DLG_CHILD_NUMBERS));
    }

    // Widest size seen so far for each list, indexed by the WIDTH_ values.
    float m_widths[WIDTHS] = {};
    u32 m_mission = UI_DISTRICT_NO_MISSION;
    // Set when counts are requested and cleared by the matching reply in OnCounts.
    bool m_waitingForDistrictCountUpdate = false;
};

}  // namespace

int UiCtlDistrictDlgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Class creation is answered here, without an instance: it sets the dialog procedure as the
    // base and adds the popup style to the styles the message points to. Other messages go to the
    // instance.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        SetBase(msg, UiCtlDlgProc);
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_POPUP;
        return 1;
    }
    return UiCtlInstanceProc<UiCtlDistrictDlg>(hdr, msg, out);
}
