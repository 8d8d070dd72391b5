// The network client's message descriptors: the game-server commands and
// hello on the game-server channel and the whole auth channel. They are the
// wire format both sides must agree on, one array per message.
#include "GcMsgTables.h"

#include "Base/Os/OsInit.h"

namespace {

// Game-server commands, client to server.
const u32 s_cmdSend8[] = {8};
// The first word is the message's number and matches the digits in the array's name; the fields
// follow in wire order. Adding, dropping or swapping a field changes the format, so the other side
// has to change with it.
const u32 s_cmdSend9[] = {9, MSG_U32, MSG_U32};

// Game-server commands, server to client.
const u32 s_cmdRecv10[] = {10, MSG_U32, MSG_U32};
const u32 s_cmdRecv11[] = {11, MSG_U32};
// The number alone is a whole descriptor: this message carries no fields. s_cmdSend8 and
// s_authSend46 have the same shape.
const u32 s_cmdRecv12[] = {12};
const u32 s_cmdRecv13[] = {13, MSG_U32};
const u32 s_cmdRecv14[] = {14, MSG_U32, MSG_U32, MSG_S(256), MSG_S(256)};

// Game-server hello, client to server.
const u32 s_helloSend10[] = {10, MSG_B(16), MSG_U32, MSG_U32, MSG_U32, MSG_B(12), MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_S(64), MSG_S(20)};
// Begins like hello 10, with MSG_B(16) and three MSG_U32, and parts from it at the fifth field:
// MSG_B(12) there, a fourth MSG_U32 here. The client's commands take 8 and 9 and the hellos 10 and
// 11, so the numbers do not collide on the game channel. s_cmdRecv10 can share the 10 because it
// travels the other way.
const u32 s_helloSend11[] = {11, MSG_B(16), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_S(16), MSG_S(128)};

// Auth channel, client to server.
const u32 s_authSend0[] = {0, MSG_U32};
// Sends 1, 17, 38 and 46 are the auth sends that do not begin with a MSG_U32, so code that handles
// a leading MSG_U32 alike for the whole channel has to leave them out.
const u32 s_authSend1[] = {1, MSG_S(32), MSG_S(32)};
const u32 s_authSend2[] = {2, MSG_U32, MSG_B(16)};
const u32 s_authSend4[] = {4, MSG_U32};
const u32 s_authSend5[] = {5, MSG_U32, MSG_U32, MSG_H(20), MSG_H(20), MSG_S(64)};
const u32 s_authSend6[] = {6, MSG_U32, MSG_U32};
// Sends 7, 8 and 10 have identical fields and differ only in their number; 9 adds a MSG_A(1, 64).
// Each has its own array, so a change to one does not reach the others.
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
// Neighbouring fields here have equal limits, such as the two MSG_S(28) at either end. Swapping
// the values of such a pair still fits the layout, so the descriptor cannot reveal the mistake.
const u32 s_authSend40[] = {40, MSG_U32, MSG_S(28), MSG_S(28), MSG_S(32), MSG_S(32), MSG_S(12), MSG_S(28), MSG_S(28)};
const u32 s_authSend41[] = {41, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
const u32 s_authSend42[] = {42, MSG_U32, MSG_S(20), MSG_S(20)};
// The first argument of MSG_A is 4 for both arrays here and 1 everywhere else in these tables.
const u32 s_authSend44[] = {44, MSG_U32, MSG_B(8), MSG_U32, MSG_A(4, 128), MSG_A(4, 128)};
const u32 s_authSend45[] = {45, MSG_U32};
const u32 s_authSend46[] = {46};
const u32 s_authSend49[] = {49, MSG_U32};
const u32 s_authSend53[] = {53, MSG_U32};
const u32 s_authSend55[] = {55, MSG_U32, MSG_S(20), MSG_S(20)};
const u32 s_authSend56[] = {56, MSG_U32, MSG_B(16), MSG_B(16), MSG_S(20), MSG_S(32)};
const u32 s_authSend57[] = {57, MSG_U32, MSG_S(64), MSG_H(20)};

// Auth channel, server to client.
const u32 s_authRecv0[] = {0, MSG_U32};
const u32 s_authRecv1[] = {1, MSG_U32, MSG_U32};
const u32 s_authRecv2[] = {2, MSG_U32, MSG_U32};
const u32 s_authRecv3[] = {3, MSG_U32, MSG_U32};
const u32 s_authRecv4[] = {4, MSG_U32, MSG_S(2048)};
const u32 s_authRecv7[] = {7, MSG_U32, MSG_B(16), MSG_U32, MSG_S(20), MSG_A(1, 64)};
const u32 s_authRecv8[] = {8, MSG_U32, MSG_U32, MSG_B(24), MSG_U32};
// One MSG_U32 more than receive 8, placed ahead of the MSG_B(24): that block is the third field
// there and the fourth here, so the two messages cannot share one record layout.
const u32 s_authRecv9[] = {9, MSG_U32, MSG_U32, MSG_U32, MSG_B(24), MSG_U32};
const u32 s_authRecv10[] = {10, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20)};
const u32 s_authRecv11[] = {11, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20)};
const u32 s_authRecv12[] = {12, MSG_U32, MSG_S(20), MSG_S(256)};
const u32 s_authRecv13[] = {13, MSG_U32, MSG_U32, MSG_S(256), MSG_S(256)};
// Receive 18 repeats these fields exactly, as receive 33 repeats those of 32; the number is what
// separates each pair.
const u32 s_authRecv16[] = {16, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20), MSG_S(256)};
const u32 s_authRecv17[] = {17, MSG_U32, MSG_U32, MSG_U32, MSG_B(8), MSG_B(8), MSG_B(16), MSG_B(16), MSG_U32,
    MSG_A(1, 200), MSG_U8, MSG_U32};
