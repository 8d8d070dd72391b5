// The message tables of the trade, item, mission, party and guild clients on
// the game-server channel, registered by their start-up steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "MsgInt.h"
#include "Net/Msg/MsgTableCheck.h"
#include "Ov/Guild/Cli/GuildCliMsg.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyMsg.h"
#include "Ov/Trade/TradeMsg.h"

namespace {

// {channel, direction, id, largest record}.
const MsgTableRow s_rows[] = {
    // Trade sent
    {0, 0, 0, 8}, {0, 0, 1, 4}, {0, 0, 2, 12}, {0, 0, 3, 8},
    {0, 0, 4, 4}, {0, 0, 5, 12}, {0, 0, 6, 4}, {0, 0, 7, 4},
    // Item sent
    {0, 0, 101, 8}, {0, 0, 102, 16}, {0, 0, 103, 20}, {0, 0, 104, 8},
    {0, 0, 105, 8}, {0, 0, 106, 28}, {0, 0, 107, 12}, {0, 0, 108, 12},
    {0, 0, 109, 12}, {0, 0, 110, 12}, {0, 0, 111, 12}, {0, 0, 112, 8},
    {0, 0, 113, 68}, {0, 0, 114, 16}, {0, 0, 115, 8}, {0, 0, 116, 12},
    {0, 0, 117, 20}, {0, 0, 119, 16}, {0, 0, 120, 4}, {0, 0, 121, 4},
    {0, 0, 122, 4}, {0, 0, 123, 8}, {0, 0, 124, 12}, {0, 0, 125, 16},
    {0, 0, 126, 8}, {0, 0, 127, 12}, {0, 0, 128, 12}, {0, 0, 129, 4},
    {0, 0, 130, 4}, {0, 0, 131, 8}, {0, 0, 132, 12}, {0, 0, 133, 8},
    {0, 0, 134, 36}, {0, 0, 135, 16},
    // Mission sent
    {0, 0, 136, 4}, {0, 0, 137, 4}, {0, 0, 138, 4}, {0, 0, 139, 56},
    {0, 0, 140, 4}, {0, 0, 141, 12}, {0, 0, 142, 8}, {0, 0, 143, 4},
    {0, 0, 144, 20}, {0, 0, 145, 12}, {0, 0, 146, 120}, {0, 0, 147, 8},
    {0, 0, 148, 8}, {0, 0, 149, 8}, {0, 0, 150, 16},
    // Party sent
    {0, 0, 152, 4}, {0, 0, 153, 4}, {0, 0, 154, 4}, {0, 0, 155, 8},
    {0, 0, 156, 8}, {0, 0, 157, 8}, {0, 0, 158, 8}, {0, 0, 159, 8},
    {0, 0, 160, 8}, {0, 0, 161, 44}, {0, 0, 162, 4}, {0, 0, 163, 4},
    {0, 0, 164, 136}, {0, 0, 165, 8}, {0, 0, 166, 16}, {0, 0, 167, 4},
    {0, 0, 168, 8}, {0, 0, 169, 8}, {0, 0, 170, 76}, {0, 0, 171, 4},
    {0, 0, 172, 8}, {0, 0, 173, 8}, {0, 0, 174, 8}, {0, 0, 175, 8},
    {0, 0, 176, 24}, {0, 0, 177, 24}, {0, 0, 178, 8},
    // Guild sent
    {0, 0, 179, 48}, {0, 0, 180, 48}, {0, 0, 181, 76}, {0, 0, 182, 28},
    {0, 0, 183, 28}, {0, 0, 184, 48}, {0, 0, 185, 12}, {0, 0, 186, 48},
    {0, 0, 187, 8}, {0, 0, 188, 8}, {0, 0, 189, 48}, {0, 0, 190, 520},
    {0, 0, 191, 76},
    // Trade received
    {0, 1, 0, 8}, {0, 1, 1, 8}, {0, 1, 2, 12}, {0, 1, 3, 8},
    {0, 1, 4, 12}, {0, 1, 5, 8}, {0, 1, 6, 4}, {0, 1, 7, 4},
    {0, 1, 8, 4}, {0, 1, 9, 4},
    // Item received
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
    // Mission received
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
    // Party received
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
    // Guild received
    {0, 1, 278, 32}, {0, 1, 279, 20}, {0, 1, 280, 28}, {0, 1, 281, 4},
    {0, 1, 282, 124}, {0, 1, 283, 12}, {0, 1, 284, 4}, {0, 1, 285, 8},
    {0, 1, 286, 12}, {0, 1, 287, 136}, {0, 1, 288, 144}, {0, 1, 289, 160},
    {0, 1, 290, 16}, {0, 1, 291, 148}, {0, 1, 292, 24}, {0, 1, 293, 12},
    {0, 1, 294, 12}, {0, 1, 295, 272}, {0, 1, 296, 44}, {0, 1, 297, 44},
    {0, 1, 298, 44}, {0, 1, 299, 136}, {0, 1, 300, 12}, {0, 1, 301, 8},
    {0, 1, 302, 8}, {0, 1, 303, 556}, {0, 1, 304, 12}, {0, 1, 305, 4},
    {0, 1, 306, 12}, {0, 1, 307, 8}, {0, 1, 308, 4},
};

const MsgTableRange s_ranges[] = {
    {"trade sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 0, 7, 8},
    {"item sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 101, 135, 34},
    {"mission sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 136, 150, 15},
    {"party sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 152, 178, 27},
    {"guild sent", MSG_CHANNEL_GAME, MSG_TABLE_SEND, 179, 191, 13},
    {"trade received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 0, 9, 10},
    {"guild received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 278, 308, 31},
    {"item received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 309, 365, 56},
    {"mission received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 366, 433, 68},
    {"party received", MSG_CHANNEL_GAME, MSG_TABLE_RECV, 434, 486, 52},
};

void StartModules() {
    TradeMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    PartyMsgStaticInit();
    GuildCliMsgStaticInit();
}

TEST(MsgTablesClients, RowsAndLargestRecords) {
    StartModules();
    MsgTableExpectCovered(s_ranges, arrsize(s_ranges), s_rows, arrsize(s_rows));
    for (const MsgTableRange& range : s_ranges)
        MsgTableExpectRange(range, s_rows, arrsize(s_rows));
    // The id between the mission and party ranges stays an empty slot.
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    ASSERT_NE(nullptr, channel);
    EXPECT_FALSE(MsgChannelHasSendDef(channel, 151));
    MsgChannelRelease(channel);
}

// A second start-up leaves the tables as they are instead of registering
// every id twice.
TEST(MsgTablesClients, StartUpOnce) {
    StartModules();
    const u32 sent = MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false);
    const u32 received = MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true);
    StartModules();
    EXPECT_EQ(sent, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, false));
    EXPECT_EQ(received, MsgChannelCountDefs(MSG_CHANNEL_GAME, 0, true));
}

// A receive row outside the module's handler array is a broken table.
TEST(MsgTablesClientsDeathTest, RowOutsideHandlers) {
    static const u32 s_low[] = {4, MSG_U8};
    static const u32 s_high[] = {7, MSG_U8};
    static const MsgRecvDef s_lowRow[] = {{s_low, 2, nullptr}};
    static const MsgRecvDef s_highRow[] = {{s_high, 2, nullptr}};
    const MsgHandler handlers[2] = {};
    EXPECT_DEATH(MsgChannelRegisterModule(5, nullptr, 0, s_lowRow, 1, handlers, 5, 2), "index < handlerCount");
    EXPECT_DEATH(MsgChannelRegisterModule(5, nullptr, 0, s_highRow, 1, handlers, 5, 2), "index < handlerCount");
}

std::vector<std::pair<int, std::u16string>> s_lines;

void Capture(int severity, const wchar* text) {
    s_lines.emplace_back(severity, text);
}

// Until a client takes its messages over, each one is logged and dropped and
// the connection goes on; the rows the server sends for nothing are dropped
// without a line.
TEST(MsgTablesClients, HandlersDropWhatNoClientTakes) {
    StartModules();
    const struct {
        u32 id;
        const char16_t* line;
    } cases[] = {
        {0, u"TradeCli: message 0 not handled"},
        {9, u"TradeCli: message 9 not handled"},
        {278, u"GuildCli: message 278 not handled"},
        {309, u"ItemCli: message 309 not handled"},
        {317, nullptr},
        {365, u"ItemCli: message 365 not handled"},
        {366, u"MissionCli: message 366 not handled"},
        {397, nullptr},
        {434, u"PartyCli: message 434 not handled"},
        {486, u"PartyCli: message 486 not handled"},
    };
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    ASSERT_NE(nullptr, channel);
    std::vector<u32> record(MSG_MAX_BUFFER_SIZE / sizeof(u32));
    LogAddHandler(Capture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        s_lines.clear();
        const MsgRecvDef* def = MsgChannelGetRecvDef(channel, c.id);
        ASSERT_NE(nullptr, def);
        record[0] = c.id;
        EXPECT_EQ(1u, def->dispatch(record.data(), nullptr));
        if (!c.line) {
            EXPECT_TRUE(s_lines.empty());
            continue;
        }
        ASSERT_EQ(1u, s_lines.size());
        EXPECT_EQ(LOG_PERF, s_lines[0].first);
        EXPECT_EQ(std::u16string(c.line), s_lines[0].second);
    }
    LogRemoveHandler(Capture);
    MsgChannelRelease(channel);
}

}  // namespace
