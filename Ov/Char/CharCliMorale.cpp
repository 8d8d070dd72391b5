// Morale per agent, as the server reports it.
#include <new>

#include "CharCliContext.h"

#include "Engine/Frame/FrameMsg.h"
#include "Ov/Char/Char.h"

// Keeps one morale value per agent in the context's moraleTable: the first report adds a node,
// later ones overwrite it, and listeners are told after the value is stored.
void CharCliMoraleOnSet(u32 agent, u32 value) {
    MoraleTable& table = CharCliGetContext()->moraleTable;
    MoraleNode* node = table.Find(agent);
    if (!node) {
        node = new MoraleNode();
        node->agent = agent;
        table.Add(node);
    }
    node->morale = value;
    const u32 msg[2] = {agent, value};
    FrameBroadcastMessage(UI_MSG_CHAR_MORALE, msg, nullptr);
}

void CharCliOnMorale(u32 agent, u32 value) {
    CharCliMoraleOnSet(agent, value);
}

// An agent without a node reads as 0, just like one whose stored value is 0.
u32 CharCliAgentGetMorale(u32 agent) {
    const MoraleNode* node = CharCliGetContext()->moraleTable.Find(agent);
    return node ? node->morale : 0;
}

void CharCliMoraleClear() {
    MoraleTableFree(&CharCliGetContext()->moraleTable);
}
