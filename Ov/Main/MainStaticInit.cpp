#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Net/FileCli/FileCli.h"
#include "Net/GameLib/GmRules.h"
#include "Net/Msg/Msg.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Download/Download.h"
#include "Ov/Main/Main.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Channel/Channel.h"
#include "Ov/Param/Param.h"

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
    // The game-server channel's message tables, in the one order both ends
    // of the channel hold.
    ChannelGameStaticInit();
    // The downloader's feature switches are the mission client's tuning values.
    DownloadSetFeatureQuery(MissionCliConfigIsSet);
    // A map's manifest names item composites whose files the composites know.
    MissionManifestSetCompositeCalls({CompositeGetManifestFiles, CompositeGetMissingFiles});
}
