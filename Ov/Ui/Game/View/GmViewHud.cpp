// The game view's HUD: the HUD rows of the window table, built once per map
// in table order; a row whose window does not exist yet is passed over.
#include "Ov/Param/Param.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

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
    const GmViewState& state = GmViewGetState();
    const GmWindowRow* const* rows;
    const u32 count = GmViewGetWindowRows(&rows);
    for (u32 index = 0; index < count; ++index) {
        const GmWindowRow& row = *rows[index];
        if (RowApplies(row, state))
            GmViewMakeWindow(view, row, row.style, (void*)row.createParam,
                             !(state.mobile && (row.when & GM_WINDOW_UNNAMED_IN_MOBILE)));
    }
}
