// A scripted auth and game server for tests and the local demo: listens on
// 127.0.0.1 (auth and game, on ports the system picks unless given), speaks
// the client's protocol with the project's own codec from the server's side
// (mirroring the client's channels, which must be registered before the
// first connection comes in),
// answers the hello, the login and the play request as a server does, plays
// the map road of a demo world (the map, the player's agent, NPCs walking on
// its clock), and plays the faults its script names. Its sockets complete on
// the platform's workers, its road's ticks on a thread of its own or on the
// test's steps; everything it keeps is guarded by one lock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTypes.h"
#include "Tools/DemoAccount/DemoAccount.h"
#include "Tools/DemoAccount/DemoState.h"
#include "Tools/DemoWorld/DemoWorld.h"

struct MsgConn;

// The side key of the peer's mirror channels.
constexpr u32 SERVER_PEER_SIDE_KEY = 1;
// The login's result when the account has another user id or token.
constexpr u32 SERVER_PEER_LOGIN_REFUSED = 227;

enum class ServerPeerFault : u32 {
    NONE,
    SPLIT_HANDSHAKE,  // the key reply goes out in two writes, the second after a pause
    ERROR_RECORD,     // an error record instead of the key reply
    UNKNOWN_ID,       // the login is answered with a message id the client does not know
    DISCONNECT,       // the login gets its first reply, then the connection is dropped
    SILENT,           // the login is never answered
    GARBAGE,          // the login is answered with enciphered bytes of no message
    SILENT_HANDSHAKE,  // the first auth connection takes the preamble and key message and answers nothing
};

struct ServerPeerCharacter {
    std::u16string name;
    u8 id[16];
    u32 value;  // the character's status: 0 playable
    std::vector<u8> summary;  // at most 64 bytes; empty: the demo summary of its place in the list
};
// The summary of the world's n-th character (the list wraps round), as a
// server keeps it: a whole character of its own look, profession, campaign,
// level and worn armour; without a world's characters a plain first-level one.
std::vector<u8> ServerPeerDemoSummary(const DemoWorld* world, u32 n);
// Results of the character requests the peer refuses.
constexpr u32 SERVER_PEER_NO_CHARACTER = 19;  // no character of that name
constexpr u32 SERVER_PEER_NAME_TAKEN = 20;

// An account of the auth server's table: its address and the digest of its
// address and password.
struct ServerPeerAccount {
    std::u16string email;
    u8 digest[20];
};
// The result of a creation whose address is taken.
constexpr u32 SERVER_PEER_ACCOUNT_EXISTS = 228;

// A store catalog item: its value and 16 bytes.
struct ServerPeerShopItem {
    u32 value;
    u8 bytes[16];
};

struct ServerPeerScript {
    ServerPeerFault authFault = ServerPeerFault::NONE;
    u32 errorCode = 3;     // of ERROR_RECORD
    u32 serverWord = 0x5EED;
    u32 serverStatus = 0;  // of the ready message
    std::vector<ServerPeerCharacter> characters = {{u"Peer Tester", {1, 2, 3, 4}, 7}};
    // With checkLogin, a login (c2s 56) is taken only with this user id and
    // this token (the portal's); any other gets SERVER_PEER_LOGIN_REFUSED.
    bool checkLogin = false;
    u8 userId[16] = {};
    u8 token[16] = {};
    u32 emailStatus = 1;
    // The user agreement's version the account accepted last: the login
    // reports it, and an acceptance (c2s 38) replaces it.
    u32 acceptedEula = 0;
    u32 extraSlots = 0;  // character slots beyond the two every account has
    // The game listener's loopback address. A client reaches game servers on
    // its file servers' port, so the local demo puts the game server on that
    // port at a loopback address of its own.
    u32 gameAddress = 0x7F000001;
    u8 accountId[16] = {0xA1, 0xA2};
    // The account's stored preferences, as the client wrote them; an account
    // that never stored any has none, and the client keeps its defaults. The
    // client's save (c2s 33, then its chunks, c2s 32) replaces them, and the
    // next login delivers what it saved.
    std::vector<u8> accountPrefs;
    // Called, under the peer's lock, with each blob a save stored.
    std::function<void(const std::vector<u8>&)> onAccountPrefs;
    // Called, under the peer's lock, as a character is made or deleted:
    // "created <name>" or "deleted <name>".
    std::function<void(const std::string&)> onCharacterChange;
    // The game server's transaction result message after the hellos: sent
    // for transaction gameTransId when it is not 0.
    u32 gameTransId = 0;
    // After the hellos: these game messages in the argument form (id first),
    // then this many bytes of notice messages.
    std::vector<std::vector<uintptr_t>> gameMessages;
    u64 bulkBytes = 0;
    // The store: a catalog request gets these items, then the generation; a
    // checkout gets its status, then a result of 0.
    std::vector<ServerPeerShopItem> shopItems;
    u32 shopGeneration = 1;
    u32 shopStatus = 0;
    // The accounts the server knows; a creation (c2s 57) adds one unless its
    // address is taken (SERVER_PEER_ACCOUNT_EXISTS).
    std::vector<ServerPeerAccount> accounts;
    // The store's promotion bits a request (c2s 53) gets.
    u32 promotionBits = 0;
    // Character creation on the game server: the creation agent whose
    // profession a request sets, and the map a created character starts on.
    // A created character joins the characters.
    u32 createAgent = 0;
    u32 createStartMap = 148;
    // A play request for character creation is refused with this result when
    // it is not 0, and no game server is named.
    u32 createPlayResult = 0;
    // Where the account's state (its characters, the agreement accepted and
    // its stored preferences) is written whole after each change, so that the
    // next run of the peer serves it; empty: nothing is kept.
    std::string statePath;

