// The handlers of the messages for the file table, the book texts, the
// markets and item assignment. What the server names is checked first: an
// unknown item, an id past the item table's limit, a book row or market
// index out of range or a duration that is no time drops the message with
// one log line, and nothing stored changes.
#include <bit>

#include "Base/Rtl/RtlLog.h"
#include "ItemContext.h"
#include "ItemParts.h"
#include "Net/Msg/Msg.h"
#include "Ov/AgentView/Api/AgentView.h"

using namespace ItemClient;

namespace {

constexpr u32 BOOK_TEXT_CHARS = 8;

// Logs a refusal with the caller's own format and returns 1, which the handlers here also return
// on success, so a refusal fits in one return statement.
template <typename... Args>
u32 LogDropped(const char* format, Args... args) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, format, args...);
    return 1;
}

}  // namespace

// This and the wrappers after it reach the file table, the markets and the assignments through the
// client context. They use the pointer without a test, so the context has to exist before they are
// called.
void ItemCliFileTableAdd(u32 itemId, u32 count, const u32* fileIds) {
    ItemCliGetContext()->files.Add(itemId, count, fileIds);
}

void ItemCliFileTableRequestComposite(u32 fileId) {
    ItemCliGetContext()->files.RequestComposite(fileId);
}

void ItemCliFileTableOnDownloaded() {
    ItemCliGetContext()->files.OnDownloaded();
}

void ItemCliMarketStage(u32 itemId, u32 value, u32 argument, u32 age) {
    ItemCliGetContext()->markets.Stage(itemId, value, argument, age);
}

void ItemCliMarketCommit(u32 index, u32 value) {
    ItemCliGetContext()->markets.Commit(index, value);
}

void ItemCliMarketsRemoveItem(u32 itemId) {
    ItemCliGetContext()->markets.RemoveItem(itemId);
}

void ItemCliMarketsClear() {
    ItemCliGetContext()->markets.Clear();
}

void ItemCliAssign(u32 delayMs, u32 assignee, u32 itemId) {
    ItemCliGetContext()->assignments.Assign(delayMs, assignee, itemId);
}

// texts is emptied before any test, so a refused call leaves empty texts and not those of an
// earlier item.
u32 ItemCliGetBookText(u32 itemId, u32 column, ItemBookTexts* texts) {
    *texts = {};
    const CItem* item = ItemFindNamed(itemId);
    if (!item || !item->IsDetailHigh()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: book texts of unknown item %u", itemId);
        return 0;
    }
    return ItemCliGetContext()->books.Get(ItemCliGetBook(itemId), column, texts);
}

// Ends an assignment and reports whether there was one. It leaves the timer alone, unlike
// ItemCliUnassign. An agentId of 0 means that there is no agent to tell.
bool ItemAssignEnd(u32 itemId) {
    CItem* item = ItemFind(itemId);
    if (!item || !item->IsAssigned())
        return false;
    // The bit first: a view that unassigns in turn finds nothing to end.
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_ASSIGNED;
    if (item->agentId)
        AvItemSetAssignee(item->agentId, 0);
    return true;
}

// Ends an assignment ahead of its time, so its timer is dropped too; left running, it could end a
// later assignment of the same item. For an item that is not assigned it does nothing.
void ItemCliUnassign(u32 itemId) {
    CItem* item = ItemFind(itemId);
    if (!item) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: unassigning unknown item %u", itemId);
        return;
    }
    if (!item->IsAssigned())
        return;
    ItemCliGetContext()->assignments.DropTimer(item->itemId);
    if (item->agentId)
        AvItemSetAssignee(item->agentId, 0);
    item->internalFlags &= ~ITEM_FLAG_INTERNAL_ASSIGNED;
}

// Item and duration are both checked before anything is ended, so a refused message leaves a
// running assignment in place.
u32 ItemOnAssign(const u32* record, void*) {
    const u32 itemId = record[1];
    const u32 assignee = record[2];
    CItem* item = ItemFindNamed(itemId);
    if (!item || !item->IsDetailHigh())
        return LogDropped("ItemCli: assignment of unknown item %u dropped", itemId);
    u32 ms = 0;
    // record[3] holds the bits of a float in seconds, which the log line turns back into a number:
    // 0x3FC00000 prints as 1.5.
    if (!ItemAssignDurationMs(record[3], &ms))
        return LogDropped("ItemCli: assignment of item %u for %g s dropped", itemId,
                    (double)std::bit_cast<float>(record[3]));
    // A running assignment ends first: only the new one expires.
    ItemCliUnassign(itemId);
    item->internalFlags |= ITEM_FLAG_INTERNAL_ASSIGNED;
    ItemCliAssign(ms, assignee, itemId);
    return 1;
}

u32 ItemOnBookText(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 row = reader.U32();
    const u32 column = reader.U32();
    const wchar* texts[ITEM_BOOK_TEXTS];
    // The loop variable is a reference to the pointer, so each text read lands in the array that
    // Set receives.
    for (const wchar*& text : texts)
        text = reader.Str(BOOK_TEXT_CHARS);
    ItemCliGetContext()->books.Set(row, column, texts);
    return 1;
}

// Only the range of the item id is tested, not whether the item is known, so a file can arrive
// ahead of its item. File id 0 is refused.
u32 ItemOnFile(const u32* record, void*) {
    const u32 itemId = record[1];
    const u32 fileId = record[2];
    if (itemId >= ITEM_ITEM_ID_LIMIT || !fileId)
        return LogDropped("ItemCli: file %u of item %u dropped", fileId, itemId);
    ItemCliFileTableAdd(itemId, 1, &fileId);
    return 1;
}

u32 ItemOnMarketStage(const u32* record, void*) {
    if (record[1] >= ITEM_ITEM_ID_LIMIT)
        return LogDropped("ItemCli: market entry of item %u dropped", record[1]);
    ItemCliMarketStage(record[1], record[2], record[3], record[4]);
    return 1;
}

u32 ItemOnMarketCommit(const u32* record, void*) {
    ItemCliMarketCommit(record[1], record[2]);
    return 1;
}

// A running assignment is ended first, timer included, so that it cannot expire on an item already
// picked up. The agent view is told last, and only for an item that has an agent.
u32 ItemOnPickUp(const u32* record, void*) {
    CItem* item = ItemFindNamed(record[1]);
    if (!item)
        return LogDropped("ItemCli: pick-up of unknown item %u dropped", record[1]);
    ItemCliUnassign(item->itemId);
    item->data.flags &= ~ITEM_DATA_FLAG_PICK_UP;
    if (item->agentId)
        AvItemPickUp(item->agentId, record[2]);
    return 1;
}
