// The cinematic player: starting a track turns its events into camera keys
// and timed events; every frame the clock advances, the three key lists are
// walked with eased interpolation and due timed events fire.
#include "CinScript.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Cinematic/CinematicCli.h"

namespace {

constexpr float FOV_MIN = 0.5235988f;     // 30 degrees
// Applies only to the camera handed out. A 150 degree key passes EvaluateFov, whose limit is
// CIN_PI, but CinematicScriptGetCamera replaces it with the default.
constexpr float FOV_OUT_MAX = 2.3561945f;  // 135 degrees
constexpr u32 SND_VAR_CINEMATIC = 0x302FD00D;
constexpr u32 SND_CALLBACK_SPEECH = 0x9F04894D;
constexpr u32 SPEECH_MS = 10000;

// Event fields are raw 32-bit values. This is right only for fields the parser stored as float
// bits, such as an angle's a, b and c.
float F(u32 bits) {
    return std::bit_cast<float>(bits);
}

// Unpacks a statement's flag byte: any nonzero value interpolates, bits 1-2 choose the turn and
// bits 3-4 the easing. For example 0x0B gives ease 1 (cube) and turn 1 (yaw down). Zero means a
// cut to the key. The flags describe the way to this key, not away from it.
u32 KeyFlags(u32 f, bool angle) {
    if (!f)
        return 0;
    u32 flags = CIN_KEY_INTERPOLATE;
    const u32 ease = (f >> 3) & 3;
    flags |= ease == 1 ? u32(CIN_KEY_EASE_CUBE) : ease ? u32(CIN_KEY_EASE_ROOT) : 0u;
    const u32 turn = (f >> 1) & 3;
    if (angle)
        flags |= turn == 1 ? u32(CIN_KEY_YAW_DOWN) : turn ? u32(CIN_KEY_YAW_UP) : 0u;
    return flags;
}

// Where the clock stands between two keys, eased by the later key's flags.
// Keys out of order in the data are passed, so u is kept within 0..1.
float KeyFraction(float time, float t1, float t2, u32 flags) {
    // Keys at equal times would divide by zero, so they count as finished. With keys at 2 s and 4
    // s and the clock at 2.5 s, u is 0.25; the cube makes that about 0.016 and the root about
    // 0.63.
    float u = t1 == t2 ? 1.0f : (time - t1) / (t2 - t1);
    u = std::clamp(u, 0.0f, 1.0f);
    if (flags & CIN_KEY_EASE_CUBE)
        return u * u * u;
    if (flags & CIN_KEY_EASE_ROOT)
        return std::pow(u, 0.333f);
    return u;
}

// Drops the current key while the next one is due; calls reached(key) for
// each key that becomes current.
template <class Key, class Reached>
void AdvanceKeys(std::deque<Key>& keys, float time, Reached reached) {
    // The last key is never dropped, so front() stays valid and the camera holds on it. A long
    // frame can pass several keys: with keys at 0, 1 and 2 s and the clock at 2.5 s, two are
    // dropped and reached runs for both in order.
    while (keys.size() > 1 && time >= keys[1].time) {
        keys.pop_front();
        reached(keys.front());
    }
}

// Needs a non-empty list whose first key is due; CinematicScriptAdvance checks both.
void EvaluateAngle(CiCliScript* s) {
    auto& keys = s->angleKeys;
    AdvanceKeys(keys, s->m_time, [s](const CiAngleKey& key) { s->m_cameraAngle = key.angle; });
    // Taken after the walk, which may have popped the key that was in front.
    CiAngleKey& cur = keys.front();
    // Puts the captured start angle into a start key. Changing the kind makes this happen once, so
    // a later capture does not move the key.
    auto fromStart = [s](CiAngleKey& key) {
        if (key.kind == CIN_ST_ANGLE_START) {
            key.kind = CIN_ST_ANGLE;
            key.angle = s->startAngle;
        }
    };
    if (!(cur.flags & CIN_KEY_READY) && cur.kind == CIN_ST_ANGLE_START) {
        fromStart(cur);
        cur.flags = CIN_KEY_READY;
    }
    // Without an interpolated next key the camera holds the current angle until that key falls
    // due, then cuts.
    if (keys.size() < 2 || !(keys[1].flags & CIN_KEY_INTERPOLATE)) {
        s->m_cameraAngle = cur.angle;
        return;
    }
    CiAngleKey& next = keys[1];
    // Prepares each pair once. A current key may carry a yaw beyond half a turn from the previous
    // pair, so both yaws are wrapped again before they are compared.
    if (!(cur.flags & CIN_KEY_READY) || !(next.flags & CIN_KEY_READY)) {
        fromStart(cur);
        fromStart(next);
        cur.angle.yaw = CinWrapAngle(cur.angle.yaw);
        next.angle.yaw = CinWrapAngle(next.angle.yaw);
        // With no turn direction given, the shorter way is chosen. From 170 to -170 degrees the
        // difference is -340, which counts as up; the next yaw then becomes 190 and the camera
        // turns 20 degrees.
        if (!(next.flags & (CIN_KEY_YAW_DOWN | CIN_KEY_YAW_UP))) {
            const float diff = next.angle.yaw - cur.angle.yaw;
            const bool down = (diff < 0 && diff >= -CIN_PI) || diff > CIN_PI;
            next.flags |= down ? CIN_KEY_YAW_DOWN : CIN_KEY_YAW_UP;
        }
        // Shifts the next yaw by a full turn where needed, so that plain interpolation runs in the
        // chosen direction. A forced turn can be the long one: down from 10 to 20 degrees becomes
        // 10 to -340.
        if (next.flags & CIN_KEY_YAW_UP) {
            if (next.angle.yaw < cur.angle.yaw)
                next.angle.yaw += CIN_TWO_PI;
        } else if (next.angle.yaw > cur.angle.yaw) {
            next.angle.yaw -= CIN_TWO_PI;
        }
        cur.flags |= CIN_KEY_READY;
        next.flags |= CIN_KEY_READY;
    }
    const float u = KeyFraction(s->m_time, cur.time, next.time, next.flags);
    s->m_cameraAngle.distance = cur.angle.distance + u * (next.angle.distance - cur.angle.distance);
    s->m_cameraAngle.yaw = cur.angle.yaw + u * (next.angle.yaw - cur.angle.yaw);
    s->m_cameraAngle.pitch = cur.angle.pitch + u * (next.angle.pitch - cur.angle.pitch);
    // The mode cannot be blended, so it switches to the next key's as soon as the stretch between
    // the two begins.
    s->m_cameraAngle.mode = next.angle.mode;
}

// Fills in a start key's value on first use; the ready flag keeps later calls from touching it.
void PrepareFov(CiCliScript* s, CiFovKey& key) {
    if (key.flags & CIN_KEY_READY)
        return;
    if (key.kind == CIN_ST_FOV_START) {
        key.kind = CIN_ST_FOV;
        key.value = s->startFov;
    }
    key.flags |= CIN_KEY_READY;
}

void EvaluateFov(CiCliScript* s) {
    auto& keys = s->fovKeys;
    AdvanceKeys(keys, s->m_time, [s](CiFovKey& key) {
        PrepareFov(s, key);
        s->m_cameraFov = key.value;
    });
    CiFovKey& cur = keys.front();
    PrepareFov(s, cur);
    if (keys.size() > 1 && (keys[1].flags & CIN_KEY_INTERPOLATE)) {
        CiFovKey& next = keys[1];
        PrepareFov(s, next);
        const float u = KeyFraction(s->m_time, cur.time, next.time, next.flags);
        s->m_cameraFov = cur.value + u * (next.value - cur.value);
    } else {
        s->m_cameraFov = cur.value;
    }
    // Written as a negated range test so that NaN also falls back to the default.
    if (!(s->m_cameraFov >= FOV_MIN && s->m_cameraFov <= CIN_PI))
        s->m_cameraFov = CIN_FOV_DEFAULT;
}

// An agent's point for the look-at: 0 when the token is unbound (logged) or
// the agent has no valid view.
bool AgentPoint(const CiCliScript* s, u32 token, bool relative, u32* agent) {
    const auto found = s->bindings.find(token);
    if (found == s->bindings.end()) {
        CIN_LOG(LOG_ERROR, relative ? "Relative token %d unavailable for resolution"
                                    : "Character token %d unavailable for resolution",
                token);
        return false;
    }
    *agent = found->second.agentId;
    // The caller must test the result before using the agent, which is not written when the token
    // is unbound.
    return AvValidate(*agent) != 0;
}

// Starts from the current look-at, so a key that cannot be resolved leaves the camera pointing
// where it was. Such a key does not become ready and is tried again at a later evaluation.
void Resolve(CiCliScript* s, CiLookKey& key) {
    std::copy_n(s->lookAt, 3, key.point);
    u32 agent;
    switch (key.kind) {
    case CIN_ST_LOOK_CHAR:
    case CIN_ST_LOOK_FOLLOW:
        if (!AgentPoint(s, key.a, false, &agent))
            return;
        AvGetPosition(key.point, agent);
        // Aims at a point on the body rather than at the agent's position: for a height of 80, 60
        // is taken off z.
        key.point[2] -= 0.75f * AvGetHeight(agent);
        break;
    case CIN_ST_LOOK_POSITION:
    case CIN_ST_LOOK_RAISED: {
        const auto found = s->positions.find(key.a);
        if (found == s->positions.end()) {
            CIN_LOG(LOG_ERROR, "Position token %d unavailable for resolution", key.a);
            return;
        }
        // The height is fetched before the point is written, so a missing agent leaves the whole
        // fallback point intact instead of a half-applied position.
        float height = 0;
        if (key.kind == CIN_ST_LOOK_RAISED) {
            if (!AgentPoint(s, key.c, true, &agent))
                return;
            height = AvGetHeight(agent);
        }
        key.point[0] = found->second.x;
        key.point[1] = found->second.y;
        key.point[2] = found->second.z - height;
        break;
    }
    case CIN_ST_LOOK_START:
        std::copy_n(s->startLookAt, 3, key.point);
        break;
    default:
        return;
    }
    key.flags |= CIN_KEY_READY;
}

void EvaluateLookAt(CiCliScript* s) {
    auto& keys = s->lookKeys;
    // Each passed key updates the look-at, so the next key falls back to its predecessor's point
    // if it cannot be resolved.
    AdvanceKeys(keys, s->m_time, [s](CiLookKey& key) {
        if (!(key.flags & CIN_KEY_READY))
            Resolve(s, key);
        std::copy_n(key.point, 3, s->lookAt);
    });
    CiLookKey& cur = keys.front();
    // Both flags together mean the agent is tracked every frame while the key is current.
    // CIN_KEY_FOLLOW alone tracks it only while the key is being approached, and the point freezes
    // once the key is current.
    constexpr u32 FOLLOWING = CIN_KEY_FOLLOW | CIN_KEY_FOLLOW_CURRENT;
    if (!(cur.flags & CIN_KEY_READY) || (cur.flags & FOLLOWING) == FOLLOWING)
        Resolve(s, cur);
    const bool hasNext = keys.size() > 1;
    // A key that tracks its agent while current is not blended into the next one; the look-at
    // moves over when the next key falls due.
    if (!hasNext || (cur.flags & CIN_KEY_FOLLOW_CURRENT) || !(keys[1].flags & CIN_KEY_INTERPOLATE)) {
        std::copy_n(cur.point, 3, s->lookAt);
        if (!hasNext) {
            s->flags &= ~CIN_SCRIPT_LOOK_MOVING;
            return;
        }
    } else {
        CiLookKey& next = keys[1];
        // A followed target is resolved again each frame, so the blend heads for where the agent
        // is now and not where it was when the blend began.
        if (!(next.flags & CIN_KEY_READY) || (next.flags & CIN_KEY_FOLLOW))
            Resolve(s, next);
        const float u = KeyFraction(s->m_time, cur.time, next.time, next.flags);
        for (int i = 0; i < 3; ++i)
            s->lookAt[i] = cur.point[i] + u * (next.point[i] - cur.point[i]);
    }
    // A second key exists here, since the single-key case returned above. CinematicScriptGetCamera
    // passes this flag on to its caller.
    if (keys[1].flags & CIN_KEY_INTERPOLATE)
        s->flags |= CIN_SCRIPT_LOOK_MOVING;
    else
        s->flags &= ~CIN_SCRIPT_LOOK_MOVING;
}

// The callback carries no script pointer, so the script is looked up through the client's record
// and may already be gone.
void SpeechCallback(i32) {
    CiCliScript* script = CinematicCliGetScript();
    if (!script || !script->speech.Count())
        return;
    const struct {
        const wchar* text;
        u32 ms;
    } msg = {script->speech.Ptr(), SPEECH_MS};
    FrameBroadcastMessage(CIN_UI_TEXT, &msg, nullptr);
}

// Nothing is sorted: CinematicScriptAdvance looks only at the front, so an event waits behind any
// queued before it, even one with a later time.
void AppendTimed(CiCliScript* s, const CiTimed& timed) {
    s->pending.push_back(timed);
}

}  // namespace