    // The map road. With a world, a game connection to one of its maps (the
    // map id the connection names) is told the map (0x1A4, then 0x199) after
    // the hellos, or once its keys are agreed when the client said its
    // hellos on an earlier connection (it says them once a process); the
    // client's ready (0x91) gets the map's start (the server time, tuning,
    // chapter masks, the player's agent and the NPCs, teams and scores, map
    // ready 0x18E), then a tick (0x1E) every SERVER_PEER_TICK_MS with the
    // NPCs' walks, and the map's events at their times after the ready. The
    // play answer names the first map of the world.
    std::shared_ptr<const DemoWorld> world;
    // Ticks run on Step() alone, not on real time (the tests' clock).
    bool steppedClock = false;
    // No tick is sent for silenceMs from silenceAfterMs after the ready;
    // the next tick carries the time that passed.
    u32 silenceAfterMs = 0;
    u32 silenceMs = 0;
    // A connect order (0x1A5) to this map of the world, connectOrderAfterMs
    // after the ready on another map; 0: none.
    u32 connectOrderMap = 0;
    u32 connectOrderAfterMs = 0;
    // The map's file is one the data set does not hold, so the client's load
    // fails; the peer then holds back 0x199.
    bool failLoad = false;
    // The game connection is dropped disconnectAfterMs after the ready, told
    // this reason first (s2c 11) when it is not 0.
    u32 disconnectAfterMs = 0;
    u32 disconnectReason = 0;
    // The map under the player's walk: the path to a clicked point (its
    // points after the start, none when there is no way), the straight walk
    // of a direction move that slides along the walls it meets (the points
    // of its legs), and whether a point lies on the map. Without them a move
    // is walked straight to its end and every point that is a number is on
    // the map; ServerPeerUseMap (the ToolsServerPeerMap library) hands over
    // the map library's.
    std::function<std::vector<DemoWorldPoint>(DemoWorldPoint from, u32 plane, DemoWorldPoint to, u32 toPlane)>
        findPath;
    std::function<std::vector<DemoWorldPoint>(DemoWorldPoint from, u32 plane, DemoWorldPoint delta)> walkStraight;
    std::function<bool(DemoWorldPoint point)> onMap;
    // Asks for the road's ground (its map's file id) as the map under those
    // three, without waiting: until it is loaded they answer as without a
    // map. Without it they ask the map as it is.
    std::function<void(u32 groundFile)> useGround;
    // Told the road's milestones: "ready map <id>" at a client's ready, and
    // "ticks <n>" after every eighth tick sent (2 s of the road's clock).
    std::function<void(const std::string&)> onRoad;
    // The skill bars the player arranged (per character, its own and its
    // heroes'), kept in the state file with the account: a road starts from
    // them, and from the world's bars where none is kept.
    std::vector<DemoStateBar> bars;
};

// The road's clock: a tick every 250 ms, the server time starting here.
constexpr u32 SERVER_PEER_TICK_MS = 250;
constexpr u32 SERVER_PEER_START_TIME = 100000;
// The file id of the failed load: no map of the data set.
constexpr u32 SERVER_PEER_MISSING_FILE = 0x2FFFF;
// The player's agent and the NPCs: their definition kind, the player's flags
// (it collides; the NPCs do not, so that they walk exactly the segments the
// peer sends), speed, radius, facing kind and the player's class word base.
constexpr u32 SERVER_PEER_AGENT_KIND = 1;
constexpr u32 SERVER_PEER_GADGET_KIND = 2;  // the chests' definition kind
constexpr u32 SERVER_PEER_ITEM_KIND = 4;    // an item lying in the world
constexpr u32 SERVER_PEER_PLAYER_FLAGS = 1;
constexpr float SERVER_PEER_PLAYER_SPEED = 288.0f;
constexpr float SERVER_PEER_PLAYER_RADIUS = 24.0f;
constexpr u32 SERVER_PEER_FACING_KIND = 1;
constexpr u32 SERVER_PEER_PLAYER_CLASS_BASE = 0x30000000;
// 0x22's value: the client controls that agent (1) on a map entered afresh
// (2), which tells the game screen that the world is ready.
constexpr u32 SERVER_PEER_CONTROL = 3;

