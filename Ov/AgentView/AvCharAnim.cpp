// Character views' animation: the table's rows as the view plays them, the
// playback rate that makes a sequence last what it must, the start of a
// sequence with its end and footstep triggers, what follows an animation's
// end, movement and idle choice, combat stance and idle variants.
#include "AvChar.h"
#include "AvCharAttack.h"
#include "AvCharStatus.h"

#include <cmath>

#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvMusic.h"
#include "AvSeq.h"
#include "AvShadow.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Highest playback rate AvCharStartSequence accepts. A one-second sequence asked to last 0.01 s
// would need a rate of 100, so it plays at rate 1 instead.
constexpr float ANIM_SCALE_LIMIT = 50.0f;
// Counted from the latest AvCharEnterCombatStance call, since each call replaces the waiting end
// trigger.
constexpr float COMBAT_STANCE_SECONDS = 4.0f;
// Sequence start: bit 0x4 of the play flags keeps a looping sequence going
// when chosen again; 2 starts it at once when the view was not drawn.
constexpr u32 PLAY_FLAG_NO_CONTINUE = 0x4;
constexpr u32 PLAY_FLAG_UNSEEN = 0x2;
constexpr u32 EVENT_LEFT_FOOT = 2;
constexpr u32 EVENT_RIGHT_FOOT = 6;
// Tested in keepFlags of the row being entered: such a row spares AV_ANIM_FLAG_SWING_PAIR, which a
// change of animation otherwise drops.
constexpr u32 KEEP_SWING_PAIR = 0x20;
constexpr u32 MODEL_EFFECT_HURT_FLASH = 8;
// Lets a view out of combat stance still take a stance idle in about one choice of four.
constexpr u32 CLASS_FLAG_RESTLESS = 0x8000;
// For views that are not players: a much longer wait between idle variants, and a sequence of
// their own when they have one.
constexpr u32 CLASS_FLAG_SPECIAL_IDLE = 0x200;
// The body stays; its shadow goes over this many seconds.
constexpr float DEAD_SHADOW_FADE = 5.0f;
// Squared speeds of a run (players) and of a walk at full pace.
constexpr float PLAYER_RUN_SPEED2 = 99225.0f;  // 315 units/s
constexpr float RUN_SPEED2 = 22500.0f;         // 150 units/s
// The two cosines cut the circle around the facing into eight sectors of 45 degrees. This one
// bounds straight ahead and straight back; the next one parts the diagonals from the sides.
constexpr float COS_22_5 = 0.92388f;
constexpr float COS_67_5 = 0.382683f;

// What follows when an animation ends.
enum EAnimEnd : u8 {
    END_REPLAY,            // choose it anew (a random variant)
    END_REPLAY_SEQUENCE,   // play it again with the same sequence
    END_RESTART_SEQUENCE,  // start the same sequence again, animation kept
    END_REPLAY_CURRENT,    // choose the current animation anew
    // Starts nothing and sets no new end trigger, so the view stays as it is until something else
    // chooses an animation.
    END_HOLD,
    END_CHOOSE,            // choose the row's target
    END_IDLE,
    END_BASE,              // dead, else movement, else idle
    END_STANCE_THEN_BASE,
    END_STANCE_IDLE,       // animation 3: stance idles while in stance
    END_KNOCKED_DOWN,      // animation 56: the lying pose unless outranked
    END_DYING,             // animation 62: the queue drains
};
// The target is read for END_CHOOSE alone; the other rules ignore it.
struct AnimEnd {
    EAnimEnd rule;
    u8 target;
};
// Indexed by animation number, so the order of the rows is the meaning: when animation 5 ends, its
// row {END_CHOOSE, 1} chooses animation 1. A row left out at the end would be filled with zeros,
// which reads as END_REPLAY.
constexpr AnimEnd s_animEnd[CHAR_ANIMATIONS] = {
    {END_REPLAY, 0}, {END_REPLAY, 0}, {END_REPLAY, 0}, {END_STANCE_IDLE, 0},                       // 0-3
    {END_CHOOSE, 0}, {END_CHOOSE, 1}, {END_CHOOSE, 2}, {END_CHOOSE, 3},                            // 4-7
    {END_BASE, 0}, {END_BASE, 0}, {END_BASE, 0}, {END_BASE, 0},                                    // 8-11
    {END_IDLE, 0}, {END_REPLAY_SEQUENCE, 0}, {END_BASE, 0}, {END_BASE, 0}, {END_BASE, 0},          // 12-16
    {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0},               // 17-19
    {END_RESTART_SEQUENCE, 0}, {END_HOLD, 0}, {END_HOLD, 0}, {END_HOLD, 0},                        // 20-23
    {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0},               // 24-26
    {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0}, {END_RESTART_SEQUENCE, 0},               // 27-29
    {END_RESTART_SEQUENCE, 0}, {END_HOLD, 0}, {END_HOLD, 0}, {END_BASE, 0}, {END_BASE, 0},         // 30-34
    {END_REPLAY_CURRENT, 0}, {END_REPLAY_CURRENT, 0}, {END_REPLAY_CURRENT, 0},                     // 35-37
    {END_REPLAY_CURRENT, 0}, {END_REPLAY_CURRENT, 0}, {END_REPLAY_CURRENT, 0},                     // 38-40
    {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0},               // 41-43
    {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0},               // 44-46
    {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0},               // 47-49
    {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0}, {END_STANCE_THEN_BASE, 0},               // 50-52
    {END_HOLD, 0}, {END_HOLD, 0}, {END_BASE, 0}, {END_KNOCKED_DOWN, 0}, {END_REPLAY, 0},           // 53-57
    {END_IDLE, 0}, {END_IDLE, 0}, {END_REPLAY_SEQUENCE, 0}, {END_HOLD, 0}, {END_DYING, 0},         // 58-62
};

