// The map's timed events: each action of the world's events as the server
// sends it, a row an action, on the road's clock from the client's ready.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "ServerPeer.h"
#include "ServerPeerMsgForm.h"

#include "Ov/Const/ConstTextId.h"

namespace {

// Character messages the actions send.
enum : u32 {
    ACTION_S2C_CODED_TEXT_APPEND = 93,  // {fragment}
    ACTION_S2C_PLAYER_CHAT = 94,        // {player (0: the controlled one), channel}
    ACTION_S2C_HERO_AI_MODE = 98,       // {agent, mode}
    ACTION_S2C_SCREEN_EFFECT = 107,     // {strength in fifths, kind}
    ACTION_S2C_AGENT_FLAGS = 240,       // {agent, flags}, shown in the order of the agent's actions
};
constexpr u32 ACTION_CHANNEL_ERROR = 7;
constexpr u32 ACTION_FLAG_DEAD = 0x10;
// The characters of one fragment; the client's field holds one more.
constexpr size_t ACTION_FRAGMENT_CHARS = 121;
constexpr char16_t ACTION_CODED_PARAM_BASE = 0x100;
constexpr char16_t ACTION_CODED_PARAM_LITERAL = 7;  // the first literal parameter
constexpr char16_t ACTION_CODED_END_OF_RUN = 1;

}  // namespace

std::u16string ServerPeerLiteralText(const std::u16string& text) {
    std::u16string coded = ServerPeerCodedText(CONST_TEXT_ID_LITERAL);
    coded += char16_t(ACTION_CODED_PARAM_BASE + ACTION_CODED_PARAM_LITERAL);
    for (const char16_t c : text) {
        if (c == u'[' || c == u']' || c == u'\\')
            coded += u'\\';
        coded += c;
    }
    coded += ACTION_CODED_END_OF_RUN;
    return coded;
}

void ServerPeerRoad::ScheduleEvents() {
    m_eventsDue.clear();
    for (const DemoWorldEvent& event : m_map.events)
        m_eventsDue.push_back(m_readyAt + event.afterMs);
}

u64 ServerPeerRoad::EventsNextDue() const {
    return m_eventsDue.empty() ? ~0ull : *std::min_element(m_eventsDue.begin(), m_eventsDue.end());
}

void ServerPeerRoad::EventsDue(u64 now, std::vector<ServerPeerMsg>* out) {
    for (;;) {
        // The earliest due, the first line of those due at once.
        const auto next = std::min_element(m_eventsDue.begin(), m_eventsDue.end());
        if (next == m_eventsDue.end() || *next > now)
            return;
        const size_t i = size_t(next - m_eventsDue.begin());
        const DemoWorldEvent& event = m_map.events[i];
        char line[96];
        std::snprintf(line, sizeof(line), "event %s at %llu ms", DemoWorldActionName(event.action),
                      (unsigned long long)(*next - m_readyAt));
        m_lines.push_back(line);
        *next = event.everyMs ? *next + event.everyMs : ~0ull;
        Fire(event, out);
    }
}

void ServerPeerRoad::Fire(const DemoWorldEvent& event, std::vector<ServerPeerMsg>* sent) {
    using Send = void (*)(ServerPeerRoad& road, const DemoWorldEvent& event, std::vector<ServerPeerMsg>* out);
    static const Send s_actions[] = {
        // effect: the character client's screen effect, strength in fifths.
        [](ServerPeerRoad&, const DemoWorldEvent& e, std::vector<ServerPeerMsg>* out) {
            out->push_back(ServerPeerMake({ACTION_S2C_SCREEN_EFFECT, e.values[1], e.values[0]}));
        },
        // error: the coded text in fragments, then shown on the error channel.
        [](ServerPeerRoad&, const DemoWorldEvent& e, std::vector<ServerPeerMsg>* out) {
            const std::u16string coded = ServerPeerLiteralText(e.text);
            for (size_t at = 0; at < coded.size(); at += ACTION_FRAGMENT_CHARS) {
                ServerPeerMsg fragment = ServerPeerMake({ACTION_S2C_CODED_TEXT_APPEND});
                fragment.args.push_back(ServerPeerHold(&fragment, coded.substr(at, ACTION_FRAGMENT_CHARS)));
                out->push_back(std::move(fragment));
            }
            out->push_back(ServerPeerMake({ACTION_S2C_PLAYER_CHAT, 0, ACTION_CHANNEL_ERROR}));
        },
        // defeat and revive: the player's agent dies and rises.
        [](ServerPeerRoad& road, const DemoWorldEvent&, std::vector<ServerPeerMsg>* out) {
            out->push_back(ServerPeerMake({ACTION_S2C_AGENT_FLAGS, road.m_map.playerAgent, ACTION_FLAG_DEAD}));
        },
        [](ServerPeerRoad& road, const DemoWorldEvent&, std::vector<ServerPeerMsg>* out) {
            out->push_back(ServerPeerMake({ACTION_S2C_AGENT_FLAGS, road.m_map.playerAgent, 0}));
        },
        // heromode: of the hero's agent, which stands on every map.
        [](ServerPeerRoad& road, const DemoWorldEvent& e, std::vector<ServerPeerMsg>* out) {
            const DemoWorldHero* hero = DemoWorldFindHero(*road.m_world, e.values[0]);
            if (hero)
                out->push_back(ServerPeerMake({ACTION_S2C_HERO_AI_MODE, hero->agent, e.values[1]}));
        },
        // gold: what it takes to reach the amount, added or taken away.
        [](ServerPeerRoad& road, const DemoWorldEvent& e, std::vector<ServerPeerMsg>* out) {
            const u32 gold = e.values[0];
            if (gold >= road.m_gold)
                out->push_back(ServerPeerMake({SERVER_PEER_S2C_GOLD, road.m_world->inventory, gold - road.m_gold}));
            else
                out->push_back(ServerPeerMake({SERVER_PEER_S2C_GOLD_SUB, road.m_world->inventory, road.m_gold - gold}));
            road.m_gold = gold;
        },
        // quantity: of an item the client was told of at the start.
        [](ServerPeerRoad&, const DemoWorldEvent& e, std::vector<ServerPeerMsg>* out) {
            out->push_back(ServerPeerMake({SERVER_PEER_S2C_ITEM_QUANTITY, e.values[0], e.values[1]}));
        },
    };
    static_assert(std::size(s_actions) == DEMO_WORLD_ACTIONS, "a row for each action of the world's");
    // The reader takes only the table's actions; a world made in code may hold others.
    if (event.action < DEMO_WORLD_ACTIONS)
        s_actions[event.action](*this, event, sent);
}