// The sound variable and the speech callback are global, so each create needs its
// CinematicScriptDestroy, and the old script has to be destroyed before a new one is made.
CiCliScript* CinematicScriptCreateEmpty() {
    auto* script = new CiCliScript{};
    SndRegisterCallback(SpeechCallback, SND_CALLBACK_SPEECH, 0);
    SndSetVar(SND_VAR_CINEMATIC, 1);
    return script;
}

CiCliScript* CinematicScriptCreate(u32 bytes, const u8* data) {
    CiCliScript* script = CinematicScriptCreateEmpty();
    // The result is not needed: after a malformed statement the script keeps the ones read before
    // it.
    CinScriptParse(script, data, bytes);
    return script;
}

void CinematicScriptDestroy(CiCliScript* script) {
    for (const u32 agent : script->lipSync)
        AvDetachLipSync(agent);
    // Stopping a sound does not release the script's handle, so each one is closed as well.
    for (HSound sound : script->sounds) {
        SndStop(sound, 500);
        HandleClose(sound);
    }
    SndSetVar(SND_VAR_CINEMATIC, 0);
    SndUnregisterCallback(SND_CALLBACK_SPEECH);
    // Fades every bound agent back to full, in case an event had faded it. The bindings are needed
    // for this, so it comes before the delete.
    for (const u32 token : script->tokens) {
        const auto found = script->bindings.find(token);
        if (found != script->bindings.end())
            AvFadeTo(found->second.agentId, 1.0f, 0);
    }
    PostProcFadeOut(0);
    for (u32 type = 0; type < SND_NUM_TYPES; ++type)
        SndFadeTypeVolume(type, 1.0f, 250);
    delete script;
}