// Movement animations by case and direction (forward, then the seven others
// clockwise from the forward right).
enum : u32 { MOVE_WOUNDED, MOVE_PLAYER_RUN, MOVE_STANCE_RUN, MOVE_RUN, MOVE_WALK, MOVE_CASES };
// Rows follow the MOVE_ values and columns the direction worked out in AvCharMovementAnimation.
// Columns 3 to 5, the backward ones, are the same in every row, so pace and stance make no
// difference there.
constexpr u8 s_movement[MOVE_CASES][8] = {
    {29, 29, 29, 20, 18, 19, 29, 29},
    {30, 30, 26, 20, 18, 19, 25, 30},
    {21, 23, 26, 20, 18, 19, 25, 22},
    {24, 28, 26, 20, 18, 19, 25, 27},
    {17, 17, 17, 20, 18, 19, 17, 17},
};

// The m_animFlags bit a pending trigger of each kind raises.
u32 TriggerBit(u32 kind)
{
    // Kinds without a bit give 0, which makes raising or clearing "their" bit do nothing; callers
    // need not ask first.
    switch (kind) {
        case AV_CHAR_TRIGGER_ANIM_END: return AV_ANIM_FLAG_END_PENDING;
        case AV_CHAR_TRIGGER_SWING: return AV_ANIM_FLAG_SWING_PENDING;
        case AV_CHAR_TRIGGER_CAST: return AV_ANIM_FLAG_CAST_PENDING;
        case AV_CHAR_TRIGGER_FOOTSTEP: return AV_ANIM_FLAG_FOOTSTEP_PENDING;
        default: return 0;
    }
}

u32 RowFlags(u32 animation)
{
    const CharAnimation* row = AvCharAnimGetAnimation(animation);
    return row->setFlags[0] | row->setFlags[1];
}

// Whether the list holds a trigger of that kind that is not being delivered.
bool HasIdleTrigger(const CAvChar* view, u32 kind)
{
    return AvCharFindIdleTrigger(view, kind) != nullptr;
}

// The morph's set wins while there is one. Null when the view has neither, which callers must
// test.
CharAnimData* AnimData(const CAvChar* view)
{
    return view->m_animSetMorph ? view->m_animSetMorph : view->m_animSet;
}

// The world view has no agent to be delivered to: its triggers come back
// through a callback.
void WorldViewTrigger(IAgentView::CTrigger* trigger)
{
    // The world view is looked up when the trigger fires, not when it is made, so one that
    // outlives the view does nothing.
    if (CAvChar* world = AvCharGetWorldView())
        world->OnTrigger(trigger);
}

}  // namespace

// --- the table ---

void AvCharAnimFlags(u32 current, u32 next, u32* set, u32* clear)
{
    // A bit that both rows set comes out in set and in clear, so the caller must clear first and
    // set afterwards. With an old row of 0x3 and a new one of 0x6, flags 0x3 become 0 and then
    // 0x6: the shared bit survives.
    ASSERTMSG(next < CHAR_ANIMATIONS, "animation < CHAR_ANIMATIONS");
    *set = RowFlags(next);
    *clear = (AvCharAnimGetAnimation(next)->keepFlags & KEEP_SWING_PAIR) ? 0u : (u32)AV_ANIM_FLAG_SWING_PAIR;
    // A current animation outside the table has no row and so no flags to take back.
    if (current < CHAR_ANIMATIONS)
        *clear |= RowFlags(current);
}

