// Inside the cinematic client: a parsed script (events in tracks, named
// positions, a string pool) and the player that turns its tracks into camera
// keys and timed events against its own clock.
#pragma once

#include <deque>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Sound/Sound.h"

// A line that a script's records or the server's messages can repeat.
#define CIN_LOG(severity, format, ...) \
    LogMsgThrottledA((severity), __FILE__, __LINE__, format, ##__VA_ARGS__)

enum : u32 {
    CINE_STATEMENTS = 95,
    CINE_SOUND_CATEGORIES = 4,
};

// Statements the parser and the player treat by name; the others are only
// actions (CinAction.cpp).
enum : u32 {
    CIN_ST_POSITION = 8,         // token, x, y, z
    CIN_ST_POSITION_GROUND = 9,  // token, x, y on the terrain
    CIN_ST_SOUND_SCALE = 13,
    CIN_ST_ANGLE = 23,
    CIN_ST_ANGLE_START = 24,
    CIN_ST_FOV = 25,
    CIN_ST_FOV_START = 26,
    CIN_ST_LOOK_CHAR = 29,
    CIN_ST_LOOK_POSITION = 30,
    CIN_ST_LOOK_RAISED = 31,
    CIN_ST_LOOK_START = 32,
    CIN_ST_LOOK_FOLLOW = 33,
    CIN_ST_REPEAT = 90,
};

// What starting a track makes of a statement.
enum ECinCategory : u8 {
    CIN_CAT_NONE,
    CIN_CAT_TIMED,
    CIN_CAT_ANGLE,
    CIN_CAT_FOV,
    CIN_CAT_LOOK,
};
ECinCategory CinStatementCategory(u32 statement);

// Key flags.
enum : u32 {
    CIN_KEY_EASE_CUBE = 0x01,
    CIN_KEY_YAW_DOWN = 0x02,
    CIN_KEY_YAW_UP = 0x04,
    CIN_KEY_EASE_ROOT = 0x08,
    CIN_KEY_FOLLOW_CURRENT = 0x10,
    CIN_KEY_INTERPOLATE = 0x20,
    CIN_KEY_FOLLOW = 0x40,
    CIN_KEY_READY = 0x80,
};

// Script flags.
enum : u32 {
    CIN_SCRIPT_TRACK1 = 0x01,
    CIN_SCRIPT_LOOK_MOVING = 0x02,
    CIN_SCRIPT_SOUND_SCALED = 0x04,
    CIN_SCRIPT_BEGUN = 0x08,
    CIN_SCRIPT_STOP = 0x10,
};

// The pending list holds at most this many timed events: a group repeat
// that would pass it is dropped, so that nested repeats stay bounded.
constexpr u32 CIN_PENDING_MAX = 65536;

// One statement of the event table; A to D hold integers, floats (bit
// patterns) or pool offsets as the statement's fields decide.
struct CiEvent {
    u32 kind;
    u32 group;
    u32 track;
    float time;
    u32 a, b, c, d;
};
struct CiTrack {
    u32 first;
    u32 count;
};
struct CiPosition {
    float x, y, z;
};
struct CiBinding {
    u32 agentId;
    u32 name;  // pool offset
};
struct CiCameraAngle {
    float distance;
    float yaw;
    float pitch;
    u32 mode;
};

struct CiAngleKey {
    float time;
    u32 kind;
    u32 flags;
    CiCameraAngle angle;
};
struct CiFovKey {
    float time;
    u32 kind;
    u32 flags;
    float value;
};
struct CiLookKey {
    float time;
    u32 kind;
    u32 flags;
    u32 a, b, c;
    float point[3];
};
struct CiTimed {
    float time;
    u32 kind;
    u32 group;
    u32 a, b, c;
};

struct CiCliScript {
    float heightOffset = 0;
    CiCameraAngle m_cameraAngle{};
    CiCameraAngle startAngle{};
    float m_cameraFov = 0;
    float startFov = 0;
    float lookAt[3] = {};
    float startLookAt[3] = {};
    std::vector<CiTrack> tracks;
    std::vector<u32> tokens;
    std::vector<CiEvent> events;
    // The current key of each list is its first.
    std::deque<CiAngleKey> angleKeys;
    std::deque<CiFovKey> fovKeys;
    std::deque<CiTimed> pending;
    std::deque<CiLookKey> lookKeys;
    u32 flags = 0;
    std::vector<u32> lipSync;  // agents
    std::vector<HSound> sounds;
    float savedVolumes[SND_NUM_TYPES] = {};
    TGrowArray<wchar> pool{128};
    float m_time = 0;
    std::unordered_map<u32, CiBinding> bindings;
    std::unordered_map<u32, CiPosition> positions;
    TGrowArray<wchar> speech;  // shown by the sound callback
};

constexpr float CIN_PI = 3.14159265f;
constexpr float CIN_TWO_PI = 6.28318531f;
// Radians reduced into (-pi, pi], in single precision; degrees converted
// and reduced so.
float CinWrapAngle(float radians);
float CinAngle(i32 degrees);
constexpr float CIN_FOV_DEFAULT = 1.308997f;  // 75 degrees

// Parses the bytes into the script's tables; false (with the log line) when
// the data ends inside a statement or names no statement, keeping what was
// parsed before.
bool CinScriptParse(CiCliScript* script, const u8* data, u32 bytes);

// A script parsed from the received bytes, or an empty one (message 0x101).
CiCliScript* CinematicScriptCreate(u32 bytes, const u8* data);
CiCliScript* CinematicScriptCreateEmpty();
void CinematicScriptDestroy(CiCliScript* script);
void CinematicScriptBegin(CiCliScript* script);
void CinematicScriptStartTrack(CiCliScript* script, u32 track);
void CinematicScriptStop(CiCliScript* script);
void CinematicScriptAdvance(CiCliScript* script, float elapsed);
void CinematicScriptGetCamera(CiCliScript* script, float position[3], float lookAt[3], float* fov, u32* flags);
void CinematicScriptBindToken(CiCliScript* script, u32 token, u32 agentId, const wchar* name);
void CinematicScriptRestoreSound(CiCliScript* script);
// Asks the game view for its camera; false (with a log line) when nobody
// answered or the answer has no direction, leaving the outputs as they were.
bool CinematicCliCaptureCamera(CiCameraAngle* angle, float* fov, float lookAt[3]);

// A timed event's statement acts (CinAction.cpp).
void CinScriptRun(CiCliScript* script, const CiTimed& event);
// The client's record (property slot 12): the actor, the script, and the
// script's pieces received so far.
struct CinematicCliContext {
    u32 actor = 0;
    CiCliScript* script = nullptr;
    TGrowArray<u8> received{256};
    // A script that outgrew the receive buffer: its pieces are dropped up to
    // its last (empty) one.
    bool overflow = false;
};
// A script's pieces are collected up to this size.
constexpr u32 CIN_RECEIVE_MAX = 256 * 1024;
// The thread's record, null in a thread that never made it; its script.
CinematicCliContext* CinematicCliFindContext();
CiCliScript* CinematicCliGetScript();
// Begins the context's script (value: the begin message's word), ends it
// (telling the UI or not), or ends one that runs because another arrives.
void CinematicCliBegin(CinematicCliContext* context, u32 value);
void CinematicCliEnd(CinematicCliContext* context, bool tellUi);
void CinematicCliEndRunning(CinematicCliContext* context);

// The agent bound to a token, 0 for none.
u32 CinScriptAgent(const CiCliScript* script, u32 token);
