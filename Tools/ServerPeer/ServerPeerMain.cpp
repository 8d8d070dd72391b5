// OvServerPeer: the loopback auth and game server on its own, for running the
// client against it by hand. Arguments: [-account <file>] [-account-flag
// <blob id>]... [auth port [game port]] (0 or none: ports the system picks).
// With an account (the demo account file that the loopback portal reads too),
// a login is taken only with the account's user id and token, and its
// characters are listed. Each -account-flag sets that flag in the account's
// stored preferences. Prints both addresses, then "prefs <bytes>" each time
// the client saves the account's preferences, and serves until its standard
// input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/PeerRun.h"
#include "ServerPeer.h"

int main(int argc, char** argv) {
    EventStaticInit();
    MsgStaticInit();
    GcHelloMsgStaticInit();
    // Character creation's messages: the profession, the dye colours, the
    // creation agent's preparation and the character.
    CharCliMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    GcMsgRegisterLayers();
    ServerPeerScript script;
    u32 ports[2] = {};
    u32 portCount = 0;
    std::vector<u32> flags;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-account") == 0 && i + 1 < argc) {
            DemoAccount account;
            std::string error;
            if (!DemoAccountRead(argv[++i], &account, &error)) {
                std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                return 1;
            }
            ServerPeerTakeAccount(account, &script);
        } else if (std::strcmp(argv[i], "-account-flag") == 0 && i + 1 < argc) {
            flags.push_back((u32)std::strtoul(argv[++i], nullptr, 10));
        } else if (argv[i][0] != '-' && portCount < 2) {
            ports[portCount++] = (u32)std::strtoul(argv[i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: OvServerPeer [-account <file>] [-account-flag <blob id>]... [auth port [game port]]\n");
            return 2;
        }
    }
    if (!flags.empty())
        script.accountPrefs = ServerPeerAccountFlags(flags);
    // A test waits for this line before it starts the client again.
    script.onAccountPrefs = [](const std::vector<u8>& prefs) {
        std::printf("prefs %zu\n", prefs.size());
        std::fflush(stdout);
    };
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
