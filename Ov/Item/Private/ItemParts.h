// Inside the item client: the stores that serve items without being items
// (the file table, the book texts, the markets) and the item timers with the
// assignments that ride on them. The item client's context owns one of each
// and clears or destroys them with itself.
#pragma once

#include <array>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Ov/Item/ItemCli.h"

// Limits on what the server may name: book rows (a book index is below 33),
// market slots, and the entries staged before a commit.
constexpr u32 ITEM_BOOK_ROWS = 33;
constexpr u32 ITEM_BOOK_COLUMNS = 256;
constexpr u32 ITEM_BOOK_TEXTS = 4;
constexpr u32 ITEM_MARKETS = 6;
constexpr u32 ITEM_MARKET_STAGED_MAX = 1024;

// Bit 31 of a file id from the server: track the file for the item.
constexpr u32 ITEM_FILE_ID_TRACK = 0x80000000;

// The download flags of item files and of composite component files.
constexpr u32 ITEM_FILE_DOWNLOAD_FLAGS = 20;
constexpr u32 ITEM_COMPOSITE_DOWNLOAD_FLAGS = 16;

namespace ItemClient {

// The data files the known items need: each file is asked for once, and the
// items that waited for new files are announced when the downloads finish.
class CFileTable {
public:
    struct FileDef {
        u32 fileId = 0;
        u32 downloaded = 0;  // set by the next completion after it was recorded
    };

    // onDownloaded: the downloader's completion callback, which takes no
    // argument; it finds the table and calls its OnDownloaded.
    explicit CFileTable(void (*onDownloaded)()) : m_onDownloaded(onDownloaded) {}
    ~CFileTable() { Clear(); }
    CFileTable(const CFileTable&) = delete;
    CFileTable& operator=(const CFileTable&) = delete;

    // Records the files of an item; a list with at least one new file is
    // requested whole, and while tracking the item waits for it.
    void Add(u32 item, u32 count, const u32* fileIds);
    // Asks for the component files of a composite item's file that are not
    // here yet.
    void RequestComposite(u32 fileId);
    // From now on items wait for their new files.
    void EnableTracking() { m_tracking = 1; }
    bool IsTracking() const { return m_tracking != 0; }
    // Forgets every file and waiting item and stops tracking.
    void Clear();

    // The downloads finished: the waiting items are announced and every file
    // counts as downloaded.
    void OnDownloaded();

    const FileDef* Find(u32 fileId) const;
    const std::vector<u32>& Waiting() const { return m_waiting; }
    bool IsCallbackRegistered() const { return m_callbackRegistered != 0; }

private:
    void (*m_onDownloaded)();
    std::unordered_map<u32, FileDef> m_files;
    TGrowArray<u32> m_scratch{64};  // composite requests
    std::vector<u32> m_waiting;
    u32 m_callbackRegistered = 0;
    u32 m_tracking = 0;
};

}  // namespace ItemClient

// Short texts per book row and column; rows and columns grow on demand and
// stay until the store goes.
class ItemBookText {
public:
    // Copies the four texts (null: none) into the entry; false, with a log
    // line, for a row or column out of range.
    bool Set(u32 row, u32 column, const wchar* const* texts);
    // 1 with the entry's texts (valid until it is set again), else 0 with
    // the out record cleared.
    u32 Get(u32 row, u32 column, ItemBookTexts* out) const;

private:
    struct Entry {
        std::array<std::unique_ptr<wchar[]>, ITEM_BOOK_TEXTS> text;
    };
    std::vector<std::vector<Entry>> m_rows;
};

// The markets: entries are staged one message at a time and a commit hands
// them to a market slot.
struct ItemMarketEntry {
    u32 item;
    u32 value;
    u32 argument;
    u32 time;  // whole seconds (TimeGetSeconds)
};
struct ItemMarket {
    std::vector<ItemMarketEntry> entries;
    u32 value = 0;
};
class ItemMarkets {
public:
    // false, with a log line, once ITEM_MARKET_STAGED_MAX entries wait.
    bool Stage(u32 item, u32 value, u32 argument, u32 age);
    // false, with a log line and nothing changed, for an index past the slots.
    bool Commit(u32 index, u32 value);
    void RemoveItem(u32 item);
    void Clear();
    // Null for an index past the slots or an empty slot.
    const ItemMarket* Get(u32 index) const;
    u32 StagedCount() const { return u32(m_staged.size()); }

private:
    std::vector<ItemMarketEntry> m_staged;
    std::unique_ptr<ItemMarket> m_slots[ITEM_MARKETS];
};