void CinematicScriptBegin(CiCliScript* script) {
    script->flags |= CIN_SCRIPT_BEGUN;
    // The volumes are saved before any event can scale them; CinematicScriptRestoreSound reads
    // them back at the end.
    for (u32 type = 0; type < SND_NUM_TYPES; ++type) {
        script->savedVolumes[type] = SndGetTypeVolume(type);
        SndFadeTypeVolume(type, 1.0f, 0);
    }
    CinematicCliCaptureCamera(&script->startAngle, &script->startFov, script->startLookAt);
    script->m_cameraAngle = script->startAngle;
    std::copy_n(script->startLookAt, 3, script->lookAt);
    // The default replaces the captured field of view, so a start key for it resolves to
    // CIN_FOV_DEFAULT.
    script->startFov = script->m_cameraFov = CIN_FOV_DEFAULT;
}

// A track number beyond the table is ignored silently; a script without events has no tracks, so
// there every number is.
void CinematicScriptStartTrack(CiCliScript* s, u32 track) {
    if (track >= s->tracks.size())
        return;
    // Track 1 restarts the clock and takes a fresh start camera. Other tracks begin at the current
    // time, on top of what is playing.
    if (track == 1) {
        s->m_time = 0;
        CinematicCliCaptureCamera(&s->startAngle, &s->startFov, s->startLookAt);
        s->m_cameraAngle = s->startAngle;
        s->startFov = s->m_cameraFov = CIN_FOV_DEFAULT;
        s->flags |= CIN_SCRIPT_TRACK1;
        std::copy_n(s->startLookAt, 3, s->lookAt);
    }
    // Queues the camera as it stands now, to give the track's first interpolated key something to
    // start from. Track 0 adds no such keys.
    if (track >= 1) {
        s->angleKeys.push_back({s->m_time, CIN_ST_ANGLE, 0, s->m_cameraAngle});
        s->fovKeys.push_back({s->m_time, CIN_ST_FOV, 0, s->m_cameraFov});
        // Marked ready with its point filled in, so its position token 0 is never looked up.
        CiLookKey look{s->m_time, CIN_ST_LOOK_POSITION, CIN_KEY_READY, 0, 0, 0, {}};
        std::copy_n(s->lookAt, 3, look.point);
        s->lookKeys.push_back(look);
    }
    const CiTrack range = s->tracks[track];
    for (u32 i = range.first; i < range.first + range.count; ++i) {
        const CiEvent& e = s->events[i];
        // Event times count from the track's start: one at 1.5 s in a track started at 12 s is due
        // at 13.5 s.
        const float time = e.time + s->m_time;
        switch (CinStatementCategory(e.kind)) {
        case CIN_CAT_ANGLE:
            // An angle's d serves twice, as the flag byte for the key and as the angle's mode.
            s->angleKeys.push_back({time, e.kind, KeyFlags(e.d, true), {F(e.a), F(e.b), F(e.c), e.d}});
            break;
        case CIN_CAT_FOV:
            s->fovKeys.push_back({time, e.kind, KeyFlags(e.b, false), F(e.a)});
            break;
        case CIN_CAT_LOOK: {
            u32 flags = KeyFlags(e.b, false) | (e.kind == CIN_ST_LOOK_CHAR ? u32(CIN_KEY_FOLLOW) : 0u);
            // This statement carries only a token and no flag byte, so its flags are fixed.
            // Without the interpolate flag the camera cuts to it.
            if (e.kind == CIN_ST_LOOK_FOLLOW)
                flags = CIN_KEY_FOLLOW | CIN_KEY_FOLLOW_CURRENT;
            s->lookKeys.push_back({time, e.kind, flags, e.a, e.b, e.c, {}});
            break;
        }
        case CIN_CAT_TIMED:
            AppendTimed(s, {time, e.kind, e.group, e.a, e.b, e.c});
            break;
        case CIN_CAT_NONE:
            break;
        }
    }
}

