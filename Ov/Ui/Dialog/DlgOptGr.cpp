// The graphics page of the options dialog: the display mode (three window
// kinds or a full-screen size) with its refresh rate, multisampling, the
// interface scale and DPI scaling, and one slider for the overall quality
// over the advanced panel that sets each item. Every change takes effect at
// once; a full-screen change goes back unless the player confirms it in time.
#include <algorithm>
#include <map>
#include <vector>

#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Map.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

enum : u32 {
    CHILD_TXT_RESOLUTION = 1,
    CHILD_TXT_REFRESH = 2,
    CHILD_TXT_MULTISAMPLE = 3,
    CHILD_TXT_QUALITY = 4,
    CHILD_TXT_QUALITY_LOW = 5,
    CHILD_TXT_QUALITY_HIGH = 6,
    CHILD_TXT_SCALE = 7,
    CHILD_TXT_HEADER = 10,
    // Children below this report size changes that re-lay the page out.
    CHILD_RELAYOUT_BELOW = 8,
};

// Apply results.
enum : u32 {
    APPLY_FAILED = 0x1,
    APPLY_CONFIRM = 0x2,
};

constexpr u32 CONFIRM_STYLES = 0x20;
constexpr u32 FAILED_STYLES = 0x88020;
constexpr float LIST_MIN_WIDTH = 300;

constexpr TextId TEXT_GR_HEADER = 1349;
constexpr TextId TEXT_FULLSCREEN = 1352;
constexpr TextId TEXT_REFRESH_RATE = 1354;
constexpr TextId TEXT_REFRESH_DEFAULT = 1355;
constexpr TextId TEXT_FAILED = 1356;
constexpr TextId TEXT_CONFIRM = 1373;
constexpr TextId TEXT_KEEP = 1374;
constexpr TextId TEXT_REVERT = 30;
constexpr TextId TEXT_DPI_SCALING = 79619;

struct Label {
    u32 code;
    const wchar* name;
    TextId text;
    u32 styles;
    bool colored;
};
constexpr Label LABELS[] = {
    {CHILD_TXT_HEADER, u"TxtHeader", TEXT_GR_HEADER, 0, false},
    {CHILD_TXT_RESOLUTION, u"TxtResolution", 1350, 0, true},
    {CHILD_TXT_REFRESH, u"TxtRefresh", 1353, 0, true},
    {CHILD_TXT_MULTISAMPLE, u"TxtMultiSample", 1364, 0, true},
    {CHILD_TXT_SCALE, u"TxtScale", 1395, 0, true},
    {CHILD_TXT_QUALITY, u"TxtQualityLabel", 1357, 0, true},
    {CHILD_TXT_QUALITY_LOW, u"TxtQualityLow", 1358, 0, false},
    {CHILD_TXT_QUALITY_HIGH, u"TxtQualityHigh", 1359, CTLTEXT_STYLE_RIGHT, false},
};

// The three window kinds come before the full-screen sizes.
constexpr u32 WINDOW_KINDS = 3;
constexpr TextId WINDOW_TEXTS[WINDOW_KINDS] = {1351, 78864, 100267};

// Full-screen modes worth offering.
constexpr u32 MIN_COLOR_BITS = 24, MIN_WIDTH = 800, MIN_HEIGHT = 600;
// A back end lists a few hundred modes at most; the cap keeps a broken one finite.
constexpr u32 MAX_DISPLAY_MODES = 4096;

struct Multisample {
    u32 caps;  // device capability bits (metric 19) it needs
    TextId text;
};
constexpr Multisample MULTISAMPLES[DLG_OPT_GR_MULTISAMPLES] = {
    {0, 1360}, {0x40000, 79607}, {0x400, 1361}, {0x800, 1362}, {0x1000, 1363}, {0x2000, 100268},
};
constexpr u32 GR_METRIC_MULTISAMPLE_LEVEL = GR_METRIC_ANTIALIAS;
constexpr u32 GR_METRIC_WINDOW_KIND = GR_METRIC_BORDERLESS;

