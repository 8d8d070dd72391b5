// The character's belongings on the map road: the inventory, its bags, items,
// equip set and gold, the party, the tournament schedule and the map's clock
// and bars at the map's start; the answers to the client's moves, bag and
// storage requests, its party lock and round requests; and the trade that a
// partner of the map opens.
#include <algorithm>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include "Base/Rtl/RtlLog.h"

namespace {

// A coded string writes a value in base 0x7F00, most significant digit first,
// each digit above 0x100 and all but the last marked as followed by more.
constexpr u32 CODED_VALUE_BASE = 0x100;
constexpr u32 CODED_VALUE_RADIX = 0x7F00;
constexpr u32 CODED_BIT_MORE = 0x8000;

constexpr u32 OWN_INVENTORY = 0;    // 0x144's flag
constexpr u32 PARTY_LEADER = 1;     // 0x1B2's flag
constexpr u32 TOURN_ROUND_VALUE = 1;
constexpr u32 BAG_SLOTS_CARRIED = 5;  // carried bag slots 0 to 4
// An undyed item's colour: 0 where its flags choose the second dye
// encoding, else this word.
constexpr u32 ITEM_FLAG_DYE_SECOND = 0x20000000;

constexpr u32 S2C_EQUIP_ALL = 110;  // {agent, the items of the nine equipment slots}
constexpr u32 EQUIP_SLOTS = 9;
constexpr u32 EQUIP_SLOT_NONE = EQUIP_SLOTS;
constexpr u32 ITEM_FLAG_COMPOSITE = 4;

// The equipment slot of the armour types the demo's composite items are of.
u32 ArmourSlot(u32 type) {
    switch (type) {
        case 7: return 2;   // head
        case 19: return 3;  // legs
        case 16: return 4;  // chest
        case 4: return 5;   // hands
        case 13: return 6;  // feet
        default: return EQUIP_SLOT_NONE;
    }
}

const DemoWorldItem* FindComposite(const DemoWorld& world, u32 compositeId) {
    for (const DemoWorldItem& item : world.items) {
        if ((item.flags & ITEM_FLAG_COMPOSITE) && item.fileId == compositeId)
            return &item;
    }
    return nullptr;
}

ServerPeerMsg Text(u32 id, const std::u16string& text) {
    ServerPeerMsg msg = ServerPeerMake({id});
    msg.args.push_back(ServerPeerHold(&msg, text));
    return msg;
}

std::u16string CodedOrNone(u32 textId) {
    return textId ? ServerPeerCodedText(textId) : std::u16string();
}

}  // namespace

ServerPeerMsg ServerPeerItemFull(const DemoWorldItem& item, u32 dyed) {
    const u32 dye = dyed ? dyed : item.flags & ITEM_FLAG_DYE_SECOND ? 0 : SERVER_PEER_DYE_OWN_COLOURS;
    ServerPeerMsg msg = ServerPeerMake({SERVER_PEER_S2C_ITEM_FULL, item.id, item.fileId, item.type, 0, dye, 0, 0,
                                        item.flags, item.value, 0, item.quantity});
    msg.args.push_back(ServerPeerHold(&msg, ServerPeerCodedText(item.nameText)));
    msg.args.push_back(item.code.size());
    msg.args.insert(msg.args.end(), item.code.begin(), item.code.end());
    return msg;
}

std::u16string ServerPeerCodedText(u32 textId) {
    std::u16string coded;
    u64 power = 1;
    while (textId / power >= CODED_VALUE_RADIX)
        power *= CODED_VALUE_RADIX;
    for (; power > 1; power /= CODED_VALUE_RADIX)
        coded += char16_t((CODED_VALUE_BASE + textId / power % CODED_VALUE_RADIX) | CODED_BIT_MORE);
    coded += char16_t(CODED_VALUE_BASE + textId % CODED_VALUE_RADIX);
    return coded;
}

