// The UI's graphics device: its kind, display mode and fallbacks, and the
// video cards known to run the game badly.
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrDdi.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "UiShellLocal.h"

namespace {

constexpr wchar WINDOW_TITLE[] = u"Orvane Lumeric";
constexpr u32 SAFE_WIDTH = 800;
constexpr u32 SAFE_HEIGHT = 600;
constexpr u32 COLOR_BITS = 24;
// Written to the borderless preference when UiCreateDevice converts a set windowed-fullscreen
// flag.
constexpr u32 BORDERLESS_MONITOR = 2;

// Direct3D 9 is absent here: the UI draws through OpenGL ES 3.
u32 s_interface = DDI_INTERFACE_GLES3;
// Null until IUiSetAskProc is given a procedure; while it is null, UiAsk answers no.
UiAskProc s_ask;

// Both ends are inclusive, so a single device has first equal to last.
struct CardRange {
    u32 vendor, first, last;
};
constexpr CardRange ALWAYS_WARN[] = {
    {0x10DE, 0x0020, 0x0020}, {0x10DE, 0x0028, 0x002D}, {0x10DE, 0x002E, 0x002F},
    {0x10DE, 0x00A0, 0x00A0}, {0x5333, 0x8A26, 0x8A26}, {0x5333, 0x8D04, 0x8D04},
};
constexpr CardRange WARN_ONCE[] = {
    {0x1002, 0x4337, 0x4337}, {0x1002, 0x4C59, 0x4C5A}, {0x1002, 0x4C57, 0x4C57}, {0x1002, 0x5159, 0x515A},
    {0x1002, 0x5144, 0x5144}, {0x1002, 0x5157, 0x5157}, {0x8086, 0x7800, 0x7800}, {0x8086, 0x7120, 0x712A},
    {0x8086, 0x1132, 0x1132}, {0x8086, 0x2562, 0x2562}, {0x8086, 0x3582, 0x3582}, {0x8086, 0x2572, 0x2572},
    {0x10DE, 0x0100, 0x010F}, {0x10DE, 0x0110, 0x011F}, {0x10DE, 0x0150, 0x015F},
};

template <u32 N>
bool InTable(const CardRange (&table)[N], u32 vendor, u32 device) {
    return std::any_of(std::begin(table), std::end(table),
                       [&](const CardRange& r) { return r.vendor == vendor && device >= r.first && device <= r.last; });
}

// Full screen at the first size that validates, when the preferred mode fails.
struct FallbackMode {
    u32 width, height, colorBits;
};
// Tried from top to bottom, and the first that validates wins, so where a size has two depths the
// deeper one stands first.
constexpr FallbackMode FALLBACKS[] = {{1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}, {800, 600, 16}, {640, 480, 16}};

// The first index the back end refuses ends the list. An adapter that lists nothing gives an empty
// vector, which sends UiChooseFullscreenMode to its 800x600 answer.
std::vector<UiDisplayMode> EnumModes() {
    std::vector<UiDisplayMode> modes;
    UiDisplayMode mode;
    // A back end lists a few hundred modes at most; the cap keeps a broken one finite.
    for (u32 index = 0; index < 4096; ++index) {
        if (!GrDeviceEnumDisplayMode(s_interface, 0, index, &mode.width, &mode.height, &mode.colorBits,
                                     &mode.refreshRate))
            break;
        modes.push_back(mode);
    }
    return modes;
}

void SetBothModes(HGrDevice device, u32 metric, u32 value) {
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, metric, value);
    GrDeviceSetModeMetric(device, GR_MODE_FULLSCREEN, metric, value);
}

// The device stays set to full screen when validation fails, so the caller has to change the mode
// or its metrics before another try can go differently.
bool TryFullscreen(HGrDevice device) {
    GrDeviceSetMode(device, GR_MODE_FULLSCREEN);
    return GrDeviceValidate(device) != 0;
}

}  // namespace

void IUiSetDeviceInterface(u32 interfaceId) {
    s_interface = interfaceId;
}

// Interfaces other than OpenGL ES 3 are taken to have a window; for that one the answer depends on
// whether the system names a display.
bool UiHasWindow() {
    return s_interface != DDI_INTERFACE_GLES3 || OsDisplayIsNamed();
}

void IUiSetAskProc(UiAskProc proc) {
    s_ask = proc;
}

bool UiAsk(const wchar* title, const wchar* question) {
    LogMsg(LOG_ERROR, u"%s: %s", title, question);
    if (!s_ask) {
        LogMsgA(LOG_ERROR, "No one to answer the question: taken as no");
        return false;
    }
    return s_ask(title, question);
}

// Reads the tables and stores nothing, unlike UiCardNeedsWarning, so asking again gives the same
// answer.
u32 UiCardClassify(u32 vendorId, u32 deviceId) {
    if (InTable(ALWAYS_WARN, vendorId, deviceId))
        return UI_CARD_ALWAYS_WARN;
    if (InTable(WARN_ONCE, vendorId, deviceId))
        return UI_CARD_WARN_ONCE;
    return UI_CARD_OK;
}

// Has a side effect: the answer can change from one call to the next. Vendor 0x8086, device 0x2562
// is stored and gives true the first time, then matches the stored id and gives false. Vendor
// 0x10DE, device 0x0020 returns true before the preference is read, so it warns on every call.
bool UiCardNeedsWarning(u32 vendorId, u32 deviceId) {
    if (InTable(ALWAYS_WARN, vendorId, deviceId))
        return true;
    if (PrefGetValue(PREF_VALUE_LAST_DEVICE) == deviceId)
        return false;
    // Stored for cards in neither table too. Changing to another card and back therefore brings
    // the one-time warning up again.
    PrefSetValue(PREF_VALUE_LAST_DEVICE, deviceId);
    return InTable(WARN_ONCE, vendorId, deviceId);
}

