// Scripted fakes of the party client (Ov/Party/PartyCli.h) and the trade
// client (Ov/Trade/TradeCli.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Party/PartyCli.h"
#include "Ov/Trade/TradeCli.h"

struct FakePartyCli {
    std::map<u32, std::vector<PartyPlayer>> parties;  // by party index; others are empty
    std::map<u32, std::vector<u32>> memberAgents;     // by party index: members found by agent
    std::map<u32, std::vector<u32>> henchmen;         // by party index: PartyCliFindHenchman's agents
    std::map<u32, std::map<u32, u32>> heroOwners;     // by party index: hero agent -> owning player
    u32 playerPartyId = 0;
    bool leader = false;
    bool locked = false;  // PartyCliIsLocked
    bool queued = false;
    bool queueState = false;  // PartyCliCheckQueueState
    // The member lists the game view walks, by party index: heroes, the
    // minions' agents, the members view (PartyCliGetMember) and the own
    // party's marked players, newest first (PartyCliGetMarkedPlayer). The
    // henchmen rows are made from the henchmen's agents above.
    std::map<u32, std::vector<PartyHero>> heroes;
    std::map<u32, std::vector<u32>> minions;
    std::map<u32, std::vector<PartyMember>> members;
    std::vector<PartyPlayer> marked;
    std::map<u32, PartySearchEntry> search;  // PartyCliSearchGet by entry index; others null
};
// The script every call reads; reset it with FakePartyCliGet() = {}. The
// members found are rows of their own (position 0). The party messages are
// taken and dropped.
// PartyCliSetMemberAgent goes to FakeCalls ("PartyCliSetMemberAgent 3 42"), as
// do the minion lists' changes ("PartyCliAddMinion 7 42", "PartyCliRemoveMinion 7 42").
FakePartyCli& FakePartyCliGet();

struct FakeTradeCli {
    std::u16string partner;  // the player a trade is open with; empty for none
    u32 cancels = 0;         // TradeCliCancel's calls
};
FakeTradeCli& FakeTradeCliGet();
