// When the music goes into and out of combat, and the recent combat sound
// events near the camera.
#include "AvMusic.h"

#include "AvChar.h"
#include "AvManager.h"
#include "AvMapCache.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlList.h"
#include "Engine/Sound/Sound.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// The danger is estimated this often (seconds).
constexpr float DANGER_PERIOD = 1.0f;
// Allies and players alive; foes alive.
constexpr u32 FILTER_OWN_SIDE = 0x1F981;
constexpr u32 FILTER_FOES = 0x1F808;
constexpr float FOE_DISTANCE = 2400.0f;
constexpr float FOE_FAR_DISTANCE = 1200.0f;
constexpr u32 FOE_FAR_DIVISOR = 3;
constexpr u32 ELITE_FACTOR = 4;
// Combat starts at this danger, holds above the low one, and the scripts may
// end it at the calm one.
constexpr float DANGER_ENTER = 0.5f;
// The gap to DANGER_ENTER keeps the state from flickering: a danger of 0.3 does not start combat
// but does keep it going.
constexpr float DANGER_HOLD = 0.1f;
constexpr float DANGER_CALM = 0.2f;
constexpr float DANGER_HIGH = 1.5f;
// Seconds since the last combat activity: combat needs less than the quiet
// time, and holds at any danger for less than the grace time.
constexpr float QUIET_SECONDS = 30.0f;
constexpr float GRACE_SECONDS = 5.0f;
constexpr float EVENT_DISTANCE = 1800.0f;
constexpr float EVENT_SECONDS = 12.0f;
constexpr u32 SCRATCH_AGENTS = 64;

struct SoundKind {
    u32 soundId;
    u32 kind;
};
// The kind indexes the lists and counts unchecked, so it must stay below AV_MUSIC_EVENT_KINDS.
// Several ids may share a kind, as two do for 2.
constexpr SoundKind s_soundKinds[] = {
    {0x363540B9, 0}, {0x303BDCAA, 1}, {0x31939CBB, 2}, {0x43394F1D, 2},
    {0x36B83630, 3}, {0x31D95054, 4}, {0xBD7C136B, 5}, {0x9D210D0E, 6},
};
// Events of these kinds are dropped, with every other, once the music has
// settled.
constexpr u32 FIRST_SETTLED_KIND = 2;

// A pool record. It has a single kindLink, so linking it into one list takes it out of the other;
// FreeEvent and AvMusicAddEvent move records between a kind's list and the free list that way.
struct MusicEvent : THashKeyVal<u32> {
    THashLink<MusicEvent> hashLink;
    TLink<MusicEvent> kindLink;  // in its kind's list, or the free list
    u32 kind = 0;
    float expiry = 0;
};
using EventHash = HASH_DECLARE(MusicEvent, THashKeyVal<u32>, hashLink);
using EventList = LIST_DECLARE(MusicEvent, kindLink);

struct MusicState {
    float dangerClock = 0;
    float danger = 0;
    // Starts at the quiet limit, so combat cannot begin until AvMusicResetCombatTimer reports
    // activity.
    float combatTimer = QUIET_SECONDS;
    u32 inCombat = 0;
    float eventClock = 0;
    EventList kinds[AV_MUSIC_EVENT_KINDS];
    u32 counts[AV_MUSIC_EVENT_KINDS] = {};
    EventList freeList;
    EventHash live;
    MusicEvent pool[AV_MUSIC_EVENTS];
    TGrowArray<u32> scratch;
};

// Built on first use: nothing here depends on static construction order.
MusicState& State() {
    static MusicState s_state;
    return s_state;
}

