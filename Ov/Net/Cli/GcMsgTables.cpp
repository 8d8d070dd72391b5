// The network client's message descriptors: the game-server commands and
// hello on the game-server channel and the whole auth channel. They are the
// wire format both sides must agree on, one array per message.
#include "GcMsgTables.h"

#include "Base/Os/OsInit.h"

namespace {

// Game-server commands, client to server.
const u32 s_cmdSend8[] = {8};
const u32 s_cmdSend9[] = {9, MSG_U32, MSG_U32};

// Game-server commands, server to client.
const u32 s_cmdRecv10[] = {10, MSG_U32, MSG_U32};
const u32 s_cmdRecv11[] = {11, MSG_U32};
const u32 s_cmdRecv12[] = {12};
const u32 s_cmdRecv13[] = {13, MSG_U32};
const u32 s_cmdRecv14[] = {14, MSG_U32, MSG_U32, MSG_S(256), MSG_S(256)};

// Game-server hello, client to server.
const u32 s_helloSend10[] = {10, MSG_B(16), MSG_U32, MSG_U32, MSG_U32, MSG_B(12), MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_S(64), MSG_S(20)};
const u32 s_helloSend11[] = {11, MSG_B(16), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_S(16), MSG_S(128)};

// Auth channel, client to server.
const u32 s_authSend0[] = {0, MSG_U32};
const u32 s_authSend1[] = {1, MSG_S(32), MSG_S(32)};
const u32 s_authSend2[] = {2, MSG_U32, MSG_B(16)};
const u32 s_authSend4[] = {4, MSG_U32};
const u32 s_authSend5[] = {5, MSG_U32, MSG_U32, MSG_H(20), MSG_H(20), MSG_S(64)};
const u32 s_authSend6[] = {6, MSG_U32, MSG_U32};
const u32 s_authSend7[] = {7, MSG_U32, MSG_S(20)};
const u32 s_authSend8[] = {8, MSG_U32, MSG_S(20)};
const u32 s_authSend9[] = {9, MSG_U32, MSG_S(20), MSG_A(1, 64)};
const u32 s_authSend10[] = {10, MSG_U32, MSG_S(20)};
const u32 s_authSend11[] = {11, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_authSend12[] = {12, MSG_U32, MSG_U32, MSG_B(16)};
const u32 s_authSend13[] = {13, MSG_U32};
const u32 s_authSend14[] = {14, MSG_U32};
const u32 s_authSend16[] = {16, MSG_U32};
const u32 s_authSend17[] = {17, MSG_S(256)};
const u32 s_authSend20[] = {20, MSG_U32, MSG_U32, MSG_S(64), MSG_S(64), MSG_S(256)};
const u32 s_authSend22[] = {22, MSG_U32};
const u32 s_authSend23[] = {23, MSG_U32};
const u32 s_authSend24[] = {24, MSG_U32, MSG_S(64)};
const u32 s_authSend25[] = {25, MSG_U32, MSG_U32, MSG_H(20), MSG_H(20)};
const u32 s_authSend26[] = {26, MSG_U32, MSG_U32, MSG_S(20), MSG_S(20)};
const u32 s_authSend27[] = {27, MSG_U32, MSG_B(16), MSG_S(20)};
const u32 s_authSend32[] = {32, MSG_U32, MSG_A(1, 512)};
const u32 s_authSend33[] = {33, MSG_U32, MSG_U32};
const u32 s_authSend34[] = {34, MSG_U32};
const u32 s_authSend35[] = {35, MSG_U32};
const u32 s_authSend37[] = {37, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_B(16)};
const u32 s_authSend38[] = {38, MSG_U8};
const u32 s_authSend39[] = {39, MSG_U32};
const u32 s_authSend40[] = {40, MSG_U32, MSG_S(28), MSG_S(28), MSG_S(32), MSG_S(32), MSG_S(12), MSG_S(28), MSG_S(28)};
const u32 s_authSend41[] = {41, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_authSend42[] = {42, MSG_U32, MSG_S(20), MSG_S(20)};
const u32 s_authSend44[] = {44, MSG_U32, MSG_B(8), MSG_U32, MSG_A(4, 128), MSG_A(4, 128)};
const u32 s_authSend45[] = {45, MSG_U32};
const u32 s_authSend46[] = {46};
const u32 s_authSend49[] = {49, MSG_U32};
const u32 s_authSend53[] = {53, MSG_U32};
const u32 s_authSend55[] = {55, MSG_U32, MSG_S(20), MSG_S(20)};
const u32 s_authSend56[] = {56, MSG_U32, MSG_B(16), MSG_B(16), MSG_S(20), MSG_S(32)};

// Auth channel, server to client.
const u32 s_authRecv0[] = {0, MSG_U32};
const u32 s_authRecv1[] = {1, MSG_U32, MSG_U32};
const u32 s_authRecv2[] = {2, MSG_U32, MSG_U32};
const u32 s_authRecv3[] = {3, MSG_U32, MSG_U32};
const u32 s_authRecv4[] = {4, MSG_U32, MSG_S(2048)};
const u32 s_authRecv7[] = {7, MSG_U32, MSG_B(16), MSG_U32, MSG_S(20), MSG_A(1, 64)};
const u32 s_authRecv8[] = {8, MSG_U32, MSG_U32, MSG_B(24), MSG_U32};
const u32 s_authRecv9[] = {9, MSG_U32, MSG_U32, MSG_U32, MSG_B(24), MSG_U32};
const u32 s_authRecv10[] = {10, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20)};
const u32 s_authRecv11[] = {11, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20)};
const u32 s_authRecv12[] = {12, MSG_U32, MSG_S(20), MSG_S(256)};
const u32 s_authRecv13[] = {13, MSG_U32, MSG_U32, MSG_S(256), MSG_S(256)};
const u32 s_authRecv16[] = {16, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20), MSG_S(256)};
const u32 s_authRecv17[] = {17, MSG_U32, MSG_U32, MSG_U32, MSG_B(8), MSG_B(8), MSG_B(16), MSG_B(16), MSG_U32,
    MSG_A(1, 200), MSG_U8, MSG_U32};