// One server message in the argument form (id first), holding the texts and
// bytes its entries point at.
struct ServerPeerMsg {
    std::vector<uintptr_t> args;
    std::vector<std::shared_ptr<const void>> held;

    u32 Id() const { return u32(args[0]); }
    u32 Word(size_t i) const { return u32(args[i]); }
    float Float(size_t i) const;
};

// The observable matches of the world (0x19D each), then the list's end (0x19E).
std::vector<ServerPeerMsg> ServerPeerObserveList(const DemoWorld& world);

// One NPC's straight walk as the server states it: from (x0, y0) at start to
// (x1, y1) at stop, at the velocity the client computes for it.
struct ServerPeerSegment {
    u32 start;
    u32 stop;
    float x0, y0, x1, y1;
    float vx, vy;
    float factor = 1.0f;  // of the walker's speed
};

// The road of one game connection to a map of the world: what the server
// sends, by the peer's clock (ms), and where it says each NPC is. Positions,
// velocities and stop times are single precision, computed as the client's
// simulation computes a move, so that its copy of the server's world (and
// the position checks 0x23) agree with the peer bit for bit.
class ServerPeerRoad {
public:
    // A non-zero appearance word is told of the player's own character as it
    // joins the map; the worn pieces (composite ids and dyes, as its summary
    // lists them) are put on its agent.
    ServerPeerRoad(std::shared_ptr<const DemoWorld> world, const DemoWorldMap& map, const ServerPeerScript& script,
                   const std::u16string& characterName, const u8 gameAddress[24], u32 appearance = 0,
                   std::vector<DemoWorldWorn> worn = {});

    u32 MapId() const { return m_map.id; }
    // After the hellos: the map (0x1A4) and its information (0x199).
    std::vector<ServerPeerMsg> Start(u64 fileTime);
    // The client is ready (0x91) at peer time now.
    std::vector<ServerPeerMsg> Ready(u64 now);
    bool IsReady() const { return m_ready; }
    // Everything due by now: ticks with the NPCs' moves, the connect order,
    // the trade partner's request.
    std::vector<ServerPeerMsg> Advance(u64 now);
    // The answer to a client's request of the belongings, the party, the
    // tournaments, a trade or the skills (a decoded record) at peer time
    // now (~0: that of the last Ready or Advance); nothing for a request it
    // does not take.
    std::vector<ServerPeerMsg> Answer(const u32* record, u64 now = ~0ull);
    // The peer time at which Advance has something to send; ~0 for never.
    u64 NextDue() const;
    // No tick from now for ms.
    void Silence(u64 now, u32 ms);
    // The connect order to that map of the world, in the argument form.
    ServerPeerMsg ConnectOrder(u32 mapId) const;
    // Whether the script's disconnect is due by now (once).
    bool DisconnectDue(u64 now);

    // The server's clock (the client's sync clock) after the last tick.
    u32 ServerTime() const { return m_serverTime; }
    // Where the server says the player's agent is at that server time, by
    // the walk it answered the client's moves with.
    DemoWorldPoint PlayerPoint(u32 time) const;
    // Where the server says the NPC is at that server time; false for no
    // such NPC.
    bool NpcPoint(u32 agent, u32 time, DemoWorldPoint* point) const;
    // The NPC's segments so far, oldest first.
    const std::vector<ServerPeerSegment>* NpcSegments(u32 agent) const;
    // The character the road plays: its id, its professions, its level (0
    // for none told) and the bars the player arranged before (of any
    // character; those of this one are taken, the world's serve where none
    // is kept).
    void UseCharacter(const u8 id[16], u32 primary, u32 secondary, u32 level,
                      const std::vector<DemoStateBar>& kept);
    // Whether a bar edit was taken since the last call; then Bars() are this
    // character's bars, its own and its heroes', to keep.
    bool BarsChanged();
    std::vector<DemoStateBar> Bars() const;
    // The scene's lines since the last call, as the peer logs them: the
    // manifests told and asked for, the client's manifest replies, its
    // target (193) and skip (99), the cinematic's start and end, the chest
    // opening and the arrows' hits.
    std::vector<std::string> TakeLines();

private:
    struct Shooter {
        const DemoWorldArcher* archer;
        float health = 1.0f;
        u64 nextShotAt;
    };
    struct Arrow {
        const DemoWorldArcher* from;
        u64 landsAt;
    };
    // The map's scene (ServerPeerWorld.cpp): the entered map's manifest at
    // the start; the archers, chests and the cinematic at the ready; what
    // falls due by a tick; the answers to the manifest replies, the target
    // and the skip, ready or not.
    void SceneStart(std::vector<ServerPeerMsg>* out);
    void SceneReady(std::vector<ServerPeerMsg>* out);
    void SceneTick(u64 at, std::vector<ServerPeerMsg>* out);
    void SceneAnswer(const u32* record, std::vector<ServerPeerMsg>* out);
    void Manifest(const DemoWorldMap& map, u32 type, std::vector<ServerPeerMsg>* out);
    void EndCinematic(const char* why, std::vector<ServerPeerMsg>* out);
    void Shoot(Shooter& shooter, u64 at, std::vector<ServerPeerMsg>* out);
    void Land(const Arrow& arrow, std::vector<ServerPeerMsg>* out);