// Emptying the pending events is what lets CinematicCliUpdate end the script in the same frame.
// The camera returns to its start values, so that last frame shows the starting view.
void CinematicScriptStop(CiCliScript* s) {
    s->flags |= CIN_SCRIPT_STOP;
    s->angleKeys.clear();
    s->fovKeys.clear();
    s->pending.clear();
    s->lookKeys.clear();
    s->m_cameraAngle = s->startAngle;
    s->m_cameraFov = s->startFov;
    std::copy_n(s->startLookAt, 3, s->lookAt);
}

void CinematicScriptAdvance(CiCliScript* s, float elapsed) {
    s->m_time += elapsed;
    // The evaluators use the front key unchecked, so both the empty test and the due test belong
    // here. Until the first key is due the camera stays as it was.
    if (!s->angleKeys.empty() && s->angleKeys.front().time <= s->m_time)
        EvaluateAngle(s);
    if (!s->fovKeys.empty() && s->fovKeys.front().time <= s->m_time)
        EvaluateFov(s);
    if (!s->lookKeys.empty() && s->lookKeys.front().time <= s->m_time)
        EvaluateLookAt(s);
    while (!s->pending.empty() && s->pending.front().time <= s->m_time) {
        // Copied and popped before it runs, so the queue no longer holds the event if running it
        // changes the queue. All events that are due fire in one frame.
        const CiTimed event = s->pending.front();
        s->pending.pop_front();
        CinScriptRun(s, event);
    }
}

