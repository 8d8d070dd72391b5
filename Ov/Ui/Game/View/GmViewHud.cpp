// The game view's HUD: the HUD rows of the window table, built once per map
// in table order; a row whose window does not exist yet is passed over.
#include <iterator>
#include <span>

#include "Ov/Download/Download.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// The HUD windows whose place and visibility the window preferences keep,
// while playing and while observing: the options' interface page lists them.
struct CustomizableWindow {
    u32 code;
    u32 flags;  // bit 0: hidden by the HUD layout at first, and no box on the page
    u32 pref;
};
constexpr CustomizableWindow PLAYING_WINDOWS[] = {
    {11, 1, 3},   {13, 0, 4},   {14, 0, 7},   {15, 0, 8},   {16, 0, 6},   {78, 0, 10},  {79, 0, 11},  {77, 0, 12},
    {85, 0, 31},  {90, 0, 15},  {91, 1, 16},  {103, 1, 21}, {104, 0, 0},  {105, 0, 1},  {106, 0, 2},  {107, 0, 13},
    {108, 0, 18}, {113, 0, 22}, {114, 0, 23}, {115, 0, 25}, {116, 0, 26}, {122, 1, 28}, {120, 0, 30}, {121, 0, 32},
    {123, 0, 33}, {125, 0, 36}, {126, 0, 37}, {124, 4, 35}, {82, 2, 14},
};
constexpr CustomizableWindow OBSERVING_WINDOWS[] = {
    {13, 0, 5},  {15, 0, 9},  {91, 0, 17},  {97, 0, 19},  {99, 0, 20},
    {114, 0, 24}, {116, 0, 27}, {122, 1, 29}, {123, 0, 34},
};
static_assert(std::size(PLAYING_WINDOWS) == 29 && std::size(OBSERVING_WINDOWS) == 9);
// Entry flags that keep a window shown whatever its preference says.
constexpr u32 ALWAYS_SHOWN_FLAGS = 0x5;

std::span<const CustomizableWindow> ActiveWindows() {
    if (GmViewGetState().observing)
        return OBSERVING_WINDOWS;
    return PLAYING_WINDOWS;
}

bool RowApplies(const GmWindowRow& row, const GmViewState& view) {
    if (row.kind != GM_WINDOW_KIND_HUD || !row.proc)
        return false;
    if (!(row.when & (view.observing ? GM_WINDOW_OBSERVING : GM_WINDOW_PLAYING)))
        return false;
    if ((row.when & GM_WINDOW_MOBILE_ONLY) && !view.mobile)
        return false;
    if ((row.when & GM_WINDOW_NOT_MOBILE) && view.mobile)
        return false;
    return !(row.when & GM_WINDOW_PERF_ONLY) || ParamGetFlag(PARAM_FLAG_PERF);
}

}  // namespace

void GmViewBuildHud(FrameId view) {
    GmViewState& state = GmViewGetState();
    state.gamepadFeature = AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD) ? 1 : 0;
    const GmWindowRow* const* rows;
    const u32 count = GmViewGetWindowRows(&rows);
    for (u32 index = 0; index < count; ++index) {
        const GmWindowRow& row = *rows[index];
        if (RowApplies(row, state))
            GmViewMakeRowWindow(view, row, (void*)row.createParam,
                                !(state.mobile && (row.when & GM_WINDOW_UNNAMED_IN_MOBILE)));
    }
    GmViewUpdateProximity(view, false);
}

void GmViewRestoreHudWindow(FrameId view, u32 index) {
    const std::span<const CustomizableWindow> windows = ActiveWindows();
    ASSERTMSG(index < windows.size(), "customizeIndex < create.codeCount");
    const CustomizableWindow& entry = windows[index];
    const FrameId child = FrameGetChild(view, entry.code);
    if (!child)
        return;
    GmViewRestoreWindow(child, 1, 1, entry.pref);
    const bool shown = (entry.flags & ALWAYS_SHOWN_FLAGS) || PrefGetWindowVisible(entry.pref);
    GmViewSetVisibility(view, entry.code, shown ? 1 : 0, GM_SHOW_TYPE_PLAYER);
}

void GmViewRestoreHudWindows(FrameId view) {
    for (u32 index = 0; index < ActiveWindows().size(); ++index)
        GmViewRestoreHudWindow(view, index);
}

u32 GmViewFindHudWindow(u32 pref) {
    const std::span<const CustomizableWindow> windows = ActiveWindows();
    for (u32 index = 0; index < windows.size(); ++index) {
        if (windows[index].pref == pref)
            return index;
    }
    return GM_VIEW_NO_HUD_WINDOW;
}

void GmViewCollectCustomizable(FrameId view, UiCustomizeCollect* collect) {
    if (!collect)
        return;
    collect->frame = view;
    for (const CustomizableWindow& window : ActiveWindows())
        UiCustomizeAddWindow(collect, view, window.code, window.flags, window.pref);
}
