// The district drop list: the district in use, its numbered districts, the
// other languages and the international district, and a way into the
// selection dialog. In travel mode a choice is confirmed and travelled to.
// Territories, languages and counts come from the server: one the selector
// does not know is logged and left out of the list.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Text/Text.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiLanguage.h"
#include "UiCtlDistrictLocal.h"

namespace UiCtlDistrictLocal {

namespace {

// Keeps a drop list in step with two records: m_current, the district set from outside, and
// m_shown, the one displayed, which may still await an answer. Each entry packs its district into
// one 32-bit parameter, so a pick is decoded instead of being looked up in a second table. Opening
// the list may first wait for fresh counts. A pick then goes to the parent, opens the selection
// dialog, or in travel mode asks for confirmation before the travel message is broadcast. While
// something is pending, a bit in m_wait keeps the list disabled.
constexpr TextId TEXT_DISTRICT_ENTRY = 68159;
constexpr TextId TEXT_DISTRICT_NAME = 68160;
constexpr TextId TEXT_ANY_DISTRICT = 68155;
constexpr TextId TEXT_DISTRICT_NUMBER = 68157;

}  // namespace

// The international territory is tested on its own, in addition to the range from 0 to TERRITORIES
// - 1.
bool IsKnownTerritory(i32 territory) {
    return (territory >= 0 && territory < TERRITORIES) || territory == TERRITORY_INTERNATIONAL;
}

// For these territories the displayed name uses this language whatever the record says. The values
// for 1, 3 and 4 must agree with the language cases in UiCtlDistrictTerritoryOf.
u32 FixedLanguage(i32 territory) {
    switch (territory) {
        case 1: return 1;
        case 3: return 6;
        case 4: return 8;
        case 5:
        case 6: return LANGUAGE_RESTRICTED;
        default: return UI_DISTRICT_NO_LANGUAGE;
    }
}

const u32* OfferedLanguages(i32 territory, u32* count) {
    return GmDistrictGetLanguages((u32)territory, count);
}

bool AccountMayUse(i32 territory) {
    return GmTerritoryIsCompatible(NetGameClientGetAccountTerritory(), territory);
}

// Never returns 0: with no counts yet, or a count of 0, the answer is 1, so number 1 is on offer
// in the list.
u32 NumberCount(u32 mission, i32 territory, u32 language) {
    if (!UiDistrictCountsGetStatus(mission, (u32)territory))
        return 1;
    const u32 count = UiDistrictCountsGet(mission, (u32)territory, language);
    return count ? count : 1;
}

// Returns a copy in which the number is dropped when the counts are known and show none for this
// language. NumberCount offers number 1 even then, and this turns such a pick into any district.
// Without counts the chosen number is kept.
UiCtlDistrictRecord Reported(const UiCtlDistrictRecord& district) {
    UiCtlDistrictRecord reported = district;
    if (UiDistrictCountsGetStatus(district.mission, (u32)district.territory) &&
        !UiDistrictCountsGet(district.mission, (u32)district.territory, district.language))
        reported.instance = 0;
    return reported;
}

// Counts are asked for only with a real mission and a territory from the known set; other values
// would come from a record not yet set or not understood.
bool CountsCanBeAsked(u32 mission, i32 territory) {
    return mission < UI_DISTRICT_NO_MISSION && IsKnownTerritory(territory);
}

CodedString AnyText(i32 territory, u32 language) {
    return TextFormat(TEXT_DISTRICT_ENTRY, TEXT_PARAM_CODED1, UiCtlDistrictName(territory, language),
                      TEXT_PARAM_CODED2, TextFromId(TEXT_ANY_DISTRICT), TEXT_PARAM_END);
}

CodedString BareNumberText(u32 number) {
    return TextFormat(TEXT_DISTRICT_NUMBER, TEXT_PARAM_NUM1, number, TEXT_PARAM_END);
}

CodedString NumberText(i32 territory, u32 language, u32 number) {
    return TextFormat(TEXT_DISTRICT_ENTRY, TEXT_PARAM_CODED1, UiCtlDistrictName(territory, language),
                      TEXT_PARAM_CODED2, BareNumberText(number), TEXT_PARAM_END);
}

// Searches from the top, so the first of several entries with equal parameters is found.
u32 FindEntry(FrameId list, u32 param) {
    const u32 count = CtlDropListGetCount(list);
    for (u32 i = 0; i < count; ++i) {
        if (CtlDropListGetItemParam(list, i) == param)
            return i;
    }
    return CTL_DROPLIST_INDEX_NULL;
}

bool SelectEntry(FrameId list, u32 param) {
    const u32 index = FindEntry(list, param);
    // A missing entry is logged and leaves the selection as it is; the caller learns of it through
    // the result.
    if (index == CTL_DROPLIST_INDEX_NULL) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "District selector: no entry 0x%08x to select", param);
        return false;
    }
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
    return true;
}

