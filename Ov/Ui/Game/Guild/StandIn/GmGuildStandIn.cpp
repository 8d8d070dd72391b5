// Stand-in of the guild context: it exists or not, and holds nothing yet.
#include "Ov/Ui/Game/Guild/GmGuild.h"

#include "Base/Os/OsErr.h"

namespace {

bool s_context;

}  // namespace

void GuildContextCreate() {
    ASSERTMSG(!s_context, "!s_context");
    s_context = true;
}

void GuildContextDestroy() {
    s_context = false;
}

void GuildContextReset() {
    ASSERTMSG(s_context, "s_context");
}

bool GuildContextExists() {
    return s_context;
}
