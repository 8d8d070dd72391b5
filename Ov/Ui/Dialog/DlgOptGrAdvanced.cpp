// The advanced panel of the graphics page: each quality item on its own
// (terrain, reflections, texture detail, shadows, shaders, the frame-rate
// limit, full-screen gamma and eight switches), and the button that picks
// the settings recommended for the device. Each change takes effect at once.
#include <algorithm>

#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Map/Map.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/Download/Download.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiServices.h"
#include "DlgLocal.h"
#include "Engine/Controls/CtlList.h"

namespace {

// The label of QUALITY_ROWS[i] is child CHILD_FIRST_LABEL + i, so row 0 has label 1 and row 6 has
// label 7. A label number must stay below CHILD_ADV_RELAYOUT_BELOW, or a change in that label's
// size no longer leads to a new layout.
enum : u32 {
    CHILD_ADV_HEADER = 0,
    CHILD_FIRST_LABEL = 1,  // labels 1 to 7 go with children 18 to 24
    // Children below this report size changes that re-lay the panel out.
    CHILD_ADV_RELAYOUT_BELOW = 18,
};

// Device settings an apply writes only when they changed.
enum : u32 {
    // A control may show a rounded form of the device's setting: the lists pick the nearest entry
    // and the gamma slider has whole steps. If these were written on every apply, ticking an
    // unrelated box could replace the device's exact value with the rounded one. The bit is set
    // when the player changes that control, or for all four by AutoDetect.
    MASK_GAMMA = 0x1,
    MASK_SHADER = 0x2,
    MASK_TEXTURE = 0x4,
    MASK_VSYNC = 0x8,
    MASK_ALL = 0xF,
};

constexpr TextId TEXT_TITLE = 1349;
constexpr TextId TEXT_ADV_HEADER = 1366;
constexpr TextId TEXT_INTERFACE = 1370;
constexpr TextId TEXT_INTERFACE_DX9 = 1372;
constexpr TextId TEXT_AUTO_DETECT = 1367;
constexpr u32 INTERFACE_TEXT_STYLE = 3;
constexpr u32 AUTO_DETECT_STYLES = 0x440000;
constexpr u32 INTERFACE_DX9 = 1;
constexpr float TOP_SPACE = 3, GROUP_MARGIN = 5, LABEL_EXTRA = 25, LABEL_MAX = 300;
constexpr u32 FPS_LIMIT_TOP = 3;

struct Choice {
    TextId text;
    u32 value;
};
// count must match the entries filled in: OnFrameCreate adds the first count of them to the list,
// and the rest of the array is zero. A row has room for five choices, which the shadow row uses
// up.
struct QualityRow {
    u32 list;
    const wchar* labelName;
    const wchar* listName;
    TextId label;
    Choice entries[5];
    u32 count;  // 0: the gamma slider
};
// Row order sets both the place in the panel and the label's child number. The value of an entry,
// not its line, is what gets written, so lists may run either way: the texture list holds 2, 1, 0,
// and choosing its first line writes 2.
constexpr QualityRow QUALITY_ROWS[] = {
    {DLG_OPT_GR_ADV_CHILD_TERRAIN, u"TxtTerrainQlty", u"CboTerrainQlty", 1388, {{1389, 1}, {1390, 2}, {1391, 3}}, 3},
    {DLG_OPT_GR_ADV_CHILD_REFLECTIONS, u"TxtReflectQlty", u"CboReflectQlty", 1383,
     {{1384, 0}, {1385, 1}, {1386, 2}, {1387, 3}}, 4},
    {DLG_OPT_GR_ADV_CHILD_TEXTURE, u"TxtTextureQlty", u"CboTextureQlty", 1406, {{1407, 2}, {1408, 1}, {1409, 0}}, 3},
    {DLG_OPT_GR_ADV_CHILD_SHADOWS, u"TxtShadowQlty", u"CboShadowQlty", 1400,
     {{1401, 0}, {1402, 1}, {1403, 2}, {1404, 3}, {100274, 4}}, 5},
    {DLG_OPT_GR_ADV_CHILD_SHADER, u"TxtShaderQlty", u"CboShaderQlty", 44168, {{44169, 1}, {44170, 2}, {44171, 3}}, 3},
    {DLG_OPT_GR_ADV_CHILD_FPS_LIMIT, u"TxtFps", u"CboFpsLimit", 78865, {{1360, 0}, {78866, 1}, {78867, 2}, {78868, 3}}, 4},
    {DLG_OPT_GR_ADV_CHILD_GAMMA, u"TxtGamma", u"SliderGamma", 1368, {}, 0},
};

struct Box {
    u32 code;
    const wchar* name;
    TextId text;
    u32 feature;  // CLIENT_FEATURES: always there
};
// Marks a box that depends on no account feature. It borrows the value CLIENT_FEATURES, which
// HasFeature compares for before it asks about a feature.
constexpr u32 ALWAYS = CLIENT_FEATURES;
// In the order they stand in the panel.
constexpr Box BOXES[] = {
    {DLG_OPT_GR_ADV_CHILD_VSYNC, u"ChkVsync", 1369, ALWAYS},
    {DLG_OPT_GR_ADV_CHILD_HD_UI, u"ChkHdUi", 79610, CLIENT_FEATURE_HD_UI},
    {DLG_OPT_GR_ADV_CHILD_POST_PROCESS, u"ChkPostProcess", 1365, ALWAYS},
    {DLG_OPT_GR_ADV_CHILD_BLOOM_HD, u"ChkBloomHD", 79608, CLIENT_FEATURE_ADVANCED_POST_PROCESSING},
    {DLG_OPT_GR_ADV_CHILD_SSAO, u"ChkSsao", 79609, CLIENT_FEATURE_ADVANCED_POST_PROCESSING},
    {DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING, u"ChkForceFiltering", 73189, ALWAYS},
    {DLG_OPT_GR_ADV_CHILD_NO_LOD, u"ChkNoLod", 78869, ALWAYS},
    {DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION, u"ChkPlayerResolution", 94122, ALWAYS},
};

bool HasFeature(u32 feature) {
    return feature == ALWAYS || AccountFeatureIsEnabled(feature);
}

// The controls themselves hold the working state. Reload fills them from the device, the map, the
// agent view and the preferences; a player's change arrives in OnFrameChildNotify, which marks a
// bit in m_mask where one is needed and calls Apply; Apply reads the controls back and writes the
// settings. AutoDetect takes the same path after setting the controls itself.
class CDlgOptGrAdvanced : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        FrameSetTitle(m_frameId, TextFromId(TEXT_TITLE));
        FrameSetTextStyle(Text(CHILD_ADV_HEADER, u"TxtHeader", TextFromId(TEXT_ADV_HEADER)), DLG_HEADER_TEXT_STYLE);
        for (u32 i = 0; i < std::size(QUALITY_ROWS); ++i) {
            const QualityRow& row = QUALITY_ROWS[i];
            Text(CHILD_FIRST_LABEL + i, row.labelName, TextFromId(row.label), DLG_LABEL_STYLES, DLG_LABEL_COLOR);
            // The gamma row has no entries. It gets a slider under the same kind of label and
            // skips the list code below.
            if (!row.count) {
                const FrameId slider = FrameCreate(m_frameId, 0, row.list, UiCtlSliderProc, nullptr, row.listName);
                const CtlSliderRange range = {0, DLG_OPT_GR_GAMMA_STEPS};
                CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(slider, &range);
                continue;
            }
            const FrameId list = FrameCreate(m_frameId, 0, row.list, UiCtlDropListProc, nullptr, row.listName);
            for (u32 e = 0; e < row.count; ++e)
                CtlDropListAddItem(list, TextFromId(row.entries[e].text), row.entries[e].value);
        }
        // With a frame rate given as a parameter the player can't change the list. It is still
        // filled and still has a selection, so Apply goes on reading it like the others.
        if (ParamGetValue(PARAM_VALUE_FPS))
            FrameEnable(Child(DLG_OPT_GR_ADV_CHILD_FPS_LIMIT), false);
        for (const Box& box : BOXES) {
            // A box whose feature is off is not created, so code that looks it up by its number
            // must expect to find nothing. Checked, Check and EnableBox all test for that.
            if (!HasFeature(box.feature))
                continue;
            const FrameId frame = FrameCreate(m_frameId, CTL_BTN_STYLE_CHECKBOX, box.code, UiCtlBtnProc, nullptr, box.name);
            CtlBtnSetText(frame, TextFromId(box.text));
        }
        const FrameId button =
            FrameCreate(m_frameId, AUTO_DETECT_STYLES, DLG_OPT_GR_ADV_CHILD_AUTO_DETECT, UiCtlBtnProc, nullptr,
                        u"BtnAutoDetect");
        CtlBtnSetText(button, TextFromId(TEXT_AUTO_DETECT));
        // The interface line exists just for this one interface; under another one the child is
        // missing, though Layout still asks for it.
        if (GrDeviceGetInterface(nullptr) == INTERFACE_DX9) {
            const FrameId text = Text(DLG_OPT_GR_ADV_CHILD_INTERFACE, u"TxtInterface",
                                      TextFormat(TEXT_INTERFACE, TEXT_PARAM_CODED1, TextFromId(TEXT_INTERFACE_DX9),
                                                 TEXT_PARAM_END));
            FrameSetTextStyle(text, INTERFACE_TEXT_STYLE);
        }
        // Asks for the language message that OnFrameLanguage answers with a new layout, since
        // translated labels can differ in width.
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        // Comes last because Reload looks up the lists and boxes made above and selects among
        // entries that must already be there.
        Reload();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        const u32 child = msg->controlId, code = msg->code;
        // Header and label sizes feed the layout, so a change asks for a new one through
        // m_relayout, which OnFrameTimer serves. The return keeps a size change from being taken
        // for a change of a setting.
        if (code == FRAME_NOTIFY_SIZE && child < CHILD_ADV_RELAYOUT_BELOW) {
            m_relayout.Request(m_frameId);
            return;
        }
        switch (child) {
            case DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING:
            case DLG_OPT_GR_ADV_CHILD_HD_UI:
            case DLG_OPT_GR_ADV_CHILD_POST_PROCESS:
            case DLG_OPT_GR_ADV_CHILD_BLOOM_HD:
            case DLG_OPT_GR_ADV_CHILD_SSAO:
            case DLG_OPT_GR_ADV_CHILD_VSYNC:
            case DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION:
            case DLG_OPT_GR_ADV_CHILD_NO_LOD:
                // Both directions count as a change. Apply reads the box's new state itself, so
                // the notification's code is not passed on.
                if (code == CTL_BTN_NOTIFY_CHECKED || code == CTL_BTN_NOTIFY_UNCHECKED) {
                    if (child == DLG_OPT_GR_ADV_CHILD_VSYNC)
                        m_mask |= MASK_VSYNC;
                    Apply();
                }
                break;
            case DLG_OPT_GR_ADV_CHILD_AUTO_DETECT:
                if (code == CTL_BTN_NOTIFY_ACTIVATED)
                    AutoDetect();
                break;
            case DLG_OPT_GR_ADV_CHILD_TERRAIN:
            case DLG_OPT_GR_ADV_CHILD_REFLECTIONS:
            case DLG_OPT_GR_ADV_CHILD_SHADOWS:
            case DLG_OPT_GR_ADV_CHILD_FPS_LIMIT:
            case DLG_OPT_GR_ADV_CHILD_TEXTURE:
            case DLG_OPT_GR_ADV_CHILD_SHADER:
                // Other list notifications are dropped here, before a mask bit is set. A bit set
                // without an Apply would stay in m_mask and be used by the next unrelated change.
                if (code != CTL_DROPLIST_NOTIFY_CHANGED)
                    break;
                if (child == DLG_OPT_GR_ADV_CHILD_TEXTURE)
                    m_mask |= MASK_TEXTURE;
                else if (child == DLG_OPT_GR_ADV_CHILD_SHADER)
                    m_mask |= MASK_SHADER;
                Apply();
                break;
            case DLG_OPT_GR_ADV_CHILD_GAMMA:
                if (code == CTL_SLIDER_NOTIFY_CHANGED) {
                    // The bit must be set before Apply, which skips the gamma without it and
                    // clears the mask at its end.
                    m_mask |= MASK_GAMMA;
                    Apply();
                }
                break;
            default:
                break;
        }
    }
    void OnFrameTimer(const FrameMsgTimer* msg) override { m_relayout.OnTimer(m_frameId, msg->code); }
    void OnFrameLanguage(const FrameMsgLanguage*) override { FrameUpdateLayout(m_frameId); }
    void OnFramePlace(const FrameMsgPlace* msg) override { Layout(msg->clientWidth, msg->clientHeight, true); }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        // With no width limit the panel measures itself at 600, twice the widest label column.
        // Layout is given a height of 0 and place false, so it returns the height used without
        // placing the controls.
        const float width = msg->maxWidth > 0 ? msg->maxWidth : 2 * LABEL_MAX;
        *msg->out = {width, Layout(width, 0, false)};
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
        // Other messages return false with the result untouched. The reload request refreshes the
        // controls from the current settings and reports 1.
        if (hdr->msgId != DLG_OPT_GR_ADV_MSG_RELOAD)
            return false;
        Reload();
        *result = 1;
        return true;
    }