u32 SelectedParam(FrameId list, u32 none) {
    const u32 index = CtlDropListGetSelected(list);
    // An index outside the list, as when nothing is selected, gives the caller's own value for
    // none.
    return index < CtlDropListGetCount(list) ? CtlDropListGetItemParam(list, index) : none;
}

void AddEntry(FrameId list, CodedString text, u32 param) {
    ASSERTMSG(list, "droplistFrameId");
    CtlDropListAddItem(list, text, param);
}

}  // namespace UiCtlDistrictLocal

using namespace UiCtlDistrictLocal;

// All four fields count, so the same district with another number is a different record.
bool UiCtlDistrictEqual(const UiCtlDistrictRecord& a, const UiCtlDistrictRecord& b) {
    return a.mission == b.mission && a.territory == b.territory && a.language == b.language &&
           a.instance == b.instance;
}

// Territories 1, 3 and 4 share region 3, so the way back also needs the language. An unknown
// territory gives UI_DISTRICT_REGIONS, a value outside the valid regions that callers compare
// against before using the result.
u32 UiCtlDistrictRegionOf(i32 territory) {
    switch (territory) {
        case 0: return 0;
        case 1:
        case 3:
        case 4: return 3;
        case 2: return 4;
        case 5: return 2;
        case 6: return 1;
        case TERRITORY_INTERNATIONAL: return REGION_INTERNATIONAL;
        default:
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "District selector: unknown territory %d", territory);
            return UI_DISTRICT_REGIONS;
    }
}

// Only region 3 looks at the language: territory 4 maps to region 3, and region 3 with language 8
// maps back to 4. Another language there gives no territory.
i32 UiCtlDistrictTerritoryOf(u32 region, u32 language) {
    switch (region) {
        case 0: return 0;
        case 1: return 6;
        case 2: return 5;
        case 4: return 2;
        case REGION_INTERNATIONAL: return TERRITORY_INTERNATIONAL;
        case 3:
            switch (language) {
                case 1: return 1;
                case 6: return 3;
                case 8: return 4;
                default: return UI_DISTRICT_NO_TERRITORY;
            }
        default: return UI_DISTRICT_NO_TERRITORY;
    }
}

CodedString UiCtlDistrictName(i32 territory, u32 language) {
    const u32 region = UiCtlDistrictRegionOf(territory);
    // An unknown territory still gets a text, the first region name, so that the table is not read
    // past its end.
    if (region >= UI_DISTRICT_REGIONS)
        return TextFromId(TEXT_REGION_NAMES[0]);
    const CodedString regionName = TextFromId(TEXT_REGION_NAMES[region]);
    if (region == REGION_INTERNATIONAL)
        return regionName;
    const u32 fixed = FixedLanguage(territory);
    // A fixed language wins over the one passed in; the sentinel means that the territory has
    // none.
    const u32 shown = fixed != UI_DISTRICT_NO_LANGUAGE ? fixed : language;
    return TextFormat(TEXT_DISTRICT_NAME, TEXT_PARAM_CODED1, regionName, TEXT_PARAM_CODED2,
                      TextFromId(LangGetLabelTextId(shown)), TEXT_PARAM_END);
}

// Layout from the top: 8 bits territory, 8 language, 4 kind, 12 number. Territory 2, language 1,
// kind 1 and number 5 give 0x02011005. Numbers must stay at or below 4095, since higher bits are
// cut off.
u32 UiCtlDistrictEncodeParam(i32 territory, u32 language, u32 kind, u32 number) {
    return (u32)territory << 24 | (language & 0xFF) << 16 | (kind & 0xF) << 12 | (number & 0xFFF);
}