const u32 s_authRecv18[] = {18, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20), MSG_S(256)};
const u32 s_authRecv19[] = {19, MSG_U32};
const u32 s_authRecv20[] = {20, MSG_U32, MSG_U32};
const u32 s_authRecv22[] = {22, MSG_U32, MSG_A(1, 2048)};
const u32 s_authRecv23[] = {23, MSG_A(1, 4096)};
const u32 s_authRecv24[] = {24, MSG_U32, MSG_B(8), MSG_B(8), MSG_A(1, 200)};
const u32 s_authRecv26[] = {26, MSG_U32, MSG_R(11), MSG_U8, MSG_U8};
const u32 s_authRecv27[] = {27, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_authRecv28[] = {28, MSG_U32, MSG_U32};
const u32 s_authRecv29[] = {29, MSG_U32, MSG_U32, MSG_U32};
const u32 s_authRecv32[] = {32, MSG_U32, MSG_U16, MSG_U8, MSG_U8, MSG_S(20)};
const u32 s_authRecv33[] = {33, MSG_U32, MSG_U16, MSG_U8, MSG_U8, MSG_S(20)};
const u32 s_authRecv35[] = {35, MSG_U32, MSG_U32, MSG_B(16)};
const u32 s_authRecv38[] = {38, MSG_U32, MSG_U32};

}  // namespace

const MsgSendDef g_gcGameCmdSend[] = {
    {s_cmdSend8, arrsize(s_cmdSend8)},
    {s_cmdSend9, arrsize(s_cmdSend9)},
};
const u32 g_gcGameCmdSendCount = arrsize(g_gcGameCmdSend);

const MsgRecvDef g_gcGameCmdRecv[] = {
    {s_cmdRecv10, arrsize(s_cmdRecv10)},
    {s_cmdRecv11, arrsize(s_cmdRecv11)},
    {s_cmdRecv12, arrsize(s_cmdRecv12)},
    {s_cmdRecv13, arrsize(s_cmdRecv13)},
    {s_cmdRecv14, arrsize(s_cmdRecv14)},
};
const u32 g_gcGameCmdRecvCount = arrsize(g_gcGameCmdRecv);

const MsgSendDef g_gcHelloSend[] = {
    {s_helloSend10, arrsize(s_helloSend10)},
    {s_helloSend11, arrsize(s_helloSend11)},
};
const u32 g_gcHelloSendCount = arrsize(g_gcHelloSend);

