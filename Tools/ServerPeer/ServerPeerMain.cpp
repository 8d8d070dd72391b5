// OvServerPeer: the loopback auth and game server on its own, for running the
// client against it by hand. Arguments: [auth port [game port]] (0 or none:
// ports the system picks). Prints both addresses and serves until its
// standard input closes.
#include <cstdio>
#include <cstdlib>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/PeerRun.h"
#include "ServerPeer.h"

int main(int argc, char** argv) {
    EventStaticInit();
    MsgStaticInit();
    GcHelloMsgStaticInit();
    GcMsgRegisterLayers();
    ExeInitialize();
    const u32 authPort = argc > 1 ? (u32)std::strtoul(argv[1], nullptr, 10) : 0;
    const u32 gamePort = argc > 2 ? (u32)std::strtoul(argv[2], nullptr, 10) : 0;
    ServerPeer peer(ServerPeerScript{}, authPort, gamePort);
    if (!peer.AuthPort()) {
        std::fprintf(stderr, "OvServerPeer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("auth 127.0.0.1:%u\ngame 127.0.0.1:%u\n", peer.AuthPort(), peer.GamePort());
    std::fflush(stdout);
    PeerRunUntilInputCloses();
    return 0;
}
