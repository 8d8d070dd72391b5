// The character client's messages on the game-server channel: the requests
// it sends and the character updates it receives.
#include "Base/Os/OsInit.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"

namespace {

// Sent.
constexpr u32 s_send14[] = {14, MSG_W1, MSG_U32, MSG_U32};
// A field list opens with the message id and then gives one message's fields in order. The other
// end of the channel must agree on id, order and field types, so an edit here changes the protocol
// and not just this client. The lists are constexpr at namespace scope and so have static storage:
// a pointer kept to one stays valid for the whole run.
constexpr u32 s_send15[] = {15, MSG_W1, MSG_U32, MSG_U32};
// The two arrays have identical arguments, so only their position tells them apart. Swapping them
// would still compile and register.
constexpr u32 s_send16[] = {16, MSG_W1, MSG_A(4, 16), MSG_A(4, 16)};
constexpr u32 s_send17[] = {17, MSG_U32};
constexpr u32 s_send18[] = {18, MSG_U32};
// The list holds the id alone, so sending the message is the entire request. 40, 46, 89 and 90
// work the same way.
constexpr u32 s_send19[] = {19};
constexpr u32 s_send20[] = {20, MSG_U32, MSG_U8};
constexpr u32 s_send21[] = {21, MSG_W1, MSG_U32};
constexpr u32 s_send22[] = {22, MSG_W1, MSG_W1};
constexpr u32 s_send23[] = {23, MSG_W1};
constexpr u32 s_send24[] = {24, MSG_U32};
constexpr u32 s_send25[] = {25, MSG_W1, MSG_U32};
// In the sent lists MSG_F2_1 is followed by MSG_U32; in the received lists, apart from 137 where
// it comes last, it is followed by MSG_U16. A layout can't be copied from one direction to the
// other without changing that field.
constexpr u32 s_send26[] = {26, MSG_W1, MSG_F2_1, MSG_U32};
// This is 26 without the leading MSG_W1.
constexpr u32 s_send27[] = {27, MSG_F2_1, MSG_U32};
constexpr u32 s_send28[] = {28, MSG_W1, MSG_U32, MSG_U32, MSG_W1};
constexpr u32 s_send29[] = {29, MSG_W1, MSG_U32, MSG_U32};
// 30 and 31 have the same layout, so the id alone separates the two requests.
constexpr u32 s_send30[] = {30, MSG_U16};
constexpr u32 s_send31[] = {31, MSG_U16};
constexpr u32 s_send32[] = {32, MSG_U8};
constexpr u32 s_send33[] = {33, MSG_W1, MSG_U32};
constexpr u32 s_send34[] = {34, MSG_W1, MSG_U32};
constexpr u32 s_send35[] = {35, MSG_U8, MSG_W1};
constexpr u32 s_send36[] = {36, MSG_W1, MSG_U32};
constexpr u32 s_send37[] = {37, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_send38[] = {38, MSG_W1, MSG_U8};
// The fields of 37 with a MSG_U8 added at the end.
constexpr u32 s_send39[] = {39, MSG_W1, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_send40[] = {40};
constexpr u32 s_send41[] = {41, MSG_U32};
constexpr u32 s_send42[] = {42, MSG_U32};
constexpr u32 s_send43[] = {43, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_send44[] = {44, MSG_U32, MSG_U8};
// With 45 unused, positions in s_send slip by one here: 44 sits at 44 - 14 = 30, but 46 sits at
// 31, not 32. Don't index s_send by id.
constexpr u32 s_send46[] = {46};
constexpr u32 s_send47[] = {47, MSG_U32};
// From 48 on, ids are also used in the receiving direction, with unrelated layouts: 48 sends a
// single MSG_U32 here, while received 48 is a string and six MSG_U32. An id identifies a message
// only together with its direction.
constexpr u32 s_send48[] = {48, MSG_U32};
constexpr u32 s_send49[] = {49, MSG_W1, MSG_U32};
constexpr u32 s_send50[] = {50, MSG_U8};
constexpr u32 s_send51[] = {51, MSG_W1};
constexpr u32 s_send52[] = {52, MSG_U32, MSG_U8, MSG_A(4, 4)};
// Starts like 52, but ends in a single MSG_U32 where 52 has an array.
constexpr u32 s_send53[] = {53, MSG_U32, MSG_U8, MSG_U32};
constexpr u32 s_send54[] = {54, MSG_U32, MSG_S(32), MSG_S(6)};
constexpr u32 s_send55[] = {55, MSG_U32, MSG_A(4, 4)};
// Five MSG_U8 stand in a row before the MSG_U16, with one more after it. Neighbours of the same
// type are known only by position, so a swap among them passes every check in this code.
constexpr u32 s_send56[] = {56, MSG_U32, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U16, MSG_U8};
constexpr u32 s_send57[] = {57, MSG_W1, MSG_U8};
constexpr u32 s_send58[] = {58, MSG_U32, MSG_A(4, 4)};
constexpr u32 s_send59[] = {59, MSG_U32};
constexpr u32 s_send60[] = {60, MSG_U32};
// Two groups of MSG_F2_1 and MSG_U32, one after the other; 62, 71 and 72 each carry a single such
// group.
constexpr u32 s_send61[] = {61, MSG_F2_1, MSG_U32, MSG_F2_1, MSG_U32};
constexpr u32 s_send62[] = {62, MSG_F2_1, MSG_U32};
constexpr u32 s_send63[] = {63, MSG_W1, MSG_U8};
constexpr u32 s_send64[] = {64, MSG_U32, MSG_U32};
constexpr u32 s_send65[] = {65, MSG_W1, MSG_U8};
constexpr u32 s_send66[] = {66, MSG_W1};
constexpr u32 s_send67[] = {67, MSG_U8};
constexpr u32 s_send68[] = {68, MSG_U32};
// The sole field has the same form as that of received 181, so a block of this shape can travel in
// either direction.
constexpr u32 s_send69[] = {69, MSG_A(1, 256)};
constexpr u32 s_send70[] = {70, MSG_U32, MSG_U32, MSG_W1, MSG_U8};
constexpr u32 s_send71[] = {71, MSG_F2_1, MSG_U32};
constexpr u32 s_send72[] = {72, MSG_F2_1, MSG_U32};
constexpr u32 s_send73[] = {73, MSG_W1};
// After the leading MSG_U8 come two groups of the same shape, a MSG_U32 and an array. Which group
// is which depends on order alone.
constexpr u32 s_send74[] = {74, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_U32, MSG_A(4, 16)};
constexpr u32 s_send75[] = {75, MSG_U8};
// Like 74 but with a second MSG_U8 in front, which moves both groups one field later.
constexpr u32 s_send76[] = {76, MSG_U8, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_U32, MSG_A(4, 16)};
// Like 74, but each group gains a MSG_A(1, 16) beside its MSG_A(4, 16). Both arrays are declared
// with 16, so the two arguments should be changed together.
constexpr u32 s_send77[] = {77, MSG_U8, MSG_U32, MSG_A(4, 16), MSG_A(1, 16), MSG_U32, MSG_A(4, 16), MSG_A(1, 16)};
constexpr u32 s_send78[] = {78, MSG_U8, MSG_S(122)};
constexpr u32 s_send79[] = {79, MSG_U8, MSG_U16, MSG_U8};
// The fields of 79 behind a leading MSG_W1.
constexpr u32 s_send80[] = {80, MSG_W1, MSG_U8, MSG_U16, MSG_U8};
constexpr u32 s_send81[] = {81, MSG_W1, MSG_U8};
constexpr u32 s_send82[] = {82, MSG_W1, MSG_U32};
constexpr u32 s_send83[] = {83, MSG_U32};
// Two MSG_U32 and then five MSG_U8. As in 56, only the order tells the equal fields apart.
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
// One MSG_U32 more than 92 and 95, which share a layout with each other.
constexpr u32 s_send94[] = {94, MSG_W1, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_send95[] = {95, MSG_W1, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_send96[] = {96, MSG_U8, MSG_U8};
constexpr u32 s_send97[] = {97, MSG_S(32)};
// The string of 97 with a MSG_U8 after it. 192 repeats this layout under its own id, and so does
// received 253 in the other direction.
constexpr u32 s_send98[] = {98, MSG_S(32), MSG_U8};
// The ids jump from 98 to 192 while the table stays dense: 98 is at position 83, 192 at 84 and 193
// at 85, the last of the 86.
constexpr u32 s_send192[] = {192, MSG_S(32), MSG_U8};
constexpr u32 s_send193[] = {193, MSG_W1, MSG_W1};

// Received.
constexpr u32 s_recv48[] = {CHARCLI_RECV_ACCT_NAME_DATA_CREATE, MSG_S(32), MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32};
// Received lists take their id from a CHARCLI_RECV_ constant, while the number in the array's name
// is only a label. The two have to be kept equal by hand. 49 and 50 split the fields of 48 between
// them, the string here and the six MSG_U32 there, so either part can be sent without the other.
constexpr u32 s_recv49[] = {CHARCLI_RECV_ACCT_NAME_DATA_NAME, MSG_S(32)};
constexpr u32 s_recv50[] = {CHARCLI_RECV_ACCT_NAME_DATA_VALUES, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv51[] = {CHARCLI_RECV_VIEW_TEXT, MSG_S(64)};
constexpr u32 s_recv52[] = {CHARCLI_RECV_PARTY_VALUE, MSG_U16, MSG_W1};
constexpr u32 s_recv53[] = {CHARCLI_RECV_AGENT_SCALE_PAIR, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv54[] = {CHARCLI_RECV_ATTRIB_ACK, MSG_W1, MSG_U32};
constexpr u32 s_recv55[] = {CHARCLI_RECV_ATTRIB_CREATE, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv56[] = {CHARCLI_RECV_ATTRIB_POINTS_AVAIL, MSG_W1, MSG_U8};
constexpr u32 s_recv57[] = {CHARCLI_RECV_ATTRIB_EXTRA, MSG_W1, MSG_U8};
// Carries an array for one MSG_W1, where 59 carries three single MSG_U8 fields instead.
constexpr u32 s_recv58[] = {CHARCLI_RECV_ATTRIB_SET_ALL, MSG_W1, MSG_A(4, 48)};
constexpr u32 s_recv59[] = {CHARCLI_RECV_ATTRIB_SET, MSG_W1, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv60[] = {CHARCLI_RECV_PLAYER_FLAGS, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv61[] = {CHARCLI_RECV_TIMED_MESSAGE, MSG_S(8), MSG_S(128), MSG_U8, MSG_U32};
constexpr u32 s_recv62[] = {CHARCLI_RECV_AGENT_REMOVE, MSG_W1};
// 63 and 65 have the same layout and differ only by id.
constexpr u32 s_recv63[] = {CHARCLI_RECV_BUFF_SOURCE_ADD, MSG_W1, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv64[] = {CHARCLI_RECV_BUFF_SOURCE_REMOVE, MSG_W1, MSG_U32};
constexpr u32 s_recv65[] = {CHARCLI_RECV_BUFF_TARGET_ADD, MSG_W1, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
// Not simply 65 with a field added: the second MSG_W1 is gone and there is a third MSG_U32. The
// MSG_U16 is therefore the second field here and the third in 65.
constexpr u32 s_recv66[] = {CHARCLI_RECV_BUFF_TARGET_ADD_TIMED, MSG_W1, MSG_U16, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv67[] = {CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED, MSG_W1, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv68[] = {CHARCLI_RECV_BUFF_TARGET_REMOVE, MSG_W1, MSG_U32};
constexpr u32 s_recv69[] = {CHARCLI_RECV_CINEMATIC_PAIR, MSG_U32, MSG_U32};
// The MSG_W1 comes last here, whereas many lists put it first, so it can't be assumed to be the
// leading field.
constexpr u32 s_recv70[] = {CHARCLI_RECV_AGENT_FLOAT_PAIR, MSG_U32, MSG_U32, MSG_W1};
constexpr u32 s_recv71[] = {CHARCLI_RECV_POINT_FLOAT_PAIR, MSG_U32, MSG_U32, MSG_F2_1, MSG_U16};
constexpr u32 s_recv72[] = {CHARCLI_RECV_AGENT_VIEW_BYTE, MSG_W1, MSG_U8};
// This is 80 with the fields MSG_F2_1, MSG_U16, MSG_U16 inserted after the first one. Those are
// the fields that 77, 81 and 83 carry after their own leading MSG_U32, so 80 and 81 together cover
// what this message holds in one.
constexpr u32 s_recv73[] = {CHARCLI_RECV_QUEST_ADD, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16, MSG_U32, MSG_S(8), MSG_S(8),
    MSG_S(8), MSG_U16};
constexpr u32 s_recv74[] = {CHARCLI_RECV_QUEST_DONE, MSG_U32};
constexpr u32 s_recv75[] = {CHARCLI_RECV_QUEST_DONE_BITS, MSG_A(4, 64)};
constexpr u32 s_recv76[] = {CHARCLI_RECV_QUEST_DESC, MSG_U32, MSG_S(128), MSG_S(128)};
// 77, 81 and 83 share this layout, and only the id says which of the three arrived.
constexpr u32 s_recv77[] = {CHARCLI_RECV_QUEST_MARKER_INIT, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
// 108 has the same three fields under another id.
constexpr u32 s_recv78[] = {CHARCLI_RECV_QUEST_REWARD, MSG_U32, MSG_U32, MSG_U32};
// No list exists for 79, so from here a list's position in s_recv and its handler's index part
// ways: 80 is at position 31, but its handler is at 80 - 48 = 32.
constexpr u32 s_recv80[] = {CHARCLI_RECV_QUEST_CREATE, MSG_U32, MSG_U32, MSG_S(8), MSG_S(8), MSG_S(8), MSG_U16};
constexpr u32 s_recv81[] = {CHARCLI_RECV_QUEST_MARKER, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
constexpr u32 s_recv82[] = {CHARCLI_RECV_QUEST_REMOVE, MSG_U32};
constexpr u32 s_recv83[] = {CHARCLI_RECV_QUEST_ACTIVE, MSG_U32, MSG_F2_1, MSG_U16, MSG_U16};
constexpr u32 s_recv84[] = {CHARCLI_RECV_QUEST_OBJECTIVE, MSG_U32, MSG_S(128)};
// The unused id 85 widens the difference to two: 86 is at position 36 in s_recv and its handler at
// index 38.
constexpr u32 s_recv86[] = {CHARCLI_RECV_NPC_DEFINE, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U8,
    MSG_U8, MSG_S(8)};
constexpr u32 s_recv87[] = {CHARCLI_RECV_NPC_MODELS, MSG_U32, MSG_A(4, 8)};
constexpr u32 s_recv88[] = {CHARCLI_RECV_PLAYER_NAME, MSG_U32, MSG_S(32)};
constexpr u32 s_recv89[] = {CHARCLI_RECV_PLAYER_JOIN, MSG_U32, MSG_W1, MSG_U32, MSG_U8, MSG_U32, MSG_U32, MSG_S(32)};
constexpr u32 s_recv90[] = {CHARCLI_RECV_PLAYER_REMOVE, MSG_U32};
constexpr u32 s_recv91[] = {CHARCLI_RECV_CLIENT_FLAGS, MSG_U32};
constexpr u32 s_recv92[] = {CHARCLI_RECV_CONTROLLED_PAIR, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv93[] = {CHARCLI_RECV_CODED_TEXT_APPEND, MSG_S(122)};
// 97 has this same layout. 95 and 96 differ from it and from each other: 95 starts with a MSG_W1,
// and 96 carries a MSG_S(32) instead of either a MSG_W1 or a MSG_U16.
constexpr u32 s_recv94[] = {CHARCLI_RECV_PLAYER_CHAT, MSG_U16, MSG_U8};
constexpr u32 s_recv95[] = {CHARCLI_RECV_AGENT_CHAT, MSG_W1, MSG_U8, MSG_S(8)};
constexpr u32 s_recv96[] = {CHARCLI_RECV_NAMED_CHAT, MSG_U8, MSG_S(32), MSG_S(6)};
constexpr u32 s_recv97[] = {CHARCLI_RECV_PLAYER_CHAT_ALT, MSG_U16, MSG_U8};
constexpr u32 s_recv98[] = {CHARCLI_RECV_AI_MODE, MSG_W1, MSG_U32};
constexpr u32 s_recv99[] = {CHARCLI_RECV_AI_TARGET, MSG_W1, MSG_W1};
constexpr u32 s_recv100[] = {CHARCLI_RECV_SKILL_BAR_FLAG, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv101[] = {CHARCLI_RECV_SKILL_BAR_FLAGS, MSG_W1, MSG_U8};
// The fields of 103 behind a leading MSG_W1.
constexpr u32 s_recv102[] = {CHARCLI_RECV_HERO_MOVE_TO_POINT, MSG_W1, MSG_F2_1, MSG_U16};
constexpr u32 s_recv103[] = {CHARCLI_RECV_FLAG_POINT, MSG_F2_1, MSG_U16};
constexpr u32 s_recv104[] = {CHARCLI_RECV_SKILL_BAR_CURRENT, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv105[] = {CHARCLI_RECV_SKILL_BAR_CURRENT_CLEAR, MSG_W1};
constexpr u32 s_recv106[] = {CHARCLI_RECV_FILE_PRELOAD, MSG_U32};
constexpr u32 s_recv107[] = {CHARCLI_RECV_PROGRESS_VALUE, MSG_U8, MSG_U32};
constexpr u32 s_recv108[] = {CHARCLI_RECV_QUEST_REWARD_ALT, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv109[] = {CHARCLI_RECV_EQUIP_WEAPONS, MSG_W1, MSG_U32, MSG_U32};
// Nine MSG_U32 follow the MSG_W1, told apart by position alone. 109 and 111 carry two each, in
// layouts identical to one another.
constexpr u32 s_recv110[] = {CHARCLI_RECV_EQUIP_ALL, MSG_W1, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv111[] = {CHARCLI_RECV_EQUIP_SLOT, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv112[] = {CHARCLI_RECV_PARTY_MODE, MSG_U8};
constexpr u32 s_recv113[] = {CHARCLI_RECV_HENCHMAN_ADD, MSG_W1};
constexpr u32 s_recv114[] = {CHARCLI_RECV_HERO_ACTIVATE, MSG_U16, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv115[] = {CHARCLI_RECV_HERO_DATA, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_A(4, 8),
    MSG_U8, MSG_U8};
// Matches 115 for the first six fields only. There an array comes before the two MSG_U8, and here
// the two MSG_U8 follow at once. A reader written for 115 therefore can't be reused by just
// reading further.
constexpr u32 s_recv116[] = {CHARCLI_RECV_HERO_DATA_FULL, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U32, MSG_U32, MSG_U8,
    MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_S(32)};
constexpr u32 s_recv117[] = {CHARCLI_RECV_HERO_DEACTIVATE, MSG_W1};
constexpr u32 s_recv118[] = {CHARCLI_RECV_HERO_DISABLE, MSG_U16};
constexpr u32 s_recv119[] = {CHARCLI_RECV_HERO_ENABLE, MSG_U16};
// The only list that uses MSG_R.
constexpr u32 s_recv120[] = {CHARCLI_RECV_HERO_OFFERS, MSG_U8, MSG_R(32), MSG_U16, MSG_U8, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv121[] = {CHARCLI_RECV_HERO_UPDATE, MSG_U16, MSG_U32};
constexpr u32 s_recv122[] = {CHARCLI_RECV_HINT, MSG_U32, MSG_S(8), MSG_S(8), MSG_S(8), MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32};
constexpr u32 s_recv123[] = {CHARCLI_RECV_HINT_CLOSE, MSG_U32};
// 124 and 125 carry their ids inside the constants' names as well, so changing either id means
// renaming its constant too.
constexpr u32 s_recv124[] = {CHARCLI_RECV_CONTEXT_WORD_124, MSG_U32};
constexpr u32 s_recv125[] = {CHARCLI_RECV_CONTEXT_WORD_125, MSG_U32};
constexpr u32 s_recv126[] = {CHARCLI_RECV_NPC_DIALOG, MSG_U8, MSG_S(128), MSG_U32, MSG_U32};
// The unused id 127 makes the difference three, and it stays at three to the end: 128 is at
// position 77 with its handler at index 80, and 253 at position 202 with its handler at index 205.
constexpr u32 s_recv128[] = {CHARCLI_RECV_DIALOG_TEXT_APPEND, MSG_S(122)};
constexpr u32 s_recv129[] = {CHARCLI_RECV_DIALOG_OPEN, MSG_W1};
constexpr u32 s_recv130[] = {CHARCLI_RECV_SKILL_OWNED_QUERY, MSG_W1, MSG_U16};
constexpr u32 s_recv131[] = {CHARCLI_RECV_AGENT_NOTICE, MSG_W1, MSG_U8, MSG_U32};
// 249 has the same layout, 215 and 216 use smaller second arguments (8 and 4), and 224 puts a
// MSG_U8 before the array.
constexpr u32 s_recv132[] = {CHARCLI_RECV_INT_LIST_APPEND, MSG_A(4, 16)};
constexpr u32 s_recv133[] = {CHARCLI_RECV_INT_LIST_OFFER, MSG_U8};
constexpr u32 s_recv134[] = {CHARCLI_RECV_INT_LIST_PAIR_OFFER, MSG_U8};
// Eighteen fields in runs of one type: a MSG_U8, seven MSG_U32, five MSG_U16 and five MSG_U8. A
// field dropped or added within a run shifts the meaning of those after it.
constexpr u32 s_recv135[] = {CHARCLI_RECV_AGENT_VIEW_135, MSG_U8, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U16, MSG_U8, MSG_U8, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv136[] = {CHARCLI_RECV_AGENT_VIEW_136, MSG_U8};
// The only list with MSG_F3, and the only received one where no MSG_U16 follows MSG_F2_1.
constexpr u32 s_recv137[] = {CHARCLI_RECV_AGENT_VIEW_137, MSG_U8, MSG_F3, MSG_F2_1};
constexpr u32 s_recv138[] = {CHARCLI_RECV_MAP_INIT_DATA, MSG_A(4, 64)};
constexpr u32 s_recv139[] = {CHARCLI_RECV_MAP_INIT_BEGIN, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv140[] = {CHARCLI_RECV_MAP_MARK, MSG_U32, MSG_U32};
constexpr u32 s_recv141[] = {CHARCLI_RECV_MARKER_DEFINE, MSG_U32, MSG_F2_1, MSG_U16, MSG_U8, MSG_U32, MSG_U32,
    MSG_S(8)};
constexpr u32 s_recv142[] = {CHARCLI_RECV_MARKER_REMOVE, MSG_U32};
constexpr u32 s_recv143[] = {CHARCLI_RECV_MARKER_BYTE, MSG_U32, MSG_U8};
constexpr u32 s_recv144[] = {CHARCLI_RECV_MARKER_WORD, MSG_U32, MSG_U32};
constexpr u32 s_recv145[] = {CHARCLI_RECV_COMPASS_LIST, MSG_U16, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_recv146[] = {CHARCLI_RECV_COMPASS_PAIR, MSG_U32, MSG_U32};
constexpr u32 s_recv147[] = {CHARCLI_RECV_AGENT_VALUE_SET, MSG_W1, MSG_U32};
// Five arrays with equal arguments, so the order is all that says which is which.
constexpr u32 s_recv148[] = {CHARCLI_RECV_MAP_BITS_LOAD, MSG_A(4, 32), MSG_A(4, 32), MSG_A(4, 32), MSG_A(4, 32),
    MSG_A(4, 32)};
constexpr u32 s_recv149[] = {CHARCLI_RECV_MAP_BITS_SET, MSG_U16, MSG_U32};
constexpr u32 s_recv150[] = {CHARCLI_RECV_REWARD_NOTICE, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv151[] = {CHARCLI_RECV_REWARD_LIST, MSG_U8, MSG_S(128)};
constexpr u32 s_recv152[] = {CHARCLI_RECV_REWARD_LIST_APPEND, MSG_U8, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv153[] = {CHARCLI_RECV_MAP_BIT_SET, MSG_U16, MSG_U8};
constexpr u32 s_recv154[] = {CHARCLI_RECV_AGENT_WORD, MSG_W1, MSG_U32};
constexpr u32 s_recv155[] = {CHARCLI_RECV_AGENT_NAME, MSG_W1, MSG_S(32)};
constexpr u32 s_recv156[] = {CHARCLI_RECV_MORALE, MSG_W1, MSG_U32};
constexpr u32 s_recv157[] = {CHARCLI_RECV_AGENT_GAUGE, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv158[] = {CHARCLI_RECV_AGENT_DIALOG_TEXT, MSG_W1, MSG_S(32), MSG_U8, MSG_S(122)};
constexpr u32 s_recv159[] = {CHARCLI_RECV_AGENT_EVENT, MSG_U32, MSG_W1, MSG_U32};
// The second MSG_W1 is inserted before the last field of 159, not appended. The final MSG_U32 is
// therefore the fourth field here and the third in 159.
constexpr u32 s_recv160[] = {CHARCLI_RECV_AGENT_EVENT_SOURCED, MSG_U32, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv161[] = {CHARCLI_RECV_AGENT_VIEW_POINT, MSG_F2_1, MSG_U16, MSG_W1, MSG_U16, MSG_U8, MSG_U8};
// 162 and 163 repeat the layouts of 159 and 160. The ids keep the pairs apart, so a handler for
// one must not be hooked up to the other merely because the fields fit.
constexpr u32 s_recv162[] = {CHARCLI_RECV_AGENT_FLOAT, MSG_U32, MSG_W1, MSG_U32};
constexpr u32 s_recv163[] = {CHARCLI_RECV_AGENT_FLOAT_VALUED, MSG_U32, MSG_W1, MSG_W1, MSG_U32};
constexpr u32 s_recv164[] = {CHARCLI_RECV_AGENT_MOVE_TO, MSG_W1, MSG_F2_1, MSG_U16, MSG_U32, MSG_U32, MSG_U32, MSG_U8};
constexpr u32 s_recv165[] = {CHARCLI_RECV_AGENT_SPEECH, MSG_W1, MSG_S(122)};
constexpr u32 s_recv166[] = {CHARCLI_RECV_AGENT_APPEARANCE, MSG_W1, MSG_U8, MSG_U8};
constexpr u32 s_recv167[] = {CHARCLI_RECV_AGENT_ANIM, MSG_W1, MSG_U32, MSG_U32};
constexpr u32 s_recv168[] = {CHARCLI_RECV_SOUND_AT, MSG_F2_1, MSG_U16, MSG_U32};
constexpr u32 s_recv169[] = {CHARCLI_RECV_AGENT_SOUND, MSG_W1, MSG_U32};
constexpr u32 s_recv170[] = {CHARCLI_RECV_AGENT_DISPLAY, MSG_W1, MSG_U32, MSG_U32};
// No fields follow the id, so the arrival itself is the whole signal. 184, 186, 212 and 213 are
// the same.
constexpr u32 s_recv171[] = {CHARCLI_RECV_STATE_RESET};
constexpr u32 s_recv172[] = {CHARCLI_RECV_FOLLOW_AGENT, MSG_W1, MSG_U8};
constexpr u32 s_recv173[] = {CHARCLI_RECV_FOLLOW_MARKER, MSG_U32, MSG_U8};
constexpr u32 s_recv174[] = {CHARCLI_RECV_AGENT_CLASS, MSG_W1, MSG_U32};
constexpr u32 s_recv175[] = {CHARCLI_RECV_PLAYER_NAME_OVERRIDE, MSG_S(32)};
constexpr u32 s_recv176[] = {CHARCLI_RECV_PLAYER_LINK_SET, MSG_U16, MSG_U8};
constexpr u32 s_recv177[] = {CHARCLI_RECV_PLAYER_LINK, MSG_U16, MSG_U16};
constexpr u32 s_recv178[] = {CHARCLI_RECV_PET_ADD, MSG_W1, MSG_W1, MSG_S(32), MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv179[] = {CHARCLI_RECV_PET_REMOVE, MSG_W1};
constexpr u32 s_recv180[] = {CHARCLI_RECV_PET_RENAME, MSG_W1, MSG_S(32)};
// The receiving counterpart in shape of sent 69: one MSG_A(1, 256) and nothing else.
constexpr u32 s_recv181[] = {CHARCLI_RECV_PREF_DATA, MSG_A(1, 256)};
constexpr u32 s_recv182[] = {CHARCLI_RECV_PROFESSION_BITS, MSG_W1, MSG_U32};
constexpr u32 s_recv183[] = {CHARCLI_RECV_PROFESSION, MSG_W1, MSG_U8, MSG_U8, MSG_U8};
constexpr u32 s_recv184[] = {CHARCLI_RECV_NOTICE_FLAG};
constexpr u32 s_recv185[] = {CHARCLI_RECV_NOTE_LIST_ADD, MSG_S(128), MSG_U32};
constexpr u32 s_recv186[] = {CHARCLI_RECV_NOTE_LIST_CLEAR};
constexpr u32 s_recv187[] = {CHARCLI_RECV_OBJECTIVE_ADD, MSG_U32, MSG_U32, MSG_S(128)};
constexpr u32 s_recv188[] = {CHARCLI_RECV_OBJECTIVE_DONE, MSG_U32};
constexpr u32 s_recv189[] = {CHARCLI_RECV_OBJECTIVE_TEXT, MSG_U32, MSG_S(128)};
constexpr u32 s_recv190[] = {CHARCLI_RECV_AGENT_RESET, MSG_W1};
constexpr u32 s_recv191[] = {CHARCLI_RECV_SCORE_LIST_APPEND, MSG_A(4, 64)};
constexpr u32 s_recv192[] = {CHARCLI_RECV_SCORE_NOTICE, MSG_U32, MSG_U32, MSG_U32, MSG_S(128), MSG_S(128)};
constexpr u32 s_recv193[] = {CHARCLI_RECV_SCORE_HISTORY, MSG_U32, MSG_U32};
constexpr u32 s_recv194[] = {CHARCLI_RECV_SCORE_UPDATE, MSG_U32, MSG_U32};
// 198 and 202 have the same two fields. 196, in the middle of this group, starts with a MSG_W1
// instead of the MSG_U8.
constexpr u32 s_recv195[] = {CHARCLI_RECV_VENDOR_REPLY, MSG_U8, MSG_U32};
constexpr u32 s_recv196[] = {CHARCLI_RECV_VENDOR_OPEN, MSG_W1};
constexpr u32 s_recv197[] = {CHARCLI_RECV_VENDOR_QUOTE, MSG_U8, MSG_S(122)};
constexpr u32 s_recv198[] = {CHARCLI_RECV_VENDOR_RESULT, MSG_U8, MSG_U32};
constexpr u32 s_recv199[] = {CHARCLI_RECV_VENDOR_ITEMS, MSG_U8, MSG_U32, MSG_A(4, 16)};
constexpr u32 s_recv200[] = {CHARCLI_RECV_VENDOR_PRICE, MSG_U8, MSG_U32, MSG_U32};
constexpr u32 s_recv201[] = {CHARCLI_RECV_VENDOR_STATE, MSG_U8, MSG_U8};
constexpr u32 s_recv202[] = {CHARCLI_RECV_VENDOR_LIST, MSG_U8, MSG_U32};
constexpr u32 s_recv203[] = {CHARCLI_RECV_VENDOR_FLAGS, MSG_U8};
constexpr u32 s_recv204[] = {CHARCLI_RECV_VENDOR_CLOSE, MSG_U8};
constexpr u32 s_recv205[] = {CHARCLI_RECV_VENDOR_COST, MSG_U8, MSG_U32, MSG_U8, MSG_U8};
constexpr u32 s_recv206[] = {CHARCLI_RECV_VENDOR_UNLOCK, MSG_U32, MSG_U32};
constexpr u32 s_recv207[] = {CHARCLI_RECV_ADRENALINE_GAIN, MSG_W1, MSG_U32};
constexpr u32 s_recv208[] = {CHARCLI_RECV_ADRENALINE_CLEAR, MSG_W1};
constexpr u32 s_recv209[] = {CHARCLI_RECV_ADRENALINE_SET, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
// The fields of 209 without the last MSG_U32. 104, 226, 227, 228, 230 and 231 share this layout,
// and only the id tells them apart.
constexpr u32 s_recv210[] = {CHARCLI_RECV_ADRENALINE_USE, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv211[] = {CHARCLI_RECV_SKILL_BITS, MSG_A(4, 128)};
constexpr u32 s_recv212[] = {CHARCLI_RECV_SKILL_LIST_OFFER};
constexpr u32 s_recv213[] = {CHARCLI_RECV_SKILL_CAPTURE_DONE};
constexpr u32 s_recv214[] = {CHARCLI_RECV_SKILL_LEARNED, MSG_U16, MSG_U16, MSG_U32};
constexpr u32 s_recv215[] = {CHARCLI_RECV_INT_LIST_APPEND_SHORT, MSG_A(4, 8)};
constexpr u32 s_recv216[] = {CHARCLI_RECV_INT_LIST_APPEND2, MSG_A(4, 4)};
constexpr u32 s_recv217[] = {CHARCLI_RECV_SKILL_BAR_SLOT, MSG_W1, MSG_U8, MSG_U16, MSG_U32};
// The two arrays have equal arguments and are told apart by order. 217 instead carries single
// MSG_U8, MSG_U16 and MSG_U32 values.
constexpr u32 s_recv218[] = {CHARCLI_RECV_SKILL_BAR, MSG_W1, MSG_A(4, 8), MSG_A(4, 8), MSG_U8};
constexpr u32 s_recv219[] = {CHARCLI_RECV_SKILL_INV_BITS, MSG_A(4, 128)};
constexpr u32 s_recv220[] = {CHARCLI_RECV_SKILL_INV_ADD, MSG_U16, MSG_U32};
constexpr u32 s_recv221[] = {CHARCLI_RECV_SKILL_INV_SET, MSG_U16, MSG_U32};
constexpr u32 s_recv222[] = {CHARCLI_RECV_SKILL_INV_REMOVE, MSG_U16};
constexpr u32 s_recv223[] = {CHARCLI_RECV_DECK_MODE, MSG_W1, MSG_U32};
constexpr u32 s_recv224[] = {CHARCLI_RECV_INT_LIST_APPEND_SEL, MSG_U8, MSG_A(4, 16)};
constexpr u32 s_recv225[] = {CHARCLI_RECV_SKILL_OFFER, MSG_U8};
constexpr u32 s_recv226[] = {CHARCLI_RECV_PENDING_USE_DONE, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv227[] = {CHARCLI_RECV_PENDING_USE_DONE_ALT, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv228[] = {CHARCLI_RECV_SKILL_OTHER, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv229[] = {CHARCLI_RECV_RECHARGE_START, MSG_W1, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv230[] = {CHARCLI_RECV_RECHARGE_END, MSG_W1, MSG_U16, MSG_U32};
constexpr u32 s_recv231[] = {CHARCLI_RECV_RECHARGE_HOLD, MSG_W1, MSG_U16, MSG_U32};
// The fields of 229 with one more MSG_U32 at the end.
constexpr u32 s_recv232[] = {CHARCLI_RECV_RECHARGE_START_EX, MSG_W1, MSG_U16, MSG_U32, MSG_U32, MSG_U32};
// Every field is a MSG_U32, so a field's place in the run is its only identity. New fields can't
// be slipped in between without moving the later ones.
constexpr u32 s_recv233[] = {CHARCLI_RECV_STATS, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32};
constexpr u32 s_recv234[] = {CHARCLI_RECV_STAT_A, MSG_U32};
constexpr u32 s_recv235[] = {CHARCLI_RECV_STAT_B, MSG_U32};
constexpr u32 s_recv236[] = {CHARCLI_RECV_STAT_C, MSG_U32};
constexpr u32 s_recv237[] = {CHARCLI_RECV_STAT_D, MSG_U32};
constexpr u32 s_recv238[] = {CHARCLI_RECV_STAT_ADD, MSG_U32, MSG_U32};
constexpr u32 s_recv239[] = {CHARCLI_RECV_STAT_VISIBILITY, MSG_U32, MSG_U32};
// 240 and 241 have the same layout under different ids.
constexpr u32 s_recv240[] = {CHARCLI_RECV_AGENT_FLAGS_A, MSG_W1, MSG_U32};
constexpr u32 s_recv241[] = {CHARCLI_RECV_AGENT_FLAGS_B, MSG_W1, MSG_U32};
constexpr u32 s_recv242[] = {CHARCLI_RECV_TEAM_TOKEN, MSG_U32};
constexpr u32 s_recv243[] = {CHARCLI_RECV_TITLE_TRACK, MSG_U32, MSG_U32, MSG_U32, MSG_S(8)};
constexpr u32 s_recv244[] = {CHARCLI_RECV_PLAYER_TITLE, MSG_U16, MSG_U32};
constexpr u32 s_recv245[] = {CHARCLI_RECV_TITLE_VALUE, MSG_U32, MSG_U32};
// Ten MSG_U32 come before the two strings, and both strings have the same argument, so order
// matters in each run.
constexpr u32 s_recv246[] = {CHARCLI_RECV_TITLE_DEFINE, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32, MSG_U32,
    MSG_U32, MSG_U32, MSG_U32, MSG_S(8), MSG_S(8)};
constexpr u32 s_recv247[] = {CHARCLI_RECV_VENDOR_BALANCE, MSG_U32, MSG_U32};
constexpr u32 s_recv248[] = {CHARCLI_RECV_AGENT_FORGET, MSG_W1};
constexpr u32 s_recv249[] = {CHARCLI_RECV_INT_LIST_APPEND2_LONG, MSG_A(4, 16)};
constexpr u32 s_recv250[] = {CHARCLI_RECV_FLAG_BITS, MSG_A(4, 32)};
constexpr u32 s_recv251[] = {CHARCLI_RECV_FLAG_BIT, MSG_U16, MSG_U32, MSG_U32};
constexpr u32 s_recv252[] = {CHARCLI_RECV_EFFECT_VALUES, MSG_U32, MSG_U32};
// The highest received id. A message above it needs CHARCLI_MSG_RECV_LAST raised, which also
// lengthens the handler array through CHARCLI_MSG_RECV_SPAN.
constexpr u32 s_recv253[] = {CHARCLI_RECV_NAMED_VALUE, MSG_S(32), MSG_U8};

// Binds the sent lists into one table in ascending id order. Declaring a list above does nothing
// by itself: it is registered only if it has an entry here, and CHARCLI_MSG_SEND_COUNT must go up
// with it.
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
// Ids 14 to 98 are 85, less the unused 45 makes 84, and 192 and 193 bring it to 86. This stops the
// build when an entry is left out or added without the count, but it compares the number only, so
// ids and order remain the editor's to keep.
static_assert(arrsize(s_send) == CHARCLI_MSG_SEND_COUNT);

// Binds the received lists in ascending id order, without placeholders for the unused ids. The
// handler array does have an entry for those, so the two are never to be walked with one index:
// the handler belongs at id - CHARCLI_MSG_RECV_FIRST, whatever the position here.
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
// Ids 48 to 253 are 206, and the three unused ones leave 203. The handler array keeps the full
// 206, so this count and CHARCLI_MSG_RECV_SPAN are different numbers and can't stand in for each
// other.
static_assert(arrsize(s_recv) == CHARCLI_MSG_RECV_COUNT);

}  // namespace

// Runs two other start-up steps and then hands both tables and the handler array to the message
// layer. All of the data passed on is constant-initialized (constexpr here, constinit for the
// handlers), so it is ready even if this runs while other files' static objects are still being
// constructed.
void CharCliMsgStaticInit() {
    // The base start-up and the character client's own both come before the registration, so
    // neither is still outstanding once the channel knows these messages.
    BaseStaticInit();
    CharCliStaticInit();
    // Each table goes with its own length, 86 sent and 203 received, while the handlers go with
    // their first id and span. For example, message 48 has handler 0 and message 253 has handler
    // 205, the last of 206. Passing the received count as the span would leave out the handlers of
    // 251, 252 and 253. Pointers to the tables remain valid after the return, since none of them
    // is a local.
    MsgChannelRegisterModuleOnce(MSG_CHANNEL_GAME, s_send, arrsize(s_send), s_recv, arrsize(s_recv),
                                 g_charCliMsgHandlers.data(), CHARCLI_MSG_RECV_FIRST, CHARCLI_MSG_RECV_SPAN);
}