// A number outside the table ranks 0, so callers can compare priorities of a view that has no
// animation yet without a check of their own.
u32 AvCharAnimPriority(u32 animation)
{
    return animation < CHAR_ANIMATIONS ? AvCharAnimGetAnimation(animation)->priority : 0;
}

u32 AvCharAnimPlayFlags(u32 animation)
{
    return animation < CHAR_ANIMATIONS ? AvCharAnimGetAnimation(animation)->playFlags : 0;
}

// --- playing ---

void AvCharPlayAnimation(CAvChar* view, const AvCharAnimRequest& request)
{
    // The animation state changes here at once, but the sequence is merely noted; the model and
    // the triggers follow in AvCharStartPendingSequence.
    ASSERTMSG(request.animation < CHAR_ANIMATIONS, "animation < CHAR_ANIMATIONS");
    u32 set = 0, clear = 0;
    AvCharAnimFlags(view->m_animation, request.animation, &set, &clear);
    // Kept to see whether the dance bit really changed: going from one dance straight to another
    // leaves the music event alone.
    const u32 oldFlags = view->m_animFlags;
    view->m_animFlags = (view->m_animFlags & ~clear) | set;
    // A player's dance is a music event while it lasts.
    if (view->m_playerId && ((oldFlags ^ view->m_animFlags) & AV_ANIM_FLAG_DANCE)) {
        if (view->m_animFlags & AV_ANIM_FLAG_DANCE) {
            const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
            AvMusicAddEvent(view->m_agent, position, request.sequenceId);
        } else {
            AvMusicRemoveEvent(view->m_agent);
        }
    }
    // Must come after AvCharAnimFlags, which needs the animation being left to know which flags to
    // drop.
    view->m_animation = request.animation;
    AvCharStartSequence(view, request.sequenceId, request.sequenceIndex, request.duration);
}

void AvCharChooseAnimationTimed(CAvChar* view, u32 animation, float duration)
{
    // These defaults, with index -1, stand when the view has no animation data.
    // AvCharStartSequence then plays nothing but still counts one second, so the animation comes
    // to an end.
    u32 sequenceId = AV_SEQ_NONE;
    u32 sequenceIndex = 0;
    i32 index = -1;
    // A view without a body has nothing to look up: it plays no sequence.
    if (CharAnimData* data = AnimData(view)) {
        AvCharAnimLookupSlot(data, view->m_stance, animation, &sequenceId, &sequenceIndex);
        index = (i32)sequenceIndex;
    }
    AvCharPlayAnimation(view, {animation, sequenceId, index, duration});
}

void AvCharChooseAnimation(CAvChar* view, u32 animation)
{
    // The constant does not make the animation endless: it leaves the playback rate at 1, and the
    // end trigger still comes after the sequence's own length.
    AvCharChooseAnimationTimed(view, animation, AV_CHAR_DURATION_ENDLESS);
}

// Notes the sequence, its length and its rate without touching the model. The flags raised here
// tell AvCharStartPendingSequence what is left to do: new triggers for every start, a new playback
// on the model only when it is needed.
void AvCharStartSequence(CAvChar* view, u32 sequenceId, i32 sequenceIndex, float duration)
{
    view->m_charFlags |= AV_CHAR_FLAG_SEQ_RETIME;
    // The same index on a view that may continue keeps the model's playback running, so a looping
    // walk does not jump back to its first frame when it is chosen again; its triggers are still
    // renewed.
    if (sequenceIndex != view->m_sequenceIndex || !(view->m_animFlags & AV_ANIM_FLAG_CONTINUE))
        view->m_charFlags |= AV_CHAR_FLAG_SEQ_START;

    float scale = 1.0f;
    // Stays at one second when there is no sequence or no model, so that the end trigger has a
    // usable time.
    view->m_sequenceLength = 1.0f;
    if (sequenceIndex != -1 && view->m_model) {
        const float length = AvSeqGetLength(view->m_model, sequenceIndex);
        // A length the model file gets wrong would time the end trigger at
        // once, over and over: such a sequence counts as one second long.
        if (length > 0.0f && std::isfinite(length))
            view->m_sequenceLength = length;
        // A two-second sequence that must last half a second gets rate 2 / 0.5 = 4; the end
        // trigger later divides the same way, 2 / 4, and comes after half a second.
        if (duration != AV_CHAR_DURATION_ENDLESS)
            scale = view->m_sequenceLength / duration;
    }
    // Also a duration of 0, below 0 or not a number: the sequence keeps
    // its own pace.
    if (!(scale > 0.0f && scale <= ANIM_SCALE_LIMIT)) {
        // The range test is written as a negation because a value that is not a number fails both
        // comparisons and must land here too.
        LogMsgA(LOG_ERROR, "agent %u: Animation scale limit exceeded", view->m_agent);
        scale = 1.0f;
    }
    view->m_animScale = scale;
    view->m_sequenceIndex = sequenceIndex;
    view->m_sequenceId = sequenceId;
}