// The two top bytes are read as signed, so a territory of -2, stored as 0xFE, comes back as -2 and
// a language byte of 0xFF as 0xFFFFFFFF. Both values must therefore fit a signed byte to survive
// the round trip.
UiCtlDistrictParam UiCtlDistrictDecodeParam(u32 param) {
    return {(i32)(i8)(u8)(param >> 24), (u32)(i32)(i8)(u8)(param >> 16), param >> 12 & 0xF, param & 0xFFF};
}

namespace {

constexpr float LIST_HEIGHT = 150;
constexpr u32 DIALOG_STYLES = FRAME_STYLE_MODAL;
constexpr u32 CONFIRM_STYLES = 0x254000;
constexpr TextId TEXT_CONFIRM = 1144;
constexpr TextId TEXT_CONFIRM_YES = 25;
constexpr TextId TEXT_CONFIRM_NO = 26;
constexpr u32 WAIT_TYPES = 4;
constexpr u32 MAP_TYPE_INTERNATIONAL_ONLY = 19;
// The order in which the territories are looked at for one more choice.
constexpr i32 OTHER_TERRITORY_ORDER[] = {0, 2, 1, 4, 3, 6, 5, TERRITORY_INTERNATIONAL};
constexpr u32 TEXT_LANGUAGE_COUNT = 11;

struct PartyTransition {
    u32 active;
};

class UiCtlDistrict : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        const FrameId list = FrameCreate(m_frameId, DROP_LIST_STYLES, UI_DISTRICT_CHILD_LIST, UiCtlDropListProc,
                                         nullptr, nullptr);
        CtlDropListSetListHeight(list, LIST_HEIGHT);
        // Each id registered here has a case in HandleOwnMessage; a new one needs both.
        for (u32 id :
             {(u32)PARTY_UI_NOTICE, (u32)PARTY_UI_QUEUED, UI_MSG_DISTRICT_COUNTS, (u32)UI_MSG_CONNECT_CANCELLED})
            FrameRegisterMessage(m_frameId, id);
        UpdateEnable();
    }
    void OnFrameEnable(bool) override { UpdateEnable(); }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        switch (msg->controlId) {
            case UI_DISTRICT_CHILD_LIST: OnListNotify(msg->code, msg->notifyParam); break;
            case UI_DISTRICT_CHILD_DIALOG: OnDialogNotify(msg->code, msg->notifyData); break;
            case UI_DISTRICT_CHILD_CONFIRM: OnConfirmNotify(msg->code); break;
            default: break;
        }
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        FramePoint size = FrameMeasure(List(), {msg->maxWidth, msg->maxHeight});
        // This style claims the whole width on offer while measuring; a maximum of 0 leaves the
        // list's own width.
        if (FrameTestStyles(m_frameId, UI_DISTRICT_STYLE_WIDE) && msg->maxWidth > 0)
            size.x = msg->maxWidth;
        *msg->out = size;
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        FramePoint size = FrameMeasure(List(), {msg->clientWidth, msg->clientHeight});
        // Stretches the list at placement only and does not alter what the control asks for when
        // measured.
        if (FrameTestStyles(m_frameId, UI_DISTRICT_STYLE_FULL_WIDTH))
            size.x = msg->clientWidth;
        FramePlace(List(), {0, 0}, size);
    }
    // Returns true when the message was dealt with. The result is set to 1 beforehand, so the
    // cases need not do it.
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        *result = 1;
        switch (hdr->msgId) {
            case UI_DISTRICT_MSG_SET:
                ASSERTMSG(msg, "msg");
                SetCurrent(*(const UiCtlDistrictRecord*)msg);
                return true;
            case PARTY_UI_NOTICE:
            case UI_MSG_CONNECT_CANCELLED:
                TravelEnded();
                return true;
            case PARTY_UI_QUEUED:
                // Only a message that carries data and reports an inactive state ends the wait; an
                // active one leaves the travel pending.
                if (msg && !((const PartyTransition*)msg)->active)
                    TravelEnded();
                return true;
            case UI_MSG_DISTRICT_COUNTS:
                if (msg)
                    OnCounts(*(const UiMsgDistrictCounts*)msg);
                return true;
            default: return false;
        }
    }

