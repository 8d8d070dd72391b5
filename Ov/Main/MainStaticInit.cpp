#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Sound/Sound.h"
#include "Net/Msg/Msg.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

#include "Base/Os/Os.h"

void OvStaticInit() {
    BaseStaticInit();
    ParamStaticInit();
    EventStaticInit();
    MsgStaticInit();
    // Tables other modules register: the agent's message formats, the sound device's names.
    AgentStaticInit();
    SndStaticInit();
}
