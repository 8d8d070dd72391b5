// The character client's messages on the game-server channel: the requests
// it sends and the character updates it receives.
#include "Base/Os/OsInit.h"
#include "Ov/Char/Char.h"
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

constexpr MsgSendDef s_send[] = {
    MSG_SEND_DEF(s_send14), MSG_SEND_DEF(s_send15), MSG_SEND_DEF(s_send16), MSG_SEND_DEF(s_send17),
    MSG_SEND_DEF(s_send18), MSG_SEND_DEF(s_send19), MSG_SEND_DEF(s_send20), MSG_SEND_DEF(s_send21),
    MSG_SEND_DEF(s_send22), MSG_SEND_DEF(s_send23), MSG_SEND_DEF(s_send24), MSG_SEND_DEF(s_send25),
    MSG_SEND_DEF(s_send26), MSG_SEND_DEF(s_send27), MSG_SEND_DEF(s_send28), MSG_SEND_DEF(s_send29),
    MSG_SEND_DEF(s_send30), MSG_SEND_DEF(s_send31), MSG_SEND_DEF(s_send32), MSG_SEND_DEF(s_send33),
    MSG_SEND_DEF(s_send34), MSG_SEND_DEF(s_send35), MSG_SEND_DEF(s_send36), MSG_SEND_DEF(s_send37),
    MSG_SEND_DEF(s_send38), MSG_SEND_DEF(s_send39), MSG_SEND_DEF(s_send40), MSG_SEND_DEF(s_send41),
    MSG_SEND_DEF(s_send42), MSG_SEND_DEF(s_send43), MSG_SEND_DEF(s_send44), MSG_SEND_DEF(s_send46),
    MSG_SEND_DEF(s_send47), MSG_SEND_DEF(s_send48), MSG_SEND_DEF(s_send49), MSG_SEND_DEF(s_send50),
    MSG_SEND_DEF(s_send51), MSG_SEND_DEF(s_send52), MSG_SEND_DEF(s_send53), MSG_SEND_DEF(s_send54),
    MSG_SEND_DEF(s_send55), MSG_SEND_DEF(s_send56), MSG_SEND_DEF(s_send57), MSG_SEND_DEF(s_send58),
    MSG_SEND_DEF(s_send59), MSG_SEND_DEF(s_send60), MSG_SEND_DEF(s_send61), MSG_SEND_DEF(s_send62),
    MSG_SEND_DEF(s_send63), MSG_SEND_DEF(s_send64), MSG_SEND_DEF(s_send65), MSG_SEND_DEF(s_send66),
    MSG_SEND_DEF(s_send67), MSG_SEND_DEF(s_send68), MSG_SEND_DEF(s_send69), MSG_SEND_DEF(s_send70),
    MSG_SEND_DEF(s_send71), MSG_SEND_DEF(s_send72), MSG_SEND_DEF(s_send73), MSG_SEND_DEF(s_send74),
    MSG_SEND_DEF(s_send75), MSG_SEND_DEF(s_send76), MSG_SEND_DEF(s_send77), MSG_SEND_DEF(s_send78),
    MSG_SEND_DEF(s_send79), MSG_SEND_DEF(s_send80), MSG_SEND_DEF(s_send81), MSG_SEND_DEF(s_send82),
    MSG_SEND_DEF(s_send83), MSG_SEND_DEF(s_send84), MSG_SEND_DEF(s_send85), MSG_SEND_DEF(s_send86),
    MSG_SEND_DEF(s_send87), MSG_SEND_DEF(s_send88), MSG_SEND_DEF(s_send89), MSG_SEND_DEF(s_send90),
    MSG_SEND_DEF(s_send91), MSG_SEND_DEF(s_send92), MSG_SEND_DEF(s_send93), MSG_SEND_DEF(s_send94),
    MSG_SEND_DEF(s_send95), MSG_SEND_DEF(s_send96), MSG_SEND_DEF(s_send97), MSG_SEND_DEF(s_send98),
    MSG_SEND_DEF(s_send192), MSG_SEND_DEF(s_send193),
};
static_assert(arrsize(s_send) == CHARCLI_MSG_SEND_COUNT);

