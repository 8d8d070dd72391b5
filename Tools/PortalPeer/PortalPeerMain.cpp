// OvPortalPeer: the loopback account portal on its own, for the local demo
// and for running the client against it by hand. Arguments:
// [-account <file>] [port] (0 or none: a port the system picks). Without a
// file it serves the built-in demo account. Prints its address and serves
// until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "PortalPeer.h"
#include "Tools/PeerRun.h"

int main(int argc, char** argv) {
    BaseStaticInit();
    DemoAccount account = DemoAccountDefault();
    u32 port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-account") == 0 && i + 1 < argc) {
            std::string error;
            if (!DemoAccountRead(argv[++i], &account, &error)) {
                std::fprintf(stderr, "OvPortalPeer: %s\n", error.c_str());
                return 1;
            }
        } else if (argv[i][0] != '-') {
            port = (u32)std::strtoul(argv[i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: OvPortalPeer [-account <file>] [port]\n");
            return 2;
        }
    }
    ExeInitialize();
    PortalPeer peer(PortalPeerScript{}, account, port);
    if (!peer.Port()) {
        std::fprintf(stderr, "OvPortalPeer: cannot serve TLS on 127.0.0.1 (certificates in %s)\n",
                     PortalPeer::CertDir().c_str());
        return 1;
    }
    std::printf("portal %s\n", peer.Address().c_str());
    std::fflush(stdout);
    PeerRunUntilInputCloses();
    return 0;
}
