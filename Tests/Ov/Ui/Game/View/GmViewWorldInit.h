// The start-up of the game view's scenarios on the demo world: the graphics
// front end, the event loop, the text engine, the program's game channel whole (so that the
// peer mirrors it), and the map manifests' calls into the composites, as the
// program starts them.
#pragma once

#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Net/Msg/Msg.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Net/Channel/Channel.h"

inline void GmViewWorldStaticInit() {
    GrStaticInit();
    EventStaticInit();
    TextStaticInit();
    MsgStaticInit();
    ChannelGameStaticInit();
    MissionManifestSetCompositeCalls({CompositeGetManifestFiles, CompositeGetMissingFiles});
}
