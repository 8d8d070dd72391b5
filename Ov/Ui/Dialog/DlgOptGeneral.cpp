// The general page of the options dialog: the text and speech languages, the
// chat filter, the clock, the pregame scene, the interface and control
// switches and the floater and camera sliders. Every change is stored at
// once; a language the UI refuses is put back and the refusal shown.
#include <algorithm>
#include <string>

#include "Engine/Controls/CtlList.h"
#include "Ov/Lang/Lang.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/Controls/GmApi.h"
#include "Ov/Ui/UiLanguage.h"
#include "DlgLocal.h"

namespace {

// Creates the page's controls, fills them from the preferences and routes their notifications to
// the matching preference, language or camera call. Tables describe the check boxes, sliders and
// rows, and child codes tie the tables, the frames and the layout together. Native language names
// are decoded asynchronously: OnDecoded collects them and, once the set is complete, enables the
// two language lists and fills them again. Labels that arrive or change size request a relayout
// through m_relayout, whose timer rebuilds the rows around the new widths.
constexpr float CHECK_GAP = 3;
constexpr float HEADER_GAP = 3;
constexpr float END_GAP = 16;
constexpr float LABEL_ROW_EXTRA = 10;
// Language names are decoded in each of these languages.
constexpr u32 NATIVE_NAMES = 11;
// The param of the speech list's first entry. The other entries carry a language id there, so this
// value must not be a valid id.
constexpr u32 AUDIO_FOLLOWS_TEXT = 0xFFFF;

enum : TextId {
    TEXT_GENERAL_HEADER = 38702,
    TEXT_LANGUAGES = 1377,
    TEXT_LANGUAGES_AUDIO = 56290,
    TEXT_AUDIO_FOLLOWS = 56291,
    TEXT_FILTER = 1378,
    TEXT_CLOCK = 78873,
    TEXT_PREGAME_SCENE = 79794,
    TEXT_FLOATER_SCALE = 31686,
    TEXT_CAMERA_FOV = 100272,
    TEXT_CAMERA_ROTATE = 100273,
    TEXT_RESTRICTED_NAME = 2573,
    TEXT_NAME_WITH_NATIVE = 71289,
    TEXT_REFUSED_RESTRICTED = 1382,
    TEXT_REFUSED_IN_STORE = 40930,
};

// In this table and the next two an entry's position is the value that gets stored, so reordering
// the texts would change what saved settings mean.
constexpr TextId FILTER_TEXTS[] = {1379, 1380, 1381};
constexpr TextId CLOCK_TEXTS[] = {78874, 78875, 78876};
constexpr TextId SCENE_TEXTS[] = {91, 92, 51763, 57877};

// The chat filter's level is broadcast as it changes.

struct Check {
    u32 code;
    const wchar* name;
    TextId text;
    PrefId flag;
    bool inverted;  // the box shows the flag's negation
};
// In the order they are made; the Korean ratings box only for territory 1.
constexpr Check CHECKS[] = {
    {DLG_OPT_GENERAL_CHILD_KOREAN_RATINGS, u"CheckShowKoreanRatings", 73953, 18, false},
    {DLG_OPT_GENERAL_CHILD_MOUSE_DISABLE_WALK, u"CheckMouseDisableWalk", 1393, 23, true},
    {11, u"CheckMouseInvertVertical", 1394, 22, false},
    {26, u"CheckWalkDoubleTap", 1415, 66, false},
    {7, u"CheckHideAccountName", 79621, PREF_FLAG_HIDE_ACCOUNT_NAME, false},
    {8, u"CheckCompassLock", 78871, 92, false},
    {9, u"CheckMouseDisableAction", 1392, 21, true},
    {22, u"CheckTargetEnableAutoForCombat", 73529, 57, false},
    {23, u"CheckTargetEnableAutoForNonCombat", 73530, 58, false},
    {24, u"CheckTargetHighlight", 1405, 59, false},
    {27, u"CheckWindowDisableClose", 55111, PREF_FLAG_WINDOW_DISABLE_CLOSE, false},
    {17, u"CheckSkillHotkeyDisableTip", 55110, 52, false},
    {13, u"CheckSkillDescriptionUseConciseText", 76863, 50, false},
    {14, u"CheckIgnoreNonFriendWhispers", 100269, 85, false},
    {15, u"CheckChatTimestamps", 100271, 86, false},
    {18, u"CheckInventoryCollapseBags", 100286, 87, false},
    {19, u"CheckInventoryShowRarity", 100287, 88, false},
    {20, u"CheckNameplatesShowOther", 1476, 89, false},
    {21, u"CheckNameplatesShowTargets", 1478, 90, false},
    {25, u"CheckTargetTagDistanceFadeEnable", 78225, 60, true},
    {16, u"CheckSkillEffectDisableTip", 55297, 51, false},
    {28, u"CheckFloaterSkillShowText", 56289, 17, false},
    {29, u"CheckDialogPinning", 79622, PREF_FLAG_DIALOG_PINNING, false},
    {30, u"CheckStartMenuDragging", 79623, PREF_FLAG_START_MENU_DRAGGING, false},
};
// Top to bottom in the box column.
constexpr u32 CHECK_ORDER[] = {7, 8, 10, 11, 26, 9, 24, 27, 17, 16, 28, 22, 23, 25, 13, 14, 15, 18, 19, 20, 21, 12, 29, 30};

// The label and control rows, top to bottom.
struct LabelRow {
    // Both fields are child codes. They have to match the codes given to the frames in OnCreate
    // and SLIDERS, because the layout finds its frames by code alone.
    u32 label;
    u32 control;
};
constexpr LabelRow LABEL_ROWS[] = {
    {0, DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE}, {1, DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE},
    {2, DLG_OPT_GENERAL_CHILD_FILTER},        {3, DLG_OPT_GENERAL_CHILD_CLOCK},
    {5, DLG_OPT_GENERAL_CHILD_PREGAME_SCENE}, {31, DLG_OPT_GENERAL_CHILD_FLOATER_SCALE},
    {32, DLG_OPT_GENERAL_CHILD_CAMERA_FOV},   {33, DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE},
};

struct Slider {
    u32 label;
    const wchar* labelName;
    TextId text;
    u32 code;
    const wchar* name;
    // The limits are in the units of the stored preference, which is passed to the control without
    // scaling.
    i32 min, max;
    PrefId pref;
};
constexpr Slider SLIDERS[] = {
    {31, u"FloaterScaleLabel", TEXT_FLOATER_SCALE, DLG_OPT_GENERAL_CHILD_FLOATER_SCALE, u"FloaterScaleSlider", 0, 100,
     PREF_VALUE_FLOATER_SCALE},
    {32, u"CameraFovLabel", TEXT_CAMERA_FOV, DLG_OPT_GENERAL_CHILD_CAMERA_FOV, u"CameraFovSlider", 50, 100,
     PREF_VALUE_CAMERA_FOV},
    {33, u"CameraRotateLabel", TEXT_CAMERA_ROTATE, DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE, u"CameraRotateSlider", 25, 175,
     PREF_VALUE_CAMERA_ROTATION_SPEED},
};

// In these territories the filter list shows its level but stays disabled.
bool IsRestrictedTerritory(i32 territory) {
    return territory == 5 || territory == 6;
}

u32 FlagOfBox(const Check& check, bool checked) {
    // For an inverted box, ticked stores 0 and unticked stores 1; for a plain one it is the other
    // way round. MakeCheck applies the same test in reverse, so a box reads back as it was stored.
    return checked != check.inverted ? 1 : 0;
}

class CDlgOptGeneral : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        DlgOptHeader(frameId, DLG_OPT_GENERAL_CHILD_HEADER, TEXT_GENERAL_HEADER, u"HeaderText");
        const i32 territory = NetGameClientGetAccountTerritory();
        // The ratings box is made here by index and skipped by code in the loop below, so it has
        // to stay the first entry of CHECKS.
        if (territory == 1)
            MakeCheck(CHECKS[0]);
        Label(0, u"LanguagesText", TEXT_LANGUAGES);
        // Both language lists start disabled and are enabled by OnDecoded when the last native
        // name is in. Until then they are filled with names in the current language only.
        FrameEnable(List(DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE, u"LanguagesDropList"), false);
        Label(1, u"LanguagesAudioText", TEXT_LANGUAGES_AUDIO);
        FrameEnable(List(DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE, u"LanguagesAudioDropList"), false);
        Label(2, u"FilterText", TEXT_FILTER);
        List(DLG_OPT_GENERAL_CHILD_FILTER, u"FilterDropList");
        Label(3, u"ClockText", TEXT_CLOCK);
        List(DLG_OPT_GENERAL_CHILD_CLOCK, u"ClockDropList");
        Label(5, u"PregameSceneText", TEXT_PREGAME_SCENE);
        List(DLG_OPT_GENERAL_CHILD_PREGAME_SCENE, u"PregameSceneDropList");
        for (const Check& check : CHECKS)
            if (check.code != DLG_OPT_GENERAL_CHILD_KOREAN_RATINGS)
                MakeCheck(check);
        for (const Slider& slider : SLIDERS) {
            DlgOptText(frameId, slider.label, slider.text, 0, slider.labelName);
            // DlgOptSlider clamps what it shows, but the preference keeps an outlying value until
            // the slider is released.
            DlgOptSlider(frameId, slider.code, slider.min, slider.max, (i32)PrefGetValue(slider.pref), slider.name);
        }

