#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Sound/Sound.h"
#include "Net/Msg/Msg.h"
#include "Ov/Guild/Cli/GuildCliMsg.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Main/Main.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/GcMsg.h"
#include "Ov/Param/Param.h"
#include "Ov/Party/PartyMsg.h"
#include "Ov/Trade/TradeMsg.h"

#include "Base/Os/Os.h"

void OvStaticInit() {
    BaseStaticInit();
    ParamStaticInit();
    EventStaticInit();
    MsgStaticInit();
    // Tables other modules register: the message tables of the game-server
    // channel in their registration order, the sound device's names.
    TradeMsgStaticInit();
    GcHelloMsgStaticInit();
    AgentStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    PartyMsgStaticInit();
    GuildCliMsgStaticInit();
    SndStaticInit();
}