const u32 s_authRecv18[] = {18, MSG_U32, MSG_U32, MSG_B(16), MSG_S(20), MSG_S(20), MSG_S(256)};
const u32 s_authRecv19[] = {19, MSG_U32};
const u32 s_authRecv20[] = {20, MSG_U32, MSG_U32};
const u32 s_authRecv22[] = {22, MSG_U32, MSG_A(1, 2048)};
// The one auth receive without a leading MSG_U32: its single field is the array.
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

// A row names only a layout, not the code that fills or handles the message. An array above that
// has no row in its table is not part of what gets registered.
const MsgSendDef g_gcGameCmdSend[] = {
    MSG_SEND_DEF(s_cmdSend8),
    MSG_SEND_DEF(s_cmdSend9),
};
// Taken where the array's size is known, so a new row raises the count by itself.
const u32 g_gcGameCmdSendCount = arrsize(g_gcGameCmdSend);

const MsgRecvDef g_gcGameCmdRecv[] = {
    MSG_RECV_DEF(s_cmdRecv10),
    MSG_RECV_DEF(s_cmdRecv11),
    MSG_RECV_DEF(s_cmdRecv12),
    MSG_RECV_DEF(s_cmdRecv13),
    MSG_RECV_DEF(s_cmdRecv14),
};
const u32 g_gcGameCmdRecvCount = arrsize(g_gcGameCmdRecv);

// Kept apart from the game commands, though both are client to server, because
// GcHelloMsgStaticInit registers the hello by itself.
const MsgSendDef g_gcHelloSend[] = {
    MSG_SEND_DEF(s_helloSend10),
    MSG_SEND_DEF(s_helloSend11),
};
const u32 g_gcHelloSendCount = arrsize(g_gcHelloSend);

