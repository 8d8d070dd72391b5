// The markets: six lists of item entries that the server fills through a
// staging list and empties, announced to the UI by index.
#include "ItemParts.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Item/ItemCli.h"

namespace {

// The payload is a local that ends with this call, so a listener must read the index during the
// broadcast.
void Announce(u32 index) {
    const u32 payload = index;
    FrameBroadcastMessage(ITEM_UI_MARKET_CHANGED, &payload, nullptr);
}

}  // namespace

bool ItemMarkets::Stage(u32 item, u32 value, u32 argument, u32 age) {
    if (m_staged.size() >= ITEM_MARKET_STAGED_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "ItemCli: market entry of item %u dropped, %u entries wait already", item,
                         ITEM_MARKET_STAGED_MAX);
        return false;
    }
    // The age becomes a time on the local clock: at 1000 seconds, an age of 30 is stored as 970.
    m_staged.push_back({item, value, argument, TimeGetSeconds() - age});
    return true;
}

bool ItemMarkets::Commit(u32 index, u32 value) {
    if (index >= ITEM_MARKETS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: market %u (of %u) dropped", index, ITEM_MARKETS);
        return false;
    }
    std::unique_ptr<ItemMarket>& market = m_slots[index];
    if (market)
        market->entries.clear();
    else
        market = std::make_unique<ItemMarket>();
    // The market's own list is empty by now, so the swap moves the staged entries in without
    // copying and leaves the staging list empty for the next fill. With nothing staged, the market
    // exists but has no entries.
    if (!m_staged.empty()) {
        market->entries.swap(m_staged);
        m_staged.clear();
    }
    market->value = value;
    // Comes last, so that a listener calling Get finds the new entries and value.
    Announce(index);
    return true;
}

void ItemMarkets::RemoveItem(u32 item) {
    for (u32 index = 0; index < ITEM_MARKETS; ++index) {
        if (!m_slots[index])
            continue;
        std::vector<ItemMarketEntry>& entries = m_slots[index]->entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].item != item)
                continue;
            // The order of a market is not kept.
            entries[i] = entries.back();
            entries.pop_back();
            Announce(index);
            // Stops at the first match: at most one entry leaves each market per call.
            break;
        }
    }
}

void ItemMarkets::Clear() {
    for (u32 index = 0; index < ITEM_MARKETS; ++index) {
        if (!m_slots[index])
            continue;
        m_slots[index].reset();
        Announce(index);
    }
    // Swapping with a temporary also releases the capacity, which clear() would keep.
    std::vector<ItemMarketEntry>().swap(m_staged);
}

// Null both for an index out of range and for a market not committed since the last Clear.
const ItemMarket* ItemMarkets::Get(u32 index) const {
    return index < ITEM_MARKETS ? m_slots[index].get() : nullptr;
}