void ServerPeerRoad::Belongings(std::vector<ServerPeerMsg>* out) const {
    const DemoWorld& world = *m_world;
    if (const u32 inv = world.inventory) {
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_INVENTORY_CREATE, inv, OWN_INVENTORY}));
        // A bag item is told of before the bag it forms, which takes it.
        for (const DemoWorldBag& bag : world.bags) {
            if (const DemoWorldItem* container = DemoWorldFindItem(world, bag.container))
                out->push_back(ServerPeerItemFull(*container));
            out->push_back(ServerPeerMake(
                {SERVER_PEER_S2C_BAG_CREATE, inv, bag.type, bag.index, bag.id, bag.slots, bag.container}));
        }
        for (const DemoWorldPlace& place : world.places) {
            out->push_back(ServerPeerItemFull(*DemoWorldFindItem(world, place.item)));
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_ITEM_PLACE, inv, place.item, place.bag, place.slot}));
        }
        for (const DemoWorldSet& set : world.sets)
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_SET_WRITE, inv, set.set, set.main, set.off}));
        if (!world.sets.empty())
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_SET_SELECT, inv, world.sets[0].set}));
        if (world.hasGold) {
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_GOLD, inv, world.gold}));
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_STORAGE_GOLD, inv, world.storageGold}));
        }
    }
    // The party is built whole, then named the player's own, so that its
    // rows never meet a party the client does not hold yet.
    if (const u32 party = world.partyId) {
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_PARTY_BUILD, party}));
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_PLAYER_ADD, party, m_map.player, 0}));
        for (const DemoWorldHenchman& henchman : world.henchmen) {
            ServerPeerMsg msg = ServerPeerMake({SERVER_PEER_S2C_HENCHMAN_ADD, party, henchman.agent});
            msg.args.push_back(ServerPeerHold(&msg, henchman.name));
            msg.args.insert(msg.args.end(), {henchman.valueA, henchman.valueB});
            out->push_back(std::move(msg));
        }
        HeroRows(party, out);
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_PARTY_BUILT, party}));
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_PARTY_OWN, party, PARTY_LEADER}));
    }
    if (!world.tournaments.empty()) {
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_TOURN_BEGIN}));
        for (const DemoWorldTournament& t : world.tournaments) {
            // {id, kind, name, value 1, age, values 2 and 3, delay, five bytes,
            // five 16-bit values, a word, two bytes, a word, the state}
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_TOURN_ADD, t.id, t.kind, t.nameText, 0, 0, 0, 0, t.delay,
                                           0, 0, 0, t.schedule, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, t.state}));
        }
        for (const DemoWorldEntry& entry : world.entries) {
            ServerPeerMsg msg =
                ServerPeerMake({SERVER_PEER_S2C_TOURN_ENTRY, entry.tournament, entry.value, entry.state});
            msg.args.push_back(ServerPeerHold(&msg, entry.name));
            out->push_back(std::move(msg));
        }
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_TOURN_END}));
    }
    if (m_map.hasClock) {
        const DemoWorldClock& clock = m_map.clock;
        ServerPeerMsg msg = Text(SERVER_PEER_S2C_CLOCK_START, ServerPeerCodedText(clock.text));
        msg.args.insert(msg.args.end(), {clock.flags, clock.elapsedMs, clock.limitMs});
        out->push_back(std::move(msg));
    }
    for (const DemoWorldBar& bar : m_map.bars) {
        ServerPeerMsg msg = ServerPeerMake({SERVER_PEER_S2C_BAR_ADD, bar.id});
        msg.args.push_back(ServerPeerHold(&msg, CodedOrNone(bar.text1)));
        msg.args.push_back(ServerPeerHold(&msg, CodedOrNone(bar.text2)));
        msg.args.insert(msg.args.end(), {bar.value, ServerPeerBits(bar.rate), ServerPeerBits(bar.fraction),
                                         bar.value2, bar.value3});
        out->push_back(std::move(msg));
    }
}