void CinematicScriptGetCamera(CiCliScript* s, float position[3], float lookAt[3], float* fov, u32* flags) {
    std::copy_n(s->lookAt, 3, lookAt);
    float d = s->m_cameraAngle.distance;
    const float yaw = s->m_cameraAngle.yaw;
    const float pitch = s->m_cameraAngle.pitch;
    // A camera on its own look-at point has no direction to look in.
    if (!(d >= 1.0f)) {
        CIN_LOG(LOG_ERROR, "Cinematic Camera: mission=%d, t=%g, lookAt=(%g,%g,%g) cam=(%g,%g,%d) lookAtStart=(%g,%g,%g), flags=%x",
                MapGetMissionId(), double(s->m_time), double(lookAt[0]), double(lookAt[1]), double(lookAt[2]),
                double(yaw), double(pitch), s->m_cameraAngle.mode, double(s->startLookAt[0]),
                double(s->startLookAt[1]), double(s->startLookAt[2]), s->flags);
        // Reached for NaN too, because the test above is negated.
        d = 1.0f;
    }
    // The inverse of CinematicCliCaptureCamera, which takes pitch from the negated z. With
    // distance 200, yaw 90 and pitch 30 degrees, the eye is about 173 along y and -100 along z
    // from the look-at, before the height offset.
    position[0] = lookAt[0] + std::cos(yaw) * std::cos(pitch) * d;
    position[1] = lookAt[1] + std::sin(yaw) * std::cos(pitch) * d;
    position[2] = lookAt[2] - std::sin(pitch) * d - s->heightOffset;
    *fov = s->m_cameraFov >= FOV_MIN && s->m_cameraFov <= FOV_OUT_MAX ? s->m_cameraFov : CIN_FOV_DEFAULT;
    // Only adds a bit, so the caller must clear the flags first, as CinematicCliUpdate does.
    if (s->flags & CIN_SCRIPT_LOOK_MOVING)
        *flags |= CIN_UPDATE_LOOK_MOVING;
}

