// The item client under test: records go straight to the receiving table's
// handlers in their decoded form, UI messages and error lines are collected.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeCalls.h"
#include "ItemContext.h"
#include "Net/Msg/Msg.h"
#include "Net/Msg/MsgClientTestKit.h"
#include "Ov/Composite/Api/Composite.h"
#include "Net/Msg/MsgTestPipe.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Item/ItemMsgTable.h"
#include "TestContext.h"

namespace item_test {

using namespace msg_test;

// Payload words of each UI message the tests watch.
inline const std::map<u32, int>& UiWords() {
    // An entry does two jobs: SetUp watches just the ids listed here, and FormatUi prints as many
    // payload words as the entry gives. A further message to watch needs its entry, with the count
    // matching its payload.
    static const std::map<u32, int> s_words = {
        {ITEM_UI_BAG_ADDED, 3},         {ITEM_UI_BAG_COMPACTED, 2},
        {ITEM_UI_BAGS_SWAPPED, 3},      {ITEM_UI_BAG_REMOVED, 2},
        {ITEM_UI_BAG_RESIZED, 3},       {ITEM_UI_EQUIP_SET_SELECTED, 2},
        {ITEM_UI_EQUIP_SET_WRITTEN, 2}, {ITEM_UI_GOLD, 2},
        {ITEM_UI_STORAGE_GOLD, 2},      {ITEM_UI_ITEM_ADDED, 4},
        {ITEM_UI_ITEM_EQUIPPED, 4},     {ITEM_UI_EQUIP_SET_MASK, 3},
        {ITEM_UI_ITEM_REMOVED, 4},      {ITEM_UI_ITEM_UNEQUIPPED, 3},
        {ITEM_UI_SLOT_REPLACED, 1},     {ITEM_UI_SLOT_EQUIPPED, 1},
        {ITEM_UI_SLOT_REMOVED, 1},      {ITEM_UI_EQUIP_SPEC, 1},
        {ITEM_UI_ITEM_SAME, 1},         {ITEM_UI_ITEM_CHANGED, 1},
        {ITEM_UI_SIGNAL_EA, 2},         {ITEM_UI_KIT_USE, 5},
        {ITEM_UI_SIGNAL_FE, 0},
    };
    return s_words;
}

// Short names for the lines: "EE {inventory, item, bag index, slot}".
inline std::string FormatUi(u32 msgId, const void* msg) {
    const auto found = UiWords().find(msgId);
    std::string line = fr_test::UiLogWords(msgId, msg, found == UiWords().end() ? 0 : found->second);
    // "ITEM_UI_ITEM_ADDED {...}" reads as "EE {...}".
    const size_t space = line.find(' ');
    const std::string head = line.substr(0, space);
    // The short head is the last three characters before the space, less one leading 0, so 0EE
    // becomes EE and 106 stays 106. The head needs at least three characters; with fewer the
    // unsigned subtraction wraps and substr throws.
    std::string shortHead = head.substr(head.size() - 3);
    if (shortHead[0] == '0')
        shortHead = shortHead.substr(1);
    // A message without payload words, such as FE, has no space in its line, and substr at npos
    // would throw.
    return shortHead + (space == std::string::npos ? "" : line.substr(space));
}


class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ItemMsgStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE | TEST_MANUAL_CLOCK | TEST_CLOCK_NOW);
        std::vector<u32> ids;
        for (const auto& [id, words] : UiWords())
            ids.push_back(id);
        fr_test::UiLogStart(ids.data(), u32(ids.size()), FormatUi);
        // Flushed before the clear and before the handler is added, so lines the throttle still
        // held from an earlier test do not count in this one.
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        FakeCalls().clear();
        ItemCliSetCompositeRefresh(CompositeRefreshItem);
    }
    void TearDown() override {
        // The hook goes first so that the reset cannot call it. The reset runs while the log
        // handler, the UI watch and the context are still up, and the fake calls are cleared last,
        // with any it caused.
        ItemCliSetCompositeRefresh(nullptr);
        ItemCliReset();
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeCalls().clear();
    }

    static u32 Dispatch(const MsgTestRecord& record) {
        // The handler gets an aligned buffer of the largest message size with zeros after the
        // record, so words a test leaves out read as 0. The record must fit the buffer, and its
        // first word, the message id, must lie in the receiving table's range, as it picks the
        // handler.
        std::vector<u32> words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::memcpy(words.data(), record.bytes.data(), record.bytes.size());
        return g_itemMsgHandlers[words[0] - ITEM_MSG_RECV_FIRST](words.data(), nullptr);
    }
    static void Msg(u32 id, std::initializer_list<u32> words) {
        MsgTestRecord record = Record(id);
        for (u32 word : words)
            record.Dword(word);
        // 1 means the message was handled, not that it was accepted: refused records return it
        // too. A failed ASSERT leaves only this helper, and the test goes on.
        ASSERT_EQ(Dispatch(record), 1u);
    }

    // A base name as the server codes it, which the name builder checks: a
    // literal's first character marks it.
    static std::u16string Coded(const char16_t* name) { return std::u16string(u"\u0100") + name; }
    // 0x161: general data and details at once.
    static void Item(u32 itemId, u32 type, u32 flags = 0, u32 quantity = 1, const char16_t* name = u"Item",
                     std::vector<u32> code = {}, u32 catalogId = 0, u32 wireFileId = 100) {
        MsgTestRecord record = Record(ITEM_MSG_FULL);
        // These nine words are the ones General sends, with dye variant, dye colour, formula field
        // and multiplier left at 0 and the unit value at 10.
        record.Dword(itemId).Dword(wireFileId).Dword(type).Dword(0).Dword(0).Dword(0).Dword(0).Dword(flags).Dword(10);
        record.Dword(catalogId).Dword(quantity).Str(Coded(name).c_str(), 64).Dword(u32(code.size()));
        for (u32 word : code)
            record.Dword(word);
        ASSERT_EQ(Dispatch(record), 1u);
    }
    static void General(u32 itemId, u32 type, u32 flags = 0, u32 wireFileId = 100, u32 formulaField = 0,
                        u32 multiplier = 0, u32 msgId = ITEM_MSG_GENERAL) {
        Msg(msgId, {itemId, wireFileId, type, 0, 0, formulaField, multiplier, flags, 10});
    }
    static void Inventory(u32 id, u32 flag = 0) { Msg(ITEM_MSG_INVENTORY_CREATE, {id, flag}); }
    static void Bag(u32 inventory, u32 type, u32 index, u32 bagId, u32 slots, u32 container = 0) {
        Msg(ITEM_MSG_BAG_CREATE, {inventory, type, index, bagId, slots, container});
    }
    static void Place(u32 inventory, u32 item, u32 bagId, u32 slot) {
        Msg(ITEM_MSG_PLACE, {inventory, item, bagId, slot});
    }
    // Through the game channel's decoder into the receiving table, as the
    // game connection would take it.
    static void Feed(const Wire& wire) {
        MsgTestPipe pipe(MSG_CHANNEL_GAME);
        ASSERT_EQ(pipe.Open(), 1u);
        ASSERT_EQ(pipe.Feed(wire.bytes), 1u);
    }
    static Lines TakeUi() { return fr_test::UiLogTake(); }
    static Lines TakeErrors() {
        // The flush brings out throttled lines first, and the swap empties the store, so each call
        // gives only the lines since the last one.
        LogThrottleFlush();
        Lines lines;
        lines.swap(ErrorLines());
        return lines;
    }

    TestContext m_props;
};

}  // namespace item_test