struct Scale {
    TextId text;
    i32 value;
};
constexpr Scale SCALES[] = {{1397, -1}, {1396, 0}, {1398, 1}, {1399, 2}, {79617, 3}, {79618, 4}};
constexpr u32 SCALES_ALWAYS = 4;  // the last two need the largest fonts
constexpr u32 SCALE_MIN_WIDTH = 800, SCALE_MIN_HEIGHT = 600;  // the list works above these

struct QualityLevel {
    u32 terrain, reflections, shader, filtering, shadows, textureLod, postProcess, playerResolution;
};
constexpr QualityLevel QUALITY_LEVELS[DLG_OPT_GR_QUALITY_LEVELS] = {
    {1, 0, 1, 0, 1, 1, 0, 0},
    {2, 1, 2, 0, 2, 0, 0, 0},
    {3, 2, 3, 0, 3, 0, 1, 0},
    {3, 3, 3, 1, 4, 0, 1, 1},
};
constexpr u32 TERRAIN_LOW = 1, TERRAIN_HIGH = 3;
constexpr u32 REFLECTIONS_TOP = 3, SHADOWS_TOP = 4;

// One line of the resolution list.
struct Resolution {
    u32 mode;  // GR_MODE_FULLSCREEN or GR_MODE_WINDOWED
    u32 kind;  // the window kind of a windowed line
    u32 width, height;
    u32 firstRate, rateCount;  // its refresh rates in m_refreshRates
};

u32 Selected(FrameId list) {
    return CtlDropListGetSelected(list);
}

void Select(FrameId list, u32 index) {
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
}

bool IsTrue(u32 value) {
    return value != 0;
}