    struct Walker {
        const DemoWorldNpc* npc;
        u32 leg = 0;  // the route point it stands at or walks from
        bool moving = false;
        float x, y;   // where it stands, or where its segment starts
        u32 standSince = 0;
        std::vector<ServerPeerSegment> segments;
    };
    void Tick(u64 at, std::vector<ServerPeerMsg>* out);
    // The player's moves (c2s 61, 62, 64, 71, 72) and the legs of its path
    // on the ticks (ServerPeerWalk.cpp); false for another message.
    bool AnswerWalk(const u32* record, std::vector<ServerPeerMsg>* out);
    void WalkTick(u32 time, std::vector<ServerPeerMsg>* out);
    // The player's walk: its legs since the walk began, each timed as the
    // last one ends (none: it stands at the stand point), and the ends of
    // those the ticks are still to tell.
    struct PlayerWalk {
        bool placed = false;  // false: it stands at the spawn
        DemoWorldPoint stand{};
        u32 plane = 0;
        std::vector<ServerPeerSegment> legs;
        std::vector<DemoWorldPoint> pending;
        float speedTold = 1.0f;  // the factor the client's copy last heard (0x2B)
    };
    // The character's belongings, party, tournaments and the map's clock and
    // bars, at the map's start.
    void Belongings(std::vector<ServerPeerMsg>* out) const;
    // The worn pieces on the player's agent, after its creation.
    void Dress(std::vector<ServerPeerMsg>* out) const;
    void AnswerMove(const u32* record, std::vector<ServerPeerMsg>* out);
    void AnswerEquipBag(const u32* record, std::vector<ServerPeerMsg>* out);
    void AnswerStorageGold(const u32* record, std::vector<ServerPeerMsg>* out);
    void AnswerMatches(const u32* record, std::vector<ServerPeerMsg>* out) const;
    void AnswerTrade(const u32* record, std::vector<ServerPeerMsg>* out);

    // The skills and heroes (ServerPeerSkill.cpp): the heroes' agents with
    // the NPCs at the ready (their classes described once, with the NPCs'),
    // the heroes' party rows while the party is built, and after the
    // belongings the professions, attributes, known skills, bars and heroes.
    void HeroAgents(std::vector<u32>* described, std::vector<ServerPeerMsg>* out) const;
    void HeroRows(u32 party, std::vector<ServerPeerMsg>* out) const;
    void Skills(std::vector<ServerPeerMsg>* out) const;
    // A bit for each chapter of a skill on the bars or among the known skills.
    u32 SkillChapters() const;
    // The skill requests (c2s 25, 28, 29, 39, 70, 92, 94, 95); false for
    // another message.
    bool AnswerSkill(const u32* record, std::vector<ServerPeerMsg>* out);
    // What the skills' clock has due by now: the ends of activations and of
    // recharges; and when it has something next (~0 for never).
    void SkillsDue(u64 now, std::vector<ServerPeerMsg>* out);
    u64 SkillsNextDue() const;
    // The gates the player walked into by that server time.
    void GateTick(u32 time, std::vector<ServerPeerMsg>* out);
    // The map's timed events (ServerPeerEvents.cpp): timed from the ready,
    // what falls due by now in the order of their times (a repeating one
    // timed again), and when the next falls due (~0 for never).
    void ScheduleEvents();
    void EventsDue(u64 now, std::vector<ServerPeerMsg>* out);
    u64 EventsNextDue() const;
    void Fire(const DemoWorldEvent& event, std::vector<ServerPeerMsg>* out);
    struct Bar {
        u32 agent;
        u32 hero;  // 0: the player's own
        DemoWorldSkillBar slots;
        u32 disabled = 0;  // a bit a hot key
    };
    Bar* FindBar(u32 agent);
    ServerPeerMsg BarMsg(const Bar& bar, u32 reset) const;
    void UseSkill(const u32* record, std::vector<ServerPeerMsg>* out);
    void EditBar(const u32* record, std::vector<ServerPeerMsg>* out);
    void HeroCommand(const u32* record, std::vector<ServerPeerMsg>* out);
    // Starts the skill's activation for the agent now (its end timed), or
    // ends it at once when it has no activation time.
    void Activate(u32 agent, u32 skill, u32 copy, std::vector<ServerPeerMsg>* out);
    void Complete(u32 agent, u32 skill, u32 copy, u64 at, std::vector<ServerPeerMsg>* out);
    // Why the agent cannot use that skill now, or null.
    const char* SkillRefusal(u32 agent, u32 skill, u32 copy) const;

