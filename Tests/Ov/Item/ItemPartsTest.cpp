#include "ItemPartsFixture.h"

#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeComposite.h"
#include "Ov/Item/ItemCli.h"

namespace item_test {
namespace {

using Ids = std::vector<u32>;
using ItemClient::CFileTable;

// The downloader's callback reaches the table under test.
CFileTable* s_table;
void TableDownloaded() {
    s_table->OnDownloaded();
}

struct TestTable : CFileTable {
    TestTable() : CFileTable(TableDownloaded) { s_table = this; }
};

Ids RequestIds(std::size_t index) {
    return FakeDownloadGet().requests.at(index).baseIds;
}

// --- the file table ---

using ItemFiles = ItemPartsTest;

// A list with one new file is asked for whole; a list of known files is not
// asked for again. Items that waited are announced in order once the
// downloads finish, and every record is then downloaded.
TEST_F(ItemFiles, NewFilesAreRequestedWholeAndWaitingItemsAnnounced) {
    TestTable table;
    table.EnableTracking();
    FakeDownloadGet().busy = true;
    const u32 first[] = {10};
    const u32 both[] = {10, 11};
    table.Add(4, 1, first);
    table.Add(5, 2, both);
    table.Add(6, 1, first);
    ASSERT_EQ(2u, FakeDownloadGet().requests.size());
    EXPECT_EQ(Ids{10}, RequestIds(0));
    EXPECT_EQ((Ids{10, 11}), RequestIds(1));
    EXPECT_EQ(ITEM_FILE_DOWNLOAD_FLAGS, FakeDownloadGet().requests[1].flags);
    // One callback for both waits.
    EXPECT_EQ(1u, FakeDownloadGet().completion[1].size());
    EXPECT_EQ(0u, table.Find(11)->downloaded);
    EXPECT_TRUE(TakeUi().empty());

    FakeDownloadComplete();
    EXPECT_EQ(
        (Lines{fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {4}", fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {5}"}),
        TakeUi());
    EXPECT_EQ(1u, table.Find(10)->downloaded);
    EXPECT_EQ(1u, table.Find(11)->downloaded);
    EXPECT_TRUE(table.Waiting().empty());
    EXPECT_FALSE(table.IsCallbackRegistered());
}

// Without tracking no item waits and nothing is announced, but the
// completion still marks every record downloaded.
TEST_F(ItemFiles, WithoutTrackingNothingWaits) {
    TestTable table;
    FakeDownloadGet().busy = true;
    const u32 files[] = {20, 21};
    table.Add(5, 2, files);
    EXPECT_EQ(1u, FakeDownloadGet().requests.size());
    EXPECT_TRUE(table.Waiting().empty());
    EXPECT_TRUE(FakeDownloadGet().completion[1].empty());
    TableDownloaded();
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(1u, table.Find(20)->downloaded);
}

// An idle downloader runs the callback at once: the item is announced then,
// and the next new file registers the callback again.
TEST_F(ItemFiles, CallbackRunAtOnceLeavesNothingBehind) {
    TestTable table;
    table.EnableTracking();
    const u32 first[] = {30};
    table.Add(7, 1, first);
    EXPECT_EQ(Lines{fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {7}"}, TakeUi());
    EXPECT_FALSE(table.IsCallbackRegistered());
    EXPECT_TRUE(table.Waiting().empty());

    FakeDownloadGet().busy = true;
    const u32 second[] = {31};
    table.Add(8, 1, second);
    EXPECT_EQ(1u, FakeDownloadGet().completion[1].size());
    FakeDownloadComplete();
    EXPECT_EQ(Lines{fr_test::UiLogHead(ITEM_UI_FILES_ARRIVED) + " {8}"}, TakeUi());
}

// Clearing forgets the files, stops tracking and takes the callback back.
TEST_F(ItemFiles, ClearTakesTheCallbackBack) {
    TestTable table;
    table.EnableTracking();
    FakeDownloadGet().busy = true;
    const u32 files[] = {40};
    table.Add(9, 1, files);
    table.Clear();
    EXPECT_TRUE(FakeDownloadGet().completion[1].empty());
    EXPECT_FALSE(table.IsTracking());
    EXPECT_EQ(nullptr, table.Find(40));
    FakeDownloadComplete();
    EXPECT_TRUE(TakeUi().empty());
    // Known no longer: asked for again.
    table.Add(9, 1, files);
    EXPECT_EQ(2u, FakeDownloadGet().requests.size());
}

// A composite item's missing component files are asked for with their own
// flags, apart from the table; with none missing nothing is asked.
TEST_F(ItemFiles, CompositeFilesAskForTheMissingComponents) {
    TestTable table;
    table.RequestComposite(500);  // no composites to ask: nothing
    ItemCliSetCompositeManifestQuery(CompositeGetManifestFiles);
    FakeCompositeGet().missingFiles[500] = {501, 502};
    table.RequestComposite(500);
    table.RequestComposite(600);
    ASSERT_EQ(1u, FakeDownloadGet().requests.size());
    EXPECT_EQ((Ids{501, 502}), RequestIds(0));
    EXPECT_EQ(ITEM_COMPOSITE_DOWNLOAD_FLAGS, FakeDownloadGet().requests[0].flags);
    EXPECT_EQ(nullptr, table.Find(501));
    FakeCompositeGet() = {};
    ItemCliSetCompositeManifestQuery(nullptr);
}

// --- book texts ---

using ItemBooks = ItemPartsTest;

std::string Text(const wchar* text) {
    return text ? fr_test::Narrow(text) : "(none)";
}

TEST_F(ItemBooks, RowsAndColumnsGrowOnDemandUpToTheLastBook) {
    ItemBookText books;
    const wchar* texts[] = {u"a", u"b", nullptr, u""};
    ASSERT_TRUE(books.Set(3, 2, texts));
    ItemBookTexts out;
    ASSERT_EQ(1u, books.Get(3, 2, &out));
    EXPECT_EQ("a b (none) ", Text(out.text[0]) + " " + Text(out.text[1]) + " " + Text(out.text[2]) + " " +
                                 Text(out.text[3]));
    // Made on the way: an empty entry; beyond: none.
    ASSERT_EQ(1u, books.Get(3, 0, &out));
    EXPECT_EQ(nullptr, out.text[0]);
    EXPECT_EQ(0u, books.Get(3, 3, &out));
    EXPECT_EQ(0u, books.Get(4, 0, &out));

    // Texts are copies, replaced on the next set.
    wchar changing[] = u"old";
    const wchar* again[] = {changing, nullptr, nullptr, nullptr};
    ASSERT_TRUE(books.Set(32, 0, again));
    changing[0] = u'n';
    books.Get(32, 0, &out);
    EXPECT_EQ("old", Text(out.text[0]));
    EXPECT_TRUE(TakeErrors().empty());

    // Row 33 is no book: dropped, nothing stored.
    EXPECT_FALSE(books.Set(ITEM_BOOK_ROWS, 0, texts));
    EXPECT_EQ(1u, TakeErrors().size());
    EXPECT_EQ(0u, books.Get(ITEM_BOOK_ROWS, 0, &out));
    EXPECT_EQ(nullptr, out.text[0]);
}

// --- markets ---

class ItemMarketsTest : public ItemPartsTest {
protected:
    void SetUp() override {
        ItemPartsTest::SetUp();
        TimeContextSet(TimeSecondsToFileTime(NOW), 1000);
    }
    static constexpr u32 NOW = 500000;
};

std::string Entries(const ItemMarket* market) {
    if (!market)
        return "(none)";
    std::string out = std::to_string(market->value) + ":";
    for (const ItemMarketEntry& e : market->entries)
        out += " " + std::to_string(e.item) + "/" + std::to_string(e.value) + "/" + std::to_string(e.argument) +
               "@" + std::to_string(e.time);
    return out;
}

TEST_F(ItemMarketsTest, CommitTakesTheStagedEntries) {
    ItemMarkets markets;
    markets.Stage(9, 100, 1, 30);
    markets.Stage(12, 200, 2, 0);
    ASSERT_TRUE(markets.Commit(0, 7));
    EXPECT_EQ("7: 9/100/1@499970 12/200/2@500000", Entries(markets.Get(0)));
    EXPECT_EQ(0u, markets.StagedCount());
    // An empty staging list empties the market and sets its value.
    ASSERT_TRUE(markets.Commit(2, 4));
    EXPECT_EQ("4:", Entries(markets.Get(2)));
    markets.Stage(5, 1, 0, 0);
    ASSERT_TRUE(markets.Commit(2, 8));
    EXPECT_EQ("8: 5/1/0@500000", Entries(markets.Get(2)));
    ASSERT_TRUE(markets.Commit(0, 9));
    EXPECT_EQ("9:", Entries(markets.Get(0)));
    EXPECT_EQ(
        (Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}", fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {2}",
               fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {2}",
               fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}"}),
        TakeUi());
}

// An item's entry leaves every market that has it, announced in index order;
// the others stay silent.
TEST_F(ItemMarketsTest, RemovingAnItemAnnouncesEachMarketItLeft) {
    ItemMarkets markets;
    for (u32 index : {0u, 1u, 3u}) {
        markets.Stage(index == 1 ? 8 : 9, 1, 0, 0);
        markets.Stage(20 + index, 2, 0, 0);
        markets.Stage(30 + index, 3, 0, 0);
        markets.Commit(index, index);
    }
    TakeUi();
    markets.RemoveItem(9);
    EXPECT_EQ((Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}",
                     fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {3}"}),
              TakeUi());
    // The last entry takes the removed one's place.
    EXPECT_EQ("0: 30/3/0@500000 20/2/0@500000", Entries(markets.Get(0)));
    EXPECT_EQ(3u, markets.Get(1)->entries.size());
    markets.RemoveItem(9);
    EXPECT_TRUE(TakeUi().empty());

    markets.Stage(1, 1, 0, 0);
    markets.Clear();
    EXPECT_EQ(
        (Lines{fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {0}", fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {1}",
               fr_test::UiLogHead(ITEM_UI_MARKET_CHANGED) + " {3}"}),
        TakeUi());
    EXPECT_EQ(nullptr, markets.Get(0));
    EXPECT_EQ(0u, markets.StagedCount());
}

// The server's market index and the staged entries are bounded: past them a
// message is dropped with a line and nothing changes.
TEST_F(ItemMarketsTest, OutOfRangeIndexAndOverfullStagingAreDropped) {
    ItemMarkets markets;
    markets.Stage(9, 1, 0, 0);
    EXPECT_FALSE(markets.Commit(ITEM_MARKETS, 1));
    EXPECT_EQ(1u, TakeErrors().size());
    EXPECT_TRUE(TakeUi().empty());
    EXPECT_EQ(1u, markets.StagedCount());
    EXPECT_EQ(nullptr, markets.Get(ITEM_MARKETS));

    for (u32 i = 1; i < ITEM_MARKET_STAGED_MAX; ++i)
        ASSERT_TRUE(markets.Stage(i, 0, 0, 0));
    EXPECT_FALSE(markets.Stage(5000, 0, 0, 0));
    EXPECT_EQ(1u, TakeErrors().size());
    ASSERT_TRUE(markets.Commit(5, 0));
    EXPECT_EQ(ITEM_MARKET_STAGED_MAX, markets.Get(5)->entries.size());
    EXPECT_TRUE(markets.Stage(5000, 0, 0, 0));
}

}  // namespace
}  // namespace item_test
