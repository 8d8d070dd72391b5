// OvServerPeer: the loopback auth and game server on its own, for running the
// client against it by hand. Arguments: [-account <file>] [-account-flag
// <blob id>]... [-world <file>] [-data-set <folder>] [-game-host
// <127.x.y.z>] [auth port [game port]] (0 or none:
// ports the system picks; the game server listens at 127.0.0.1 unless
// -game-host names another loopback address).
// With an account (the demo account file that the loopback portal reads too),
// a login is taken only with the account's user id and token, and its
// characters are listed. What the client changes of the account (characters
// made, renamed or deleted, the agreement accepted, its stored preferences)
// is kept in DemoState.txt beside the account file and served by the next
// run; a state file that cannot be read whole is set aside with a line on
// standard error. Each -account-flag sets that flag in the account's
// stored preferences. With a world (Tools/DemoWorld), a game connection to
// one of its maps plays the map road on real time: the map, the player's
// agent and the NPCs walking their routes; with the data set folder that the
// file server serves as well, the player walks on the world's grounds read
// from it, stopped by their walls. Prints both addresses, then "prefs <bytes>" each time
// the client saves the account's preferences and "created <name>" or
// "deleted <name>" as a character is made or deleted, "road: ready map <id>"
// and "road: ticks <n>" as the map road goes, "road: client <message> move
// <agent> (x, y) -> (x, y)" for its answer to each of the player's moves,
// "road: leg move ..." as the player's path goes on, "road: npc <agent>
// walks (x, y) -> (x, y) from <ms> to <ms>" on the server's clock as an NPC
// starts a walk, "road: client <message> ..." for each skill request (a use,
// a hero's command, a bar edit: taken, or refused and why), "road: agent
// <agent> skill <id> copy <n> activated" and "... recharged" as a skill's
// times run out, and "road: gate to map <id> at (x, y)" as the player walks
// into a gate; and serves until its standard input closes. The skill bars
// the player arranges in an outpost are kept in DemoState.txt as well.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Channel/Channel.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Tools/PeerRun.h"
#include "ServerPeer.h"

int main(int argc, char** argv) {
    // The grounds load as the client loads them, whose materials and images
    // the graphics front end reads.
    GrStaticInit();
    EventStaticInit();
    MsgStaticInit();
    // The game server's channel holds what the client's holds, through the
    // client's own function, so that both sides agree on every message.
    ChannelGameStaticInit();
    GcMsgRegisterLayers();
    ServerPeerScript script;
    u32 ports[2] = {};
    u32 portCount = 0;
    std::vector<u32> flags;
    const char* dataSet = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-account") == 0 && i + 1 < argc) {
            DemoAccount account;
            std::string error;
            if (!DemoAccountRead(argv[++i], &account, &error)) {
                std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                return 1;
            }
            ServerPeerTakeAccount(account, &script);
            script.statePath = DemoStatePath(argv[i]);
            DemoState state;
            switch (DemoStateRead(script.statePath, account.userId, &state, &error)) {
                case DemoStateLoad::LOADED:
                    ServerPeerTakeState(state, &script);
                    break;
                case DemoStateLoad::NONE:
                    break;
                case DemoStateLoad::REFUSED:
                    std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                    break;
                case DemoStateLoad::REFUSED_LEFT:
                    std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                    script.statePath.clear();
                    break;
            }
        } else if (std::strcmp(argv[i], "-world") == 0 && i + 1 < argc) {
            auto world = std::make_shared<DemoWorld>();
            std::string error;
            if (!DemoWorldRead(argv[++i], world.get(), &error)) {
                std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
                return 1;
            }
            script.world = world;
        } else if (std::strcmp(argv[i], "-data-set") == 0 && i + 1 < argc) {
            dataSet = argv[++i];
        } else if (std::strcmp(argv[i], "-game-host") == 0 && i + 1 < argc) {
            const std::string text = argv[++i];
            ExeAddress host{};
            const bool parsed = AddrFromString(&host, std::u16string(text.begin(), text.end()).c_str(), 1);
            // The address is kept in network order.
            const u8* b = (const u8*)&host.address;
            const u32 address = u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | b[3];
            if (!parsed || b[0] != 127) {
                std::fprintf(stderr, "OvServerPeer: -game-host takes a loopback address, not %s\n", text.c_str());
                return 2;
            }
            script.gameAddress = address;
        } else if (std::strcmp(argv[i], "-account-flag") == 0 && i + 1 < argc) {
            flags.push_back((u32)std::strtoul(argv[++i], nullptr, 10));
        } else if (argv[i][0] != '-' && portCount < 2) {
            ports[portCount++] = (u32)std::strtoul(argv[i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: OvServerPeer [-account <file>] [-account-flag <blob id>]... [-world <file>] "
                                 "[-data-set <folder>] [-game-host <127.x.y.z>] [auth port [game port]]\n");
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
    script.onCharacterChange = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    script.onRoad = [](const std::string& line) {
        std::printf("road: %s\n", line.c_str());
        std::fflush(stdout);
    };
    ExeInitialize();
    if (dataSet) {
        std::string error;
        if (!ServerPeerUseDataSet(&script, dataSet, &error)) {
            std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
            ServerPeerDropDataSet();
            return 1;
        }
        if (!error.empty())
            std::fprintf(stderr, "OvServerPeer: %s\n", error.c_str());
    }
    ServerPeer peer(script, ports[0], ports[1]);
    if (!peer.AuthPort()) {
        std::fprintf(stderr, "OvServerPeer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    const std::u16string game = peer.GameServer();
    std::printf("auth 127.0.0.1:%u\ngame %s\n", peer.AuthPort(), std::string(game.begin(), game.end()).c_str());
    std::fflush(stdout);
    PeerRunUntilInputCloses();
    ServerPeerDropDataSet();
    return 0;
}