    std::shared_ptr<const DemoWorld> m_world;
    const DemoWorldMap& m_map;
    ServerPeerScript m_knobs;  // the road's knobs only
    std::u16string m_name;
    u32 m_appearance;
    std::vector<DemoWorldWorn> m_worn;
    u8 m_address[24];
    std::vector<Walker> m_walkers;
    bool m_ready = false;
    u64 m_readyAt = 0;
    u64 m_lastTickAt = 0;  // the last tick sent (or the ready)
    u64 m_nextTickAt = 0;
    u32 m_serverTime = SERVER_PEER_START_TIME;
    u64 m_silenceFrom = 0, m_silenceTo = 0;
    bool m_orderSent = false;
    bool m_disconnected = false;
    PlayerWalk m_walk;
    // The belongings as the requests changed them.
    std::vector<DemoWorldBag> m_bags;
    std::vector<DemoWorldPlace> m_places;
    u32 m_gold = 0, m_storageGold = 0;
    // The partner's trade: asked, opened by the client, over (once a road).
    bool m_tradeAsked = false, m_tradeOpen = false, m_tradeOver = false;
    // The scene as it went so far.
    bool m_versionsSent = false;
    bool m_cinematicPlaying = false;
    std::vector<Shooter> m_shooters;
    std::vector<Arrow> m_arrows;  // in the air, in the order they land
    std::vector<bool> m_chestsOpen;
    std::vector<std::string> m_lines;
    // The skills as they went so far: the bars (the player's, then its
    // heroes'), the activations and recharges under way by the peer's clock.
    u8 m_characterId[16] = {};
    u32 m_primary = 0, m_secondary = 0, m_level = 0;
    std::vector<Bar> m_bars;
    bool m_barsChanged = false;
    struct SkillTimer {
        u64 at;
        u32 agent, skill, copy;
        bool activation;  // its end; else the end of its recharge
    };
    std::vector<SkillTimer> m_skillTimers;  // in the order they fall due
    void Schedule(const SkillTimer& timer);
    u64 m_now = 0;  // the peer time of the request being answered
    std::vector<bool> m_inGate;  // whether the player stood in each gate at the last tick
    std::vector<u64> m_eventsDue;  // each event's next time; ~0 once done
};

// The coded string of a text id, as the server names a localised text.
std::u16string ServerPeerCodedText(u32 textId);
// The coded string that shows a text as it stands.
std::u16string ServerPeerLiteralText(const std::u16string& text);
// Message ids of the belongings, the party, the tournaments and trades.
enum : u32 {
    SERVER_PEER_C2S_TRADE_OPEN = 0,  // the client's answer to a partner's request
    SERVER_PEER_C2S_TRADE_CANCEL = 1,
    SERVER_PEER_C2S_TRADE_ACCEPT = 7,
    SERVER_PEER_C2S_TRADE_LAST = 7,
    SERVER_PEER_C2S_ITEM_FIRST = 101,
    SERVER_PEER_C2S_EQUIP_BAG = 0x6B,
    SERVER_PEER_C2S_ITEM_MOVE = 0x72,
    SERVER_PEER_C2S_STORAGE_GOLD = 0x7C,
    SERVER_PEER_C2S_ITEM_LAST = 135,
    SERVER_PEER_C2S_MATCH_REQUEST = 0x96,
    SERVER_PEER_C2S_PARTY_LOCK = 152,
    SERVER_PEER_C2S_PARTY_FIRST = 152,
    SERVER_PEER_C2S_PARTY_LAST = 178,
    SERVER_PEER_S2C_TRADE_ASK = 0,
    SERVER_PEER_S2C_TRADE_REPLY = 1,
    SERVER_PEER_S2C_TRADE_GOLD = 3,
    SERVER_PEER_S2C_TRADE_ITEM = 4,
    SERVER_PEER_S2C_TRADE_END = 9,
    SERVER_PEER_S2C_ITEM_QUANTITY = 0x139,
    SERVER_PEER_S2C_ITEM_PLACE = 0x13E,
    SERVER_PEER_S2C_BAG_CREATE = 0x13F,
    SERVER_PEER_S2C_GOLD = 0x140,
    SERVER_PEER_S2C_STORAGE_GOLD = 0x141,
    SERVER_PEER_S2C_INVENTORY_CREATE = 0x144,
    SERVER_PEER_S2C_BAG_EQUIP = 0x146,
    SERVER_PEER_S2C_SET_WRITE = 0x147,
    SERVER_PEER_S2C_SET_SELECT = 0x148,
    SERVER_PEER_S2C_ITEM_MOVE = 0x14B,
    SERVER_PEER_S2C_GOLD_SUB = 0x14F,
    SERVER_PEER_S2C_ITEM_FULL = 0x161,
    SERVER_PEER_S2C_TOURN_BEGIN = 0x16F,
    SERVER_PEER_S2C_TOURN_END = 0x170,
    SERVER_PEER_S2C_TOURN_ADD = 0x171,
    SERVER_PEER_S2C_TOURN_ENTRY = 0x175,
    SERVER_PEER_S2C_TOURN_MATCH = 0x178,
    SERVER_PEER_S2C_TOURN_ROUND = 0x179,
    SERVER_PEER_S2C_CLOCK_START = 0x180,
    SERVER_PEER_S2C_BAR_ADD = 0x1A0,
    SERVER_PEER_S2C_PARTY_OWN = 0x1B2,
    SERVER_PEER_S2C_PARTY_LOCKED = 0x1B9,
    SERVER_PEER_S2C_HENCHMAN_ADD = 0x1BF,
    SERVER_PEER_S2C_PLAYER_ADD = 0x1CB,
    SERVER_PEER_S2C_PARTY_BUILD = 0x1D2,
    SERVER_PEER_S2C_PARTY_BUILT = 0x1D3,
};
// The trade reply that takes a request.
constexpr u32 SERVER_PEER_TRADE_TAKEN = 0;


