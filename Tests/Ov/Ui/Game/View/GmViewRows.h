// The game view's windows of other modules, registered as the program's
// start-up registers them (Ov/Main/MainScreens.cpp).
#pragma once

#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Perf/GmPerf.h"
#include "Ov/Ui/Game/View/Gm.h"

inline void GmViewTestRegisterRows() {
    static const GmWindowRow* const s_rows[] = {&g_gmPerfWindowRow, &g_gmSkBarWindowRow};
    GmViewRegisterWindowRows(s_rows);
}
