// Inside the character client: the morale table, one node per agent.
#pragma once

#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlTypes.h"

// Nodes are made with new and zeroed; the agent is both key and hash.
struct MoraleNode {
    u32 agent;
    TLink<MoraleNode> fullLink;
    TLink<MoraleNode> slotLink;
    u32 morale;
};

// The agent id is its own hash, so an agent lives in slot list agent & mask.
struct MoraleKey {
    using Key = u32;
    static u32 Hash(u32 agent) { return agent; }
    static u32 NodeHash(const MoraleNode* node) { return node->agent; }
    static bool Equal(const MoraleNode* node, u32 agent) { return node->agent == agent; }
};

constexpr u32 MORALE_SLOTS = 8;

class MoraleTable : public THash<MoraleNode, MoraleKey> {
public:
    MoraleTable()
        : THash(LINK_OFFSET(MoraleNode, fullLink), LINK_OFFSET(MoraleNode, slotLink),
                (u32)LINK_OFFSET(MoraleNode, agent)) {
        SetSlotCount(MORALE_SLOTS);
    }
};

inline void MoraleTableFree(MoraleTable* table) {
    while (MoraleNode* node = table->Head()) {
        table->Remove(node);
        delete node;
    }
}

// Server message 156: the agent's morale, made on first report.
void CharCliMoraleOnSet(u32 agent, u32 value);
void CharCliOnMorale(u32 agent, u32 value);
void CharCliMoraleClear();