// A friend request of the client, decoded: add (c2s 26), update (c2s 12) or
// rename (c2s 27).
struct ServerPeerFriendRequest {
    u32 msgId;
    u32 transId;
    u32 word;  // add: the type; update: the new state; rename: 0
    u8 friendId[16];  // update and rename; zero for an add
    std::u16string characterName;  // add
    std::u16string name;  // add: the friend name; rename: the new name
};

// A chat line the client sent to the game server (c2s 100).
struct ServerPeerChatLine {
    u32 agentId;
    std::u16string text;
};

// A character message of the client (game ids 14 to 98, 192 and 193), or a
// request of its item, party or trade client, as the peer decoded it.
struct ServerPeerCharMsg {
    u32 msgId;
    // The decoded record at its descriptor's size; room that no field used
    // (past a string's terminator, past an array's count) is zero.
    std::vector<u8> record;
    // The fields as the wire carries them after the 2-byte id, laid out again
    // from the decoded record by the descriptor.
    std::vector<u8> wire;
    // The fields in order, e.g. "w 7, u8 3, a4[2] {1, 2}, s \"ab\", f2 (1.5, -2)".
    std::string fields;
};

// A creation request of the client on the game server, decoded: a profession
// (96 {chapter, profession}), a dye colour (132 {equip slot, colour}), the
// character (139 {name, appearance, 0, mode bits}) or the client's word that
// creation may begin (138, no fields).
struct ServerPeerCreateRequest {
    u32 msgId;
    std::vector<u32> words;
    std::u16string name;  // 139
};