// Carries out what the latest AvCharStartSequence noted. Several choices made before this runs
// overwrite one another, so the model is asked once, for the last of them.
void AvCharStartPendingSequence(CAvChar* view)
{
    const u32 pending = view->m_charFlags & AV_CHAR_FLAG_SEQ_START;
    if (!pending)
        return;
    const u32 playFlags = AvCharAnimPlayFlags(view->m_animation);
    // The restart bit may be set with nothing to play, for a view without a model or with index
    // -1; the triggers below are set all the same.
    if ((pending & AV_CHAR_FLAG_SEQ_RESTART) && view->m_sequenceIndex != -1 && view->m_model) {
        const u32 flags = playFlags | ((view->m_flags & AV_STATE_DREW) ? 0 : PLAY_FLAG_UNSEEN);
        ModelPlaySequenceIndex(view->m_model, (u32)view->m_sequenceIndex, flags);
    }
    if (pending & AV_CHAR_FLAG_SEQ_RETIME) {
        // This is for the next start, not for this one: AvCharStartSequence reads the bit to
        // decide whether the same sequence may run on.
        if (playFlags & PLAY_FLAG_NO_CONTINUE)
            view->m_animFlags &= ~AV_ANIM_FLAG_CONTINUE;
        else
            view->m_animFlags |= AV_ANIM_FLAG_CONTINUE;
        // Left in place, the old trigger would go off in the middle of the new sequence and end an
        // animation that is no longer playing.
        if (view->m_animFlags & AV_ANIM_FLAG_END_PENDING)
            AvCharCancelTriggers(view, AV_CHAR_TRIGGER_ANIM_END);
        if (view->m_animFlags & AV_ANIM_FLAG_FOOTSTEP_PENDING)
            AvCharCancelTriggers(view, AV_CHAR_TRIGGER_FOOTSTEP);
        // Footsteps are heard from the party on explorable maps, elsewhere
        // only from the own character.
        const u32 mapKind = AvMapGetMapKind();
        const bool steps = mapKind == MISSION_MAP_GAME ? (view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER) != 0
                                                       : (view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) != 0;
        if (steps && view->m_model) {
            const float left = AvSeqGetEventTime(view->m_model, view->m_sequenceIndex, EVENT_LEFT_FOOT);
            const float right = AvSeqGetEventTime(view->m_model, view->m_sequenceIndex, EVENT_RIGHT_FOOT);
            // An event time that is not finite gets no trigger. The value passed along tells
            // AvCharFootstep the foot: 0 for left, 1 for right.
            if (std::isfinite(left))
                AvCharAddTrigger(view, left, AV_CHAR_TRIGGER_FOOTSTEP, 0, nullptr);
            if (std::isfinite(right))
                AvCharAddTrigger(view, right, AV_CHAR_TRIGGER_FOOTSTEP, 1, nullptr);
        }
        // The rate is above 0 here because AvCharStartSequence replaces any other. The trigger
        // carries the animation number, so its end is handled by the right row even if m_animation
        // has changed by then.
        AvCharAddTrigger(view, view->m_sequenceLength / view->m_animScale, AV_CHAR_TRIGGER_ANIM_END,
                         view->m_animation, nullptr);
    }
    view->m_charFlags &= ~AV_CHAR_FLAG_SEQ_START;
}

// --- choosing ---

u32 AvCharMovementAnimation(const CAvChar* view)
{
    // Vertical speed is left out: a view that only rises or falls counts as standing.
    const float vx = view->m_velocity.x;
    const float vy = view->m_velocity.y;
    const float s2 = vx * vx + vy * vy;
    // Standing still also has to leave here because the division by the speed below would fail.
    // With no turn either, CHAR_ANIMATION_NONE tells AvCharBaseAnimation to take an idle.
    if (s2 == 0.0f) {
        if (view->m_flags & AV_STATE_TURNED_CW)
            return AV_CHAR_ANIM_TURN_RIGHT;
        if (view->m_flags & AV_STATE_TURNED_CCW)
            return AV_CHAR_ANIM_TURN_LEFT;
        return CHAR_ANIMATION_NONE;
    }
    const float s = std::sqrt(s2);
    const float ux = vx / s, uy = vy / s;
    const float fx = view->m_facing.x, fy = view->m_facing.y;
    // The cosine of the angle between movement and facing, given a facing of length 1. Facing (1,
    // 0) and moving (0, -200) gives r = 0 and side false, so direction 2. The squared speed is
    // 40000, a run, and out of stance and not wounded the result is animation 26.
    const float r = ux * fx + uy * fy;
    // The sign of the cross product: true when the movement points to the left of the facing.
    // Straight ahead and straight back do not use it.
    const bool side = uy * fx - ux * fy >= 0.0f;
    u32 direction;
    if (r > COS_22_5)
        direction = 0;
    else if (r < -COS_22_5)
        direction = 4;
    else if (r > COS_67_5)
        direction = side ? 7 : 1;
    else if (r > -COS_67_5)
        direction = side ? 6 : 2;
    else
        direction = side ? 5 : 3;

    // The order is the precedence: wounded beats any pace, and a player's full run beats the
    // combat stance. A player at 300 units/s has 90000, below the player limit, and takes the
    // ordinary run or the stance run.
    u32 row;
    if (view->m_dataVisible.TestStatus(CHAR_STATUS_MOVE_WOUNDED))
        row = MOVE_WOUNDED;
    else if (view->m_playerId && s2 >= PLAYER_RUN_SPEED2)
        row = MOVE_PLAYER_RUN;
    else if (s2 >= RUN_SPEED2)
        row = (view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE) ? MOVE_STANCE_RUN : MOVE_RUN;
    else
        row = MOVE_WALK;
    return s_movement[row][direction];
}