const MsgSendDef g_gcAuthSend[] = {
    {s_authSend0, arrsize(s_authSend0)},
    {s_authSend1, arrsize(s_authSend1)},
    {s_authSend2, arrsize(s_authSend2)},
    {s_authSend4, arrsize(s_authSend4)},
    {s_authSend5, arrsize(s_authSend5)},
    {s_authSend6, arrsize(s_authSend6)},
    {s_authSend7, arrsize(s_authSend7)},
    {s_authSend8, arrsize(s_authSend8)},
    {s_authSend9, arrsize(s_authSend9)},
    {s_authSend10, arrsize(s_authSend10)},
    {s_authSend11, arrsize(s_authSend11)},
    {s_authSend12, arrsize(s_authSend12)},
    {s_authSend13, arrsize(s_authSend13)},
    {s_authSend14, arrsize(s_authSend14)},
    {s_authSend16, arrsize(s_authSend16)},
    {s_authSend17, arrsize(s_authSend17)},
    {s_authSend20, arrsize(s_authSend20)},
    {s_authSend22, arrsize(s_authSend22)},
    {s_authSend23, arrsize(s_authSend23)},
    {s_authSend24, arrsize(s_authSend24)},
    {s_authSend25, arrsize(s_authSend25)},
    {s_authSend26, arrsize(s_authSend26)},
    {s_authSend27, arrsize(s_authSend27)},
    {s_authSend32, arrsize(s_authSend32)},
    {s_authSend33, arrsize(s_authSend33)},
    {s_authSend34, arrsize(s_authSend34)},
    {s_authSend35, arrsize(s_authSend35)},
    {s_authSend37, arrsize(s_authSend37)},
    {s_authSend38, arrsize(s_authSend38)},
    {s_authSend39, arrsize(s_authSend39)},
    {s_authSend40, arrsize(s_authSend40)},
    {s_authSend41, arrsize(s_authSend41)},
    {s_authSend42, arrsize(s_authSend42)},
    {s_authSend44, arrsize(s_authSend44)},
    {s_authSend45, arrsize(s_authSend45)},
    {s_authSend46, arrsize(s_authSend46)},
    {s_authSend49, arrsize(s_authSend49)},
    {s_authSend53, arrsize(s_authSend53)},
    {s_authSend55, arrsize(s_authSend55)},
    {s_authSend56, arrsize(s_authSend56)},
};
const u32 g_gcAuthSendCount = arrsize(g_gcAuthSend);

const MsgRecvDef g_gcAuthRecv[] = {
    {s_authRecv0, arrsize(s_authRecv0)},
    {s_authRecv1, arrsize(s_authRecv1)},
    {s_authRecv2, arrsize(s_authRecv2)},
    {s_authRecv3, arrsize(s_authRecv3)},
    {s_authRecv4, arrsize(s_authRecv4)},
    {s_authRecv7, arrsize(s_authRecv7)},
    {s_authRecv8, arrsize(s_authRecv8)},
    {s_authRecv9, arrsize(s_authRecv9)},
    {s_authRecv10, arrsize(s_authRecv10)},
    {s_authRecv11, arrsize(s_authRecv11)},
    {s_authRecv12, arrsize(s_authRecv12)},
    {s_authRecv13, arrsize(s_authRecv13)},
    {s_authRecv16, arrsize(s_authRecv16)},
    {s_authRecv17, arrsize(s_authRecv17)},
    {s_authRecv18, arrsize(s_authRecv18)},
    {s_authRecv19, arrsize(s_authRecv19)},
    {s_authRecv20, arrsize(s_authRecv20)},
    {s_authRecv22, arrsize(s_authRecv22)},
    {s_authRecv23, arrsize(s_authRecv23)},
    {s_authRecv24, arrsize(s_authRecv24)},
    {s_authRecv26, arrsize(s_authRecv26)},
    {s_authRecv27, arrsize(s_authRecv27)},
    {s_authRecv28, arrsize(s_authRecv28)},
    {s_authRecv29, arrsize(s_authRecv29)},
    {s_authRecv32, arrsize(s_authRecv32)},
    {s_authRecv33, arrsize(s_authRecv33)},
    {s_authRecv35, arrsize(s_authRecv35)},
    {s_authRecv38, arrsize(s_authRecv38)},
};
const u32 g_gcAuthRecvCount = arrsize(g_gcAuthRecv);

void GcHelloMsgStaticInit() {
    BaseStaticInit();
    static bool s_done;
    if (s_done)
        return;
    s_done = true;
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, g_gcHelloSend, g_gcHelloSendCount, nullptr, 0);
}
