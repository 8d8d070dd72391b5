// OvFileServerPeer: the loopback file server on its own, serving a data set
// folder that OvDataSet wrote. Arguments: <folder> [port] (0 or none: a port
// the system picks). Prints its address and serves until its standard input
// closes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "FileServerPeer.h"
#include "Tools/DataSet/DataSet.h"
#include "Tools/PeerRun.h"

int main(int argc, char** argv) {
    BaseStaticInit();
    if (argc < 2) {
        std::fprintf(stderr, "usage: OvFileServerPeer <data set folder> [port]\n");
        return 2;
    }
    DataSet set;
    std::string error;
    if (!DataSetRead(argv[1], &set, &error)) {
        std::fprintf(stderr, "OvFileServerPeer: %s\n", error.c_str());
        return 1;
    }
    ExeInitialize();
    const u32 port = argc > 2 ? (u32)std::strtoul(argv[2], nullptr, 10) : 0;
    FileServerPeer peer(DataSetScript(set), port);
    if (!peer.Port()) {
        std::fprintf(stderr, "OvFileServerPeer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("file 127.0.0.1:%u\n", peer.Port());
    std::fflush(stdout);
    PeerRunUntilInputCloses();
    return 0;
}
