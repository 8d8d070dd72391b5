// Stand-in of the observer context: it exists or not, and holds nothing yet.
#include "Ov/Ui/Game/Observe/GmObserve.h"

#include "Base/Os/OsErr.h"

namespace {

bool s_context;

}  // namespace

void ObContextCreate() {
    ASSERTMSG(!s_context, "!s_context");
    s_context = true;
}

void ObContextDestroy() {
    s_context = false;
}

void ObContextReset() {
    ASSERTMSG(s_context, "s_context");
}

bool ObContextExists() {
    return s_context;
}