bool KindOf(u32 soundId, u32* kind) {
    for (const SoundKind& entry : s_soundKinds) {
        if (entry.soundId == soundId) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// Expects a live event: the count is lowered by the event's own kind, so that field must still
// hold the kind it was added under.
void FreeEvent(MusicEvent* event) {
    MusicState& s = State();
    s.live.Remove(event);
    --s.counts[event->kind];
    s.freeList.Link(event);
}

void FreeKind(u32 kind) {
    MusicState& s = State();
    // Ends because FreeEvent links the head into the free list, which takes it out of this one.
    while (MusicEvent* event = s.kinds[kind].Head())
        FreeEvent(event);
}

CAvChar* GroupChar(u32 agentId) {
    CAvChar* view = ManagerFindChar(agentId);
    ASSERTMSG(view, "charAgent");
    return view;
}

// The sum of the own side's levels in the party, at least 1.
u32 OwnStrength(MusicState& s) {
    s.scratch.SetCount(0);
    ManagerEnumAgents(FILTER_OWN_SIDE, &s.scratch);
    u32 sum = 0;
    for (u32 agentId : s.scratch) {
        const CAvChar* view = GroupChar(agentId);
        if (view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER)
            sum += view->m_dataVisible.level;
    }
    // The floor of 1 keeps the division in AvMusicUpdate defined when no party member is found.
    return sum < 2 ? 1 : sum;
}

// The foes' levels near the eye, elites four-fold, the far ones a third.
u32 FoeStrength(MusicState& s, u32* elite) {
    s.scratch.SetCount(0);
    ManagerEnumAgents(FILTER_FOES, &s.scratch);
    u32 sum = 0;
    for (u32 agentId : s.scratch) {
        const CAvChar* view = GroupChar(agentId);
        const float point[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
        const float distance = AvGetCameraDistance(point);
        // Written as a negated test so that a distance that is not a number is skipped too.
        if (!(distance < FOE_DISTANCE))
            continue;
        u32 value = view->m_dataVisible.level;
        // Elites glow: they weigh four times their level.
        if (view->m_charFlags & AV_CHAR_FLAG_TINT_GLOW) {
            value *= ELITE_FACTOR;
            *elite = 1;
        }
        // Integer division after the elite factor: a level 20 elite at 1500 units counts 20 * 4 /
        // 3 = 26, and a plain level 2 foe there counts 0.
        if (distance > FOE_FAR_DISTANCE)
            value /= FOE_FAR_DIVISOR;
        sum += value;
    }
    return sum;
}

// Entering needs the alert, recent activity and a danger of at least 0.5 together. Staying needs
// the alert or activity within 30 seconds, plus a danger above 0.1 or activity within 5 seconds,
// so combat outlasts the fall of the last foe by a few seconds.
void UpdateCombatFlag(MusicState& s) {
    const bool alert = ManagerIsAlert() > 0;
    const bool recent = s.combatTimer < QUIET_SECONDS;
    if (!s.inCombat) {
        s.inCombat = alert && recent && s.danger >= DANGER_ENTER;
        return;
    }
    s.inCombat = (alert || recent) && (s.danger > DANGER_HOLD || s.combatTimer < GRACE_SECONDS);
}

// Asks for a change only from the normal and combat modes, so a transition under way is not
// requested again each frame.
void UpdateMusic(MusicState& s, u32 elite) {
    const i32 mode = SndGetMusicMode();
    if (s.inCombat && mode == AV_MUSIC_MODE_NORMAL) {
        SndSetVar(AV_MUSIC_VAR_ELITE, 0);
        SndSetVar(AV_MUSIC_VAR_HIGH_DANGER, 0);
        SndSetMusicState(AV_MUSIC_MODE_COMBAT, 0);
    } else if (!s.inCombat && mode == AV_MUSIC_MODE_COMBAT) {
        SndSetVar(AV_MUSIC_VAR_ELITE, (i32)elite);
        SndSetVar(AV_MUSIC_VAR_HIGH_DANGER, s.danger > DANGER_HIGH ? 1 : 0);
        SndSetMusicState(AV_MUSIC_MODE_NORMAL, 0);
    }
    SndSetVar(AV_MUSIC_VAR_IN_COMBAT, (i32)s.inCombat);
}

bool KeepsEvents(i32 mode) {
    return mode == AV_MUSIC_MODE_TO_COMBAT || mode == AV_MUSIC_MODE_FROM_COMBAT;
}

void UpdateEvents(MusicState& s, float seconds) {
    // Outside the transitions the event clock stands still. Events of kinds 0 and 1 alone are left
    // in place; one of a higher kind makes all kinds go.
    if (!KeepsEvents(SndGetMusicMode())) {
        bool any = false;
        for (u32 kind = FIRST_SETTLED_KIND; kind < AV_MUSIC_EVENT_KINDS; ++kind)
            any = any || s.counts[kind];
        if (any) {
            for (u32 kind = 0; kind < AV_MUSIC_EVENT_KINDS; ++kind)
                FreeKind(kind);
        }
        return;
    }
    s.eventClock += seconds;
    for (EventList& list : s.kinds) {
        while (MusicEvent* event = list.Head()) {
            // The list is in order of expiry, as each event gets the current clock plus the same
            // 12 seconds, so the first one still running ends the scan.
            if (!(event->expiry <= s.eventClock))
                break;
            FreeEvent(event);
        }
    }
}

void OnCalm(i32) {
    AvMusicOnScriptEvent();
}

}  // namespace

void AvMusicInit() {
    MusicState& s = State();
    s.combatTimer = QUIET_SECONDS;
    s.dangerClock = 0;
    s.danger = 0;
    s.inCombat = 0;
    s.eventClock = 0;
    // Live events go back first; the loop below then links every pool record into the free list,
    // which is all AvMusicAddEvent draws from.
    for (u32 kind = 0; kind < AV_MUSIC_EVENT_KINDS; ++kind)
        FreeKind(kind);
    for (MusicEvent& event : s.pool)
        s.freeList.Link(&event);
    s.scratch.Grow(SCRATCH_AGENTS, 0);
    SndRegisterCallback(OnCalm, AV_MUSIC_SCRIPT_EVENT_CALM, 0);
}

void AvMusicShutdown() {
    MusicState& s = State();
    SndUnregisterCallback(AV_MUSIC_SCRIPT_EVENT_CALM);
    s.scratch.Clear();
    for (u32 kind = 0; kind < AV_MUSIC_EVENT_KINDS; ++kind)
        FreeKind(kind);
    s.freeList.UnlinkAll();
}

void AvMusicUpdate(float seconds) {
    MusicState& s = State();
    u32 elite = 0;
    s.dangerClock += seconds;
    if (AvMapGetMapKind() == MISSION_MAP_OUTPOST) {
        s.danger = 0;
    } else if (s.dangerClock > DANGER_PERIOD) {
        s.dangerClock = 0;
        const u32 own = OwnStrength(s);
        const u32 foes = FoeStrength(s, &elite);
        s.danger = (float)foes / (float)own;
    }
    s.combatTimer += seconds;
    // The flag needs this frame's danger and timer, and the music needs the flag, so the order
    // matters.
    UpdateCombatFlag(s);
    UpdateMusic(s, elite);
    UpdateEvents(s, seconds);
}

void AvMusicResetCombatTimer() {
    State().combatTimer = 0;
}

void AvMusicAddEvent(u32 key, const float position[3], u32 soundId) {
    MusicState& s = State();
    u32 kind;
    if (!KeepsEvents(SndGetMusicMode()) || !KindOf(soundId, &kind))
        return;
    if (!(AvGetCameraDistance(position) <= EVENT_DISTANCE))
        return;
    // A full kind gives up its head, the oldest event, so a new one displaces it rather than being
    // refused.
    if (s.counts[kind] >= AV_MUSIC_EVENTS_PER_KIND)
        FreeEvent(s.kinds[kind].Head());
    // Keys are unique among live events: a repeat replaces the old event, whatever its kind, and
    // starts a new 12 seconds.
    if (MusicEvent* same = s.live.Find(key))
        FreeEvent(same);
    MusicEvent* event = s.freeList.Head();
    if (!event)
        return;
    event->SetValue(key);
    event->kind = kind;
    event->expiry = s.eventClock + EVENT_SECONDS;
    s.kinds[kind].Link(event);
    s.live.Add(event);
    ++s.counts[kind];
}

void AvMusicRemoveEvent(u32 key) {
    if (MusicEvent* event = State().live.Find(key))
        FreeEvent(event);
}

void AvMusicOnScriptEvent() {
    MusicState& s = State();
    // Acts only once the music has reached the combat mode. With the flag cleared, combat needs
    // the full entry conditions again, so a danger of 0.2 or less cannot restart it.
    if (s.inCombat && SndGetMusicMode() == AV_MUSIC_MODE_COMBAT && s.danger <= DANGER_CALM) {
        s.inCombat = 0;
        SndSetMusicState(AV_MUSIC_MODE_NORMAL, 0);
    }
}

bool AvMusicIsInCombat() {
    return State().inCombat != 0;
}

float AvMusicGetDanger() {
    return State().danger;
}

float AvMusicGetCombatTimer() {
    return State().combatTimer;
}

u32 AvMusicGetEventCount(u32 kind) {
    return kind < AV_MUSIC_EVENT_KINDS ? State().counts[kind] : 0;
}

bool AvMusicHasEvent(u32 key) {
    return State().live.Find(key) != nullptr;
}
