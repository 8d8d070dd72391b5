// The game view's windows of other modules, registered as the program's
// start-up registers them, from its list (Ov/Main/MainWindows.h).
#pragma once

#include "Ov/Main/MainWindows.h"

inline void GmViewTestRegisterRows() {
    GmViewRegisterWindowRows(MainWindowRows());
}