// What the peer received, for the tests to read.
struct ServerPeerSeen {
    u32 authSessions = 0;
    u32 gameSessions = 0;
    std::vector<u32> authPreamble;  // 4 words
    std::vector<u32> gamePreamble;  // the 64 bytes as words
    bool badPreamble = false;
    std::vector<u32> authIds;  // client message ids in order
    std::vector<u32> gameIds;
    std::vector<u8> helloSystem;    // the two hello records as decoded
    std::vector<u8> helloPlatform;
    u32 keysAgreed = 0;
    u64 perfReceived = 0;    // performance replies, each checked against its number
    bool perfInOrder = true;
    u32 lastPerf[2] = {};    // the last reply's frame time and gamepad mode
    u64 bulkSent = 0;        // notice bytes written
    u32 disconnects = 0;
    u32 silentBytes = 0;     // taken in after the preamble by a session that answers nothing
    u32 loginsRefused = 0;   // for a user id or token of another account
    std::vector<u32> eulasAccepted;  // the versions of the acceptances, in order
    u32 accountPrefsSaved = 0;       // saves stored whole
    u32 accountPrefsRefused = 0;     // saves that broke off or ran past their total
    // The last checkout: the Steam id, the word and both item lists.
    u64 checkoutSteamId = 0;
    u32 checkoutWord = 0;
    std::vector<u32> checkoutItems;
    std::vector<u32> checkoutSecondItems;
    // The accounts created, in order.
    std::vector<ServerPeerAccount> accountsCreated;
    // The guild client's requests (game ids 179 to 191) as decoded, in order.
    std::vector<std::vector<u8>> guildRequests;
    // The friend list's requests in order, and how many were answered.
    std::vector<ServerPeerFriendRequest> friendRequests;
    u32 friendRequestsAnswered = 0;
    std::vector<u32> playerStatuses;         // c2s 14
    std::vector<std::u16string> codedTexts;  // c2s 17: lines forwarded to the operator
    std::vector<ServerPeerChatLine> chatLines;  // game c2s 100
    std::vector<ServerPeerCharMsg> charMsgs;     // in order
    // The character list's requests: "select <name>", "delete <name>",
    // "rename <old> <new>", "paid rename <old> <new>", "promotion bits".
    std::vector<std::string> characterRequests;
    std::vector<ServerPeerCreateRequest> createRequests;  // in order
    // The choices of the play requests for character creation, in order.
    std::vector<u32> createPlays;
    // The maps the other play requests were sent to, in order.
    std::vector<u32> playedMaps;
    // The map road: the client's lag reports (0x0C, 0x0D) and mission
    // messages (0x88 to 0x96), in order, each as its decoded record at its
    // descriptor's size.
    std::vector<std::vector<u8>> roadMsgs;
    std::vector<u32> roadIds;
    u32 ticksSent = 0;
    std::vector<u32> roadMaps;  // the map of each road started, in order
    // The item client's (game ids 101 to 135), the party client's (152 to
    // 178) and the trade client's (0 to 7) requests, in order.
    std::vector<ServerPeerCharMsg> itemRequests;
    std::vector<ServerPeerCharMsg> partyRequests;
    std::vector<ServerPeerCharMsg> tradeRequests;
    // The scene's lines of every road, in order (ServerPeerRoad::TakeLines),
    // e.g. "client 0x93 map 2", "cinematic start", "target 19 mark 0".
    std::vector<std::string> sceneLines;
};

// An account preference blob that sets the flags of these blob ids and says
// nothing of the others, as the client writes it (version 8).
std::vector<u8> ServerPeerAccountFlags(const std::vector<u32>& ids);

// Hands the map library's path search and rectangle (the map the program
// has loaded) to the player's walk (the ToolsServerPeerMap library).
void ServerPeerUseMap(ServerPeerScript* script);
// The same with the grounds of the world's maps read from a data set folder
// (what OvDataSet wrote and the file server serves): they are expanded into
// an archive of the peer's own in a temporary folder, made the default
// archive, and each road's walk asks its own ground, loaded as the map when
// the walk first needs it (the world's first map's at once). A ground the
// set lacks is walked as without a map, and so is one that does not expand,
// named in *error. False with the reason when the set cannot be read.
bool ServerPeerUseDataSet(ServerPeerScript* script, const std::string& folder, std::string* error);
// Ends the map and removes the archive's folder.
void ServerPeerDropDataSet();

// The script of a peer that serves the account: a login is taken only with
// its user id and token, and lists its characters.
void ServerPeerTakeAccount(const DemoAccount& account, ServerPeerScript* script);
// The script serves the account as a state of an earlier run left it.
void ServerPeerTakeState(const DemoState& state, ServerPeerScript* script);
// The state of the script's account as the peer keeps it.
DemoState ServerPeerState(const ServerPeerScript& script);

class ServerPeer {
public:
    // AuthPort() is 0 when a port could not be bound.
    explicit ServerPeer(ServerPeerScript script = {}, u32 authPort = 0, u32 gamePort = 0);
    ~ServerPeer();
    ServerPeer(const ServerPeer&) = delete;
    ServerPeer& operator=(const ServerPeer&) = delete;

    u32 AuthPort() const { return m_authPort; }
    u32 GamePort() const { return m_gamePort; }
    // "127.0.0.1:port" of the auth listener.
    std::u16string AuthServer() const;
    // The game listener's "a.b.c.d:port".
    std::u16string GameServer() const;

    ServerPeerSeen Seen();
    // Waits (real time, a test's safety net) until pred holds for what was seen.
    bool WaitFor(const std::function<bool(const ServerPeerSeen&)>& pred, int ms);