// Each piece the character list shows is the world's composite item of that
// file, told in the list's dye and then worn in its type's slot; the agent
// takes all nine slots at once.
void ServerPeerRoad::Dress(std::vector<ServerPeerMsg>* out) const {
    if (m_worn.empty())
        return;
    u32 slots[EQUIP_SLOTS] = {};
    for (const DemoWorldWorn& worn : m_worn) {
        const DemoWorldItem* item = FindComposite(*m_world, worn.id);
        const u32 slot = item ? ArmourSlot(item->type) : EQUIP_SLOT_NONE;
        if (slot == EQUIP_SLOT_NONE) {
            LogMsgA(LOG_PERF, "ServerPeer: worn piece %u is no armour item of the world; not put on", worn.id);
            continue;
        }
        out->push_back(ServerPeerItemFull(*item, worn.colour));
        slots[slot] = item->id;
    }
    ServerPeerMsg equip = ServerPeerMake({S2C_EQUIP_ALL, m_map.playerAgent});
    equip.args.insert(equip.args.end(), slots, slots + EQUIP_SLOTS);
    out->push_back(std::move(equip));
}

std::vector<ServerPeerMsg> ServerPeerRoad::Answer(const u32* record, u64 now) {
    std::vector<ServerPeerMsg> out;
    SceneAnswer(record, &out);
    if (!m_ready)
        return out;
    if (now != ~0ull)
        m_now = std::max(m_now, now);
    if (AnswerSkill(record, &out))
        return out;
    switch (record[0]) {
        case SERVER_PEER_C2S_ITEM_MOVE:
            AnswerMove(record, &out);
            break;
        case SERVER_PEER_C2S_EQUIP_BAG:
            AnswerEquipBag(record, &out);
            break;
        case SERVER_PEER_C2S_STORAGE_GOLD:
            AnswerStorageGold(record, &out);
            break;
        case SERVER_PEER_C2S_PARTY_LOCK:
            if (m_world->partyId)
                out.push_back(ServerPeerMake({SERVER_PEER_S2C_PARTY_LOCKED}));
            break;
        case SERVER_PEER_C2S_MATCH_REQUEST:
            AnswerMatches(record, &out);
            break;
        default:
            if (record[0] <= SERVER_PEER_C2S_TRADE_LAST)
                AnswerTrade(record, &out);
            else
                AnswerWalk(record, &out);
            break;
    }
    return out;
}

// {item, bag id, slot}: into a free slot of a bag the inventory holds.
void ServerPeerRoad::AnswerMove(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 item = record[1], bagId = record[2], slot = record[3];
    auto placed = std::find_if(m_places.begin(), m_places.end(), [&](const DemoWorldPlace& p) { return p.item == item; });
    auto bag = std::find_if(m_bags.begin(), m_bags.end(), [&](const DemoWorldBag& b) { return b.id == bagId; });
    const bool taken = std::any_of(m_places.begin(), m_places.end(),
                                   [&](const DemoWorldPlace& p) { return p.bag == bagId && p.slot == slot; });
    if (placed == m_places.end() || bag == m_bags.end() || slot >= bag->slots || taken) {
        LogMsgA(LOG_PERF, "ServerPeer: no move of item %u to bag %u slot %u", item, bagId, slot);
        return;
    }
    *placed = {item, bagId, slot};
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_ITEM_MOVE, m_world->inventory, item, bagId, slot}));
}