// --- item timers ---
class CItemTimers;

// A timer of the game-time queue that keeps its own list of due entries, so
// that one queue node serves any number of them. Made with new, it ends with
// Destroy or from its own OnExpire.
class CItemTimer : public AgentTimer {
public:
    CItemTimer(const CItemTimer&) = delete;
    CItemTimer& operator=(const CItemTimer&) = delete;

    // A delay of 0 expires at once without an entry.
    void Add(u32 value, u32 delayMs, u32 argument);
    // Cancels the first entry with the value, if any.
    void Cancel(u32 value);
    // Cancels every entry and deletes the timer.
    void Destroy();

    u32 GetKey() const { return m_key; }
    u32 GetPendingCount() const { return u32(m_list.size()); }

protected:
    // The key is the table's key and the queue's tie word.
    CItemTimer(CItemTimers* table, u32 key);
    // No entry may remain.
    ~CItemTimer() override;
    // An entry became due; may destroy the timer.
    virtual void OnExpire(u32 value, u32 argument) = 0;
    virtual void OnCancel(u32 value, u32 argument);

private:
    struct Entry {
        u32 due;
        u32 value;
        u32 argument;
    };
    void OnTimer(u32 currTime) final;

    std::list<Entry> m_list;  // earliest first
    CItemTimers* m_table;
    u32 m_key;
};

// The timers by key; destroying the table destroys its timers.
class CItemTimers {
public:
    CItemTimers() = default;
    ~CItemTimers();
    CItemTimers(const CItemTimers&) = delete;
    CItemTimers& operator=(const CItemTimers&) = delete;

    CItemTimer* Find(u32 key) const;
    u32 Count() const { return u32(m_timers.size()); }
    void DestroyAll();

private:
    friend class CItemTimer;
    std::unordered_map<u32, CItemTimer*> m_timers;
};

// Ends an assignment on the item records: the view's assignee and the
// item's assigned bit are cleared; false when the item is gone or was not
// assigned.
using ItemAssignEndFn = bool (*)(u32 item);

// The assignments of items lying in the world: one timer per assigned item.
class ItemAssignments {
public:
    explicit ItemAssignments(ItemAssignEndFn end) : m_end(end) {}

    // The item's assignment to assignee ends after delayMs (0: at once).
    void Assign(u32 delayMs, u32 assignee, u32 item);
    // Drops the item's timer without ending anything on the records.
    void DropTimer(u32 item);
    // The assignee of the item's running assignment, 0 none.
    u32 GetAssignee(u32 item) const;
    CItemTimers& Timers() { return m_timers; }
    void Clear() { m_timers.DestroyAll(); }

private:
    class CAssignTimer;
    ItemAssignEndFn m_end;
    CItemTimers m_timers;
};

// A duration of message 0x135, float seconds in 32 bits, as whole ms; false
// for a negative, NaN or too long one (2^31 ms or more).
bool ItemAssignDurationMs(u32 floatBits, u32* ms);

// --- on the item client's context ---
// Records the files of an item in the context's file table.
void ItemCliFileTableAdd(u32 itemId, u32 count, const u32* fileIds);
// Asks for the missing component files of a composite item's file.
void ItemCliFileTableRequestComposite(u32 fileId);
// The context's file table's completion callback.
void ItemCliFileTableOnDownloaded();
void ItemCliMarketStage(u32 itemId, u32 value, u32 argument, u32 age);
void ItemCliMarketCommit(u32 index, u32 value);
void ItemCliMarketsRemoveItem(u32 itemId);
void ItemCliMarketsClear();
// The item (known, assigned bit set by the caller) is assigned for delayMs.
void ItemCliAssign(u32 delayMs, u32 assignee, u32 itemId);
// Ends the item's assignment, if any: its timer goes, its view loses the
// assignee and the assigned bit clears. An unknown item is logged.
void ItemCliUnassign(u32 itemId);
// The end of an assignment whose time is up (an ItemAssignEndFn).
bool ItemAssignEnd(u32 itemId);

// The handlers of the messages these parts take.
u32 ItemOnAssign(const u32* record, void* context);
u32 ItemOnBookText(const u32* record, void* context);
u32 ItemOnFile(const u32* record, void* context);
u32 ItemOnMarketStage(const u32* record, void* context);
u32 ItemOnMarketCommit(const u32* record, void* context);
u32 ItemOnPickUp(const u32* record, void* context);
