// The game view's windows that other modules build, which start-up registers
// (MainScreensStaticInit) and the view's tests register as it does. A window
// that lands adds its row here, and its library to OvMainScreens.
#pragma once

#include <span>

#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Perf/GmPerf.h"
#include "Ov/Ui/Game/View/Gm.h"

inline std::span<const GmWindowRow* const> MainWindowRows() {
    static const GmWindowRow* const s_rows[] = {
        &g_gmPerfWindowRow,
        &g_gmSkBarWindowRow,
    };
    return s_rows;
}
