#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Account/Cli/AccountCliMsg.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetMsg.h"
#include "Ov/Main/Main.h"
#include "Ov/Param/Param.h"

#include "Base/Os/Os.h"

void OvStaticInit() {
    BaseStaticInit();
    ParamStaticInit();
    EventStaticInit();
    // Tables other modules register: the game channel's messages in the channel's order, the sound
    // device's names.
    AgentStaticInit();
    AccountCliMsgStaticInit();
    CharCliMsgStaticInit();
    CinMsgStaticInit();
    CommMsgStaticInit();
    GadgetMsgStaticInit();
    SndStaticInit();
}