// Yields the wanted size if the adapter lists it at 24 bits, and 800x600 with refresh 0 otherwise
// or in safe mode. With 1920x1080 listed at 60 only and 75 wanted, the size is kept and the
// refresh becomes 0.
void UiChooseFullscreenMode(const UiDisplayMode* modes, u32 modeCount, u32 wantWidth, u32 wantHeight,
                            u32 wantRefresh, bool safeMode, u32* width, u32* height, u32* refresh) {
    // The adapter's refresh rates of each size and depth, sorted.
    std::map<std::tuple<u32, u32, u32>, std::vector<u32>> table;
    for (u32 i = 0; i < modeCount; ++i)
        table[{modes[i].width, modes[i].height, modes[i].colorBits}].push_back(modes[i].refreshRate);
    // The depth is part of the key, so a size listed only at 16 or 32 bits counts as not found.
    const auto it = table.find({wantWidth, wantHeight, COLOR_BITS});
    if (safeMode || it == table.end()) {
        *width = SAFE_WIDTH;
        *height = SAFE_HEIGHT;
        *refresh = 0;
        return;
    }
    std::vector<u32>& rates = it->second;
    // binary_search below needs sorted rates, and the adapter's order is not relied on.
    std::sort(rates.begin(), rates.end());
    *width = wantWidth;
    *height = wantHeight;
    *refresh = std::binary_search(rates.begin(), rates.end(), wantRefresh) ? wantRefresh : 0;
}

// On success the caller receives the device handle; on failure *device is null and nothing is left
// to close. All metrics are set before the first validation, for both modes, so whichever mode is
// tried finds its values in place.
bool UiCreateDevice(HGrDevice* device, bool safeMode, const UiMockDevice* mockDevice) {
    ASSERT(device);
    *device = GrDeviceCreate(s_interface, 0, nullptr);
    if (!*device)
        return false;
    HGrDevice d = *device;

    const std::vector<UiDisplayMode> modes = EnumModes();
    u32 width, height, refresh;
    UiChooseFullscreenMode(modes.data(), (u32)modes.size(), PrefGetValue(PREF_VALUE_SCREEN_SIZE_X),
                           PrefGetValue(PREF_VALUE_SCREEN_SIZE_Y), PrefGetValue(PREF_VALUE_REFRESH), safeMode,
                           &width, &height, &refresh);

    GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, PrefGetValue(PREF_VALUE_WINDOW_POS_X));
    GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, PrefGetValue(PREF_VALUE_WINDOW_POS_Y));
    // A mock device replaces the preferred window size but not the window position.
    GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_WIDTH,
                          mockDevice ? mockDevice->width : PrefGetValue(PREF_VALUE_WINDOW_SIZE_X));
    GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_HEIGHT,
                          mockDevice ? mockDevice->height : PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y));
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, width);
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, height);
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refresh);
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, COLOR_BITS);
    SetBothModes(d, GR_METRIC_GAMMA, PrefGetValue(PREF_VALUE_FULLSCREEN_GAMMA));
    SetBothModes(d, GR_METRIC_VSYNC, PrefGetFlag(PREF_FLAG_VERTICAL_SYNC));
    SetBothModes(d, GR_METRIC_ANTIALIAS, (u32)PrefGetEnum(PREF_ENUM_MULTI_SAMPLE));
    SetBothModes(d, GR_METRIC_SHADER_QUALITY, (u32)PrefGetEnum(PREF_ENUM_SHADER_QUALITY));
    SetBothModes(d, GR_METRIC_TEXTURE_FILTER, PrefGetValue(PREF_VALUE_TEX_FILTER_MODE));
    GrDeviceSetTitle(d, WINDOW_TITLE);

    // The MCE parameter forces full screen even with a mock device; otherwise a mock device, the
    // preference or the parameter is each enough for a window.
    if (ParamGetFlag(PARAM_FLAG_MCE) ||
        (!mockDevice && !PrefGetFlag(PREF_FLAG_WINDOWED) && !ParamGetFlag(PARAM_FLAG_WINDOWED))) {
        if (TryFullscreen(d))
            return true;
    } else {
        // The flag is turned into the borderless value and cleared, so a later change of that
        // value is not overwritten at the next start.
        if (PrefGetFlag(PREF_FLAG_WINDOWED_FULLSCREEN)) {
            PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, BORDERLESS_MONITOR);
            PrefSetFlag(PREF_FLAG_WINDOWED_FULLSCREEN, 0);
        }
        GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, PrefGetValue(PREF_VALUE_SCREEN_BORDERLESS));
        GrDeviceSetMode(d, GR_MODE_WINDOWED);
        if (GrDeviceValidate(d))
            return true;
    }

    // The fallbacks give up antialiasing and the chosen refresh rate, so that neither can be what
    // makes a plain size fail.
    GrDeviceSetModeMetric(d, GR_MODE_WINDOWED, GR_METRIC_ANTIALIAS, 0);
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_ANTIALIAS, 0);
    GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 0);
    // A window that failed to validate ends up here as well, so a windowed preference can still
    // result in full screen.
    for (const FallbackMode& mode : FALLBACKS) {
        GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, mode.width);
        GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, mode.height);
        GrDeviceSetModeMetric(d, GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, mode.colorBits);
        if (TryFullscreen(d))
            return true;
    }
    HandleClose(d);
    *device = nullptr;
    return false;
}