constexpr MsgRecvDef s_recv[] = {
    MSG_RECV_DEF(s_recv48), MSG_RECV_DEF(s_recv49), MSG_RECV_DEF(s_recv50), MSG_RECV_DEF(s_recv51),
    MSG_RECV_DEF(s_recv52), MSG_RECV_DEF(s_recv53), MSG_RECV_DEF(s_recv54), MSG_RECV_DEF(s_recv55),
    MSG_RECV_DEF(s_recv56), MSG_RECV_DEF(s_recv57), MSG_RECV_DEF(s_recv58), MSG_RECV_DEF(s_recv59),
    MSG_RECV_DEF(s_recv60), MSG_RECV_DEF(s_recv61), MSG_RECV_DEF(s_recv62), MSG_RECV_DEF(s_recv63),
    MSG_RECV_DEF(s_recv64), MSG_RECV_DEF(s_recv65), MSG_RECV_DEF(s_recv66), MSG_RECV_DEF(s_recv67),
    MSG_RECV_DEF(s_recv68), MSG_RECV_DEF(s_recv69), MSG_RECV_DEF(s_recv70), MSG_RECV_DEF(s_recv71),
    MSG_RECV_DEF(s_recv72), MSG_RECV_DEF(s_recv73), MSG_RECV_DEF(s_recv74), MSG_RECV_DEF(s_recv75),
    MSG_RECV_DEF(s_recv76), MSG_RECV_DEF(s_recv77), MSG_RECV_DEF(s_recv78), MSG_RECV_DEF(s_recv80),
    MSG_RECV_DEF(s_recv81), MSG_RECV_DEF(s_recv82), MSG_RECV_DEF(s_recv83), MSG_RECV_DEF(s_recv84),
    MSG_RECV_DEF(s_recv86), MSG_RECV_DEF(s_recv87), MSG_RECV_DEF(s_recv88), MSG_RECV_DEF(s_recv89),
    MSG_RECV_DEF(s_recv90), MSG_RECV_DEF(s_recv91), MSG_RECV_DEF(s_recv92), MSG_RECV_DEF(s_recv93),
    MSG_RECV_DEF(s_recv94), MSG_RECV_DEF(s_recv95), MSG_RECV_DEF(s_recv96), MSG_RECV_DEF(s_recv97),
    MSG_RECV_DEF(s_recv98), MSG_RECV_DEF(s_recv99), MSG_RECV_DEF(s_recv100), MSG_RECV_DEF(s_recv101),
    MSG_RECV_DEF(s_recv102), MSG_RECV_DEF(s_recv103), MSG_RECV_DEF(s_recv104), MSG_RECV_DEF(s_recv105),
    MSG_RECV_DEF(s_recv106), MSG_RECV_DEF(s_recv107), MSG_RECV_DEF(s_recv108), MSG_RECV_DEF(s_recv109),
    MSG_RECV_DEF(s_recv110), MSG_RECV_DEF(s_recv111), MSG_RECV_DEF(s_recv112), MSG_RECV_DEF(s_recv113),
    MSG_RECV_DEF(s_recv114), MSG_RECV_DEF(s_recv115), MSG_RECV_DEF(s_recv116), MSG_RECV_DEF(s_recv117),
    MSG_RECV_DEF(s_recv118), MSG_RECV_DEF(s_recv119), MSG_RECV_DEF(s_recv120), MSG_RECV_DEF(s_recv121),
    MSG_RECV_DEF(s_recv122), MSG_RECV_DEF(s_recv123), MSG_RECV_DEF(s_recv124), MSG_RECV_DEF(s_recv125),
    MSG_RECV_DEF(s_recv126), MSG_RECV_DEF(s_recv128), MSG_RECV_DEF(s_recv129), MSG_RECV_DEF(s_recv130),
    MSG_RECV_DEF(s_recv131), MSG_RECV_DEF(s_recv132), MSG_RECV_DEF(s_recv133), MSG_RECV_DEF(s_recv134),
    MSG_RECV_DEF(s_recv135), MSG_RECV_DEF(s_recv136), MSG_RECV_DEF(s_recv137), MSG_RECV_DEF(s_recv138),
    MSG_RECV_DEF(s_recv139), MSG_RECV_DEF(s_recv140), MSG_RECV_DEF(s_recv141), MSG_RECV_DEF(s_recv142),
    MSG_RECV_DEF(s_recv143), MSG_RECV_DEF(s_recv144), MSG_RECV_DEF(s_recv145), MSG_RECV_DEF(s_recv146),
    MSG_RECV_DEF(s_recv147), MSG_RECV_DEF(s_recv148), MSG_RECV_DEF(s_recv149), MSG_RECV_DEF(s_recv150),
    MSG_RECV_DEF(s_recv151), MSG_RECV_DEF(s_recv152), MSG_RECV_DEF(s_recv153), MSG_RECV_DEF(s_recv154),
    MSG_RECV_DEF(s_recv155), MSG_RECV_DEF(s_recv156), MSG_RECV_DEF(s_recv157), MSG_RECV_DEF(s_recv158),
    MSG_RECV_DEF(s_recv159), MSG_RECV_DEF(s_recv160), MSG_RECV_DEF(s_recv161), MSG_RECV_DEF(s_recv162),
    MSG_RECV_DEF(s_recv163), MSG_RECV_DEF(s_recv164), MSG_RECV_DEF(s_recv165), MSG_RECV_DEF(s_recv166),
    MSG_RECV_DEF(s_recv167), MSG_RECV_DEF(s_recv168), MSG_RECV_DEF(s_recv169), MSG_RECV_DEF(s_recv170),
    MSG_RECV_DEF(s_recv171), MSG_RECV_DEF(s_recv172), MSG_RECV_DEF(s_recv173), MSG_RECV_DEF(s_recv174),
    MSG_RECV_DEF(s_recv175), MSG_RECV_DEF(s_recv176), MSG_RECV_DEF(s_recv177), MSG_RECV_DEF(s_recv178),
    MSG_RECV_DEF(s_recv179), MSG_RECV_DEF(s_recv180), MSG_RECV_DEF(s_recv181), MSG_RECV_DEF(s_recv182),
    MSG_RECV_DEF(s_recv183), MSG_RECV_DEF(s_recv184), MSG_RECV_DEF(s_recv185), MSG_RECV_DEF(s_recv186),
    MSG_RECV_DEF(s_recv187), MSG_RECV_DEF(s_recv188), MSG_RECV_DEF(s_recv189), MSG_RECV_DEF(s_recv190),
    MSG_RECV_DEF(s_recv191), MSG_RECV_DEF(s_recv192), MSG_RECV_DEF(s_recv193), MSG_RECV_DEF(s_recv194),
    MSG_RECV_DEF(s_recv195), MSG_RECV_DEF(s_recv196), MSG_RECV_DEF(s_recv197), MSG_RECV_DEF(s_recv198),
    MSG_RECV_DEF(s_recv199), MSG_RECV_DEF(s_recv200), MSG_RECV_DEF(s_recv201), MSG_RECV_DEF(s_recv202),
    MSG_RECV_DEF(s_recv203), MSG_RECV_DEF(s_recv204), MSG_RECV_DEF(s_recv205), MSG_RECV_DEF(s_recv206),
    MSG_RECV_DEF(s_recv207), MSG_RECV_DEF(s_recv208), MSG_RECV_DEF(s_recv209), MSG_RECV_DEF(s_recv210),
    MSG_RECV_DEF(s_recv211), MSG_RECV_DEF(s_recv212), MSG_RECV_DEF(s_recv213), MSG_RECV_DEF(s_recv214),
    MSG_RECV_DEF(s_recv215), MSG_RECV_DEF(s_recv216), MSG_RECV_DEF(s_recv217), MSG_RECV_DEF(s_recv218),
    MSG_RECV_DEF(s_recv219), MSG_RECV_DEF(s_recv220), MSG_RECV_DEF(s_recv221), MSG_RECV_DEF(s_recv222),
    MSG_RECV_DEF(s_recv223), MSG_RECV_DEF(s_recv224), MSG_RECV_DEF(s_recv225), MSG_RECV_DEF(s_recv226),
    MSG_RECV_DEF(s_recv227), MSG_RECV_DEF(s_recv228), MSG_RECV_DEF(s_recv229), MSG_RECV_DEF(s_recv230),
    MSG_RECV_DEF(s_recv231), MSG_RECV_DEF(s_recv232), MSG_RECV_DEF(s_recv233), MSG_RECV_DEF(s_recv234),
    MSG_RECV_DEF(s_recv235), MSG_RECV_DEF(s_recv236), MSG_RECV_DEF(s_recv237), MSG_RECV_DEF(s_recv238),
    MSG_RECV_DEF(s_recv239), MSG_RECV_DEF(s_recv240), MSG_RECV_DEF(s_recv241), MSG_RECV_DEF(s_recv242),
    MSG_RECV_DEF(s_recv243), MSG_RECV_DEF(s_recv244), MSG_RECV_DEF(s_recv245), MSG_RECV_DEF(s_recv246),
    MSG_RECV_DEF(s_recv247), MSG_RECV_DEF(s_recv248), MSG_RECV_DEF(s_recv249), MSG_RECV_DEF(s_recv250),
    MSG_RECV_DEF(s_recv251), MSG_RECV_DEF(s_recv252), MSG_RECV_DEF(s_recv253),
};
static_assert(arrsize(s_recv) == CHARCLI_MSG_RECV_COUNT);

}  // namespace

void CharCliMsgStaticInit() {
    BaseStaticInit();
    CharCliStaticInit();
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_charCliMsgHandlers.data(), CHARCLI_MSG_RECV_FIRST, CHARCLI_MSG_RECV_SPAN);
}