    // Drops every game connection, as a server that goes away; a reason not
    // 0 is told first (s2c 11).
    void DisconnectGame(u32 reason = 0);
    // The peer's clock: real milliseconds since its start, or with a stepped
    // clock the sum of the steps.
    u64 NowMs();
    // Moves a stepped clock on by ms and sends what falls due, in order.
    void Step(u32 ms);
    // The newest road's ticks stop for ms from now.
    void SilenceTicks(u32 ms);
    // Sends the newest road's connect order to that map now; false without a road.
    bool SendConnectOrder(u32 mapId);
    // Where the newest road to the map says the NPC is at that server time,
    // and the server time it has reached; false without such a road or NPC.
    bool NpcPoint(u32 mapId, u32 agent, u32 serverTime, DemoWorldPoint* point);
    // Where the newest road to the map says the player is at that server
    // time; false without such a road.
    bool PlayerPoint(u32 mapId, u32 serverTime, DemoWorldPoint* point);
    u32 ServerTime(u32 mapId);
    // Sends one game message in the argument form (id first) on the newest
    // open game session, now; false when there is none.
    bool SendGame(const std::vector<uintptr_t>& message);

    // Auth side, on the newest open auth session, now; false when there is
    // none. Any messages in the argument form, flushed together.
    bool SendAuth(const std::vector<std::vector<uintptr_t>>& messages);
    // Answers the oldest friend request not yet answered (false when none
    // waits): with result 0 the server's entry first (s2c 10 {transaction,
    // the request's word, guid, name}; for a rename s2c 4 {transaction,
    // name}), then the result (s2c 3).
    bool AnswerFriendRequest(u32 result, const u8* guid, const std::u16string& name);
    // A friend's status report (s2c 11) and word report (s2c 32).
    bool SendFriendStatus(u32 status, const u8* guid, const std::u16string& friendName,
                          const std::u16string& characterName);
    bool SendFriendWord(const std::u16string& friendName, u32 word, u16 shortWord, u8 firstByte, u8 secondByte);
    // A stored message that is news (s2c 18), and the end of the stored
    // messages with its result (s2c 19).
    bool SendStoredMessage(u32 word, u32 packedTime, const u8* id, const std::u16string& name,
                           const std::u16string& name2, const std::u16string& text);
    bool SendStoredMessagesDone(u32 result);

    // The peer's side of the protocol; public for the socket and codec procedures.
    struct Session;
    u32 OnSocket(ExeSocketHandle sock, u32 code, void* record, u32* param);
    u32 OnMessage(Session* session, const u32* record);
    void OnGameKeysAgreed(Session* session);
    void ReleaseLater(Session* session);

private:
    // The account record's upgrade list: the extra character slots, if any.
    struct Upgrades {
        u8 bytes[4] = {};
        u32 count = 0;
    };
    Upgrades AccountUpgrades() const;
    Session* Find(u32 param);
    void Preamble(Session* session, const u8* bytes, u32 size, u32* used);
    void AnswerLogin(Session* session, const u32* record);
    void AnswerPlay(Session* session, const u32* record, u32 bytes);
    void AnswerShop(Session* session, const u32* record);
    void AnswerAccountCreate(Session* session, const u32* record);
    // The character list's requests; false for a message of another kind.
    bool AnswerCharacterList(MsgConn* conn, const u32* record);
    // The map the current character stands on, as its summary keeps it; 0
    // for none.
    u32 CurrentCharacterMap() const;
    void TakeAccountPrefs(Session* session, const u32* record);
    void AfterHellos(Session* session);
    // The map road's client messages, and its timed messages by now.
    void OnRoadMsg(Session* session, const u32* record);
    void StartRoad(Session* session);
    void DropGame(Session* session, u32 reason);
    u64 NowLocked() const;
    void Pump(u64 now);
    void SendMsgs(Session* session, const std::vector<ServerPeerMsg>& msgs);
    Session* NewestRoad(u32 mapId);
    void TickerLoop();
    void RecordGuildRequest(const u32* record);
    void RecordCharMsg(const u32* record);
    void RecordRequest(const u32* record);
    // The creation requests: recorded and answered; false for other messages.
    bool AnswerCreate(MsgConn* conn, const u32* record);
    // The decoded client messages of the social clients, kept in m_seen.
    void RecordAuth(const u32* record);
    void RecordGame(const u32* record);
    // Sends the messages on the newest open session of the kind.
    bool SendOn(bool game, const std::vector<std::vector<uintptr_t>>& messages);
    void Changed();
    // Writes the account's state to the script's state path, if any.
    void SaveState();

    ServerPeerScript m_script;
    u32 m_serial = 0;  // this peer among the process's, in its sockets' parameters
    ExeListener* m_authListener = nullptr;
    ExeListener* m_gameListener = nullptr;
    u32 m_authPort = 0;
    u32 m_gamePort = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Session*> m_sessions;
    ServerPeerSeen m_seen;
    // The character the last select made current.
    std::u16string m_current;
    bool m_silencePlayed = false;
    std::vector<std::thread> m_releases;
    std::chrono::steady_clock::time_point m_started;
    u64 m_steppedNow = 0;
    std::thread m_ticker;
    bool m_stopping = false;
    std::condition_variable m_tickerWake;
};
