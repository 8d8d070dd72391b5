// Every client module's message tables on the real channels, row by row
// against the largest record of every message: each module alone, and all
// of them together in start-up order.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "MsgInt.h"
#include "Net/GameLib/GmRules.h"
#include "Net/Msg/MsgTableCheck.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Party/PartyMsg.h"
#include "Ov/Trade/TradeMsg.h"
#include "TestContext.h"

namespace {

// The game channel's tables, {channel, direction, id, largest record} as the
// message tables give it.
const MsgTableRow s_agentRows[] = {
    {0, 0, 12, 4}, {0, 0, 13, 4},
    {0, 1, 30, 8}, {0, 1, 31, 8}, {0, 1, 32, 116}, {0, 1, 33, 8}, {0, 1, 34, 12}, {0, 1, 35, 12}, {0, 1, 36, 12},
    {0, 1, 37, 20}, {0, 1, 38, 12}, {0, 1, 39, 12}, {0, 1, 40, 8}, {0, 1, 41, 24}, {0, 1, 42, 28}, {0, 1, 43, 16},
    {0, 1, 44, 20}, {0, 1, 45, 8}, {0, 1, 46, 16}, {0, 1, 47, 12},
};
// Receive rows only: ids 15 to 29 without a gap, 15 rows. A record opens with its u32 id, so the 4
// bytes of id 27 are the id alone.
const MsgTableRow s_accountRows[] = {
    {0, 1, 15, 16}, {0, 1, 16, 8}, {0, 1, 17, 8}, {0, 1, 18, 8}, {0, 1, 19, 8}, {0, 1, 20, 16}, {0, 1, 21, 12},
    {0, 1, 22, 248}, {0, 1, 23, 24}, {0, 1, 24, 40}, {0, 1, 25, 276}, {0, 1, 26, 272}, {0, 1, 27, 4}, {0, 1, 28, 12},
    {0, 1, 29, 520},
};
// The sent ids come in two blocks, 14 to 98 without 45 (84 rows) and 192 to 193, which makes 86.
// The received ids run from 48 to 253 without 79, 85 and 127, so 206 ids give 203 rows. The
// receiver check at the end of the drop test names the same three gaps, so a row added for one of
// them has to change both places.
const MsgTableRow s_charRows[] = {
    {0, 0, 14, 16}, {0, 0, 15, 16}, {0, 0, 16, 144}, {0, 0, 17, 8}, {0, 0, 18, 8}, {0, 0, 19, 4}, {0, 0, 20, 12},
    {0, 0, 21, 12}, {0, 0, 22, 12}, {0, 0, 23, 8}, {0, 0, 24, 8}, {0, 0, 25, 12}, {0, 0, 26, 20}, {0, 0, 27, 16},
    {0, 0, 28, 20}, {0, 0, 29, 16}, {0, 0, 30, 8}, {0, 0, 31, 8}, {0, 0, 32, 8}, {0, 0, 33, 12}, {0, 0, 34, 12},
    {0, 0, 35, 12}, {0, 0, 36, 12}, {0, 0, 37, 16}, {0, 0, 38, 12}, {0, 0, 39, 20}, {0, 0, 40, 4}, {0, 0, 41, 8},
    {0, 0, 42, 8}, {0, 0, 43, 76}, {0, 0, 44, 12}, {0, 0, 46, 4}, {0, 0, 47, 8}, {0, 0, 48, 8}, {0, 0, 49, 12},
    {0, 0, 50, 8}, {0, 0, 51, 8}, {0, 0, 52, 32}, {0, 0, 53, 16}, {0, 0, 54, 84}, {0, 0, 55, 28}, {0, 0, 56, 36},
    {0, 0, 57, 12}, {0, 0, 58, 28}, {0, 0, 59, 8}, {0, 0, 60, 8}, {0, 0, 61, 28}, {0, 0, 62, 16}, {0, 0, 63, 12},
    {0, 0, 64, 12}, {0, 0, 65, 12}, {0, 0, 66, 8}, {0, 0, 67, 8}, {0, 0, 68, 8}, {0, 0, 69, 264}, {0, 0, 70, 20},
    {0, 0, 71, 16}, {0, 0, 72, 16}, {0, 0, 73, 8}, {0, 0, 74, 152}, {0, 0, 75, 8}, {0, 0, 76, 156}, {0, 0, 77, 192},
    {0, 0, 78, 252}, {0, 0, 79, 16}, {0, 0, 80, 20}, {0, 0, 81, 12}, {0, 0, 82, 12}, {0, 0, 83, 8}, {0, 0, 84, 32},
    {0, 0, 85, 8}, {0, 0, 86, 12}, {0, 0, 87, 12}, {0, 0, 88, 8}, {0, 0, 89, 4}, {0, 0, 90, 4}, {0, 0, 91, 8},
    {0, 0, 92, 20}, {0, 0, 93, 44}, {0, 0, 94, 24}, {0, 0, 95, 20}, {0, 0, 96, 12}, {0, 0, 97, 68}, {0, 0, 98, 72},
    {0, 0, 192, 72}, {0, 0, 193, 12},
    {0, 1, 48, 92}, {0, 1, 49, 68}, {0, 1, 50, 28}, {0, 1, 51, 132}, {0, 1, 52, 12}, {0, 1, 53, 16}, {0, 1, 54, 12},
    {0, 1, 55, 16}, {0, 1, 56, 12}, {0, 1, 57, 12}, {0, 1, 58, 204}, {0, 1, 59, 20}, {0, 1, 60, 16}, {0, 1, 61, 284},
    {0, 1, 62, 8}, {0, 1, 63, 24}, {0, 1, 64, 12}, {0, 1, 65, 24}, {0, 1, 66, 24}, {0, 1, 67, 20}, {0, 1, 68, 12},
    {0, 1, 69, 12}, {0, 1, 70, 16}, {0, 1, 71, 24}, {0, 1, 72, 12}, {0, 1, 73, 80}, {0, 1, 74, 8}, {0, 1, 75, 264},
    {0, 1, 76, 520}, {0, 1, 77, 24}, {0, 1, 78, 16}, {0, 1, 80, 64}, {0, 1, 81, 24}, {0, 1, 82, 8}, {0, 1, 83, 24},
    {0, 1, 84, 264}, {0, 1, 86, 52}, {0, 1, 87, 44}, {0, 1, 88, 72}, {0, 1, 89, 92}, {0, 1, 90, 8}, {0, 1, 91, 8},
    {0, 1, 92, 16}, {0, 1, 93, 248}, {0, 1, 94, 12}, {0, 1, 95, 28}, {0, 1, 96, 84}, {0, 1, 97, 12}, {0, 1, 98, 12},
    {0, 1, 99, 12}, {0, 1, 100, 16}, {0, 1, 101, 12}, {0, 1, 102, 20}, {0, 1, 103, 16}, {0, 1, 104, 16}, {0, 1, 105, 8},
    {0, 1, 106, 8}, {0, 1, 107, 12}, {0, 1, 108, 16}, {0, 1, 109, 16}, {0, 1, 110, 44}, {0, 1, 111, 16}, {0, 1, 112, 8},
    {0, 1, 113, 8}, {0, 1, 114, 20}, {0, 1, 115, 72}, {0, 1, 116, 144}, {0, 1, 117, 8}, {0, 1, 118, 8}, {0, 1, 119, 8},
    {0, 1, 120, 672}, {0, 1, 121, 12}, {0, 1, 122, 76}, {0, 1, 123, 8}, {0, 1, 124, 8}, {0, 1, 125, 8}, {0, 1, 126, 272},
    {0, 1, 128, 248}, {0, 1, 129, 8}, {0, 1, 130, 12}, {0, 1, 131, 16}, {0, 1, 132, 72}, {0, 1, 133, 8}, {0, 1, 134, 8},
    {0, 1, 135, 76}, {0, 1, 136, 8}, {0, 1, 137, 28}, {0, 1, 138, 264}, {0, 1, 139, 16}, {0, 1, 140, 12}, {0, 1, 141, 48},
    {0, 1, 142, 8}, {0, 1, 143, 12}, {0, 1, 144, 12}, {0, 1, 145, 80}, {0, 1, 146, 12}, {0, 1, 147, 12}, {0, 1, 148, 664},
    {0, 1, 149, 12}, {0, 1, 150, 24}, {0, 1, 151, 264}, {0, 1, 152, 20}, {0, 1, 153, 12}, {0, 1, 154, 12}, {0, 1, 155, 72},
    {0, 1, 156, 12}, {0, 1, 157, 16}, {0, 1, 158, 320}, {0, 1, 159, 16}, {0, 1, 160, 20}, {0, 1, 161, 32}, {0, 1, 162, 16},
    {0, 1, 163, 20}, {0, 1, 164, 36}, {0, 1, 165, 252}, {0, 1, 166, 16}, {0, 1, 167, 16}, {0, 1, 168, 20}, {0, 1, 169, 12},
    {0, 1, 170, 16}, {0, 1, 171, 4}, {0, 1, 172, 12}, {0, 1, 173, 12}, {0, 1, 174, 12}, {0, 1, 175, 68}, {0, 1, 176, 12},
    {0, 1, 177, 12}, {0, 1, 178, 88}, {0, 1, 179, 8}, {0, 1, 180, 72}, {0, 1, 181, 264}, {0, 1, 182, 12}, {0, 1, 183, 20},
    {0, 1, 184, 4}, {0, 1, 185, 264}, {0, 1, 186, 4}, {0, 1, 187, 268}, {0, 1, 188, 8}, {0, 1, 189, 264}, {0, 1, 190, 8},
    {0, 1, 191, 264}, {0, 1, 192, 528}, {0, 1, 193, 12}, {0, 1, 194, 12}, {0, 1, 195, 12}, {0, 1, 196, 8}, {0, 1, 197, 252},
    {0, 1, 198, 12}, {0, 1, 199, 80}, {0, 1, 200, 16}, {0, 1, 201, 12}, {0, 1, 202, 12}, {0, 1, 203, 8}, {0, 1, 204, 8},
    {0, 1, 205, 20}, {0, 1, 206, 12}, {0, 1, 207, 12}, {0, 1, 208, 8}, {0, 1, 209, 20}, {0, 1, 210, 16}, {0, 1, 211, 520},
    {0, 1, 212, 4}, {0, 1, 213, 4}, {0, 1, 214, 16}, {0, 1, 215, 40}, {0, 1, 216, 24}, {0, 1, 217, 20}, {0, 1, 218, 84},
    {0, 1, 219, 520}, {0, 1, 220, 12}, {0, 1, 221, 12}, {0, 1, 222, 8}, {0, 1, 223, 12}, {0, 1, 224, 76}, {0, 1, 225, 8},
    {0, 1, 226, 16}, {0, 1, 227, 16}, {0, 1, 228, 16}, {0, 1, 229, 20}, {0, 1, 230, 16}, {0, 1, 231, 16}, {0, 1, 232, 24},
    {0, 1, 233, 64}, {0, 1, 234, 8}, {0, 1, 235, 8}, {0, 1, 236, 8}, {0, 1, 237, 8}, {0, 1, 238, 12}, {0, 1, 239, 12},
    {0, 1, 240, 12}, {0, 1, 241, 12}, {0, 1, 242, 8}, {0, 1, 243, 32}, {0, 1, 244, 12}, {0, 1, 245, 12}, {0, 1, 246, 76},
    {0, 1, 247, 12}, {0, 1, 248, 8}, {0, 1, 249, 72}, {0, 1, 250, 136}, {0, 1, 251, 16}, {0, 1, 252, 12}, {0, 1, 253, 72},
};
// Id 260 with 1032 bytes is this module's largest received record, still below the 1092 bytes of
// mission id 392, so it does not decide the channel's receive size.
const MsgTableRow s_cinematicRows[] = {
    {0, 0, 99, 4},
    {0, 1, 254, 4}, {0, 1, 255, 12}, {0, 1, 256, 8}, {0, 1, 257, 8}, {0, 1, 258, 172}, {0, 1, 259, 4}, {0, 1, 260, 1032},
    {0, 1, 261, 4},
};
// One row each way. The two ids are unrelated because the directions are numbered apart: 100
// follows the cinematic module's last sent id, 262 its last received one.
const MsgTableRow s_commRows[] = {
    {0, 0, 100, 284},
    {0, 1, 262, 8},
};
// Nothing is sent here, so the module has a send count of 0 and a received entry only in the range
// table.
const MsgTableRow s_gadgetRows[] = {
    {0, 1, 263, 84}, {0, 1, 264, 8}, {0, 1, 265, 252}, {0, 1, 266, 260}, {0, 1, 267, 248}, {0, 1, 268, 8}, {0, 1, 269, 8},
    {0, 1, 270, 16}, {0, 1, 271, 12}, {0, 1, 272, 12}, {0, 1, 273, 16}, {0, 1, 274, 12}, {0, 1, 275, 72}, {0, 1, 276, 12},
    {0, 1, 277, 12},
};

// Ids count from 0 separately in each direction, so the same number names two different messages:
// id 1 is 4 bytes sent but 8 bytes received. A row is identified by channel, direction and id
// together.
const MsgTableRow s_tradeRows[] = {
    {0, 0, 0, 8}, {0, 0, 1, 4}, {0, 0, 2, 12}, {0, 0, 3, 8},
    {0, 0, 4, 4}, {0, 0, 5, 12}, {0, 0, 6, 4}, {0, 0, 7, 4},
    {0, 1, 0, 8}, {0, 1, 1, 8}, {0, 1, 2, 12}, {0, 1, 3, 8},
    {0, 1, 4, 12}, {0, 1, 5, 8}, {0, 1, 6, 4}, {0, 1, 7, 4},
    {0, 1, 8, 4}, {0, 1, 9, 4},
};
// Each direction has one hole. Sent ids 101 to 135 lack 118, so 35 ids give 34 rows; received ids
// 309 to 365 lack 330, so 57 ids give 56 rows.
const MsgTableRow s_itemRows[] = {
    {0, 0, 101, 8}, {0, 0, 102, 16}, {0, 0, 103, 20}, {0, 0, 104, 8},
    {0, 0, 105, 8}, {0, 0, 106, 28}, {0, 0, 107, 12}, {0, 0, 108, 12},
    {0, 0, 109, 12}, {0, 0, 110, 12}, {0, 0, 111, 12}, {0, 0, 112, 8},
    {0, 0, 113, 68}, {0, 0, 114, 16}, {0, 0, 115, 8}, {0, 0, 116, 12},
    {0, 0, 117, 20}, {0, 0, 119, 16}, {0, 0, 120, 4}, {0, 0, 121, 4},
    {0, 0, 122, 4}, {0, 0, 123, 8}, {0, 0, 124, 12}, {0, 0, 125, 16},
    {0, 0, 126, 8}, {0, 0, 127, 12}, {0, 0, 128, 12}, {0, 0, 129, 4},
    {0, 0, 130, 4}, {0, 0, 131, 8}, {0, 0, 132, 12}, {0, 0, 133, 8},
    {0, 0, 134, 36}, {0, 0, 135, 16},
    {0, 1, 309, 16}, {0, 1, 310, 8}, {0, 1, 311, 12}, {0, 1, 312, 76},
    {0, 1, 313, 12}, {0, 1, 314, 72}, {0, 1, 315, 12}, {0, 1, 316, 12},
    {0, 1, 317, 16}, {0, 1, 318, 20}, {0, 1, 319, 28}, {0, 1, 320, 12},
    {0, 1, 321, 12}, {0, 1, 322, 8}, {0, 1, 323, 12}, {0, 1, 324, 12},
    {0, 1, 325, 8}, {0, 1, 326, 24}, {0, 1, 327, 20}, {0, 1, 328, 12},
    {0, 1, 329, 16}, {0, 1, 331, 20}, {0, 1, 332, 16}, {0, 1, 333, 12},
    {0, 1, 334, 12}, {0, 1, 335, 12}, {0, 1, 336, 12}, {0, 1, 337, 12},
    {0, 1, 338, 16}, {0, 1, 339, 20}, {0, 1, 340, 16}, {0, 1, 341, 12},
    {0, 1, 342, 8}, {0, 1, 343, 20}, {0, 1, 344, 12}, {0, 1, 345, 12},
    {0, 1, 346, 12}, {0, 1, 347, 12}, {0, 1, 348, 236}, {0, 1, 349, 12},
    {0, 1, 350, 40}, {0, 1, 351, 40}, {0, 1, 352, 408}, {0, 1, 353, 440},
    {0, 1, 354, 440}, {0, 1, 355, 28}, {0, 1, 356, 4}, {0, 1, 357, 4},
    {0, 1, 358, 4}, {0, 1, 359, 8}, {0, 1, 360, 12}, {0, 1, 361, 12},
    {0, 1, 362, 28}, {0, 1, 363, 4}, {0, 1, 364, 4}, {0, 1, 365, 8},
};
// Id 392 holds the largest received record of all the tables, 1092 bytes. Changing that row
// changes the receive size which the shared-channel test expects from the channel.
const MsgTableRow s_missionRows[] = {
    {0, 0, 136, 4}, {0, 0, 137, 4}, {0, 0, 138, 4}, {0, 0, 139, 56},
    {0, 0, 140, 4}, {0, 0, 141, 12}, {0, 0, 142, 8}, {0, 0, 143, 4},
    {0, 0, 144, 20}, {0, 0, 145, 12}, {0, 0, 146, 120}, {0, 0, 147, 8},
    {0, 0, 148, 8}, {0, 0, 149, 8}, {0, 0, 150, 16},
    {0, 1, 366, 8}, {0, 1, 367, 4}, {0, 1, 368, 4}, {0, 1, 369, 96},
    {0, 1, 370, 8}, {0, 1, 371, 8}, {0, 1, 372, 96}, {0, 1, 373, 144},
    {0, 1, 374, 12}, {0, 1, 375, 144}, {0, 1, 376, 216}, {0, 1, 377, 16},
    {0, 1, 378, 8}, {0, 1, 379, 4}, {0, 1, 380, 20}, {0, 1, 381, 44},
    {0, 1, 382, 4}, {0, 1, 383, 8}, {0, 1, 384, 260}, {0, 1, 385, 8},
    {0, 1, 386, 252}, {0, 1, 387, 264}, {0, 1, 388, 772}, {0, 1, 389, 264},
    {0, 1, 390, 4}, {0, 1, 391, 8}, {0, 1, 392, 1092}, {0, 1, 393, 4},
    {0, 1, 394, 4}, {0, 1, 395, 8}, {0, 1, 396, 8}, {0, 1, 397, 8},
    {0, 1, 398, 4}, {0, 1, 399, 16}, {0, 1, 400, 12}, {0, 1, 401, 8},
    {0, 1, 402, 516}, {0, 1, 403, 12}, {0, 1, 404, 8}, {0, 1, 405, 36},
    {0, 1, 406, 1032}, {0, 1, 407, 16}, {0, 1, 408, 8}, {0, 1, 409, 28},
    {0, 1, 410, 12}, {0, 1, 411, 8}, {0, 1, 412, 248}, {0, 1, 413, 428},
    {0, 1, 414, 4}, {0, 1, 415, 144}, {0, 1, 416, 516}, {0, 1, 417, 8},
    {0, 1, 418, 28}, {0, 1, 419, 496}, {0, 1, 420, 100}, {0, 1, 421, 48},
    {0, 1, 422, 520}, {0, 1, 423, 8}, {0, 1, 424, 12}, {0, 1, 425, 12},
    {0, 1, 426, 8}, {0, 1, 427, 8}, {0, 1, 428, 56}, {0, 1, 429, 64},
    {0, 1, 430, 120}, {0, 1, 431, 248}, {0, 1, 432, 8}, {0, 1, 433, 16},
};
// Sent ids start at 152, one past the empty slot 151. Received ids 434 to 486 lack 474, so 53 ids
// give 52 rows.
const MsgTableRow s_partyRows[] = {
    {0, 0, 152, 4}, {0, 0, 153, 4}, {0, 0, 154, 4}, {0, 0, 155, 8},
    {0, 0, 156, 8}, {0, 0, 157, 8}, {0, 0, 158, 8}, {0, 0, 159, 8},
    {0, 0, 160, 8}, {0, 0, 161, 44}, {0, 0, 162, 4}, {0, 0, 163, 4},
    {0, 0, 164, 136}, {0, 0, 165, 8}, {0, 0, 166, 16}, {0, 0, 167, 4},
    {0, 0, 168, 8}, {0, 0, 169, 8}, {0, 0, 170, 76}, {0, 0, 171, 4},
    {0, 0, 172, 8}, {0, 0, 173, 8}, {0, 0, 174, 8}, {0, 0, 175, 8},
    {0, 0, 176, 24}, {0, 0, 177, 24}, {0, 0, 178, 8},
    {0, 1, 434, 12}, {0, 1, 435, 88}, {0, 1, 436, 4}, {0, 1, 437, 88},
    {0, 1, 438, 4}, {0, 1, 439, 8}, {0, 1, 440, 8}, {0, 1, 441, 4},
    {0, 1, 442, 4}, {0, 1, 443, 256}, {0, 1, 444, 8}, {0, 1, 445, 8},
    {0, 1, 446, 8}, {0, 1, 447, 60}, {0, 1, 448, 12}, {0, 1, 449, 8},
    {0, 1, 450, 24}, {0, 1, 451, 16}, {0, 1, 452, 8}, {0, 1, 453, 8},
    {0, 1, 454, 8}, {0, 1, 455, 8}, {0, 1, 456, 8}, {0, 1, 457, 8},
    {0, 1, 458, 8}, {0, 1, 459, 16}, {0, 1, 460, 12}, {0, 1, 461, 12},
    {0, 1, 462, 12}, {0, 1, 463, 12}, {0, 1, 464, 12}, {0, 1, 465, 16},
    {0, 1, 466, 8}, {0, 1, 467, 8}, {0, 1, 468, 248}, {0, 1, 469, 4},
    {0, 1, 470, 8}, {0, 1, 471, 248}, {0, 1, 472, 4}, {0, 1, 473, 256},
    {0, 1, 475, 12}, {0, 1, 476, 12}, {0, 1, 477, 12}, {0, 1, 478, 152},
    {0, 1, 479, 8}, {0, 1, 480, 8}, {0, 1, 481, 16}, {0, 1, 482, 16},
    {0, 1, 483, 8}, {0, 1, 484, 248}, {0, 1, 485, 8}, {0, 1, 486, 8},
};
// Registered last, yet its received ids 278 to 308 lie between the gadget and item ranges.
// Start-up order is therefore not id order, and the channel has to take lower ids after higher
// ones.
const MsgTableRow s_guildRows[] = {
    {0, 0, 179, 48}, {0, 0, 180, 48}, {0, 0, 181, 76}, {0, 0, 182, 28},
    {0, 0, 183, 28}, {0, 0, 184, 48}, {0, 0, 185, 12}, {0, 0, 186, 48},
    {0, 0, 187, 8}, {0, 0, 188, 8}, {0, 0, 189, 48}, {0, 0, 190, 520},
    {0, 0, 191, 76},
    {0, 1, 278, 32}, {0, 1, 279, 20}, {0, 1, 280, 28}, {0, 1, 281, 4},
    {0, 1, 282, 124}, {0, 1, 283, 12}, {0, 1, 284, 4}, {0, 1, 285, 8},
    {0, 1, 286, 12}, {0, 1, 287, 136}, {0, 1, 288, 144}, {0, 1, 289, 160},
    {0, 1, 290, 16}, {0, 1, 291, 148}, {0, 1, 292, 24}, {0, 1, 293, 12},
    {0, 1, 294, 12}, {0, 1, 295, 272}, {0, 1, 296, 44}, {0, 1, 297, 44},
    {0, 1, 298, 44}, {0, 1, 299, 136}, {0, 1, 300, 12}, {0, 1, 301, 8},
    {0, 1, 302, 8}, {0, 1, 303, 556}, {0, 1, 304, 12}, {0, 1, 305, 4},
    {0, 1, 306, 12}, {0, 1, 307, 8}, {0, 1, 308, 4},
};
// Sent rows only. Ids 8 and 9, between the trade rows and these, stay empty. The 324 bytes of id
// 11 do not count towards the receive buffer, which is sized by received rows.
const MsgTableRow s_helloRows[] = {
    {0, 0, 10, 240}, {0, 0, 11, 324},
};

// Ties one module's start-up call to the rows it must produce. The tests walk an array of these,
// so a new module needs its rows, its counts and its id ranges added together, or the totals and
// the coverage check no longer agree.
struct MsgTableModule {
    // Shown by the trace of the single-module test, so a failure inside the loop tells which
    // module it belongs to.
    const char* name;
    // Called many times in one process: again after the channels were destroyed, where it must
    // fill the tables anew, and twice in a row, where the second call must add nothing.
    void (*registerTables)();
    // A view of one of the static row arrays above. It owns nothing, and the arrays live as long
    // as the program, so it stays valid.
    std::span<const MsgTableRow> rows;
    // Rows by direction as the channel's registration table counts them.
    u32 sendRows;
    // Both counts are written by hand instead of taken from the row array. A row lost from the
    // array and from the registration alike would still be noticed, since the written count is
    // compared with each of them.
    u32 recvRows;
};

// The agent's start-up fills its formats once; later registrations reuse them
// where the channel lacks them, as a start-up step run again would.
void AgentRegister() {
    // Kept for the whole process and not reset between tests, so which branch runs depends on
    // whether any earlier test has already called this function.
    static bool s_filled;
    if (!s_filled) {
        s_filled = true;
        GmAgentMsgStaticInit();
        return;
    }
    // The channel may be absent here, as after the fixture has destroyed all channels when this
    // module is registered alone. The null result is handled below by treating the tables as not
    // registered.
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    // Id 12 is the agent's first sent row and stands for its whole table. The channel's existence
    // alone would prove nothing, because in start-up order the trade and hello modules have
    // already put their rows on it.
    const bool registered = channel && MsgChannelHasSendDef(channel, 12);
    // Gives back the reference taken above, which exists only when the acquire succeeded.
    if (channel)
        MsgChannelRelease(channel);
    // After the channels were destroyed id 12 is missing and the rows are registered again. On a
    // second start-up over a live channel it is present and nothing happens, which keeps the
    // counts unchanged.
    if (!registered)
        AgentMsgRegister();
}

// In start-up order.
const MsgTableModule s_modules[] = {
    {"trade", TradeMsgStaticInit, s_tradeRows, 8, 10},
    {"hello", GcHelloMsgStaticInit, s_helloRows, 2, 0},
    {"agent", AgentRegister, s_agentRows, 2, 18},
    {"account", AccountCliMsgStaticInit, s_accountRows, 0, 15},
    {"character", CharCliMsgStaticInit, s_charRows, 86, 203},
    {"cinematic", CinMsgStaticInit, s_cinematicRows, 1, 8},
    {"comm", CommMsgStaticInit, s_commRows, 1, 1},
    {"gadget", GadgetMsgStaticInit, s_gadgetRows, 0, 15},
    {"item", ItemMsgStaticInit, s_itemRows, 34, 56},
    {"mission", MissionMsgStaticInit, s_missionRows, 15, 68},
    {"party", PartyMsgStaticInit, s_partyRows, 27, 52},
    {"guild", GuildCliMsgStaticInit, s_guildRows, 13, 31},
};

// The ids of each module by direction; the ids between stay empty slots.
const MsgTableRange s_moduleRanges[] = {
    {"trade sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 0, 7, 8},
    {"hello sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 10, 11, 2},
    {"agent sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 12, 13, 2},
    {"character sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 14, 98, 84},
    {"cinematic sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 99, 99, 1},
    {"comm sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 100, 100, 1},
    {"item sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 101, 135, 34},
    {"mission sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 136, 150, 15},
    {"party sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 152, 178, 27},
    {"guild sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 179, 191, 13},
    {"character sent late", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 192, 193, 2},
    {"trade received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 0, 9, 10},
    {"account received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 15, 29, 15},
    {"agent received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 30, 47, 18},
    {"character received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 48, 253, 203},
    {"cinematic received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 254, 261, 8},
    {"comm received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 262, 262, 1},
    {"gadget received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 263, 277, 15},
    {"guild received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 278, 308, 31},
    {"item received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 309, 365, 56},
    {"mission received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 366, 433, 68},
    {"party received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 434, 486, 52},
};

// Runs the registrations in array order. It does not clear the channels first, so a second call
// meets the tables left by the first.
void StartModules() {
    for (const MsgTableModule& module : s_modules)
        module.registerTables();
}

// Joins the modules' rows in start-up order, not sorted by id: the guild rows come last although
// their ids lie below the item, mission and party ones in the received direction.
std::vector<MsgTableRow> AllRows() {
    std::vector<MsgTableRow> rows;
    for (const MsgTableModule& module : s_modules)
        rows.insert(rows.end(), module.rows.begin(), module.rows.end());
    return rows;
}

// The channels are shared by the whole process, so each test has to begin without the tables of
// the one before it.
class MsgTablesTest : public ::testing::Test {
protected:
    // Clears what tests outside this fixture may have registered; leftover rows would raise the
    // counts that are compared below.
    void SetUp() override { MsgChannelDestroyAll(); }
    // Keeps the real game tables from reaching tests which run later in the same process.
    void TearDown() override { MsgChannelDestroyAll(); }
};

// Each module alone registers exactly its rows, so no row of one module can
// hide behind another's.
TEST_F(MsgTablesTest, EachModuleRegistersItsRows) {
    for (const MsgTableModule& module : s_modules) {
        SCOPED_TRACE(module.name);
        // Needed on every pass, not just once per test: with the 8 sent trade rows still there,
        // the hello module would be counted as 10 sent rows instead of 2.
        MsgChannelDestroyAll();
        module.registerTables();
        // First holds the written counts against the row array itself, so a mistake in the
        // expected data shows up apart from a mistake in the registration.
        EXPECT_EQ(module.sendRows, MsgTableCountRows(module.rows.data(), module.rows.size(), MSG_CHANNEL_GAME, 0));
        EXPECT_EQ(module.recvRows, MsgTableCountRows(module.rows.data(), module.rows.size(), MSG_CHANNEL_GAME, 1));
        // The last argument picks the direction, false for sent and true for received. Equal
        // counts rule out extra rows on the channel, which a check of the listed rows alone would
        // not notice.
        EXPECT_EQ(module.sendRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
        EXPECT_EQ(module.recvRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
        MsgTableExpectRegistered(module.rows.data(), module.rows.size());
    }
}

// Registered together in start-up order the modules share the channel
// without a clash, each in its own ids; its largest record sizes the
// connections' buffers.
TEST_F(MsgTablesTest, ModulesShareTheGameChannel) {
    StartModules();
    const std::vector<MsgTableRow> rows = AllRows();
    // The sums come to 189 sent and 477 received rows. If two modules claimed the same id, the
    // channel could not hold that many separate definitions.
    u32 sendRows = 0;
    u32 recvRows = 0;
    u32 largest = 0;
    for (const MsgTableModule& module : s_modules) {
        sendRows += module.sendRows;
        recvRows += module.recvRows;
    }
    // Only received rows count, since the value is compared with the channel's receive size. The
    // result is 1092, from mission id 392.
    for (const MsgTableRow& row : rows)
        if (row.dir == MSG_TABLE_RECV)
            largest = std::max(largest, row.bytes);
    EXPECT_EQ(sendRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
    EXPECT_EQ(recvRows, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
    u32 maxRecvBytes = 0;
    // The acquire also reports the size of the largest received record through its second
    // argument. It has to come after the registrations, or it would not cover all modules.
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, &maxRecvBytes);
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(largest, maxRecvBytes);
    // The id between the mission and party ranges stays an empty slot.
    EXPECT_FALSE(MsgChannelHasSendDef(channel, 151));
    MsgChannelRelease(channel);
    MsgTableExpectRegistered(rows.data(), rows.size());
    // Holds the range table against the joined rows. A range's last number is its row count, not
    // its width: the character range 48 to 253 spans 206 ids but has 203 rows. The character's
    // sent ids need two ranges because other modules' ids lie between 98 and 192.
    MsgTableExpectCovered(s_moduleRanges, arrsize(s_moduleRanges), rows.data(), rows.size());
    for (const MsgTableRange& range : s_moduleRanges)
        MsgTableExpectRange(range, rows.data(), rows.size());
}

// A second start-up leaves the tables as they are instead of registering
// every id twice.
TEST_F(MsgTablesTest, StartUpOnce) {
    // The first start-up sets the counts to compare with. They are taken from the channel, so this
    // test holds whatever the row arrays say.
    StartModules();
    const u32 sent = MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false);
    const u32 received = MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true);
    // No channel is destroyed in between. Each registration has to notice its own rows; for the
    // agent that is the look-up of sent id 12.
    StartModules();
    EXPECT_EQ(sent, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
    EXPECT_EQ(received, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
}

// A receive row outside the module's handler array is a broken table.
TEST(MsgTablesDeathTest, RowOutsideHandlers) {
    // The first word of a descriptor is the message id. The handler array below covers two ids
    // from 5 on, that is 5 and 6, so 4 lies just below it and 7 just above.
    static const u32 s_low[] = {4, MSG_U8};
    static const u32 s_high[] = {7, MSG_U8};
    static const MsgRecvDef s_lowRow[] = {MSG_RECV_DEF(s_low)};
    static const MsgRecvDef s_highRow[] = {MSG_RECV_DEF(s_high)};
    // The null entries do not matter, because the index is refused before a handler would be used.
    const MsgHandler handlers[2] = {};
    // Id 4 less 5 wraps to 4294967295 in u32 arithmetic, so the single upper bound also catches
    // ids below the range. Id 7 gives index 2, the first one past the end. A death test runs its
    // statement in a child process, so neither call changes the channels of this one.
    EXPECT_DEATH(MsgChannelRegisterModule(5, nullptr, 0, s_lowRow, 1, handlers, 5, 2), "index < handlerCount");
    EXPECT_DEATH(MsgChannelRegisterModule(5, nullptr, 0, s_highRow, 1, handlers, 5, 2), "index < handlerCount");
}

// Never called; the test compares addresses only. The differing return values keep the two bodies
// distinct, so a linker that folds identical functions cannot give both the same address.
u32 HandleFirst(const u32*, void*) {
    return 1;
}
u32 HandleSecond(const u32*, void*) {
    return 2;
}

// Each row lands at its id less the first id, over the fill; a later row of
// the same id wins.
TEST(MsgTables, HandlersFromRows) {
    // Being constexpr, the array is built while compiling. First id 5 and size 4 cover ids 5 to 8:
    // the row for 7 lands in slot 2, both rows for 5 in slot 0, where the second replaces the
    // first, and slots 1 and 3 keep the fill.
    constexpr auto handlers =
        MsgHandlersFromRows<5, 4>(MsgRecvNotHandled, {{7, HandleFirst}, {5, HandleFirst}, {5, HandleSecond}});
    const MsgHandler expected[] = {HandleSecond, MsgRecvNotHandled, HandleFirst, MsgRecvNotHandled};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], handlers[i]) << i;
    // With first id 0 the id is the slot itself, and a null fill leaves slot 0 null.
    constexpr auto empty = MsgHandlersFromRows<0, 2>(nullptr, {{1, HandleFirst}});
    EXPECT_EQ(nullptr, empty[0]);
    EXPECT_EQ(HandleFirst, empty[1]);
}

// Empties the queue and returns its lines joined, each ended by a newline, so that one comparison
// checks both the text and the number of lines. An empty queue gives an empty string, which is
// what the silent cases expect.
std::u16string Drain(LogQueue* queue) {
    std::u16string lines;
    int severity;
    // The queue hands out one entry per call and null when none is left. The severity is set by
    // that call, so it is read only inside the loop.
    while (const wchar* text = LogQueueGet(queue, &severity)) {
        EXPECT_EQ(LOG_PERF, severity);
        lines += std::u16string(text) + u"\n";
    }
    return lines;
}

// Until their receivers are built, received messages are dropped with one
// log line per message id, and the connection goes on; the rows the server
// sends for nothing are dropped without a line.
TEST_F(MsgTablesTest, MessagesWithoutReceiverAreDroppedWithALogLine) {
    // Ids 317 and 397 are an item and a mission row that are dropped silently. Ids 434 and 486 are
    // the first and last party rows, which log.
    const struct {
        u32 id;
        const char16_t* line;
    } cases[] = {
        {317, u""},
        {397, u""},
        {434, u"message 434 not handled\n"},
        {486, u"message 486 not handled\n"},
    };
    StartModules();
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    ASSERT_NE(nullptr, channel);
    TestManualClock clock;
    // Created before the first dispatch, so that the lines logged by the handlers can be read back
    // from it.
    LogQueue* queue = LogQueueCreate(0);
    // One buffer of the maximum message size, zeroed by the vector, serves all cases; only the id
    // in its first word changes.
    std::vector<u32> record(MSG_MAX_BUFFER_SIZE / sizeof(u32));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const MsgRecvDef* def = MsgChannelGetRecvDef(channel, c.id);
        ASSERT_NE(nullptr, def);
        // The context passed below is null, so the id printed in the log line can only come from
        // this word.
        record[0] = c.id;
        // A result of 1 accepts the message even though nothing used it; this is what lets the
        // connection go on.
        EXPECT_EQ(1u, def->dispatch(record.data(), nullptr));
        // A server repeating the message does not flood the log.
        EXPECT_EQ(1u, def->dispatch(record.data(), nullptr));
        // Read after both dispatches, so a second line for the repeated message would make the
        // strings differ.
        EXPECT_EQ(std::u16string(c.line), Drain(queue));
        // Each id in a burst of its own: the burst's count line goes here.
        LogThrottleFlush();
        // Throws the count line away, so that the next case starts with an empty queue and
        // compares only its own text.
        Drain(queue);
    }
    // The account, guild, cinematic and gadget clients receive all of their
    // messages themselves; the character client every id that has a row.
    const std::pair<u32, u32> ranges[] = {{ACCOUNTCLI_MSG_RECV_FIRST, ACCOUNTCLI_MSG_RECV_LAST},
                                          {GUILDCLI_MSG_RECV_FIRST, GUILDCLI_MSG_RECV_LAST},
                                          {CIN_MSG_RECV_FIRST, CIN_MSG_RECV_LAST},
                                          {GADGET_MSG_RECV_FIRST, GADGET_MSG_RECV_LAST},
                                          {CHARCLI_MSG_RECV_FIRST, CHARCLI_MSG_RECV_LAST}};
    for (const auto& [first, last] : ranges) {
        // The bounds are inclusive, so the last id of each range is checked as well.
        for (u32 id = first; id <= last; ++id) {
            const MsgRecvDef* def = MsgChannelGetRecvDef(channel, id);
            // These are the ids without a row in the character table. They must have no definition
            // at all, which is different from a definition that drops its message.
            if (first == CHARCLI_MSG_RECV_FIRST && (id == 79 || id == 85 || id == 127)) {
                EXPECT_EQ(nullptr, def) << id;
                continue;
            }
            ASSERT_NE(nullptr, def);
            // Compares the handler's address and does not call it, so no real receiver runs on the
            // zeroed record.
            EXPECT_NE(&MsgRecvNotHandled, def->dispatch) << id;
        }
    }
    // So does the comm client.
    const MsgRecvDef* comm = MsgChannelGetRecvDef(channel, COMM_MSG_RECV_FIRST);
    ASSERT_NE(nullptr, comm);
    EXPECT_NE(&MsgRecvNotHandled, comm->dispatch);
    // Nothing is dispatched after this point, so no further log line is expected in the queue.
    LogQueueDestroy(queue);
    MsgChannelRelease(channel);
}

}  // namespace
