// OvServerPeer: the loopback auth and game server on its own, for running the
// client against it by hand. Arguments: [-account <file>] [auth port [game
// port]] (0 or none: ports the system picks). With an account (the demo
// account file that the loopback portal reads too), a login is taken only
// with the account's user id and token, and its characters are listed.
// Prints both addresses and serves until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    ServerPeerScript script;
    u32 ports[2] = {};
    u32 portCount = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-account") == 0 && i + 1 < argc) {
            DemoAccount account;
            std::string error;
            if (!DemoAccountRead(argv[++i], &account, &error)) {
                std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                return 1;
            }
            ServerPeerTakeAccount(account, &script);
        } else if (argv[i][0] != '-' && portCount < 2) {
            ports[portCount++] = (u32)std::strtoul(argv[i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: OvServerPeer [-account <file>] [auth port [game port]]\n");
            return 2;
        }
    }
    ExeInitialize();
    ServerPeer peer(script, ports[0], ports[1]);
    if (!peer.AuthPort()) {
        std::fprintf(stderr, "OvServerPeer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("auth 127.0.0.1:%u\ngame 127.0.0.1:%u\n", peer.AuthPort(), peer.GamePort());
    std::fflush(stdout);
    PeerRunUntilInputCloses();
    return 0;
}