        // Restores the text language before it returns, so the lists filled below get their texts
        // in the player's language.
        DecodeNativeNames();
        // A stored value past the last entry is shown as the last: 7 becomes 2. Unclamped, it
        // would leave the list with no selection.
        Fill(DLG_OPT_GENERAL_CHILD_CLOCK, CLOCK_TEXTS, std::min(PrefGetValue(PREF_VALUE_CLOCK_MODE), 2u));
        Fill(DLG_OPT_GENERAL_CHILD_FILTER, FILTER_TEXTS, std::min(PrefGetChatFilterLevel(), 2u));
        // A non-null create parameter also locks the filter, whatever the territory.
        const bool filterLocked = (create && create->createParam) || IsRestrictedTerritory(territory);
        FrameEnable(Child(DLG_OPT_GENERAL_CHILD_FILTER), !filterLocked);
        FillLanguages();
        Fill(DLG_OPT_GENERAL_CHILD_PREGAME_SCENE, SCENE_TEXTS, std::min(PrefGetValue(PREF_VALUE_PREGAME_SCENE), 3u));
        // The entry texts depend on the current language, so OnMessage fills the language lists
        // again when this message comes.
        FrameRegisterMessage(frameId, FRAME_MSG_LANGUAGE);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        DlgOptColumns columns(layout);
        DlgOptAddLine(layout, DLG_OPT_GENERAL_CHILD_HEADER);
        DlgOptAddGap(layout, HEADER_GAP);
        float labelWidth = 0;
        // The labels share the widest label's width plus a margin, which lines the controls up:
        // widths of 80, 120 and 95 give 130. The frames are measured here, so they must exist
        // before the layout is built.
        for (const LabelRow& row : LABEL_ROWS)
            labelWidth = std::max(labelWidth, FrameMeasureUnbounded(Child(row.label)).x);
        labelWidth += LABEL_ROW_EXTRA;
        for (const LabelRow& row : LABEL_ROWS) {
            layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
            layout.AddFrame(row.label, L::PLACE_NEAR, L::PLACE_CENTER, 1)
                ->SetDims({labelWidth, 0}, L::SizeNode::DIMS_TYPE_FIXED);
            layout.AddFrame(row.control, L::PLACE_FILL, L::PLACE_CENTER, 1);
            layout.End();
        }
        columns.Next();
        for (const u32 code : CHECK_ORDER) {
            // The ratings box is missing outside territory 1; skipping it here also leaves out its
            // gap.
            if (!Child(code))
                continue;
            DlgOptAddLine(layout, code);
            // The larger end gap goes with the last code in CHECK_ORDER, so that code should
            // belong to a box that is always made.
            DlgOptAddGap(layout, code == CHECK_ORDER[std::size(CHECK_ORDER) - 1] ? END_GAP : CHECK_GAP);
        }
        columns.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        switch (hdr->msgId) {
            case FRAME_MSG_CHILD_NOTIFY:
                OnChildNotify(*(const FrameMsgNotify*)msg);
                break;
            case FRAME_MSG_DECODED_TEXT:
                OnDecoded(*(const FrameMsgDecodedText*)msg);
                break;
            case FRAME_MSG_TIMER:
                // The labels' widths change the rows: the layout is made again.
                if (m_relayout.IsPending(((const FrameMsgTimer*)msg)->code))
                    BuildAgain();
                // Must come after the rebuild: it clears the pending state tested above, and its
                // layout update has to work on the new rows.
                m_relayout.OnTimer(frameId, ((const FrameMsgTimer*)msg)->code);
                break;
            case FRAME_MSG_LANGUAGE:
                FillLanguages();
                break;
            default:
                break;
        }
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(frameId, code); }
    void Label(u32 code, const wchar* name, TextId text) { DlgOptText(frameId, code, text, DLG_LABEL_STYLES, name); }
    // Null texts and a count of 0 make an empty list with nothing selected; Fill or FillLanguages
    // supplies the entries later.
    FrameId List(u32 code, const wchar* name) { return DlgOptDropList(frameId, code, nullptr, 0, 0, name); }
    void MakeCheck(const Check& check) {
        const bool set = PrefGetFlag(check.flag) != 0;
        DlgOptCheck(frameId, check.code, check.text, set != check.inverted, 0, check.name);
    }
    template <size_t N>
    void Fill(u32 code, const TextId (&texts)[N], u32 index) {
        // The count comes from the array type, so a table can grow without a separate number to
        // keep in step.
        DlgOptFillDropList(Child(code), texts, N, index);
    }

    // Each language's name in that language, for the lists' entries.
    void DecodeNativeNames() {
        // Each request is made with the text language switched to the one being named, and the
        // request's param tells OnDecoded which slot the answer belongs to. The loop runs from 10
        // down to 0, so without the restore at the end the page would carry on in language 0.
        const u32 language = TextGetLanguage();
        for (u32 n = NATIVE_NAMES; n-- > 0;) {
            TextSetLanguage(n);
            FrameDecodeText(frameId, TextFromId(LangGetLabelTextId(n)), n);
        }
        TextSetLanguage(language);
    }

    void OnDecoded(const FrameMsgDecodedText& decoded) {
        // The param is used as an array index on the next line.
        ASSERTMSG(decoded.param < NATIVE_NAMES, "language < arrsize(m_decodedNativeLanguageNames)");
        m_nativeNames[decoded.param] = decoded.text ? decoded.text : u"";
        // An empty slot means a name is still outstanding. Answers may come in any order, since
        // the whole array is checked each time and the lists open only when all 11 slots are
        // filled.
        if (!std::all_of(std::begin(m_nativeNames), std::end(m_nativeNames),
                         [](const std::u16string& name) { return !name.empty(); }))
            return;
        FrameEnable(Child(DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE), true);
        FrameEnable(Child(DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE), true);
        FillLanguages();
    }

    CodedString EntryText(u32 language) const {
        CodedString name = TextFromId(LangGetLabelTextId(language));
        if (UiLanguageIsRestricted(language))
            name = TextFormat(TEXT_RESTRICTED_NAME, TEXT_PARAM_CODED1, name, TEXT_PARAM_END);
        // The plain name is enough for the current language, where the native name would repeat
        // it, and for a language whose native name has no slot or has not arrived.
        if (language == TextGetLanguage() || language >= NATIVE_NAMES || m_nativeNames[language].empty())
            return name;
        return TextFormat(TEXT_NAME_WITH_NATIVE, TEXT_PARAM_CODED1, name, TEXT_PARAM_STR2,
                          m_nativeNames[language].c_str(), TEXT_PARAM_END);
    }

    void FillLanguages() {
        const FrameId text = Child(DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE);
        const FrameId audio = Child(DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(text);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(audio);
        // Has to be the first item, because SelectAudio picks it by index 0.
        CtlDropListAddItem(audio, TextFromId(TEXT_AUDIO_FOLLOWS), AUDIO_FOLLOWS_TEXT);
        for (u32 index = 0; index < LangGetCount(); ++index) {
            const u32 language = LangEnum(index);
            if (!LangIsValidPrimary(language))
                continue;
            // The param is the language id, not the position, because languages that are skipped
            // shift the later entries: if the second is left out, the third stands at index 1 but
            // keeps its own id.
            if (UiLanguageIsAllowed(language, LANGUAGE_USE_TEXT, nullptr))
                CtlDropListAddItem(text, EntryText(language), language);
            // Speech needs more than text does: the language must also be a valid alternate, and
            // the allowed check is made for audio separately.
            if (LangIsValidAlternate(language) && UiLanguageIsAllowed(language, LANGUAGE_USE_AUDIO, nullptr))
                CtlDropListAddItem(audio, EntryText(language), language);
        }
        SelectCurrent(text, UiLanguageGetChosen(LANGUAGE_USE_TEXT));
        SelectAudio(PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) != 0);
    }

    // Finds the entry by its param. A language that is not in the list leaves the selection as it
    // was.
    static void SelectCurrent(FrameId list, u32 language) {
        const u32 count = CtlDropListGetCount(list);
        for (u32 i = 0; i < count; ++i) {
            if (CtlDropListGetItemParam(list, i) == language) {
                CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, i);
                return;
            }
        }
    }
    void SelectAudio(bool follows) const {
        const FrameId audio = Child(DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE);
        if (follows)
            CtlSendValue<CTL_DROPLIST_MSG_SELECT>(audio, 0);
        else
            SelectCurrent(audio, UiLanguageGetChosen(LANGUAGE_USE_AUDIO));
    }

    static void ShowRefusal(u32 language, u32 reason) {
        TextId text = 0;
        if (reason == UI_LANGUAGE_REFUSED_RESTRICTED)
            text = TEXT_REFUSED_RESTRICTED;
        else if (reason == UI_LANGUAGE_REFUSED_IN_STORE)
            text = TEXT_REFUSED_IN_STORE;
        // Other reasons have no text, so the selection goes back without a message.
        if (!text)
            return;
        const CodedString name = TextFromId(LangGetLabelTextId(language));
        UiErrorCreateTextFrame(0, 0, TextFormat(text, TEXT_PARAM_CODED1, name, TEXT_PARAM_END), false, false);
    }

    void OnTextLanguage(u32 index) {
        const FrameId list = Child(DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE);
        const u32 language = CtlDropListGetItemParam(list, index);
        // Choosing the current language again does nothing. If putting a selection back raises a
        // notification, it ends here too.
        if (language == UiLanguageGetChosen(LANGUAGE_USE_TEXT))
            return;
        u32 reason = 0;
        // When speech follows text, the second attempt passes no reason, so a refusal there is not
        // reported to the player.
        if (UiLanguageTrySet(language, LANGUAGE_USE_TEXT, &reason)) {
            // A speech language that cannot follow stays as it is.
            if (PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT))
                UiLanguageTrySet(language, LANGUAGE_USE_AUDIO, nullptr);
            return;
        }
        // The list already shows the player's pick, so it has to be moved back to the language
        // still in force.
        SelectCurrent(list, UiLanguageGetChosen(LANGUAGE_USE_TEXT));
        ShowRefusal(language, reason);
    }

    void OnAudioLanguage(u32 index) {
        const u32 param = CtlDropListGetItemParam(Child(DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE), index);
        const bool follows = param == AUDIO_FOLLOWS_TEXT;
        const bool followed = PrefGetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT) != 0;
        // Written before the language changes, so that a refill of the lists during the change
        // reads the new flag. Nothing is written when speech followed the text before and still
        // does.
        if (!(followed && follows))
            PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, follows ? 1 : 0);
        const u32 wanted = follows ? UiLanguageGetChosen(LANGUAGE_USE_TEXT) : param;
        // Sometimes only the flag changes: with text and speech both in language 2, picking the
        // follow entry sets the flag and needs no language switch.
        if (wanted == UiLanguageGetChosen(LANGUAGE_USE_AUDIO))
            return;
        u32 reason = 0;
        if (UiLanguageTrySet(wanted, LANGUAGE_USE_AUDIO, &reason))
            return;
        // A refused change leaves the preferences as they were.
        PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, followed ? 1 : 0);
        SelectAudio(followed);
        ShowRefusal(wanted, reason);
    }

    void OnChildNotify(const FrameMsgNotify& notify) {
        const u32 code = notify.controlId;
        // Tested before the boxes, because the loop below returns for a box's code whatever the
        // notification was. Request merges the burst that comes while labels are decoded.
        if ((notify.code == FRAME_NOTIFY_SIZE && code < DLG_OPT_GENERAL_CHILD_HEADER) || DlgOptTextArrived(notify)) {
            m_relayout.Request(frameId);
            return;
        }
        // Boxes and sliders share their notification codes.
        for (const Check& check : CHECKS) {
            if (check.code != code)
                continue;
            // The return that follows is unconditional, so no notification from a box can reach
            // the slider test.
            if (notify.code == CTL_BTN_NOTIFY_CHECKED || notify.code == CTL_BTN_NOTIFY_UNCHECKED)
                PrefSetFlag(check.flag, FlagOfBox(check, notify.code == CTL_BTN_NOTIFY_CHECKED));
            return;
        }
        // Only the release is stored; changes during a drag fall through and are ignored.
        if (notify.code == CTL_SLIDER_NOTIFY_RELEASED) {
            OnSlider(code, (i32)notify.notifyParam);
            return;
        }
        if (notify.code != CTL_DROPLIST_NOTIFY_CHANGED)
            return;
        // For the clock, scene and filter the index is the setting itself; the language handlers
        // turn it into a language id through the item's param.
        const u32 index = notify.notifyParam;
        switch (code) {
            case DLG_OPT_GENERAL_CHILD_CLOCK:
                PrefSetValue(PREF_VALUE_CLOCK_MODE, index);
                break;
            case DLG_OPT_GENERAL_CHILD_PREGAME_SCENE:
                PrefSetValue(PREF_VALUE_PREGAME_SCENE, index);
                break;
            case DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE:
                OnTextLanguage(index);
                break;
            case DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE:
                OnAudioLanguage(index);
                break;
            case DLG_OPT_GENERAL_CHILD_FILTER:
                PrefSetChatFilterLevel(index);
                // The level itself travels in the pointer argument, so a receiver must convert it
                // back to a number and not dereference it.
                FrameBroadcastMessage(UI_MSG_CHAT_FILTER, (const void*)(unsigned_ptr)index, nullptr);
                break;
            default:
                break;
        }
    }

    static void OnSlider(u32 code, i32 value) {
        for (const Slider& slider : SLIDERS)
            if (slider.code == code)
                PrefSetValue(slider.pref, (u32)value);
        // The two camera settings also take effect in the game at once. Rotation is stored as a
        // percentage, so 175 is passed on as 1.75, while the field of view goes through unscaled.
        if (code == DLG_OPT_GENERAL_CHILD_CAMERA_FOV)
            GmSetCameraFov((float)value);
        else if (code == DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE)
            GmSetCameraRotateSpeed((float)value / 100);
    }

    void BuildAgain() {
        // Without the clear, the rows would be added a second time after the old ones.
        m_layout.Clear();
        BuildLayout(m_layout);
    }

    // Indexed by language id; EntryText checks the bound before it reads a slot.
    std::u16string m_nativeNames[NATIVE_NAMES];
    DlgRelayout m_relayout;
};

}  // namespace

int DlgOptGeneralProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<CDlgOptGeneral>(hdr, msg, out);
}