u32 AvCharIdleAnimation(const CAvChar* view)
{
    // Earlier tests win: death over the two idle statuses, and those over combat stance.
    if (view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD)
        return AV_CHAR_ANIM_DEAD;
    if (view->m_dataVisible.TestStatus(CHAR_STATUS_IDLE_0))
        return AV_CHAR_ANIM_IDLE_0;
    if (view->m_dataVisible.TestStatus(CHAR_STATUS_IDLE_1))
        return AV_CHAR_ANIM_IDLE_1;
    // The dice are thrown at each call, so two calls in a row can differ. In stance, five of eight
    // throws give the variant. A restless view out of stance first needs one throw in four, so it
    // gets the variant in about 5 of 32 calls.
    if ((view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE) ||
        ((AvCharGetClassFlags(view) & CLASS_FLAG_RESTLESS) && RandomGet() % 4 == 3))
        return RandomGet() % 8 < 5 ? AV_CHAR_ANIM_STANCE_VARIANT : AV_CHAR_ANIM_STANCE;
    return AV_CHAR_ANIM_IDLE;
}

u32 AvCharBaseAnimation(const CAvChar* view)
{
    // Asked before movement, so a dead view with speed left over does not get up and walk.
    if (view->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD)
        return AV_CHAR_ANIM_DEAD;
    const u32 movement = AvCharMovementAnimation(view);
    return movement != CHAR_ANIMATION_NONE ? movement : AvCharIdleAnimation(view);
}

// The animation is the one whose end trigger fired, which need not be the one playing now. Most
// rules go by it; END_REPLAY_CURRENT and END_KNOCKED_DOWN look at m_animation instead.
void AvCharOnAnimationEnd(CAvChar* view, u32 animation)
{
    // The trigger was given m_animation as it stood, which may lie outside the table; there is no
    // rule for such a number.
    if (animation >= CHAR_ANIMATIONS)
        return;
    const AnimEnd& end = s_animEnd[animation];
    switch (end.rule) {
        case END_REPLAY: AvCharChooseAnimation(view, animation); break;
        // Goes through AvCharPlayAnimation, so m_animation and the row's flags are set again,
        // while the sequence is not looked up anew and no other variant can come up.
        case END_REPLAY_SEQUENCE:
            AvCharPlayAnimation(view, {animation, view->m_sequenceId, view->m_sequenceIndex, AV_CHAR_DURATION_ENDLESS});
            break;
        // Bypasses AvCharPlayAnimation: m_animation and its flags stay untouched, and just the
        // timing and the triggers are renewed.
        case END_RESTART_SEQUENCE:
            AvCharStartSequence(view, view->m_sequenceId, view->m_sequenceIndex, AV_CHAR_DURATION_ENDLESS);
            break;
        case END_REPLAY_CURRENT:
            if (view->m_animation < CHAR_ANIMATIONS)
                AvCharChooseAnimation(view, view->m_animation);
            break;
        case END_HOLD: break;
        case END_CHOOSE: AvCharChooseAnimation(view, end.target); break;
        case END_IDLE: AvCharChooseAnimation(view, AvCharIdleAnimation(view)); break;
        case END_BASE: AvCharChooseAnimation(view, AvCharBaseAnimation(view)); break;
        case END_STANCE_THEN_BASE:
            // The stance comes first because the choice below reads its flag: it decides between
            // stance idle and plain idle, and between stance run and run.
            AvCharEnterCombatStance(view);
            AvCharChooseAnimation(view, AvCharBaseAnimation(view));
            break;
        case END_STANCE_IDLE:
            if (view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE)
                AvCharChooseAnimation(view, RandomGet() % 8 < 5 ? AV_CHAR_ANIM_STANCE_VARIANT : AV_CHAR_ANIM_STANCE);
            else
                AvCharChooseAnimation(view, AvCharIdleAnimation(view));
            break;
        case END_KNOCKED_DOWN:
            // Something more important may have been chosen since the fall began, and it must not
            // be replaced by the lying pose. Equal priority still gives way.
            if (AvCharAnimPriority(view->m_animation) <= AvCharAnimPriority(AV_CHAR_ANIM_KNOCKED_DOWN))
                AvCharChooseAnimation(view, AV_CHAR_ANIM_KNOCKED_DOWN);
            break;
        case END_DYING:
            // The actions are released, not played. Each release can let sequence callbacks run
            // that waited behind the action, and those may queue more, so the head is read afresh
            // every time.
            while (IAgentView::ActionChar* action = view->m_queue.m_actionQueue.Head())
                AvCharReleaseAction(view, action);
            if (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED)
                FrameBroadcastMessage(AV_UI_MSG_CHAR_DYING_DONE, nullptr, nullptr);
            if (view->m_shadow)
                AvShadowFadeOut(view->m_shadow, DEAD_SHADOW_FADE);
            break;
    }
}