private:
    FrameId List() const { return FrameGetChild(m_frameId, UI_DISTRICT_CHILD_LIST); }
    bool Travels() const { return FrameTestStyles(m_frameId, UI_DISTRICT_STYLE_TRAVEL) != 0; }

    void SetWait(u32 bit, bool on) {
        // The argument is one of the mask values, not a bit position: the largest, 0x8, is below 1
        // << 4 = 16.
        ASSERTMSG(bit < 1u << WAIT_TYPES, "waitType < WAIT_TYPES");
        m_wait = on ? m_wait | bit : m_wait & ~bit;
        UpdateEnable();
    }
    // The list is enabled only when the control is and no wait bit is left. Reasons can overlap:
    // if the dialog bit is cleared while a travel is pending, the list stays disabled.
    void UpdateEnable() {
        if (const FrameId list = List())
            FrameEnable(list, FrameIsEnabled(m_frameId) && !m_wait);
    }

    void SetCurrent(const UiCtlDistrictRecord& district) {
        // Setting the same district again must not close a list the user has open.
        if (UiCtlDistrictEqual(district, m_current))
            return;
        m_current = district;
        // The list is closed before its entries are replaced.
        FrameSendMessage(List(), CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
        RebuildList();
        // While the list is disabled, for example during a travel, the displayed choice is left
        // alone; TravelEnded puts it back to m_current later.
        if (FrameIsEnabled(List()))
            SetShown(m_current);
    }

    // Must give exactly the parameter that AddAny or AddNumber stored, or SelectEntry finds
    // nothing. An instance of 0 or less stands for any district, so 3 becomes a numbered entry and
    // 0 an any entry.
    static u32 EntryParam(const UiCtlDistrictRecord& district) {
        const u32 kind = district.instance > 0 ? UI_DISTRICT_KIND_NUMBER : UI_DISTRICT_KIND_ANY;
        return UiCtlDistrictEncodeParam(district.territory, district.language, kind,
                                        district.instance > 0 ? (u32)district.instance : 0);
    }

    void SetShown(const UiCtlDistrictRecord& district) {
        if (UiCtlDistrictEqual(district, m_shown))
            return;
        // Stored before the rebuild because AddShown reads m_shown to make sure that the district
        // has an entry, which the selection after it then looks for.
        m_shown = district;
        RebuildList();
        SelectEntry(List(), EntryParam(m_shown));
    }

    // An entry of a district the selector knows; others are logged and left out.
    void AddAny(FrameId list, i32 territory, u32 language) {
        if (UiCtlDistrictRegionOf(territory) < UI_DISTRICT_REGIONS)
            AddEntry(list, AnyText(territory, language),
                     UiCtlDistrictEncodeParam(territory, language, UI_DISTRICT_KIND_ANY, 0));
    }
    void AddNumber(FrameId list, i32 territory, u32 language, u32 number) {
        if (UiCtlDistrictRegionOf(territory) < UI_DISTRICT_REGIONS)
            AddEntry(list, NumberText(territory, language, number),
                     UiCtlDistrictEncodeParam(territory, language, UI_DISTRICT_KIND_NUMBER, number));
    }

    void RebuildList() {
        const FrameId list = List();
        // Read before the list is cleared, since the selection goes with the entries. All bits set
        // stands for nothing selected.
        const u32 remembered = SelectedParam(list, ~0u);
        FrameSendMessage(list, CTL_DROPLIST_MSG_CLEAR, nullptr, nullptr);
        const UiCtlDistrictRecord& cur = m_current;
        AddAny(list, cur.territory, cur.language);
        const u32 count = NumberCount(cur.mission, cur.territory, cur.language);
        for (u32 number = 1; number <= count; ++number)
            AddNumber(list, cur.territory, cur.language, number);
        // The district in use gets an entry even when the counts do not reach it: with a count of
        // 2 and instance 5 the list holds 1, 2 and 5.
        if (cur.instance > (i32)count)
            AddNumber(list, cur.territory, cur.language, (u32)cur.instance);
        AddShown(list, count);
        AddOtherLanguages(list);
        AddOtherTerritory(list);
        // The old selection is kept if its entry still exists after the rebuild; otherwise the
        // district in use is selected.
        if (remembered == ~0u || FindEntry(list, remembered) == CTL_DROPLIST_INDEX_NULL)
            SelectEntry(list, EntryParam(cur));
        else
            SelectEntry(list, remembered);
    }
    void AddShown(FrameId list, u32 count) {
        const UiCtlDistrictRecord& shown = m_shown;
        // Nothing has been displayed yet, so there is nothing to add.
        if (shown.mission == UI_DISTRICT_NO_MISSION)
            return;
        const bool otherDistrict = shown.territory != m_current.territory || shown.language != m_current.language;
        // With a count of 2 and instance 1 in use, a shown instance of 7 needs an entry of its
        // own, while 2 is already listed.
        const bool unlisted = shown.instance > (i32)count && shown.instance != m_current.instance;
        if (!otherDistrict && !unlisted)
            return;
        if (shown.instance > 0)
            AddNumber(list, shown.territory, shown.language, (u32)shown.instance);
        else
            AddAny(list, shown.territory, shown.language);
    }
    void AddOtherLanguages(FrameId list) {
        // The languages of a territory that the selector does not know are not looked up.
        if (UiCtlDistrictRegionOf(m_current.territory) >= UI_DISTRICT_REGIONS)
            return;
        const u32 uiLanguage = UiLanguageGet(0);
        u32 count = 0;
        const u32* languages = OfferedLanguages(m_current.territory, &count);
        for (u32 i = 0; i < count; ++i) {
            const u32 language = languages[i];
            // Only language 0 and the interface language are listed directly, so the list stays
            // short; the rest are left to the dialog.
            if (language != m_current.language && (language == 0 || language == uiLanguage))
                AddAny(list, m_current.territory, language);
        }
    }
    // True as soon as the account may use another territory, or another language in a usable one.
    // Without such a choice the entries that lead elsewhere would be pointless.
    bool OffersOtherDistrict() const {
        for (i32 territory : OTHER_TERRITORY_ORDER) {
            if (!AccountMayUse(territory))
                continue;
            if (territory != m_current.territory)
                return true;
            u32 count = 0;
            const u32* languages = OfferedLanguages(territory, &count);
            for (u32 i = 0; i < count; ++i) {
                if (languages[i] != m_current.language)
                    return true;
            }
        }
        return false;
    }
    void AddOtherTerritory(FrameId list) {
        // On maps of this type an account that may use the international territory gets neither
        // the extra district nor the entry for the dialog.
        if (MissionCliGetMapType(m_current.mission) == MAP_TYPE_INTERNATIONAL_ONLY &&
            AccountMayUse(TERRITORY_INTERNATIONAL))
            return;
        if (!OffersOtherDistrict())
            return;
        // The extra entry points to the other side: from the international territory back to a
        // national one, and from a national one to the international, if the account may go there.
        if (m_current.territory == TERRITORY_INTERNATIONAL) {
            i32 territory = 0;
            u32 language = 0;
            LastNationalDistrict(&territory, &language);
            AddAny(list, territory, language);
        } else if (AccountMayUse(TERRITORY_INTERNATIONAL)) {
            AddAny(list, TERRITORY_INTERNATIONAL, GmDistrictLanguageValidate((u32)TERRITORY_INTERNATIONAL, 0));
        }
        AddEntry(list, TextFromId(TEXT_MORE), UI_DISTRICT_PARAM_MORE);
    }
    // The last district visited outside the international territory, when
    // the preferences hold a usable one; else the account's own territory.
    static void LastNationalDistrict(i32* territory, u32* language) {
        const u32 storedLanguage = PrefGetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_A);
        const u32 storedTerritory = PrefGetValue(PREF_VALUE_DISTRICT_NON_INTERNATIONAL_B);
        // Stored preferences may be out of range or belong to another account, so they count only
        // if both values are in range, the account may use the territory and the language passes
        // validation unchanged. The range tests come first because the later calls take these
        // values as arguments.
        if (storedTerritory < (u32)TERRITORIES && storedLanguage < TEXT_LANGUAGE_COUNT &&
            AccountMayUse((i32)storedTerritory) &&
            GmDistrictLanguageValidate(storedTerritory, storedLanguage) == storedLanguage) {
            *territory = (i32)storedTerritory;
            *language = storedLanguage;
            return;
        }
        *territory = NetGameClientGetAccountTerritory();
        *language = GmDistrictLanguageValidate((u32)*territory, UiLanguageGet(0));
    }

    void OnListNotify(u32 code, u32 index) {
        if (code == CTL_DROPLIST_NOTIFY_OPENED) {
            OnListOpened();
            return;
        }
        // A change to no selection is not a choice and is ignored.
        if (code != CTL_DROPLIST_NOTIFY_CHANGED || index == CTL_DROPLIST_INDEX_NULL)
            return;
        const UiCtlDistrictParam entry = UiCtlDistrictDecodeParam(CtlDropListGetItemParam(List(), index));
        // Entries carry no mission, so it is taken from the district in use. The number stays 0,
        // meaning any, unless the entry is a numbered one.
        UiCtlDistrictRecord district = {m_current.mission, entry.territory, entry.language, 0};
        bool openDialog = false;
        switch (entry.kind) {
            case UI_DISTRICT_KIND_ANY: break;
            case UI_DISTRICT_KIND_NUMBER: district.instance = (i32)entry.number; break;
            case UI_DISTRICT_KIND_DIALOG: openDialog = true; break;
            case UI_DISTRICT_KIND_MORE:
                // This entry names no district, so the dialog starts from the one in use, without
                // a number.
                district = m_current;
                district.instance = 0;
                openDialog = true;
                break;
            default:
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "District selector: entry of kind %u dropped",
                                 entry.kind);
                return;
        }
        // Has to come before the branches below: when the confirmation is accepted,
        // OnConfirmNotify travels to m_shown.
        SetShown(district);
        // The dialog comes first in both modes. Without travel mode the pick goes straight to the
        // parent; with it, picking the place the player is already in asks nothing.
        if (openDialog)
            OpenDialog(district);
        else if (!Travels())
            NotifyChosen(district);
        else if (!IsCurrentLocation(district))
            OpenConfirmation();
    }
    void OnListOpened() {
        const u32 status = UiDistrictCountsGetStatus(m_current.mission, (u32)m_current.territory);
        // The list is closed in both cases: either it waits for counts, and OnCounts opens it
        // again, or it is rebuilt and reopened at once below.
        FrameSendMessage(List(), CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
        // Counts that are not fresh are asked for again. If they cannot be asked for, the list
        // opens with what is known, at least number 1.
        if (status != UI_DISTRICT_COUNTS_FRESH && CountsCanBeAsked(m_current.mission, m_current.territory)) {
            UiDistrictCountsRequest(m_current.mission, (u32)m_current.territory);
            SetWait(WAIT_COUNTS, true);
            return;
        }
        RebuildList();
        CtlDropListOpen(List());
    }
    void OnCounts(const UiMsgDistrictCounts& counts) {
        // Counts also arrive when this control did not ask, or for another map or territory.
        // Without this test they would open the list unprompted.
        if (!(m_wait & WAIT_COUNTS) || counts.mapKey != m_current.mission ||
            counts.districtKey != (u32)m_current.territory)
            return;
        // Cleared before the list is opened, because SetWait is what enables it again.
        SetWait(WAIT_COUNTS, false);
        RebuildList();
        CtlDropListOpen(List());
    }

    void OpenDialog(const UiCtlDistrictRecord& district) {
        // Only one dialog may exist at a time. The wait bit set below disables the list, so no
        // further pick can ask for a second one.
        ASSERTMSG(!FrameGetChild(m_frameId, UI_DISTRICT_CHILD_DIALOG),
                  "!FrameGetChild(m_frameId, CHILD_SELECTION_DIALOG)");
        const u32 styles = DIALOG_STYLES | (Travels() ? (u32)UI_DISTRICT_DLG_STYLE_TRAVEL : 0u);
        const FrameId dialog =
            FrameCreate(m_frameId, styles, UI_DISTRICT_CHILD_DIALOG, UiCtlDistrictDlgProc, nullptr, nullptr);
        FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
        SetWait(WAIT_DIALOG, true);
    }
    void OpenConfirmation() {
        UiCtlMsgBoxAsk(m_frameId, CONFIRM_STYLES, UI_DISTRICT_CHILD_CONFIRM, TextFromId(TEXT_CONFIRM),
                       TextFromId(TEXT_CONFIRM_YES), TextFromId(TEXT_CONFIRM_NO));
        SetWait(WAIT_CONFIRM, true);
    }
    void NotifyChosen(const UiCtlDistrictRecord& district) {
        // The parent receives a pointer to this local copy and has to copy the record if it needs
        // it after the call.
        UiCtlDistrictRecord reported = Reported(district);
        FrameNotifyParent(m_frameId, UI_DISTRICT_NOTIFY_CHOSEN, 0, &reported);
    }
    // Compares with the live state of the connection, not with m_current, which is whatever was
    // last set from outside. A pick of any district has number 0, so it matches only if the
    // reported number is 0 too.
    static bool IsCurrentLocation(const UiCtlDistrictRecord& district) {
        return district.mission == MissionCliGetMapId() && district.territory == NetGameClientGetTerritory() &&
               district.language == MissionCliGetDistrictLanguage() &&
               district.instance == (i32)MissionCliGetDistrictNumber();
    }
    void Travel(const UiCtlDistrictRecord& district) {
        // The broadcast may lead to this frame being destroyed, and this object with it. The id is
        // copied first, and members are touched again only if the frame is still valid.
        const FrameId self = m_frameId;
        UiCtlDistrictRecord reported = Reported(district);
        FrameBroadcastMessage(UI_MSG_CONNECT_DISTRICT, &reported, nullptr);
        if (FrameIsValid(self))
            SetWait(WAIT_TRAVEL, true);
    }
    void TravelEnded() {
        // Used for a travel that failed, was cancelled or left the queue: the list is freed and
        // the display returns to the district in use.
        SetWait(WAIT_TRAVEL, false);
        SetShown(m_current);
    }

    void OnDialogNotify(u32 code, const void* data) {
        switch (code) {
            case UI_DISTRICT_DLG_NOTIFY_ACCEPTED: {
                SetWait(WAIT_DIALOG, false);
                // Copied before the calls below, so the record no longer depends on memory owned
                // by the dialog.
                const UiCtlDistrictRecord district = *(const UiCtlDistrictRecord*)data;
                if (Travels())
                    Travel(district);
                else
                    NotifyChosen(district);
                break;
            }
            case UI_DISTRICT_DLG_NOTIFY_CANCELLED:
                SetWait(WAIT_DIALOG, false);
                SetShown(m_current);
                break;
            // While the dialog is open the list follows its choice; a cancel brings back
            // m_current.
            case UI_DISTRICT_DLG_NOTIFY_CHANGED: SetShown(*(const UiCtlDistrictRecord*)data); break;
            default: break;
        }
    }
    void OnConfirmNotify(u32 code) {
        // Option A accepts and travels to the district stored by the pick; option B drops it.
        // Other codes change nothing and leave the wait bit set.
        if (code == DLG_MSG_NOTIFY_OPTION_A) {
            SetWait(WAIT_CONFIRM, false);
            Travel(m_shown);
        } else if (code == DLG_MSG_NOTIFY_OPTION_B) {
            SetWait(WAIT_CONFIRM, false);
            SetShown(m_current);
        }
    }

    static constexpr TextId TEXT_MORE = 68165;
    // Why the list is insensitive: counts awaited, a travel pending, the
    // dialog or the confirmation open.
    enum : u32 {
        // Each reason is a bit of its own, so that several can hold at once. A further one would
        // be 0x10 and would need a larger WAIT_TYPES to pass the assertion in SetWait.
        WAIT_COUNTS = 0x1,
        WAIT_TRAVEL = 0x2,
        WAIT_DIALOG = 0x4,
        WAIT_CONFIRM = 0x8,
    };
    u32 m_wait = 0;
    UiCtlDistrictRecord m_current = UI_DISTRICT_NONE;
    // Differs from m_current while a pick awaits the dialog, the confirmation or the end of a
    // travel.
    UiCtlDistrictRecord m_shown = UI_DISTRICT_NONE;
};

}  // namespace

int UiCtlDistrictProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<UiCtlDistrict>(hdr, msg, out);
}

