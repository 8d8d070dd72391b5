// Stand-in of the auto-tournament context: it exists or not, and holds nothing yet.
#include "Ov/Ui/Game/AutoTourn/GmAutoTourn.h"

#include "Base/Os/OsErr.h"

namespace {

bool s_context;

}  // namespace

void AtnContextCreate() {
    ASSERTMSG(!s_context, "!s_context");
    s_context = true;
}

void AtnContextDestroy() {
    s_context = false;
}

void AtnContextReset() {
    ASSERTMSG(s_context, "s_context");
}

bool AtnContextExists() {
    return s_context;
}