// {bag item, carried bag slot + 1}: a bag item that lies in a bag becomes a
// carried bag in a free slot, under a new bag id.
void ServerPeerRoad::AnswerEquipBag(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 itemId = record[1], index = record[2] - 1;
    const DemoWorldItem* item = DemoWorldFindItem(*m_world, itemId);
    auto placed =
        std::find_if(m_places.begin(), m_places.end(), [&](const DemoWorldPlace& p) { return p.item == itemId; });
    const bool slotTaken =
        std::any_of(m_bags.begin(), m_bags.end(), [&](const DemoWorldBag& b) { return b.index == index; });
    if (!item || !item->slots || placed == m_places.end() || index >= BAG_SLOTS_CARRIED || slotTaken) {
        LogMsgA(LOG_PERF, "ServerPeer: no bag of item %u in bag slot %u", itemId, index);
        return;
    }
    u32 bagId = 1;
    for (const DemoWorldBag& bag : m_bags)
        bagId = std::max(bagId, bag.id + 1);
    m_places.erase(placed);
    m_bags.push_back({DEMO_WORLD_BAG_TYPE_CARRIED, index, bagId, item->slots, itemId});
    out->push_back(
        ServerPeerMake({SERVER_PEER_S2C_BAG_EQUIP, m_world->inventory, index, bagId, item->slots, itemId}));
}

// {gold, storage gold}: what the player wants to hold on each side; the sum
// stays. The changes go out as additions that wrap round for a decrease.
void ServerPeerRoad::AnswerStorageGold(const u32* record, std::vector<ServerPeerMsg>* out) {
    const u32 gold = record[1], storage = record[2];
    if (!m_world->hasGold || u64(gold) + storage != u64(m_gold) + m_storageGold) {
        LogMsgA(LOG_PERF, "ServerPeer: no deposit to %u gold and %u in storage", gold, storage);
        return;
    }
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_GOLD, m_world->inventory, u32(gold - m_gold)}));
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_STORAGE_GOLD, m_world->inventory, u32(storage - m_storageGold)}));
    m_gold = gold;
    m_storageGold = storage;
}

// {tournament, round, known state}: the round's matches, then the round.
void ServerPeerRoad::AnswerMatches(const u32* record, std::vector<ServerPeerMsg>* out) const {
    const u32 tournament = record[1], round = record[2];
    if (!DemoWorldFindTournament(*m_world, tournament))
        return;
    for (const DemoWorldMatch& match : m_world->matches) {
        if (match.tournament != tournament || match.round != round)
            continue;
        ServerPeerMsg msg = ServerPeerMake({SERVER_PEER_S2C_TOURN_MATCH, match.seed});
        msg.args.push_back(ServerPeerHold(&msg, match.team));
        msg.args.push_back(ServerPeerHold(&msg, match.tag));
        // {value b, four bytes, two 16-bit values, four bytes, two 16-bit
        // values, three words, a byte}
        msg.args.insert(msg.args.end(), 17, 0);
        out->push_back(std::move(msg));
    }
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_TOURN_ROUND, tournament, round, TOURN_ROUND_VALUE}));
}

// The partner's side: the client's answer to the partner's request opens the
// trade and the partner makes its offer; each request of the client is taken,
// and an acceptance or a cancel ends the trade.
void ServerPeerRoad::AnswerTrade(const u32* record, std::vector<ServerPeerMsg>* out) {
    if (!m_map.hasPartner || !m_tradeAsked)
        return;
    const DemoWorldPartner& partner = m_map.partner;
    const u32 id = record[0];
    if (id == SERVER_PEER_C2S_TRADE_OPEN) {
        if (m_tradeOpen || m_tradeOver || record[1] != partner.agent)
            return;
        m_tradeOpen = true;
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_TRADE_GOLD, partner.gold}));
        out->push_back(ServerPeerItemFull(*DemoWorldFindItem(*m_world, partner.item)));
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_TRADE_ITEM, partner.item, partner.quantity}));
        return;
    }
    if (!m_tradeOpen)
        return;
    out->push_back(ServerPeerMake({SERVER_PEER_S2C_TRADE_REPLY, SERVER_PEER_TRADE_TAKEN}));
    if (id == SERVER_PEER_C2S_TRADE_ACCEPT || id == SERVER_PEER_C2S_TRADE_CANCEL) {
        m_tradeOpen = false;
        m_tradeOver = true;
        out->push_back(ServerPeerMake({SERVER_PEER_S2C_TRADE_END}));
    }
}