// Rows ascend by message number, but the number is not the index: 3, 15 and others have no
// descriptor, so row 3 holds message 4 and the last of the 41 rows, row 40, holds message 57.
const MsgSendDef g_gcAuthSend[] = {
    MSG_SEND_DEF(s_authSend0),
    MSG_SEND_DEF(s_authSend1),
    MSG_SEND_DEF(s_authSend2),
    MSG_SEND_DEF(s_authSend4),
    MSG_SEND_DEF(s_authSend5),
    MSG_SEND_DEF(s_authSend6),
    MSG_SEND_DEF(s_authSend7),
    MSG_SEND_DEF(s_authSend8),
    MSG_SEND_DEF(s_authSend9),
    MSG_SEND_DEF(s_authSend10),
    MSG_SEND_DEF(s_authSend11),
    MSG_SEND_DEF(s_authSend12),
    MSG_SEND_DEF(s_authSend13),
    MSG_SEND_DEF(s_authSend14),
    MSG_SEND_DEF(s_authSend16),
    MSG_SEND_DEF(s_authSend17),
    MSG_SEND_DEF(s_authSend20),
    MSG_SEND_DEF(s_authSend22),
    MSG_SEND_DEF(s_authSend23),
    MSG_SEND_DEF(s_authSend24),
    MSG_SEND_DEF(s_authSend25),
    MSG_SEND_DEF(s_authSend26),
    MSG_SEND_DEF(s_authSend27),
    MSG_SEND_DEF(s_authSend32),
    MSG_SEND_DEF(s_authSend33),
    MSG_SEND_DEF(s_authSend34),
    MSG_SEND_DEF(s_authSend35),
    MSG_SEND_DEF(s_authSend37),
    MSG_SEND_DEF(s_authSend38),
    MSG_SEND_DEF(s_authSend39),
    MSG_SEND_DEF(s_authSend40),
    MSG_SEND_DEF(s_authSend41),
    MSG_SEND_DEF(s_authSend42),
    MSG_SEND_DEF(s_authSend44),
    MSG_SEND_DEF(s_authSend45),
    MSG_SEND_DEF(s_authSend46),
    MSG_SEND_DEF(s_authSend49),
    MSG_SEND_DEF(s_authSend53),
    MSG_SEND_DEF(s_authSend55),
    MSG_SEND_DEF(s_authSend56),
    MSG_SEND_DEF(s_authSend57),
};
const u32 g_gcAuthSendCount = arrsize(g_gcAuthSend);

// Here too the index drifts from the number: 5 and 6 are absent, so row 5 holds message 7, and the
// last of the 28 rows holds message 38.
const MsgRecvDef g_gcAuthRecv[] = {
    MSG_RECV_DEF(s_authRecv0),
    MSG_RECV_DEF(s_authRecv1),
    MSG_RECV_DEF(s_authRecv2),
    MSG_RECV_DEF(s_authRecv3),
    MSG_RECV_DEF(s_authRecv4),
    MSG_RECV_DEF(s_authRecv7),
    MSG_RECV_DEF(s_authRecv8),
    MSG_RECV_DEF(s_authRecv9),
    MSG_RECV_DEF(s_authRecv10),
    MSG_RECV_DEF(s_authRecv11),
    MSG_RECV_DEF(s_authRecv12),
    MSG_RECV_DEF(s_authRecv13),
    MSG_RECV_DEF(s_authRecv16),
    MSG_RECV_DEF(s_authRecv17),
    MSG_RECV_DEF(s_authRecv18),
    MSG_RECV_DEF(s_authRecv19),
    MSG_RECV_DEF(s_authRecv20),
    MSG_RECV_DEF(s_authRecv22),
    MSG_RECV_DEF(s_authRecv23),
    MSG_RECV_DEF(s_authRecv24),
    MSG_RECV_DEF(s_authRecv26),
    MSG_RECV_DEF(s_authRecv27),
    MSG_RECV_DEF(s_authRecv28),
    MSG_RECV_DEF(s_authRecv29),
    MSG_RECV_DEF(s_authRecv32),
    MSG_RECV_DEF(s_authRecv33),
    MSG_RECV_DEF(s_authRecv35),
    MSG_RECV_DEF(s_authRecv38),
};
const u32 g_gcAuthRecvCount = arrsize(g_gcAuthRecv);

void GcHelloMsgStaticInit() {
    // Runs ahead of the registration, so that the base layer's own set-up does not depend on what
    // start-up code ran earlier.
    BaseStaticInit();
    // Only the send table is handed over; the hello has no receive descriptors here.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, g_gcHelloSend, g_gcHelloSendCount, nullptr, 0, nullptr, 0, 0);
}
