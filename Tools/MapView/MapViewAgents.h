// The viewer's townsfolk (-agents): a small readable script of characters,
// their walks and what they do when, played on the map through the agent
// simulation and the agent views. The viewer owns the characters' agent
// kind: it plays the server's part, making the agents and walking them by
// the simulation's own messages, and gives each a character view.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Tools/MapView/MapView.h"

// Limits of a script: the agent ids the simulation takes, and room enough
// for a scene.
constexpr u32 MAP_VIEW_AGENT_ID_MAX = 4095;
constexpr u32 MAP_VIEW_AGENTS_MAX = 64;
constexpr u32 MAP_VIEW_CLASSES_MAX = 16;
constexpr u32 MAP_VIEW_ROUTE_MAX = 32;
constexpr u32 MAP_VIEW_CUES_MAX = 256;
constexpr u32 MAP_VIEW_GADGETS_MAX = 16;
constexpr u32 MAP_VIEW_ITEMS_MAX = 16;
// The team colours a gadget may wear (0: its own paint).
constexpr u32 MAP_VIEW_TEAM_COLORS = 7;
constexpr float MAP_VIEW_SCRIPT_SECONDS_MAX = 600;
constexpr float MAP_VIEW_SPEED_MAX = 1000;
constexpr float MAP_VIEW_COORD_MAX = 100000;
constexpr u32 MAP_VIEW_PARTY_MAX = 8;

struct MapViewAgentClass {
    u32 id;         // 0x20000000 and up
    u32 modelFile;  // an archive file id
    u32 level;
    bool party;  // a townsperson of the class walks in the player's party
};
struct MapViewAgent {
    u32 id;
    u32 classId;
    Vec2 at;
    float facing;  // radians, 0 along +x, a quarter turn along +y
    float radius;
};
struct MapViewAgentWalk {
    u32 agent;
    float start;  // seconds
    float speed;  // units a second
    std::vector<Vec2> points;
    bool loop;
};
// A gadget of the map (a chest): its model as the gadget table names it.
struct MapViewGadget {
    u32 id;
    u32 modelFile;
    Vec2 at;
    float facing;  // radians, as an agent's
    u32 team;      // a team colour, 0 none
};
// An item that a gadget holds until it is opened, then lies where it fell.
struct MapViewItem {
    u32 id;
    u32 gadget;
    u32 modelFile;
    Vec2 at;
};
enum class MapViewCueKind : u32 {
    Swing,   // an attack as the server reports one, a hit on the target when it has one
    Shoot,   // an arrow loosed at the target, flying for its flight time
    Cast,    // hands raised to a spell
    Target,  // the agent selected (0: none), wearing the target's ring
    Hover,   // the agent under the pointer, wearing the hover's ring
    Open,    // the gadget opened, letting its items out
};
struct MapViewCue {
    float time;
    MapViewCueKind kind;
    u32 agent;
    u32 target;     // Shoot, Swing: the agent aimed at (Swing: 0 none)
    float flight;   // Shoot: seconds in the air
    u32 streak;     // Shoot: the streak class (0 none)
};
struct MapViewAgentScript {
    bool hasCamera = false;
    Vec3 eye{}, target{};
    float picture = 0;  // the moment -png draws
    // Henchmen of the player's party: their steps are heard and print the
    // ground, on a map of the game's kind that the party client lists them on.
    std::vector<u32> party;
    std::vector<MapViewAgentClass> classes;
    std::vector<MapViewAgent> agents;
    std::vector<MapViewGadget> gadgets;
    std::vector<MapViewItem> items;
    std::vector<MapViewAgentWalk> walks;
    std::vector<MapViewCue> cues;  // in time order
};

// Reads a script: one record a line, `key = value`, `#` comments. A line
// that is no such record, or breaks a limit, refuses the whole script with
// "line N: why" in *error.
bool MapViewAgentsRead(const std::string& text, MapViewAgentScript* script, std::string* error);

// The script played on the loaded map. The character client's class
// records are the caller's to supply (the viewer's fake client takes the
// script's classes, ClassWords). Start makes the agents and starts the
// views; Step moves the script's clock and the simulation on and fires the
// cues that are due; Collect runs the views' frame from the camera and
// appends their models.
class MapViewAgents final : public MapViewLayer {
public:
    MapViewAgents() = default;
    ~MapViewAgents();
    MapViewAgents(const MapViewAgents&) = delete;
    MapViewAgents& operator=(const MapViewAgents&) = delete;

    void Start(const MapViewAgentScript& script);
    void Step(float seconds) override;
    void Collect(float seconds, const Vec3& eye, const Vec3& target, TGrowArray<HGrModel>* models) override;
    float Time() const { return m_time; }
    // Ends the views and the agents.
    void Stop();
    // The simulation's word that the agent reached its point (or stopped
    // short): it makes for the next point on the next step, so that a walker
    // whose moves stop at once (blocked) waits instead of turning forever.
    void Arrived(u32 agent);

private:
    void Tick(u32 ms);
    void WalkOn(size_t walk);
    void WalkNext(size_t walk);
    void Fire(const MapViewCue& cue);

    MapViewAgentScript m_script;
    float m_time = 0;
    float m_carry = 0;  // the part of a millisecond not yet given to the simulation
    size_t m_nextCue = 0;
    bool m_running = false;
    struct WalkState {
        const MapViewAgentWalk* walk;
        size_t next;  // the point it makes for
        bool started, done, arrived;
    };
    std::vector<WalkState> m_walking;
    struct Shot {
        float at;  // the release
        MapViewCue cue;
    };
    std::vector<Shot> m_shots;
};

// The eight words of a class record that the character views read: its
// model file first, the henchman's flag in word 4 for a class of the party,
// its default level in word 6.
std::array<u32, 8> MapViewClassWords(const MapViewAgentClass& c);
