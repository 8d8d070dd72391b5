#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Net/FileCli/FileCli.h"
#include "Net/GameLib/GmRules.h"
#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Main/Main.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Param/Param.h"
#include "Ov/Party/PartyMsg.h"
#include "Ov/Trade/TradeMsg.h"

#include "Base/Os/Os.h"

void OvStaticInit() {
    BaseStaticInit();
    GrStaticInit();
    ParamStaticInit();
    EventStaticInit();
    TextStaticInit();
    FcStaticInit();
    FcExpandStaticInit();
    MsgStaticInit();
    // Connections draw their key-agreement seeds from the game library's pool.
    MsgSetEntropySource(GmEntropyFill);
    // Tables other modules register: the message tables of the game-server
    // channel in their registration order, the sound device's names.
    TradeMsgStaticInit();
    GcHelloMsgStaticInit();
    GmAgentMsgStaticInit();
    AccountCliMsgStaticInit();
    CharCliMsgStaticInit();
    CinMsgStaticInit();
    CommMsgStaticInit();
    GadgetMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    PartyMsgStaticInit();
    GuildCliMsgStaticInit();
}