// --- combat stance and idle variants ---

void AvCharEnterCombatStance(CAvChar* view)
{
    // The waiting end trigger is replaced, not joined by a second one. Entered at 0 s and again at
    // 3 s, the stance ends at 7 s; with the old trigger left in place it would end at 4 s.
    if (view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE) {
        AvCharCancelTrigger(view, AV_CHAR_TRIGGER_STANCE_END);
    } else {
        // Done on the change into stance only, so that it pairs with the removal in
        // AvCharLeaveCombatStance however often the stance is renewed.
        if (view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER)
            ManagerAlertAdd();
        // Just the resting idles are swapped. A swing, a run or an emote plays on, and the stance
        // shows when the next idle is chosen.
        if (view->m_animation == AV_CHAR_ANIM_IDLE || view->m_animation == AV_CHAR_ANIM_IDLE_VARIANT)
            AvCharChooseAnimation(view, AV_CHAR_ANIM_STANCE);
        view->m_charFlags |= AV_CHAR_FLAG_COMBAT_STANCE;
    }
    AvCharAddTrigger(view, COMBAT_STANCE_SECONDS, AV_CHAR_TRIGGER_STANCE_END, 0, nullptr);
}

// Pass true for fromTrigger when the end trigger itself is being delivered: it is spent then, and
// there is nothing to cancel.
void AvCharLeaveCombatStance(CAvChar* view, bool fromTrigger)
{
    // A second call changes nothing, which keeps the manager's alert from being removed twice for
    // one entry.
    if (!(view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE))
        return;
    view->m_charFlags &= ~AV_CHAR_FLAG_COMBAT_STANCE;
    if (!fromTrigger)
        AvCharCancelTrigger(view, AV_CHAR_TRIGGER_STANCE_END);
    if (view->m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER)
        ManagerAlertRemove();
    if (view->m_animation == AV_CHAR_ANIM_STANCE || view->m_animation == AV_CHAR_ANIM_STANCE_VARIANT)
        AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE);
}

// Replaces the waiting variant trigger, so calling it again starts the wait over.
void AvCharScheduleIdleVariant(CAvChar* view)
{
    AvCharCancelTrigger(view, AV_CHAR_TRIGGER_IDLE_VARIANT);
    // Nothing is scheduled during a cinematic, and PlayIdleVariant does not reschedule then
    // either; variants resume once this is called again.
    if (CinematicCliIsPlaying())
        return;
    const float r = RandomFloat();
    // Players are tested first, so the class flag does not matter for them. With r = 0.5 a player
    // waits 12.5 s, a view with idles of its own 230 s, any other 10 s.
    float delay;
    if (view->m_playerId)
        delay = 5.0f + 15.0f * r;
    else if (AvCharGetClassFlags(view) & CLASS_FLAG_SPECIAL_IDLE)
        delay = 60.0f + 340.0f * r;
    else
        delay = 5.0f + 10.0f * r;
    AvCharAddTrigger(view, delay, AV_CHAR_TRIGGER_IDLE_VARIANT, 0, nullptr);
}