class CDlgOptGr : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        for (const Label& label : LABELS)
            DlgText(m_frameId, label.code, label.styles, TextFromId(label.text), label.colored ? DLG_LABEL_COLOR : 0,
                    label.name);
        FrameSetTextStyle(FrameGetChild(m_frameId, CHILD_TXT_HEADER), DLG_HEADER_TEXT_STYLE);
        DropList(DLG_OPT_GR_CHILD_RESOLUTION, u"DropResolution");
        DropList(DLG_OPT_GR_CHILD_REFRESH, u"DropRefresh");
        DropList(DLG_OPT_GR_CHILD_MULTISAMPLE, u"DropMultiSample");
        DropList(DLG_OPT_GR_CHILD_SCALE, u"DropScale");
        const FrameId dpi =
            FrameCreate(m_frameId, CTL_BTN_STYLE_CHECKBOX, DLG_OPT_GR_CHILD_DPI_SCALING, UiCtlBtnProc, nullptr,
                        u"ChkDpiScaling");
        CtlBtnSetText(dpi, TextFromId(TEXT_DPI_SCALING));
        CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(dpi, PrefGetFlag(PREF_FLAG_DPI_SCALING) ? 1 : 0);
        const CtlSliderRange range = {0, (i32)DLG_OPT_GR_QUALITY_LEVELS - 1};
        const FrameId slider =
            FrameCreate(m_frameId, 0, DLG_OPT_GR_CHILD_QUALITY, UiCtlSliderProc, nullptr, u"SliderQuality");
        CtlSendData<CTL_SLIDER_MSG_SET_RANGE>(slider, &range);
        FrameCreate(m_frameId, 0, DLG_OPT_GR_CHILD_ADVANCED, DlgOptGrAdvancedProc, nullptr, u"Advanced");
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        FrameRegisterMessage(m_frameId, FRAME_MSG_INPUT_MODE);
        FrameRegisterMessage(m_frameId, FRAME_MSG_SCREEN_CHANGED);

        FillMultisample();
        FillScale();
        BuildResolutions();
        SelectCurrentMode();
        Remember();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        const u32 code = msg->code;
        switch (msg->controlId) {
            case DLG_OPT_GR_CHILD_ADVANCED:
                if (code == DLG_OPT_GR_ADV_NOTIFY_APPLIED)
                    SelectCurrentMode();
                break;
            case DLG_OPT_GR_CHILD_CONFIRM:
                if (code == DLG_TIMEOUT_NOTIFY_KEEP)
                    Remember();
                else if (code == DLG_TIMEOUT_NOTIFY_REVERT)
                    Revert();
                break;
            case DLG_OPT_GR_CHILD_RESOLUTION:
                if (code == CTL_DROPLIST_NOTIFY_CHANGED) {
                    FillRefresh(Selected(List(DLG_OPT_GR_CHILD_RESOLUTION)));
                    Commit(Apply());
                }
                break;
            case DLG_OPT_GR_CHILD_REFRESH:
                if (code == CTL_DROPLIST_NOTIFY_CHANGED)
                    Commit(Apply());
                break;
            case DLG_OPT_GR_CHILD_MULTISAMPLE:
                if (code == CTL_DROPLIST_NOTIFY_CHANGED) {
                    const u32 result = Apply();
                    Commit(result);
                    if (!(result & APPLY_FAILED) && FrameIsValid(m_frameId))
                        ReloadAdvanced();
                }
                break;
            case DLG_OPT_GR_CHILD_QUALITY:
                if (code == CTL_SLIDER_NOTIFY_CHANGED)
                    ApplyQuality(msg->notifyParam);
                break;
            case DLG_OPT_GR_CHILD_SCALE:
                if (code == CTL_DROPLIST_NOTIFY_CHANGED)
                    ApplyScale();
                break;
            case DLG_OPT_GR_CHILD_DPI_SCALING:
                if (code == CTL_BTN_NOTIFY_CHECKED || code == CTL_BTN_NOTIFY_UNCHECKED) {
                    const bool on = code == CTL_BTN_NOTIFY_CHECKED;
                    FrameSetDpiScaling(on, 0);
                    PrefSetFlag(PREF_FLAG_DPI_SCALING, on ? 1 : 0);
                }
                break;
            default:
                break;
        }
        if (code == FRAME_NOTIFY_SIZE && msg->controlId < CHILD_RELAYOUT_BELOW)
            m_relayout.Request(m_frameId);
    }
    void OnFrameTimer(const FrameMsgTimer* msg) override { m_relayout.OnTimer(m_frameId, msg->code); }
    void OnFrameLanguage(const FrameMsgLanguage*) override { FrameUpdateLayout(m_frameId); }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        SelectCurrentMode();
        if (!FrameGetChild(m_frameId, DLG_OPT_GR_CHILD_CONFIRM))
            Remember();
        Layout(msg->clientWidth, msg->clientHeight, true);
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (!msg->out)
            return;
        const float width = std::max(msg->maxWidth > 0 ? msg->maxWidth : 0.0f, MeasureWidth());
        *msg->out = {width, Layout(width, 0, false)};
    }

    // Frame message 74: a new input mode may have put a full-screen device
    // in its dialog mode, which rules multisampling out.
    void OnInputMode(const FrameMsgInputMode& mode) {
        if (mode.newMode == 3)
            FillMultisample();
    }
    // Frame message 83: the scale list follows the new screen.
    void OnScreenChanged() {
        const FrameId list = List(DLG_OPT_GR_CHILD_SCALE);
        const bool allowed = ScaleAllowed();
        Select(list, allowed ? ScaleLine(list) : 0);
        FrameEnable(list, allowed);
    }