private:
    FrameId Child(u32 code) const { return FrameGetChild(m_frameId, code); }
    FrameId Text(u32 code, const wchar* name, CodedString text, u32 styles = 0, u32 color = 0) {
        return DlgText(m_frameId, code, styles, text, color, name);
    }

    // --- the controls ---
    bool Checked(u32 code) const {
        const FrameId box = Child(code);
        // A box that was not created reads as unchecked. A caller that stores the answer must
        // therefore first make sure the box exists, or it would clear a preference the player was
        // never shown.
        return box && CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(box) != 0;
    }
    void Check(u32 code, bool checked) {
        if (const FrameId box = Child(code))
            CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, checked ? 1 : 0);
    }
    void EnableBox(u32 code, bool enabled) {
        if (const FrameId box = Child(code))
            FrameEnable(box, enabled);
    }
    // A setting between the list's values shows as the nearest of them, so
    // that the list always says what the next change will write.
    void SelectValue(u32 code, u32 value) {
        const FrameId list = Child(code);
        const u32 count = CtlDropListGetCount(list);
        // The largest u32 as the starting distance lets the first line win at once. A value of 5
        // against the shader entries 1, 2, 3 gives distances 4, 3, 2, so the last line is chosen.
        // On a tie the earlier line stays, as the comparison is strict.
        u32 best = 0, bestDistance = ~0u;
        for (u32 line = 0; line < count; ++line) {
            const u32 entry = CtlDropListGetItemParam(list, line);
            // The values are unsigned, so the smaller is taken from the larger; a plain entry -
            // value would wrap to a huge distance whenever the entry is lower.
            const u32 distance = entry > value ? entry - value : value - entry;
            if (distance < bestDistance) {
                best = line;
                bestDistance = distance;
            }
        }
        if (count)
            CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, best);
    }
    // The chosen entry's value; false when the list shows none.
    bool ListValue(u32 code, u32* value) const {
        const FrameId list = Child(code);
        const u32 line = CtlDropListGetSelected(list);
        // Without a selection there is no entry to read. The caller's value stays as it was, and
        // Apply then leaves that setting alone.
        if (line == CTL_DROPLIST_INDEX_NULL)
            return false;
        *value = CtlDropListGetItemParam(list, line);
        return true;
    }
    // Slider steps from 0 to DLG_OPT_GR_GAMMA_STEPS, not a gamma. DlgOptGrGammaValue turns them
    // into 16.16 fixed point: step 0 is gamma 0.5, or 32768, and the top step is 3.5, or 229376.
    i32 Gamma() const { return (i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(Child(DLG_OPT_GR_ADV_CHILD_GAMMA)); }
    void SetGamma(i32 slider) {
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(Child(DLG_OPT_GR_ADV_CHILD_GAMMA), (u32)slider);
    }

    void Reload() {
        // The cast comes before the limit, so a negative stored value becomes a very large one and
        // ends at 3, just as a stored 7 does.
        SelectValue(DLG_OPT_GR_ADV_CHILD_FPS_LIMIT, std::min((u32)PrefGetEnum(PREF_ENUM_FPS_LIMIT), FPS_LIMIT_TOP));
        SelectValue(DLG_OPT_GR_ADV_CHILD_SHADER, GrDeviceGetMetric(GR_METRIC_SHADER_QUALITY));
        SelectValue(DLG_OPT_GR_ADV_CHILD_SHADOWS, AvPrefsGet(AV_PREFS_SHADOW_QUALITY));
        SelectValue(DLG_OPT_GR_ADV_CHILD_TERRAIN, MapGetPref(MAP_PREF_TERRAIN_QUALITY));
        SelectValue(DLG_OPT_GR_ADV_CHILD_REFLECTIONS, MapGetPref(MAP_PREF_REFLECTIONS));
        SelectValue(DLG_OPT_GR_ADV_CHILD_TEXTURE, GrDeviceGetMetric(GR_METRIC_TEXTURE_LOD));
        Check(DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING, GrDeviceGetMetric(GR_METRIC_TEXTURE_FILTER) != 0);
        Check(DLG_OPT_GR_ADV_CHILD_HD_UI, PrefGetFlag(PREF_FLAG_HD_UI) != 0);
        // The box shows whether post-processing is running now, not what the preference says. The
        // bloom and SSAO boxes show their preferences but can be used only while it runs.
        const bool postProcess = PostProcIsInitialized();
        Check(DLG_OPT_GR_ADV_CHILD_POST_PROCESS, postProcess);
        Check(DLG_OPT_GR_ADV_CHILD_BLOOM_HD, PrefGetFlag(PREF_FLAG_POST_PROC_BLOOM_HD) != 0);
        Check(DLG_OPT_GR_ADV_CHILD_SSAO, PrefGetFlag(PREF_FLAG_POST_PROC_SSAO) != 0);
        EnableBox(DLG_OPT_GR_ADV_CHILD_BLOOM_HD, postProcess);
        EnableBox(DLG_OPT_GR_ADV_CHILD_SSAO, postProcess);
        Check(DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION, PrefGetFlag(PREF_FLAG_PLAYER_RESOLUTION) != 0);
        // Read from the full-screen mode whichever mode is in use, unlike the other device
        // settings here. A stored 0 counts as gamma 1.0 and puts the slider a sixth of the way
        // along.
        SetGamma(DlgOptGrGammaSlider(GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_GAMMA)));
        Check(DLG_OPT_GR_ADV_CHILD_VSYNC, GrDeviceGetMetric(GR_METRIC_VSYNC) != 0);
        Check(DLG_OPT_GR_ADV_CHILD_NO_LOD, PrefGetFlag(PREF_FLAG_NO_LOD) != 0);
    }

    // Runs for a change of any one control, yet writes every setting except the masked ones whose
    // bit is clear. Device settings go to both display modes, so switching between window and full
    // screen keeps them. Each setting is also stored as a preference.
    void Apply() {
        u32 value;
        if (ListValue(DLG_OPT_GR_ADV_CHILD_FPS_LIMIT, &value)) {
            PrefSetEnum(PREF_ENUM_FPS_LIMIT, (i32)value);
            UiSetFrameRate(0);
        }
        // The mask is tested first, so an untouched shader list is not even read. If the device
        // reports a value outside the list, that value survives changes to other controls.
        if ((m_mask & MASK_SHADER) && ListValue(DLG_OPT_GR_ADV_CHILD_SHADER, &value)) {
            DlgGrSetBothModes(GR_METRIC_SHADER_QUALITY, value);
            PrefSetEnum(PREF_ENUM_SHADER_QUALITY, (i32)value);
        }
        if (ListValue(DLG_OPT_GR_ADV_CHILD_SHADOWS, &value)) {
            AvPrefsSet(AV_PREFS_SHADOW_QUALITY, value);
            PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, (i32)value);
        }
        if (ListValue(DLG_OPT_GR_ADV_CHILD_TERRAIN, &value)) {
            MapSetPref(MAP_PREF_TERRAIN_QUALITY, value);
            PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, (i32)value);
        }
        if (ListValue(DLG_OPT_GR_ADV_CHILD_REFLECTIONS, &value)) {
            MapSetPref(MAP_PREF_REFLECTIONS, value);
            PrefSetEnum(PREF_ENUM_REFLECTIONS, (i32)value);
        }
        const bool noLod = Checked(DLG_OPT_GR_ADV_CHILD_NO_LOD);
        MapSetPref(MAP_PREF_NO_LOD, noLod ? 1 : 0);
        PrefSetFlag(PREF_FLAG_NO_LOD, noLod ? 1 : 0);
        if ((m_mask & MASK_TEXTURE) && ListValue(DLG_OPT_GR_ADV_CHILD_TEXTURE, &value)) {
            DlgGrSetBothModes(GR_METRIC_TEXTURE_LOD, value);
            PrefSetValue(PREF_VALUE_TEXTURE_LOD, value);
        }
        const u32 filtering = Checked(DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING) ? 1 : 0;
        DlgGrSetBothModes(GR_METRIC_TEXTURE_FILTER, filtering);
        PrefSetValue(PREF_VALUE_TEX_FILTER_MODE, filtering);
        ApplyPostProcess();
        if (m_mask & MASK_VSYNC) {
            const u32 vsync = Checked(DLG_OPT_GR_ADV_CHILD_VSYNC) ? 1 : 0;
            DlgGrSetBothModes(GR_METRIC_VSYNC, vsync);
            PrefSetFlag(PREF_FLAG_VERTICAL_SYNC, vsync);
        }
        if (m_mask & MASK_GAMMA) {
            const u32 gamma = DlgOptGrGammaValue(Gamma());
            DlgGrSetBothModes(GR_METRIC_GAMMA, gamma);
            PrefSetValue(PREF_VALUE_FULLSCREEN_GAMMA, gamma);
        }
        // Without the feature there is no box, and Checked would answer false. The test keeps the
        // stored flag from being cleared in that case.
        if (AccountFeatureIsEnabled(CLIENT_FEATURE_HD_UI))
            PrefSetFlag(PREF_FLAG_HD_UI, Checked(DLG_OPT_GR_ADV_CHILD_HD_UI) ? 1 : 0);
        PrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, Checked(DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION) ? 1 : 0);
        // Cleared before the parent is told, so that a change applied in answer to the
        // notification starts without old bits.
        m_mask = 0;
        FrameNotifyParent(m_frameId, DLG_OPT_GR_ADV_NOTIFY_APPLIED, 0, nullptr);
    }
    // The two dependent boxes follow the main one at once. While it is off their preferences are
    // left as they are, so switching post-processing off doesn't lose the player's choice of bloom
    // and SSAO.
    void ApplyPostProcess() {
        const bool on = Checked(DLG_OPT_GR_ADV_CHILD_POST_PROCESS);
        EnableBox(DLG_OPT_GR_ADV_CHILD_BLOOM_HD, on);
        EnableBox(DLG_OPT_GR_ADV_CHILD_SSAO, on);
        if (on) {
            // Holds the mask from before the two flags are written. Comparing it with the mask
            // afterwards tells whether running post-processing has to be restarted.
            const u32 wanted = PrefGetPostProcessMask();
            if (Child(DLG_OPT_GR_ADV_CHILD_BLOOM_HD))
                PrefSetFlag(PREF_FLAG_POST_PROC_BLOOM_HD, Checked(DLG_OPT_GR_ADV_CHILD_BLOOM_HD) ? 1 : 0);
            if (Child(DLG_OPT_GR_ADV_CHILD_SSAO))
                PrefSetFlag(PREF_FLAG_POST_PROC_SSAO, Checked(DLG_OPT_GR_ADV_CHILD_SSAO) ? 1 : 0);
            // The flags must be stored by now, because DlgGrPostProcess reads the mask again when
            // it starts. If bloom was just ticked while post-processing runs, the masks differ and
            // it is shut down and started with the new one; if they match, it runs on undisturbed.
            DlgGrPostProcess(true, PrefGetPostProcessMask() != wanted);
        } else {
            DlgGrPostProcess(false, false);
        }
        PrefSetFlag(PREF_FLAG_POST_PROCESS, on ? 1 : 0);
        MapApplyTerrainPrefs();
    }

    // Fills the controls first and then applies them together. The frame-rate and shader lists are
    // not set from the recommendation, so Apply writes back what they show.
    void AutoDetect() {
        PrefGraphicsDefaults recommended = {};
        PrefDetectGraphics(1, &recommended);
        SelectValue(DLG_OPT_GR_ADV_CHILD_SHADOWS, recommended.shadowQuality);
        SelectValue(DLG_OPT_GR_ADV_CHILD_TERRAIN, recommended.terrainQuality);
        SelectValue(DLG_OPT_GR_ADV_CHILD_REFLECTIONS, recommended.reflections);
        SelectValue(DLG_OPT_GR_ADV_CHILD_TEXTURE, recommended.textureLod);
        Check(DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING, recommended.word0 != 0);
        Check(DLG_OPT_GR_ADV_CHILD_POST_PROCESS, recommended.postProcess != 0);
        // One recommendation decides both bloom and SSAO, and the account must have the feature as
        // well.
        const bool advanced = recommended.word2 && AccountFeatureIsEnabled(CLIENT_FEATURE_ADVANCED_POST_PROCESSING);
        Check(DLG_OPT_GR_ADV_CHILD_BLOOM_HD, advanced);
        Check(DLG_OPT_GR_ADV_CHILD_SSAO, advanced);
        Check(DLG_OPT_GR_ADV_CHILD_VSYNC, true);
        Check(DLG_OPT_GR_ADV_CHILD_HD_UI, AccountFeatureIsEnabled(CLIENT_FEATURE_HD_UI));
        Check(DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION, false);
        Check(DLG_OPT_GR_ADV_CHILD_NO_LOD, false);
        // Gamma 0 stands for 1.0 in DlgOptGrGammaSlider, so this puts the slider back to the
        // neutral gamma.
        SetGamma(DlgOptGrGammaSlider(0));
        // The controls were set by code rather than by the player, so all four bits are set here.
        // Otherwise Apply would skip the new texture detail, vertical sync and gamma.
        m_mask = MASK_ALL;
        Apply();
    }

    // --- layout ---
    float Layout(float w, float h, bool place) {
        // All labels share one column, as wide as the widest of them plus LABEL_EXTRA but no more
        // than LABEL_MAX: a widest label of 180 gives 205, and one of 290 gives 300 rather than
        // 315.
        float labelWidth = 0;
        for (u32 i = 0; i < std::size(QUALITY_ROWS); ++i)
            labelWidth = std::max(labelWidth, FrameMeasureUnbounded(Child(CHILD_FIRST_LABEL + i)).x);
        labelWidth = std::min(labelWidth + LABEL_EXTRA, LABEL_MAX);
        DlgStack stack(0, w, h, place);
        stack.Space(TOP_SPACE);
        stack.Add(Child(CHILD_ADV_HEADER));
        stack.Space(GROUP_MARGIN);
        // The rows go in a second stack, inset on both sides, that starts where the first one
        // stands. The width is kept from going below 0 in a very narrow panel.
        DlgStack group(GROUP_MARGIN, std::max(0.0f, w - 2 * GROUP_MARGIN), stack.Top(), place);
        for (u32 i = 0; i < std::size(QUALITY_ROWS); ++i)
            group.Row(Child(CHILD_FIRST_LABEL + i), Child(QUALITY_ROWS[i].list), labelWidth, 0);
        // Tops count downwards, so the difference is the height the rows took. If the outer stack
        // stands at 200 and the rows ended at 60, it moves down by 145, the rows and one margin,
        // to 55.
        stack.Space(stack.Top() - group.Top() + GROUP_MARGIN);
        for (const Box& box : BOXES)
            stack.Add(Child(box.code));
        stack.Centred(Child(DLG_OPT_GR_ADV_CHILD_AUTO_DETECT), 0);
        stack.Add(Child(DLG_OPT_GR_ADV_CHILD_INTERFACE));
        // The height used. When measuring, h is 0 and the top has gone below zero, so the result
        // is still positive.
        return h - stack.Top();
    }

    DlgRelayout m_relayout;
    // MASK_ bits of the changes that the next Apply has to write; zero between applies.
    u32 m_mask = 0;
};

}  // namespace

int DlgOptGrAdvancedProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CDlgOptGrAdvanced>(hdr, msg, out);
}