namespace {

void PlayIdleVariant(CAvChar* view)
{
    if (CinematicCliIsPlaying())
        return;
    // Views that are doing anything other than these three idles skip this turn, but the next one
    // is still scheduled below.
    switch (view->m_animation) {
        case AV_CHAR_ANIM_IDLE_1: AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE_1_VARIANT); break;
        case AV_CHAR_ANIM_IDLE_0: AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE_0_VARIANT); break;
        case AV_CHAR_ANIM_IDLE: {
            // Some NPCs have idles of their own in place of the variant.
            CharAnimData* data = AnimData(view);
            const u32 special = data && !view->m_playerId && (AvCharGetClassFlags(view) & CLASS_FLAG_SPECIAL_IDLE)
                                    ? AvCharAnimGetSpecialSequence(data)
                                    : AV_SEQ_NONE;
            // No special sequence, no model or no matching sequence in the model all give -1 and
            // so lead to the common variant.
            const i32 index = special != AV_SEQ_NONE && view->m_model ? AvSeqPick(view->m_model, special, 0) : -1;
            // Played under the emote's animation number, so the emote's row decides its flags, its
            // priority and what follows it.
            if (index != -1)
                AvCharPlayAnimation(view, {AV_CHAR_ANIM_EMOTE, special, index, AV_CHAR_DURATION_ENDLESS});
            else
                AvCharChooseAnimation(view, AV_CHAR_ANIM_IDLE_VARIANT);
            break;
        }
        default: break;
    }
    AvCharScheduleIdleVariant(view);
}

}  // namespace

// --- triggers ---

IAgentView::CTrigger* AvCharAddTrigger(CAvChar* view, float delay, u32 kind, std::uintptr_t value, void* argument)
{
    // Each new trigger raises its kind's bit; OnTrigger and the cancel functions lower it again
    // once no idle trigger of that kind is left.
    view->m_animFlags |= TriggerBit(kind);
    // An agent's trigger is addressed by agent number, the world view's by the callback.
    IAgentView::CTrigger* trigger =
        view->m_agent ? AvTriggerCreateForAgent(kind, delay, value, argument, view->m_agent)
                      : AvTriggerCreate(kind, delay, value, argument, WorldViewTrigger);
    // The list is what the searches, the cancelling and the queue's flush walk, so a trigger must
    // be in it to be found.
    view->m_triggerList.Link(trigger);
    return trigger;
}

// Also finds a trigger that is just being delivered. Use AvCharFindIdleTrigger to attach work or
// to learn whether one is still to come.
IAgentView::CTrigger* AvCharFindTrigger(const CAvChar* view, u32 kind)
{
    for (IAgentView::CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t)) {
        if (t->GetType() == kind)
            return t;
    }
    return nullptr;
}

// A trigger in delivery does not count, because whatever is attached to it now may come too late
// to be handled. Null when none is waiting.
IAgentView::CTrigger* AvCharFindIdleTrigger(const CAvChar* view, u32 kind)
{
    for (IAgentView::CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t)) {
        if (t->GetType() == kind && !t->IsFiring())
            return t;
    }
    return nullptr;
}

namespace {

// Cancels the idle triggers of that kind that carry no actions (all, or the
// first); the kind's bit stays while any idle one remains.
void CancelKind(CAvChar* view, u32 kind, bool all)
{
    IAgentView::CTrigger* next = nullptr;
    for (IAgentView::CTrigger* t = view->m_triggerList.Head(); t; t = next) {
        // Read before the cancel, which takes the trigger out of the list and with it the way to
        // the next one.
        next = view->m_triggerList.Next(t);
        // A trigger with actions must stay: blocked actions wait on it, and its firing is what
        // finishes them and frees the queue.
        if (t->GetType() != kind || t->IsFiring() || !t->m_actions.Empty())
            continue;
        AvTriggerCancel(t);
        if (!all)
            break;
    }
    // Searched again, not assumed, since triggers with actions were passed over and may still be
    // waiting.
    if (!HasIdleTrigger(view, kind))
        view->m_animFlags &= ~TriggerBit(kind);
}

}  // namespace

void AvCharCancelTrigger(CAvChar* view, u32 kind)
{
    CancelKind(view, kind, false);
}

// For kinds that can wait several at a time, such as the left and right footsteps of one sequence.
void AvCharCancelTriggers(CAvChar* view, u32 kind)
{
    CancelKind(view, kind, true);
}

bool AvCharTriggerFiresOnFlush(u32 kind)
{
    // Firing an idle variant would schedule the next one, so AvCharDrainAll would keep finding a
    // trigger until its passes ran out. Both kinds are cancelled on a flush instead.
    return kind != AV_CHAR_TRIGGER_IDLE_VARIANT && kind != AV_CHAR_TRIGGER_FOOTSTEP;
}