private:
    FrameId List(u32 code) const { return FrameGetChild(m_frameId, code); }

    void DropList(u32 code, const wchar* name) {
        FrameCreate(m_frameId, 0, code, UiCtlDropListProc, nullptr, name);
    }

    // --- multisampling ---
    void FillMultisample() {
        const FrameId list = List(DLG_OPT_GR_CHILD_MULTISAMPLE);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(list);
        std::fill(std::begin(m_multisampleLine), std::end(m_multisampleLine), CTL_DROPLIST_INDEX_NULL);
        const u32 caps = GrDeviceGetMetric(GR_METRIC_CAPS);
        const bool dialogMode = GrDeviceGetMode(nullptr) == GR_MODE_FULLSCREEN &&
                                GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_MODE);
        u32 lines = 0;
        for (u32 value = 0; value < DLG_OPT_GR_MULTISAMPLES; ++value) {
            if ((caps & MULTISAMPLES[value].caps) != MULTISAMPLES[value].caps)
                continue;
            if (value >= DLG_OPT_GR_MULTISAMPLE_2X && dialogMode)
                continue;
            if (value == DLG_OPT_GR_MULTISAMPLE_FXAA && !PrefGetFlag(PREF_FLAG_POST_PROCESS))
                continue;
            m_multisampleLine[value] = lines++;
            CtlDropListAddItem(list, TextFromId(MULTISAMPLES[value].text), value);
        }
        const u32 level = GrDeviceGetMetric(GR_METRIC_MULTISAMPLE_LEVEL);
        u32 value = DLG_OPT_GR_MULTISAMPLE_OFF;
        if (level >= 1 && level <= 4)
            value = level + 1;
        else if (level == 0 && (PrefGetPostProcessMask() & POST_PROC_FXAA))
            value = DLG_OPT_GR_MULTISAMPLE_FXAA;
        SelectMultisample(value);
    }
    // A setting the list does not offer (the antialiasing wanted while
    // post-processing is off) shows as off rather than as no line at all.
    void SelectMultisample(u32 value) {
        u32 line = value < DLG_OPT_GR_MULTISAMPLES ? m_multisampleLine[value] : CTL_DROPLIST_INDEX_NULL;
        if (line == CTL_DROPLIST_INDEX_NULL)
            line = m_multisampleLine[DLG_OPT_GR_MULTISAMPLE_OFF];
        Select(List(DLG_OPT_GR_CHILD_MULTISAMPLE), line);
    }

    // --- interface scale ---
    static bool ScaleAllowed() {
        const u32 mode = GrDeviceGetMode(nullptr);
        return GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_WIDTH) > SCALE_MIN_WIDTH &&
               GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_HEIGHT) > SCALE_MIN_HEIGHT;
    }
    static u32 ScaleLine(FrameId list) {
        const u32 count = CtlDropListGetCount(list);
        for (u32 line = 0; line < count; ++line)
            if ((i32)CtlDropListGetItemParam(list, line) == FrameGetUiSize())
                return line;
        return 0;
    }
    void FillScale() {
        const FrameId list = List(DLG_OPT_GR_CHILD_SCALE);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(list);
        const bool largest = AccountFeatureIsEnabled(CLIENT_FEATURE_LARGEST_FONTS) && !GcPlatformIsSteamDeck();
        for (u32 i = 0; i < std::size(SCALES); ++i)
            if (i < SCALES_ALWAYS || largest)
                CtlDropListAddItem(list, TextFromId(SCALES[i].text), (u32)SCALES[i].value);
        OnScreenChanged();
    }
    void ApplyScale() {
        const FrameId list = List(DLG_OPT_GR_CHILD_SCALE);
        const u32 line = Selected(list);
        if (line == CTL_DROPLIST_INDEX_NULL)
            return;
        const u32 value = CtlDropListGetItemParam(list, line);
        FrameSetUiSize((i32)value);
        if (GcPlatformIsSteamDeck())
            PrefSetValue(PREF_VALUE_MOBILE_UI_SCALE, PrefClampValue(PREF_VALUE_MOBILE_UI_SCALE, value));
        else
            PrefSetEnum(PREF_ENUM_UI_SCALE, (i32)value);
    }

    // --- display modes ---
    void BuildResolutions() {
        m_resolutions.clear();
        m_refreshRates.clear();
        const FrameId list = List(DLG_OPT_GR_CHILD_RESOLUTION);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(list);
        for (u32 kind = 0; kind < WINDOW_KINDS; ++kind) {
            m_resolutions.push_back({GR_MODE_WINDOWED, kind, 0, 0, (u32)m_refreshRates.size(), 1});
            m_refreshRates.push_back(0);
            CtlDropListAddItem(list, TextFromId(WINDOW_TEXTS[kind]), kind);
        }
        // Sizes in order of width, then height; each size's rates once, in
        // order, after the device's default rate 0.
        std::map<std::pair<u32, u32>, std::vector<u32>> sizes;
        const u32 interfaceId = GrDeviceGetInterface(nullptr);
        u32 width, height, colorBits, rate;
        for (u32 index = 0; index < MAX_DISPLAY_MODES; ++index) {
            if (!GrDeviceEnumDisplayMode(interfaceId, 0, index, &width, &height, &colorBits, &rate))
                break;
            if (colorBits < MIN_COLOR_BITS || width < MIN_WIDTH || height < MIN_HEIGHT)
                continue;
            std::vector<u32>& rates = sizes[{width, height}];
            if (rates.empty())
                rates.push_back(0);
            rates.push_back(rate);
        }
        for (auto& [size, rates] : sizes) {
            std::sort(rates.begin(), rates.end());
            rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
            const u32 index = (u32)m_resolutions.size();
            m_resolutions.push_back(
                {GR_MODE_FULLSCREEN, 0, size.first, size.second, (u32)m_refreshRates.size(), (u32)rates.size()});
            m_refreshRates.insert(m_refreshRates.end(), rates.begin(), rates.end());
            wchar text[32];
            StrPrintf(text, std::size(text), u"%u x %u", size.first, size.second);
            CtlDropListAddItem(list, TextFormat(TEXT_FULLSCREEN, TEXT_PARAM_STR1, text, TEXT_PARAM_END), index);
        }
    }
    const Resolution& ResolutionAt(u32 index) const {
        ASSERTMSG(index < m_resolutions.size(), "resIndex < m_resolutions.Count()");
        return m_resolutions[index];
    }
    void FillRefresh(u32 resIndex) {
        const FrameId list = List(DLG_OPT_GR_CHILD_REFRESH);
        CtlSendMsg<CTL_DROPLIST_MSG_CLEAR>(list);
        const Resolution& res = ResolutionAt(resIndex);
        ASSERTMSG(res.rateCount, "res.refreshCount");
        for (u32 i = 0; i < res.rateCount; ++i) {
            const u32 rate = m_refreshRates[res.firstRate + i];
            CtlDropListAddItem(list,
                               rate ? TextFormat(TEXT_REFRESH_RATE, TEXT_PARAM_NUM1, rate, TEXT_PARAM_END)
                                    : TextFromId(TEXT_REFRESH_DEFAULT),
                               rate);
        }
        Select(list, 0);
        FrameEnable(list, res.mode == GR_MODE_FULLSCREEN);
    }
    void SelectCurrentMode() {
        const u32 mode = GrDeviceGetMode(nullptr);
        const u32 width = GrDeviceGetMetric(GR_METRIC_WIDTH);
        const u32 height = GrDeviceGetMetric(GR_METRIC_HEIGHT);
        const u32 kind = GrDeviceGetMetric(GR_METRIC_WINDOW_KIND);
        const auto it = std::find_if(m_resolutions.begin(), m_resolutions.end(), [&](const Resolution& r) {
            return r.mode == mode && r.kind == kind &&
                   (mode != GR_MODE_FULLSCREEN || (r.width == width && r.height == height));
        });
        u32 index = 0;
        if (it == m_resolutions.end())
            LogMsgA(LOG_ERROR,
                    "Current gr device mode (mode:%s, width:%u, height:%u) does not match any enumerated modes",
                    mode == GR_MODE_WINDOWED ? "windowed" : "screen", width, height);
        else
            index = (u32)(it - m_resolutions.begin());
        Select(List(DLG_OPT_GR_CHILD_RESOLUTION), index);
        FillRefresh(index);
        const Resolution& res = m_resolutions[index];
        const u32 rate = GrDeviceGetMetric(GR_METRIC_REFRESH_RATE);
        for (u32 i = 0; i < res.rateCount; ++i)
            if (m_refreshRates[res.firstRate + i] == rate) {
                Select(List(DLG_OPT_GR_CHILD_REFRESH), i);
                break;
            }
        FillMultisample();
        PositionSlider();
    }

    // The selections a failed or unconfirmed change returns to. The
    // multisample line is kept by its value: the list is refilled as the
    // device's state changes.
    void Remember() {
        FrameSetUserData(List(DLG_OPT_GR_CHILD_RESOLUTION), Selected(List(DLG_OPT_GR_CHILD_RESOLUTION)));
        FrameSetUserData(List(DLG_OPT_GR_CHILD_REFRESH), Selected(List(DLG_OPT_GR_CHILD_REFRESH)));
        const FrameId multisample = List(DLG_OPT_GR_CHILD_MULTISAMPLE);
        const u32 line = Selected(multisample);
        FrameSetUserData(multisample, line == CTL_DROPLIST_INDEX_NULL ? DLG_OPT_GR_MULTISAMPLE_OFF
                                                                      : CtlDropListGetItemParam(multisample, line));
    }
    void SelectRemembered() {
        const u32 resIndex = (u32)FrameGetUserData(List(DLG_OPT_GR_CHILD_RESOLUTION));
        const u32 safeIndex = resIndex < m_resolutions.size() ? resIndex : 0;
        Select(List(DLG_OPT_GR_CHILD_RESOLUTION), safeIndex);
        FillRefresh(safeIndex);
        const u32 refresh = (u32)FrameGetUserData(List(DLG_OPT_GR_CHILD_REFRESH));
        Select(List(DLG_OPT_GR_CHILD_REFRESH), refresh < m_resolutions[safeIndex].rateCount ? refresh : 0);
        SelectMultisample((u32)FrameGetUserData(List(DLG_OPT_GR_CHILD_MULTISAMPLE)));
    }

    u32 Apply() {
        const u32 resIndex = Selected(List(DLG_OPT_GR_CHILD_RESOLUTION));
        ASSERTMSG(resIndex != CTL_DROPLIST_INDEX_NULL, "resIndex != CTL_DROPLIST_INDEX_NULL");
        const Resolution& res = ResolutionAt(resIndex);
        u32 result = 0;
        if (res.mode == GR_MODE_WINDOWED) {
            const u32 kind = resIndex < WINDOW_KINDS ? resIndex : 0;
            if (GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_KIND) != kind) {
                GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_KIND, kind);
                PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, kind);
            }
        } else {
            if (GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH) != res.width ||
                GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT) != res.height) {
                GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, res.width);
                GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, res.height);
                result |= APPLY_CONFIRM;
            }
            const u32 refreshIndex = Selected(List(DLG_OPT_GR_CHILD_REFRESH));
            ASSERTMSG(refreshIndex != CTL_DROPLIST_INDEX_NULL, "refreshIndex != CTL_DROPLIST_INDEX_NULL");
            ASSERTMSG(refreshIndex < res.rateCount, "refreshIndex < res.refreshCount");
            const u32 rate = m_refreshRates[res.firstRate + refreshIndex];
            if (GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE) != rate) {
                GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, rate);
                PrefSetValue(PREF_VALUE_REFRESH, rate);
                result |= APPLY_CONFIRM;
            }
        }
        if (GrDeviceGetMode(nullptr) != res.mode) {
            GrDeviceSetMode(nullptr, res.mode);
            if (res.mode == GR_MODE_WINDOWED)
                PrefSetFlag(PREF_FLAG_WINDOWED, 1);
            else
                result |= APPLY_CONFIRM;
        }

        const FrameId multisample = List(DLG_OPT_GR_CHILD_MULTISAMPLE);
        const u32 msIndex = Selected(multisample);
        ASSERTMSG(msIndex != CTL_DROPLIST_INDEX_NULL, "multiSampleIndex != CTL_DROPLIST_INDEX_NULL");
        const u32 value = CtlDropListGetItemParam(multisample, msIndex);
        const u32 level = value >= DLG_OPT_GR_MULTISAMPLE_2X ? value - 1 : 0;
        if (GrDeviceGetModeMetric(nullptr, res.mode, GR_METRIC_MULTISAMPLE_LEVEL) != level) {
            GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE_LEVEL, level);
            if (!GrDeviceGetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_MODE))
                GrDeviceSetModeMetric(nullptr, GR_MODE_FULLSCREEN, GR_METRIC_MULTISAMPLE_LEVEL, level);
            PrefSetEnum(PREF_ENUM_MULTI_SAMPLE, (i32)level);
        }
        if (!GrDeviceValidate(nullptr))
            return result | APPLY_FAILED;

        const u32 wanted = PrefGetPostProcessMask();
        PrefSetFlag(PREF_FLAG_POST_PROC_FXAA, value == DLG_OPT_GR_MULTISAMPLE_FXAA ? 1 : 0);
        // Only running post-processing takes the new effects: starting it
        // here would override the player's post-processing switch.
        if (PrefGetPostProcessMask() != wanted && PostProcIsInitialized())
            DlgGrPostProcess(true, true);
        return result;
    }

    // Back to the remembered selections; false when the device refuses even
    // those.
    bool RevertDevice() {
        SelectRemembered();
        return !(Apply() & APPLY_FAILED);
    }
    void Revert() {
        if (!RevertDevice())
            GiveUp();
    }
    // The device takes neither the new mode nor the old one: nothing the
    // player could see is left to ask on.
    static void GiveUp() {
        OsReportExitError(ConstTxtEmbGet(CONST_TXT_EMB_VIDEO_REVERT_FAILED));
        EventQuit();
    }
    void Commit(u32 result) {
        if (!FrameIsValid(m_frameId))
            return;
        if (result & APPLY_FAILED) {
            if (!RevertDevice()) {
                GiveUp();
                return;
            }
            OpenBox(DLG_OPT_GR_CHILD_FAILED, FAILED_STYLES, UiCtlMsgBoxProc, TEXT_FAILED);
            FrameSendMessage(List(DLG_OPT_GR_CHILD_FAILED), DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(DLG_TEXT_OK),
                             nullptr);
        } else if (result & APPLY_CONFIRM) {
            const FrameId box = OpenBox(DLG_OPT_GR_CHILD_CONFIRM, CONFIRM_STYLES, DlgTimeoutProc, TEXT_CONFIRM);
            FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_B_TEXT, TextFromId(TEXT_REVERT), nullptr);
            FrameSendMessage(box, DLG_MSG_MSG_SET_OPTION_A_TEXT, TextFromId(TEXT_KEEP), nullptr);
            DlgTimeoutStart(box, DLG_OPT_GR_CONFIRM_SECONDS);
        } else if (!FrameGetChild(m_frameId, DLG_OPT_GR_CHILD_CONFIRM)) {
            // While a new mode waits for its word, the state to return to
            // stays the one before it.
            Remember();
        }
    }
    // A box of this kind still open from before gives way to the new one.
    FrameId OpenBox(u32 code, u32 styles, FrameProc proc, TextId text) {
        if (const FrameId old = FrameGetChild(m_frameId, code))
            FrameDestroy(old);
        DlgMsgCreate create = {TextFromId(text)};
        const FrameId box = FrameCreate(m_frameId, styles, code, proc, &create, nullptr);
        FrameSubclass(box, UiCtlDlgProc, 0);
        return box;
    }

    // --- quality ---
    void PositionSlider() {
        const u32 terrain = std::clamp(MapGetPref(MAP_PREF_TERRAIN_QUALITY), TERRAIN_LOW, TERRAIN_HIGH);
        const bool postProcess = PostProcIsInitialized();
        i32 position = terrain == TERRAIN_HIGH ? 2 : postProcess ? 2 : (i32)terrain - 1;
        if (MapGetPref(MAP_PREF_REFLECTIONS) == REFLECTIONS_TOP && AvPrefsGet(AV_PREFS_SHADOW_QUALITY) == SHADOWS_TOP)
            position = 3;
        CtlSendValue<CTL_SLIDER_MSG_SET_VALUE>(List(DLG_OPT_GR_CHILD_QUALITY), (u32)position);
    }
    void ApplyQuality(u32 level) {
        ASSERTMSG(level < DLG_OPT_GR_QUALITY_LEVELS, "No valid case for switch variable 'quality'");
        const QualityLevel& q = QUALITY_LEVELS[level];
        MapSetPref(MAP_PREF_TERRAIN_QUALITY, q.terrain);
        PrefSetEnum(PREF_ENUM_TERRAIN_QUALITY, (i32)q.terrain);
        MapSetPref(MAP_PREF_REFLECTIONS, q.reflections);
        PrefSetEnum(PREF_ENUM_REFLECTIONS, (i32)q.reflections);
        DlgGrSetBothModes(GR_METRIC_SHADER_QUALITY, q.shader);
        PrefSetEnum(PREF_ENUM_SHADER_QUALITY, (i32)q.shader);
        DlgGrSetBothModes(GR_METRIC_TEXTURE_FILTER, q.filtering);
        PrefSetValue(PREF_VALUE_TEX_FILTER_MODE, q.filtering);
        AvPrefsSet(AV_PREFS_SHADOW_QUALITY, q.shadows);
        PrefSetEnum(PREF_ENUM_SHADOW_QUALITY, (i32)q.shadows);
        DlgGrSetBothModes(GR_METRIC_TEXTURE_LOD, q.textureLod);
        PrefSetValue(PREF_VALUE_TEXTURE_LOD, q.textureLod);
        PrefSetFlag(PREF_FLAG_POST_PROCESS, q.postProcess);
        DlgGrPostProcess(IsTrue(q.postProcess), false);
        PrefSetFlag(PREF_FLAG_PLAYER_RESOLUTION, q.playerResolution);
        MapApplyTerrainPrefs();
        ReloadAdvanced();
    }
    void ReloadAdvanced() {
        if (const FrameId advanced = FrameGetChild(m_frameId, DLG_OPT_GR_CHILD_ADVANCED))
            FrameSendMessage(advanced, DLG_OPT_GR_ADV_MSG_RELOAD, nullptr, nullptr);
    }

    // --- layout ---
    float MeasureWidth() const {
        const FramePoint advanced = FrameMeasureUnbounded(FrameGetChild(m_frameId, DLG_OPT_GR_CHILD_ADVANCED));
        const float lists = 2 * LIST_MIN_WIDTH;
        if (AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD))
            return std::max(lists / DLG_MOBILE_LEFT_SHARE, advanced.x / DLG_MOBILE_RIGHT_SHARE);
        return std::max(lists, advanced.x);
    }
    // The page's rows down from the top; the height they take.
    float Layout(float w, float h, bool place) {
        const FrameId id = m_frameId;
        const float f = FrameGetFontHeight(id);
        const bool mobile = AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD);
        const float width = mobile ? std::max(0.0f, w * DLG_MOBILE_LEFT_SHARE - DLG_MOBILE_MARGIN) : w;
        const float gap = f / 2;
        const float left = std::max(LIST_MIN_WIDTH, (width - gap) / 2);
        DlgStack stack(0, width, h, place);
        stack.Add(FrameGetChild(id, CHILD_TXT_HEADER));
        stack.Row(FrameGetChild(id, CHILD_TXT_RESOLUTION), FrameGetChild(id, CHILD_TXT_REFRESH), left, gap);
        stack.Row(List(DLG_OPT_GR_CHILD_RESOLUTION), List(DLG_OPT_GR_CHILD_REFRESH), left, gap);
        stack.Row(FrameGetChild(id, CHILD_TXT_SCALE), FrameGetChild(id, CHILD_TXT_MULTISAMPLE), left, gap);
        stack.Row(List(DLG_OPT_GR_CHILD_SCALE), List(DLG_OPT_GR_CHILD_MULTISAMPLE), left, gap);
        stack.Add(List(DLG_OPT_GR_CHILD_DPI_SCALING));
        stack.Add(FrameGetChild(id, CHILD_TXT_QUALITY));
        stack.Space(1);
        stack.Row(FrameGetChild(id, CHILD_TXT_QUALITY_LOW), FrameGetChild(id, CHILD_TXT_QUALITY_HIGH), width / 2, 0);
        stack.Add(List(DLG_OPT_GR_CHILD_QUALITY));
        const FrameId advanced = FrameGetChild(id, DLG_OPT_GR_CHILD_ADVANCED);
        if (!mobile) {
            stack.Add(advanced);
            return h - stack.Top();
        }
        DlgStack right(w * (1 - DLG_MOBILE_RIGHT_SHARE), w * DLG_MOBILE_RIGHT_SHARE, h, place);
        right.Add(advanced);
        return h - std::min(stack.Top(), right.Top());
    }

    u32 m_multisampleLine[DLG_OPT_GR_MULTISAMPLES] = {};
    std::vector<u32> m_refreshRates;
    std::vector<Resolution> m_resolutions;
    DlgRelayout m_relayout;
};

}  // namespace

int DlgOptGrProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if ((hdr->msgId == FRAME_MSG_INPUT_MODE || hdr->msgId == FRAME_MSG_SCREEN_CHANGED) && hdr->param && *hdr->param) {
        auto* page = UiCtlInstanceGet<CDlgOptGr>(hdr);
        if (hdr->msgId == FRAME_MSG_SCREEN_CHANGED)
            page->OnScreenChanged();
        else if (msg)
            page->OnInputMode(*(const FrameMsgInputMode*)msg);
        return 1;
    }
    return UiCtlInstanceProc<CDlgOptGr>(hdr, msg, out);
}