void CinematicScriptBindToken(CiCliScript* s, u32 token, u32 agentId, const wchar* name) {
    u32 chars = 0;
    while (name[chars])
        ++chars;
    // The terminator is copied too, so the name can be read from its offset as a string. An offset
    // stays valid when the pool grows; a pointer might not.
    const u32 offset = ArrayAppend2(&s->pool, name, chars + 1);
    // Tested before the assignment below, which inserts the token. Binding a token again replaces
    // its agent but lists it only once.
    if (s->bindings.find(token) == s->bindings.end())
        s->tokens.push_back(token);
    s->bindings[token] = {agentId, offset};
}

// Does nothing unless the script scaled the sound, so volumes it never touched stay as they are.
// It has to run before the script is destroyed, since the saved volumes are in it.
void CinematicScriptRestoreSound(CiCliScript* s) {
    if (!(s->flags & CIN_SCRIPT_SOUND_SCALED))
        return;
    for (u32 type = 0; type < SND_NUM_TYPES; ++type) {
        SndSetTypeVolume(type, s->savedVolumes[type]);
        SndFadeTypeVolume(type, 1.0f, 0);
    }
}

// Returns 0 for an unbound token, so callers must treat 0 as no agent.
u32 CinScriptAgent(const CiCliScript* s, u32 token) {
    const auto found = s->bindings.find(token);
    return found == s->bindings.end() ? 0 : found->second.agentId;
}