// Where each of the view's triggers arrives, by agent or through WorldViewTrigger. The kind
// decides which part of the view handles it, and m_data means something different for each kind.
void CAvChar::OnTrigger(IAgentView::CTrigger* trigger)
{
    const u32 kind = trigger->GetType();
    // Lowered before the handler runs: a handler that adds a trigger of the same kind raises the
    // bit again, and clearing it afterwards would lose that.
    if (!HasIdleTrigger(this, kind))
        m_animFlags &= ~TriggerBit(kind);
    switch (kind) {
        case AV_CHAR_TRIGGER_STANCE_END: AvCharLeaveCombatStance(this, true); break;
        case AV_CHAR_TRIGGER_ANIM_END: AvCharOnAnimationEnd(this, (u32)trigger->m_data); break;
        case AV_CHAR_TRIGGER_IMPACT:
            // Shown while the trigger still holds its actions; the call after it moves them to the
            // end trigger.
            AvCharShowImpact(this, trigger);
            AvCharQueueOnTrigger(this, trigger);
            break;
        case AV_CHAR_TRIGGER_END:
        case AV_CHAR_TRIGGER_RECOIL:
        case AV_CHAR_TRIGGER_ARRIVAL: AvCharQueueOnTrigger(this, trigger); break;
        case AV_CHAR_TRIGGER_ARROW:
        case AV_CHAR_TRIGGER_SWING:
        case AV_CHAR_TRIGGER_CAST:
        case AV_CHAR_TRIGGER_SWING_SOUND: AvCharOnAttackTrigger(this, trigger); break;
        case AV_CHAR_TRIGGER_GET_UP: AvCharOnGetUp(this, trigger); break;
        case AV_CHAR_TRIGGER_IDLE_VARIANT: PlayIdleVariant(this); break;
        case AV_CHAR_TRIGGER_FOOTSTEP: AvCharFootstep(this, (u32)trigger->m_data); break;
        case AV_CHAR_TRIGGER_PICK_UP: AvItemOnPickUpAction(m_agent); break;
        case AV_CHAR_TRIGGER_HURT_FLASH_OFF:
            // The flag goes even when the view has lost its model in the meantime.
            m_charFlags &= ~AV_CHAR_FLAG_HURT_FLASH;
            if (m_model)
                ModelEffectRemove(m_model, MODEL_EFFECT_HURT_FLASH);
            break;
        // The pointer argument carries a plain number here, cast back by way of an integer of
        // pointer size.
        case AV_CHAR_TRIGGER_LINK_FADE: AvCharOnLinkFade(this, (u32)trigger->m_data, (u32)(std::uintptr_t)trigger->m_param); break;
        default: break;
    }
}

// --- sequences for other modules ---

void AvCharPlayCinematicSequence(CAvChar* view, u32 sequenceId, bool loop, u32 variant)
{
    // One limit for both forms: the looping one is measured against the single one's priority too.
    // An animation of equal priority is replaced.
    if (AvCharAnimPriority(view->m_animation) > AvCharAnimPriority(AV_CHAR_ANIM_CINEMATIC_ONCE))
        return;
    // Without a model the index is -1: nothing is shown, but the view still takes on the cinematic
    // animation and its flags.
    const i32 index = view->m_model ? AvSeqPick(view->m_model, sequenceId, variant) : -1;
    AvCharPlayAnimation(view, {loop ? AV_CHAR_ANIM_CINEMATIC_LOOP : AV_CHAR_ANIM_CINEMATIC_ONCE, sequenceId, index, AV_CHAR_DURATION_ENDLESS});
}

void AvCharStopCinematicSequence(CAvChar* view)
{
    // If something else has taken over since, it is left to play; a sequence played once is not
    // stopped here either.
    if (view->m_animation == AV_CHAR_ANIM_CINEMATIC_LOOP)
        AvCharChooseAnimation(view, AvCharBaseAnimation(view));
}

namespace {
constexpr u32 SEQUENCE_BLEND = 4;
constexpr u32 SEQUENCE_NO_BLEND = 12;
}  // namespace

// Goes straight to the model, past m_animation, the flags and the triggers, so no animation end
// follows from it.
void AvCharModelPlaySequence(CAvChar* view, u32 sequenceId, bool blend)
{
    if (view->m_model)
        ModelDeformSequence(view->m_model, sequenceId, 1.0f, blend ? SEQUENCE_BLEND : SEQUENCE_NO_BLEND);
}

void AvCharModelStopSequence(CAvChar* view, u32 sequenceId)
{
    if (view->m_model)
        ModelDeformStop(view->m_model, sequenceId);
}

void AvCharModelSetSequencePosition(CAvChar* view, u32 sequenceId, float fraction)
{
    // Held between 0 and 1: a fraction of 1.3 becomes 1 and one of -0.2 becomes 0.
    if (view->m_model)
        ModelDeformSetPosition(view->m_model, sequenceId, fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction);
}
