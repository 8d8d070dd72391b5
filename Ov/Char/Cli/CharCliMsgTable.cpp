// The character client's messages on the game-server channel: the requests
// it sends and the character updates it receives.
#include <iterator>

#include "CharCliMsgInt.h"
#include "Base/Os/OsInit.h"
#include "Ov/Char/Cli/CharCliMsg.h"

namespace {

// Sent.
constexpr u32 s_send14[] = {14, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_send15[] = {15, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_send16[] = {16, MSG_W1, MSG_A(4, 16), MSG_A(4, 16)};
constexpr u32 s_send17[] = {17, MSG_U32};
constexpr u32 s_send18[] = {18, MSG_U32};
constexpr u32 s_send19[] = {19};
constexpr u32 s_send20[] = {20, MSG_U32, MSG_U8};
constexpr u32 s_send21[] = {21, MSG_W1, MSG_U32};
constexpr u32 s_send22[] = {22, MSG_W1, MSG_W1};
constexpr u32 s_send23[] = {23, MSG_W1};
constexpr u32 s_send24[] = {24, MSG_U32};
constexpr u32 s_send25[] = {25, MSG_W1, MSG_U32};
constexpr u32 s_send26[] = {26, MSG_W1, MSG_F2_1, MSG_U32};
constexpr u32 s_send27[] = {27, MSG_F2_1, MSG_U32};
constexpr u32 s_send28[] = {28, MSG_W1, MSG_U32, MSG_U32, MSG_W1};
constexpr u32 s_send29[] = {29, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_send30[] = {30, MSG_U16};
constexpr u32 s_send31[] = {31, MSG_U16};
constexpr u32 s_send32[] = {32, MSG_U8};
constexpr u32 s_send33[] = {33, MSG_W1, MSG_U32};
constexpr u32 s_send34[] = {34, MSG_W1, MSG_U32};
constexpr u32 s_send35[] = {35, MSG_U8, MSG_W1};
constexpr u32 s_send36[] = {36, MSG_W1, MSG_U32};
constexpr u32 s_send37[] = {37, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_send38[] = {38, MSG_W1, MSG_U8};
constexpr u32 s_send39[] = {39, MSG_W1, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_send40[] = {40};
constexpr u32 s_send41[] = {41, MSG_U32};
constexpr u32 s_send42[] = {42, MSG_U32};
constexpr u32 s_send43[] = {43, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_send44[] = {44, MSG_U32, MSG_U8};
constexpr u32 s_send46[] = {46};
constexpr u32 s_send47[] = {47, MSG_U32};
constexpr u32 s_send48[] = {48, MSG_U32};
constexpr u32 s_send49[] = {49, MSG_W1, MSG_U32};
constexpr u32 s_send50[] = {50, MSG_U8};
constexpr u32 s_send51[] = {51, MSG_W1};
constexpr u32 s_send52[] = {52, MSG_U32, MSG_U8, MSG_A(4, 4)};
constexpr u32 s_send53[] = {53, MSG_U32, MSG_U8, MSG_U32};
constexpr u32 s_send54[] = {54, MSG_U32, MSG_S(32), MSG_S(6)};
constexpr u32 s_send55[] = {55, MSG_U32, MSG_A(4, 4)};
constexpr u32 s_send56[] = {56, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8};
constexpr u32 s_send57[] = {57, MSG_W1, MSG_U8};
constexpr u32 s_send58[] = {58, MSG_U32, MSG_A(4, 4)};
constexpr u32 s_send59[] = {59, MSG_U32};
constexpr u32 s_send60[] = {60, MSG_U32};
constexpr u32 s_send61[] = {61, MSG_F2_1, MSG_U32, MSG_F2_1, MSG_U32};
constexpr u32 s_send62[] = {62, MSG_F2_1, MSG_U32};
constexpr u32 s_send63[] = {63, MSG_W1, MSG_U8};
constexpr u32 s_send64[] = {64, MSG_U32, MSG_U32};
constexpr u32 s_send65[] = {65, MSG_W1, MSG_U8};
constexpr u32 s_send66[] = {66, MSG_W1};
constexpr u32 s_send67[] = {67, MSG_U8};
constexpr u32 s_send68[] = {68, MSG_U32};
constexpr u32 s_send69[] = {69, MSG_A(1, 256)};
constexpr u32 s_send70[] = {70, MSG_U32, MSG_U32, MSG_W1, MSG_U8};
constexpr u32 s_send71[] = {71, MSG_F2_1, MSG_U32};
constexpr u32 s_send72[] = {72, MSG_F2_1, MSG_U32};
constexpr u32 s_send73[] = {73, MSG_W1};
constexpr u32 s_send74[] = {74, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_U32, MSG_A(4, 16)};
constexpr u32 s_send75[] = {75, MSG_U8};
constexpr u32 s_send76[] = {76, MSG_U8, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_U32, MSG_A(4, 16)};
constexpr u32 s_send77[] = {77, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_A(1, 16), MSG_U32, MSG_A(4, 16), MSG_A(1, 16)};
constexpr u32 s_send78[] = {78, MSG_U8, MSG_S(122)};
constexpr u32 s_send79[] = {79, MSG_U8, MSG_U16, MSG_U8};
constexpr u32 s_send80[] = {80, MSG_W1, MSG_U8, MSG_U16, MSG_U8};
constexpr u32 s_send81[] = {81, MSG_W1, MSG_U8};
constexpr u32 s_send82[] = {82, MSG_W1, MSG_U32};
constexpr u32 s_send83[] = {83, MSG_U32};
constexpr u32 s_send84[] = {84, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_send85[] = {85, MSG_U32};
constexpr u32 s_send86[] = {86, MSG_U16, MSG_U32};
constexpr u32 s_send87[] = {87, MSG_U32, MSG_U32};
constexpr u32 s_send88[] = {88, MSG_U32};
constexpr u32 s_send89[] = {89};
constexpr u32 s_send90[] = {90};
constexpr u32 s_send91[] = {91, MSG_U32};
constexpr u32 s_send92[] = {92, MSG_W1, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_send93[] = {93, MSG_W1, MSG_A(4, 8)};
constexpr u32 s_send94[] = {94, MSG_W1, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_send95[] = {95, MSG_W1, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_send96[] = {96, MSG_U8, MSG_U8};
constexpr u32 s_send97[] = {97, MSG_S(32)};
constexpr u32 s_send98[] = {98, MSG_S(32), MSG_U8};
constexpr u32 s_send192[] = {192, MSG_S(32), MSG_U8};
constexpr u32 s_send193[] = {193, MSG_W1, MSG_W1};

// Received.
constexpr u32 s_recv48[] = {48, MSG_S(32), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv49[] = {49, MSG_S(32)};
constexpr u32 s_recv50[] = {50, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv51[] = {51, MSG_S(64)};
constexpr u32 s_recv52[] = {52, MSG_U16, MSG_W1};
constexpr u32 s_recv53[] = {53, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv54[] = {54, MSG_W1, MSG_U32};
constexpr u32 s_recv55[] = {55, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv56[] = {56, MSG_W1, MSG_U8};
constexpr u32 s_recv57[] = {57, MSG_W1, MSG_U8};
constexpr u32 s_recv58[] = {58, MSG_W1, MSG_A(4, 48)};
constexpr u32 s_recv59[] = {59, MSG_W1, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv60[] = {60, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv61[] = {61, MSG_S(8), MSG_S(128), MSG_U8, MSG_U32};
constexpr u32 s_recv62[] = {62, MSG_W1};
constexpr u32 s_recv63[] = {63, MSG_W1, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv64[] = {64, MSG_W1, MSG_U32};
constexpr u32 s_recv65[] = {65, MSG_W1, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv66[] = {66, MSG_W1, MSG_U16, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv67[] = {67, MSG_W1, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv68[] = {68, MSG_W1, MSG_U32};
constexpr u32 s_recv69[] = {69, MSG_U32, MSG_U32};
constexpr u32 s_recv70[] = {70, MSG_U32, MSG_U32, MSG_W1};
constexpr u32 s_recv71[] = {71, MSG_U32, MSG_U32, MSG_F2_1, MSG_U16};
constexpr u32 s_recv72[] = {72, MSG_W1, MSG_U8};
constexpr u32 s_recv73[] = {73, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16, MSG_U32, MSG_S(8), MSG_S(8), MSG_S(8), MSG_U16};
constexpr u32 s_recv74[] = {74, MSG_U32};
constexpr u32 s_recv75[] = {75, MSG_A(4, 64)};
constexpr u32 s_recv76[] = {76, MSG_U32, MSG_S(128), MSG_S(128)};
constexpr u32 s_recv77[] = {77, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
constexpr u32 s_recv78[] = {78, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv80[] = {80, MSG_U32, MSG_U32, MSG_S(8), MSG_S(8), MSG_S(8), MSG_U16};
constexpr u32 s_recv81[] = {81, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
constexpr u32 s_recv82[] = {82, MSG_U32};
constexpr u32 s_recv83[] = {83, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
constexpr u32 s_recv84[] = {84, MSG_U32, MSG_S(128)};
constexpr u32 s_recv86[] = {86, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_S(8)};
constexpr u32 s_recv87[] = {87, MSG_U32, MSG_A(4, 8)};
constexpr u32 s_recv88[] = {88, MSG_U32, MSG_S(32)};
constexpr u32 s_recv89[] = {89, MSG_U32, MSG_W1, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_S(32)};
constexpr u32 s_recv90[] = {90, MSG_U32};
constexpr u32 s_recv91[] = {91, MSG_U32};
constexpr u32 s_recv92[] = {92, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv93[] = {93, MSG_S(122)};
constexpr u32 s_recv94[] = {94, MSG_U16, MSG_U8};
constexpr u32 s_recv95[] = {95, MSG_W1, MSG_U8, MSG_S(8)};
constexpr u32 s_recv96[] = {96, MSG_U8, MSG_S(32), MSG_S(6)};
constexpr u32 s_recv97[] = {97, MSG_U16, MSG_U8};
constexpr u32 s_recv98[] = {98, MSG_W1, MSG_U32};
constexpr u32 s_recv99[] = {99, MSG_W1, MSG_W1};
constexpr u32 s_recv100[] = {100, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv101[] = {101, MSG_W1, MSG_U8};
constexpr u32 s_recv102[] = {102, MSG_W1, MSG_F2_1, MSG_U16};
constexpr u32 s_recv103[] = {103, MSG_F2_1, MSG_U16};
constexpr u32 s_recv104[] = {104, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv105[] = {105, MSG_W1};
constexpr u32 s_recv106[] = {106, MSG_U32};
constexpr u32 s_recv107[] = {107, MSG_U8, MSG_U32};
constexpr u32 s_recv108[] = {108, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv109[] = {109, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv110[] = {110, MSG_W1, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32};
constexpr u32 s_recv111[] = {111, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv112[] = {112, MSG_U8};
constexpr u32 s_recv113[] = {113, MSG_W1};
constexpr u32 s_recv114[] = {114, MSG_U16, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv115[] = {115, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_A(4, 8), MSG_U8, MSG_U8};
constexpr u32 s_recv116[] = {116, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8, MSG_U8, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_S(32)};
constexpr u32 s_recv117[] = {117, MSG_W1};
constexpr u32 s_recv118[] = {118, MSG_U16};
constexpr u32 s_recv119[] = {119, MSG_U16};
constexpr u32 s_recv120[] = {120, MSG_U8, MSG_R(32), MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv121[] = {121, MSG_U16, MSG_U32};
constexpr u32 s_recv122[] = {122, MSG_U32, MSG_S(8), MSG_S(8), MSG_S(8), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv123[] = {123, MSG_U32};
constexpr u32 s_recv124[] = {124, MSG_U32};
constexpr u32 s_recv125[] = {125, MSG_U32};
constexpr u32 s_recv126[] = {126, MSG_U8, MSG_S(128), MSG_U32, MSG_U32};
constexpr u32 s_recv128[] = {128, MSG_S(122)};
constexpr u32 s_recv129[] = {129, MSG_W1};
constexpr u32 s_recv130[] = {130, MSG_W1, MSG_U16};
constexpr u32 s_recv131[] = {131, MSG_W1, MSG_U8, MSG_U32};
constexpr u32 s_recv132[] = {132, MSG_A(4, 16)};
constexpr u32 s_recv133[] = {133, MSG_U8};
constexpr u32 s_recv134[] = {134, MSG_U8};
constexpr u32 s_recv135[] = {135, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U16,
    MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv136[] = {136, MSG_U8};
constexpr u32 s_recv137[] = {137, MSG_U8, MSG_F3, MSG_F2_1};
constexpr u32 s_recv138[] = {138, MSG_A(4, 64)};
constexpr u32 s_recv139[] = {139, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv140[] = {140, MSG_U32, MSG_U32};
constexpr u32 s_recv141[] = {141, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_S(8)};
constexpr u32 s_recv142[] = {142, MSG_U32};
constexpr u32 s_recv143[] = {143, MSG_U32, MSG_U8};
constexpr u32 s_recv144[] = {144, MSG_U32, MSG_U32};
constexpr u32 s_recv145[] = {145, MSG_U16, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_recv146[] = {146, MSG_U32, MSG_U32};
constexpr u32 s_recv147[] = {147, MSG_W1, MSG_U32};
constexpr u32 s_recv148[] = {148, MSG_A(4, 32), MSG_A(4, 32), MSG_A(4, 32), MSG_A(4, 32), MSG_A(4, 32)};
constexpr u32 s_recv149[] = {149, MSG_U16, MSG_U32};
constexpr u32 s_recv150[] = {150, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv151[] = {151, MSG_U8, MSG_S(128)};
constexpr u32 s_recv152[] = {152, MSG_U8, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv153[] = {153, MSG_U16, MSG_U8};
constexpr u32 s_recv154[] = {154, MSG_W1, MSG_U32};
constexpr u32 s_recv155[] = {155, MSG_W1, MSG_S(32)};
constexpr u32 s_recv156[] = {156, MSG_W1, MSG_U32};
constexpr u32 s_recv157[] = {157, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv158[] = {158, MSG_W1, MSG_S(32), MSG_U8, MSG_S(122)};
constexpr u32 s_recv159[] = {159, MSG_U32, MSG_W1, MSG_U32};
constexpr u32 s_recv160[] = {160, MSG_U32, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv161[] = {161, MSG_F2_1, MSG_U16, MSG_W1, MSG_U16, MSG_U8, MSG_U8};
constexpr u32 s_recv162[] = {162, MSG_U32, MSG_W1, MSG_U32};
constexpr u32 s_recv163[] = {163, MSG_U32, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv164[] = {164, MSG_W1, MSG_F2_1, MSG_U16, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv165[] = {165, MSG_W1, MSG_S(122)};
constexpr u32 s_recv166[] = {166, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv167[] = {167, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv168[] = {168, MSG_F2_1, MSG_U16, MSG_U32};
constexpr u32 s_recv169[] = {169, MSG_W1, MSG_U32};
constexpr u32 s_recv170[] = {170, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv171[] = {171};
constexpr u32 s_recv172[] = {172, MSG_W1, MSG_U8};
constexpr u32 s_recv173[] = {173, MSG_U32, MSG_U8};
constexpr u32 s_recv174[] = {174, MSG_W1, MSG_U32};
constexpr u32 s_recv175[] = {175, MSG_S(32)};
constexpr u32 s_recv176[] = {176, MSG_U16, MSG_U8};
constexpr u32 s_recv177[] = {177, MSG_U16, MSG_U16};
constexpr u32 s_recv178[] = {178, MSG_W1, MSG_W1, MSG_S(32), MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv179[] = {179, MSG_W1};
constexpr u32 s_recv180[] = {180, MSG_W1, MSG_S(32)};
constexpr u32 s_recv181[] = {181, MSG_A(1, 256)};
constexpr u32 s_recv182[] = {182, MSG_W1, MSG_U32};
constexpr u32 s_recv183[] = {183, MSG_W1, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv184[] = {184};
constexpr u32 s_recv185[] = {185, MSG_S(128), MSG_U32};
constexpr u32 s_recv186[] = {186};
constexpr u32 s_recv187[] = {187, MSG_U32, MSG_U32, MSG_S(128)};
constexpr u32 s_recv188[] = {188, MSG_U32};
constexpr u32 s_recv189[] = {189, MSG_U32, MSG_S(128)};
constexpr u32 s_recv190[] = {190, MSG_W1};
constexpr u32 s_recv191[] = {191, MSG_A(4, 64)};
constexpr u32 s_recv192[] = {192, MSG_U32, MSG_U32, MSG_U32, MSG_S(128), MSG_S(128)};
constexpr u32 s_recv193[] = {193, MSG_U32, MSG_U32};
constexpr u32 s_recv194[] = {194, MSG_U32, MSG_U32};
constexpr u32 s_recv195[] = {195, MSG_U8, MSG_U32};
constexpr u32 s_recv196[] = {196, MSG_W1};
constexpr u32 s_recv197[] = {197, MSG_U8, MSG_S(122)};
constexpr u32 s_recv198[] = {198, MSG_U8, MSG_U32};
constexpr u32 s_recv199[] = {199, MSG_U8, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_recv200[] = {200, MSG_U8, MSG_U32, MSG_U32};
constexpr u32 s_recv201[] = {201, MSG_U8, MSG_U8};
constexpr u32 s_recv202[] = {202, MSG_U8, MSG_U32};
constexpr u32 s_recv203[] = {203, MSG_U8};
constexpr u32 s_recv204[] = {204, MSG_U8};
constexpr u32 s_recv205[] = {205, MSG_U8, MSG_U32, MSG_U8, MSG_U8};
constexpr u32 s_recv206[] = {206, MSG_U32, MSG_U32};
constexpr u32 s_recv207[] = {207, MSG_W1, MSG_U32};
constexpr u32 s_recv208[] = {208, MSG_W1};
constexpr u32 s_recv209[] = {209, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv210[] = {210, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv211[] = {211, MSG_A(4, 128)};
constexpr u32 s_recv212[] = {212};
constexpr u32 s_recv213[] = {213};
constexpr u32 s_recv214[] = {214, MSG_U16, MSG_U16, MSG_U32};
constexpr u32 s_recv215[] = {215, MSG_A(4, 8)};
constexpr u32 s_recv216[] = {216, MSG_A(4, 4)};
constexpr u32 s_recv217[] = {217, MSG_W1, MSG_U8, MSG_U16, MSG_U32};
constexpr u32 s_recv218[] = {218, MSG_W1, MSG_A(4, 8), MSG_A(4, 8), MSG_U8};
constexpr u32 s_recv219[] = {219, MSG_A(4, 128)};
constexpr u32 s_recv220[] = {220, MSG_U16, MSG_U32};
constexpr u32 s_recv221[] = {221, MSG_U16, MSG_U32};
constexpr u32 s_recv222[] = {222, MSG_U16};
constexpr u32 s_recv223[] = {223, MSG_W1, MSG_U32};
constexpr u32 s_recv224[] = {224, MSG_U8, MSG_A(4, 16)};
constexpr u32 s_recv225[] = {225, MSG_U8};
constexpr u32 s_recv226[] = {226, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv227[] = {227, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv228[] = {228, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv229[] = {229, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv230[] = {230, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv231[] = {231, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv232[] = {232, MSG_W1, MSG_U16, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv233[] = {233, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv234[] = {234, MSG_U32};
constexpr u32 s_recv235[] = {235, MSG_U32};
constexpr u32 s_recv236[] = {236, MSG_U32};
constexpr u32 s_recv237[] = {237, MSG_U32};
constexpr u32 s_recv238[] = {238, MSG_U32, MSG_U32};
constexpr u32 s_recv239[] = {239, MSG_U32, MSG_U32};
constexpr u32 s_recv240[] = {240, MSG_W1, MSG_U32};
constexpr u32 s_recv241[] = {241, MSG_W1, MSG_U32};
constexpr u32 s_recv242[] = {242, MSG_U32};
constexpr u32 s_recv243[] = {243, MSG_U32, MSG_U32, MSG_U32, MSG_S(8)};
constexpr u32 s_recv244[] = {244, MSG_U16, MSG_U32};
constexpr u32 s_recv245[] = {245, MSG_U32, MSG_U32};
constexpr u32 s_recv246[] = {246, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_S(8), MSG_S(8)};
constexpr u32 s_recv247[] = {247, MSG_U32, MSG_U32};
constexpr u32 s_recv248[] = {248, MSG_W1};
constexpr u32 s_recv249[] = {249, MSG_A(4, 16)};
constexpr u32 s_recv250[] = {250, MSG_A(4, 32)};
constexpr u32 s_recv251[] = {251, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv252[] = {252, MSG_U32, MSG_U32};
constexpr u32 s_recv253[] = {253, MSG_S(32), MSG_U8};

#define SEND_DEF(cmds) MsgSendDef{cmds, u32(std::size(cmds))}
#define RECV_DEF(cmds) \
    MsgRecvDef{cmds, u32(std::size(cmds)), g_charCliMsgHandlers[cmds[0] - CHARCLI_MSG_RECV_FIRST]}

constexpr MsgSendDef s_send[] = {
    SEND_DEF(s_send14), SEND_DEF(s_send15), SEND_DEF(s_send16), SEND_DEF(s_send17), SEND_DEF(s_send18),
    SEND_DEF(s_send19), SEND_DEF(s_send20), SEND_DEF(s_send21), SEND_DEF(s_send22), SEND_DEF(s_send23),
    SEND_DEF(s_send24), SEND_DEF(s_send25), SEND_DEF(s_send26), SEND_DEF(s_send27), SEND_DEF(s_send28),
    SEND_DEF(s_send29), SEND_DEF(s_send30), SEND_DEF(s_send31), SEND_DEF(s_send32), SEND_DEF(s_send33),
    SEND_DEF(s_send34), SEND_DEF(s_send35), SEND_DEF(s_send36), SEND_DEF(s_send37), SEND_DEF(s_send38),
    SEND_DEF(s_send39), SEND_DEF(s_send40), SEND_DEF(s_send41), SEND_DEF(s_send42), SEND_DEF(s_send43),
    SEND_DEF(s_send44), SEND_DEF(s_send46), SEND_DEF(s_send47), SEND_DEF(s_send48), SEND_DEF(s_send49),
    SEND_DEF(s_send50), SEND_DEF(s_send51), SEND_DEF(s_send52), SEND_DEF(s_send53), SEND_DEF(s_send54),
    SEND_DEF(s_send55), SEND_DEF(s_send56), SEND_DEF(s_send57), SEND_DEF(s_send58), SEND_DEF(s_send59),
    SEND_DEF(s_send60), SEND_DEF(s_send61), SEND_DEF(s_send62), SEND_DEF(s_send63), SEND_DEF(s_send64),
    SEND_DEF(s_send65), SEND_DEF(s_send66), SEND_DEF(s_send67), SEND_DEF(s_send68), SEND_DEF(s_send69),
    SEND_DEF(s_send70), SEND_DEF(s_send71), SEND_DEF(s_send72), SEND_DEF(s_send73), SEND_DEF(s_send74),
    SEND_DEF(s_send75), SEND_DEF(s_send76), SEND_DEF(s_send77), SEND_DEF(s_send78), SEND_DEF(s_send79),
    SEND_DEF(s_send80), SEND_DEF(s_send81), SEND_DEF(s_send82), SEND_DEF(s_send83), SEND_DEF(s_send84),
    SEND_DEF(s_send85), SEND_DEF(s_send86), SEND_DEF(s_send87), SEND_DEF(s_send88), SEND_DEF(s_send89),
    SEND_DEF(s_send90), SEND_DEF(s_send91), SEND_DEF(s_send92), SEND_DEF(s_send93), SEND_DEF(s_send94),
    SEND_DEF(s_send95), SEND_DEF(s_send96), SEND_DEF(s_send97), SEND_DEF(s_send98), SEND_DEF(s_send192),
    SEND_DEF(s_send193),
};
static_assert(std::size(s_send) == CHARCLI_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    RECV_DEF(s_recv48), RECV_DEF(s_recv49), RECV_DEF(s_recv50), RECV_DEF(s_recv51), RECV_DEF(s_recv52),
    RECV_DEF(s_recv53), RECV_DEF(s_recv54), RECV_DEF(s_recv55), RECV_DEF(s_recv56), RECV_DEF(s_recv57),
    RECV_DEF(s_recv58), RECV_DEF(s_recv59), RECV_DEF(s_recv60), RECV_DEF(s_recv61), RECV_DEF(s_recv62),
    RECV_DEF(s_recv63), RECV_DEF(s_recv64), RECV_DEF(s_recv65), RECV_DEF(s_recv66), RECV_DEF(s_recv67),
    RECV_DEF(s_recv68), RECV_DEF(s_recv69), RECV_DEF(s_recv70), RECV_DEF(s_recv71), RECV_DEF(s_recv72),
    RECV_DEF(s_recv73), RECV_DEF(s_recv74), RECV_DEF(s_recv75), RECV_DEF(s_recv76), RECV_DEF(s_recv77),
    RECV_DEF(s_recv78), RECV_DEF(s_recv80), RECV_DEF(s_recv81), RECV_DEF(s_recv82), RECV_DEF(s_recv83),
    RECV_DEF(s_recv84), RECV_DEF(s_recv86), RECV_DEF(s_recv87), RECV_DEF(s_recv88), RECV_DEF(s_recv89),
    RECV_DEF(s_recv90), RECV_DEF(s_recv91), RECV_DEF(s_recv92), RECV_DEF(s_recv93), RECV_DEF(s_recv94),
    RECV_DEF(s_recv95), RECV_DEF(s_recv96), RECV_DEF(s_recv97), RECV_DEF(s_recv98), RECV_DEF(s_recv99),
    RECV_DEF(s_recv100), RECV_DEF(s_recv101), RECV_DEF(s_recv102), RECV_DEF(s_recv103), RECV_DEF(s_recv104),
    RECV_DEF(s_recv105), RECV_DEF(s_recv106), RECV_DEF(s_recv107), RECV_DEF(s_recv108), RECV_DEF(s_recv109),
    RECV_DEF(s_recv110), RECV_DEF(s_recv111), RECV_DEF(s_recv112), RECV_DEF(s_recv113), RECV_DEF(s_recv114),
    RECV_DEF(s_recv115), RECV_DEF(s_recv116), RECV_DEF(s_recv117), RECV_DEF(s_recv118), RECV_DEF(s_recv119),
    RECV_DEF(s_recv120), RECV_DEF(s_recv121), RECV_DEF(s_recv122), RECV_DEF(s_recv123), RECV_DEF(s_recv124),
    RECV_DEF(s_recv125), RECV_DEF(s_recv126), RECV_DEF(s_recv128), RECV_DEF(s_recv129), RECV_DEF(s_recv130),
    RECV_DEF(s_recv131), RECV_DEF(s_recv132), RECV_DEF(s_recv133), RECV_DEF(s_recv134), RECV_DEF(s_recv135),
    RECV_DEF(s_recv136), RECV_DEF(s_recv137), RECV_DEF(s_recv138), RECV_DEF(s_recv139), RECV_DEF(s_recv140),
    RECV_DEF(s_recv141), RECV_DEF(s_recv142), RECV_DEF(s_recv143), RECV_DEF(s_recv144), RECV_DEF(s_recv145),
    RECV_DEF(s_recv146), RECV_DEF(s_recv147), RECV_DEF(s_recv148), RECV_DEF(s_recv149), RECV_DEF(s_recv150),
    RECV_DEF(s_recv151), RECV_DEF(s_recv152), RECV_DEF(s_recv153), RECV_DEF(s_recv154), RECV_DEF(s_recv155),
    RECV_DEF(s_recv156), RECV_DEF(s_recv157), RECV_DEF(s_recv158), RECV_DEF(s_recv159), RECV_DEF(s_recv160),
    RECV_DEF(s_recv161), RECV_DEF(s_recv162), RECV_DEF(s_recv163), RECV_DEF(s_recv164), RECV_DEF(s_recv165),
    RECV_DEF(s_recv166), RECV_DEF(s_recv167), RECV_DEF(s_recv168), RECV_DEF(s_recv169), RECV_DEF(s_recv170),
    RECV_DEF(s_recv171), RECV_DEF(s_recv172), RECV_DEF(s_recv173), RECV_DEF(s_recv174), RECV_DEF(s_recv175),
    RECV_DEF(s_recv176), RECV_DEF(s_recv177), RECV_DEF(s_recv178), RECV_DEF(s_recv179), RECV_DEF(s_recv180),
    RECV_DEF(s_recv181), RECV_DEF(s_recv182), RECV_DEF(s_recv183), RECV_DEF(s_recv184), RECV_DEF(s_recv185),
    RECV_DEF(s_recv186), RECV_DEF(s_recv187), RECV_DEF(s_recv188), RECV_DEF(s_recv189), RECV_DEF(s_recv190),
    RECV_DEF(s_recv191), RECV_DEF(s_recv192), RECV_DEF(s_recv193), RECV_DEF(s_recv194), RECV_DEF(s_recv195),
    RECV_DEF(s_recv196), RECV_DEF(s_recv197), RECV_DEF(s_recv198), RECV_DEF(s_recv199), RECV_DEF(s_recv200),
    RECV_DEF(s_recv201), RECV_DEF(s_recv202), RECV_DEF(s_recv203), RECV_DEF(s_recv204), RECV_DEF(s_recv205),
    RECV_DEF(s_recv206), RECV_DEF(s_recv207), RECV_DEF(s_recv208), RECV_DEF(s_recv209), RECV_DEF(s_recv210),
    RECV_DEF(s_recv211), RECV_DEF(s_recv212), RECV_DEF(s_recv213), RECV_DEF(s_recv214), RECV_DEF(s_recv215),
    RECV_DEF(s_recv216), RECV_DEF(s_recv217), RECV_DEF(s_recv218), RECV_DEF(s_recv219), RECV_DEF(s_recv220),
    RECV_DEF(s_recv221), RECV_DEF(s_recv222), RECV_DEF(s_recv223), RECV_DEF(s_recv224), RECV_DEF(s_recv225),
    RECV_DEF(s_recv226), RECV_DEF(s_recv227), RECV_DEF(s_recv228), RECV_DEF(s_recv229), RECV_DEF(s_recv230),
    RECV_DEF(s_recv231), RECV_DEF(s_recv232), RECV_DEF(s_recv233), RECV_DEF(s_recv234), RECV_DEF(s_recv235),
    RECV_DEF(s_recv236), RECV_DEF(s_recv237), RECV_DEF(s_recv238), RECV_DEF(s_recv239), RECV_DEF(s_recv240),
    RECV_DEF(s_recv241), RECV_DEF(s_recv242), RECV_DEF(s_recv243), RECV_DEF(s_recv244), RECV_DEF(s_recv245),
    RECV_DEF(s_recv246), RECV_DEF(s_recv247), RECV_DEF(s_recv248), RECV_DEF(s_recv249), RECV_DEF(s_recv250),
    RECV_DEF(s_recv251), RECV_DEF(s_recv252), RECV_DEF(s_recv253),
};
static_assert(std::size(s_recv) == CHARCLI_MSG_RECV_COUNT);

}  // namespace

void CharCliMsgStaticInit() {
    BaseStaticInit();
    MsgChannelRegister(MSG_CHANNEL_GAME, 0, s_send, u32(std::size(s_send)), s_recv, u32(std::size(s_recv)));
}
