// The character view: the visible form of one character agent, its life
// cycle, its per-frame step, and its animation with the timed triggers that
// drive it. The queues it carries are AvCharQueue.h's.
#pragma once

#include "AvAnimData.h"
#include "AvCharBody.h"
#include "AvCharLook.h"
#include "AvCharData.h"
#include "AvCharQueue.h"
#include "AvTrigger.h"
#include "AvView.h"

#include <cstdint>

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"

struct HandleRec;

// Character views are kind AV_TYPE_CHAR (219) of the base view; 63 is no
// animation.
constexpr u32 CHAR_ANIMATION_NONE = CHAR_ANIMATIONS;
// A sequence played for this long keeps its own pace.
constexpr float AV_CHAR_DURATION_ENDLESS = __builtin_inff();

// Animations that the view's own rules name.
enum : u32 {
    AV_CHAR_ANIM_IDLE_0 = 0,
    AV_CHAR_ANIM_IDLE_1 = 1,
    AV_CHAR_ANIM_IDLE = 2,
    AV_CHAR_ANIM_STANCE = 3,
    AV_CHAR_ANIM_IDLE_0_VARIANT = 4,
    AV_CHAR_ANIM_IDLE_1_VARIANT = 5,
    AV_CHAR_ANIM_IDLE_VARIANT = 6,
    AV_CHAR_ANIM_STANCE_VARIANT = 7,
    AV_CHAR_ANIM_EMOTE = 12,
    AV_CHAR_ANIM_DANCE = 13,
    AV_CHAR_ANIM_WALK = 17,
    AV_CHAR_ANIM_TURN_RIGHT = 31,
    AV_CHAR_ANIM_TURN_LEFT = 32,
    AV_CHAR_ANIM_KNOCKED_DOWN = 57,
    AV_CHAR_ANIM_CINEMATIC_ONCE = 59,
    AV_CHAR_ANIM_CINEMATIC_LOOP = 60,
    AV_CHAR_ANIM_DEAD = 61,
};

// m_charFlags.
enum : u32 {
    AV_CHAR_FLAG_COMBAT_STANCE = 0x1,
    AV_CHAR_FLAG_NPC_MARKER = 0x2,
    AV_CHAR_FLAG_OWN_PLAYER = 0x4,
    AV_CHAR_FLAG_SHOWN_DEAD = 0x8,
    AV_CHAR_FLAG_EMOTE_PROPS = 0x40,
    AV_CHAR_FLAG_DANCER = 0x80,
    AV_CHAR_FLAG_APPEARANCE_6 = 0x200,
    AV_CHAR_FLAG_TINT = 0x400,
    AV_CHAR_FLAG_TINT_GLOW = 0x800,
    AV_CHAR_FLAG_TEAM_HIDDEN = 0x1000,
    AV_CHAR_FLAG_HURT_FLASH = 0x2000,
    AV_CHAR_FLAG_IN_WATER = 0x4000,
    AV_CHAR_FLAG_DEEP_WATER = 0x8000,
    AV_CHAR_FLAG_DEATH_PENDING = 0x10000,
    AV_CHAR_FLAG_PARTY_MEMBER = 0x20000,
    AV_CHAR_FLAG_SEATED = 0x40000,
    AV_CHAR_FLAG_SEQ_RESTART = 0x100000,
    AV_CHAR_FLAG_SEQ_RETIME = 0x200000,
    AV_CHAR_FLAG_SEQ_START = AV_CHAR_FLAG_SEQ_RESTART | AV_CHAR_FLAG_SEQ_RETIME,
    AV_CHAR_FLAG_FOLLOWED = 0x400000,
};

// m_animFlags: the current animation's bits and those of pending triggers.
enum : u32 {
    AV_ANIM_FLAG_CASTING = 0x1,
    AV_ANIM_FLAG_DANCE = 0x2,
    AV_ANIM_FLAG_CONTINUE = 0x4,
    AV_ANIM_FLAG_MOVEMENT = 0x8,
    AV_ANIM_FLAG_KNOCKED_DOWN = 0x10,
    AV_ANIM_FLAG_SWING_PAIR = 0x20,
    AV_ANIM_FLAG_END_PENDING = 0x40,
    AV_ANIM_FLAG_FOOTSTEP_PENDING = 0x80,
    AV_ANIM_FLAG_SWING_PENDING = 0x100,
    AV_ANIM_FLAG_CAST_PENDING = 0x200,
    AV_ANIM_FLAG_BLOCKED = 0x400,
};

// The kinds of trigger a character view receives.
enum : u32 {
    AV_CHAR_TRIGGER_STANCE_END = 1,
    AV_CHAR_TRIGGER_ARROW = 2,
    AV_CHAR_TRIGGER_ANIM_END = 3,
    AV_CHAR_TRIGGER_SWING = 4,
    AV_CHAR_TRIGGER_CAST = 5,
    AV_CHAR_TRIGGER_END = 6,
    AV_CHAR_TRIGGER_RECOIL = 7,
    AV_CHAR_TRIGGER_IMPACT = 8,
    AV_CHAR_TRIGGER_IDLE_VARIANT = 9,
    AV_CHAR_TRIGGER_FOOTSTEP = 10,
    AV_CHAR_TRIGGER_HURT_FLASH_OFF = 13,
    AV_CHAR_TRIGGER_ARRIVAL = 14,
    AV_CHAR_TRIGGER_PICK_UP = 16,
    AV_CHAR_TRIGGER_SWING_SOUND = 18,
    AV_CHAR_TRIGGER_GET_UP = 19,
    AV_CHAR_TRIGGER_LINK_FADE = 21,
    AV_CHAR_TRIGGER_KINDS = 22,
};

// Status bits of the shown data that the views read (CHAR_STATUS_DEAD is
// the store's).
enum : u32 {
    CHAR_STATUS_MODEL_EFFECT = 0x4,
    CHAR_STATUS_MOVE_WOUNDED = 0x8,
    CHAR_STATUS_LINK_STATUS = 0x200,
    CHAR_STATUS_SEATED = 0x1000,
    CHAR_STATUS_IDLE_1 = 0x2000,
    CHAR_STATUS_IDLE_0 = 0x4000,
};

// Class ids: monsters and NPCs, players.
enum : u32 {
    CHAR_CLASS_MONSTER_BASE = 0x20000000,
    CHAR_CLASS_PLAYER_BASE = 0x30000000,
};

// What AvCharPlayAnimation plays: a duration of +infinity keeps the
// sequence's own speed.
struct AvCharAnimRequest {
    u32 animation;
    u32 sequenceId;
    i32 sequenceIndex;
    float duration;
};

class CAvChar : public CAvAgent {
public:
    // agentId 0 makes the world view: no model, no data, only queues.
    CAvChar(u32 agentId, u32 kind, u32 classId, u8 allegiance, u32 playerId);
    ~CAvChar() override;

    void GetSelectStyle(int strong, AvSelectStyle* out) override;
    void GetTextInfo(AvViewLabel* label, AvViewLabel* second) override;
    int HitTestRay(const float origin[3], const float direction[3], float* distance) override;
    void Update(float elapsed) override;
    void FlushQueue() override;
    int CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) override;
    // Score 1 marks a view picked only when nothing else is.
    u32 MatchFilter(u32 mask, float* score) override;
    void OnTrigger(IAgentView::CTrigger* trigger) override;

    // The queues (actions, sideline, effects) and their state.
    AvCharQueueState m_queue;

    u32 m_animation = CHAR_ANIMATION_NONE;
    float m_animScale = 1.0f;
    CharAnimData* m_animSet = nullptr;
    CharAnimData* m_animSetMorph = nullptr;
    // Until the server's timing arrives a swing takes a second.
    float m_attackInterval = 1.0f;
    float m_attackModifier = 1.0f;
    u32 m_classId = 0;
    u32 m_morphClassId = 0;
    HandleRec* m_composite = nullptr;
    HandleRec* m_morphComposite = nullptr;
    i32 m_compositeLod = 2;
    IAgentView::CCharData* m_data = nullptr;
    IAgentView::CCharData m_dataVisible;
    float m_fadeAlpha = 1.0f;
    float m_fadeRate = 0.0f;
    float m_fadeTarget = 1.0f;
    u32 m_animFlags = 0;
    u32 m_charFlags = 0;
    u32 m_playerId = 0;
    float m_sequenceLength = 0.0f;
    u32 m_sequenceId = 0;
    i32 m_sequenceIndex = -1;
    HandleRec* m_voiceSound = nullptr;
    // The shadow under the body while it is drawn near enough.
    HandleRec* m_shadow = nullptr;
    // Pending triggers of this view, by their list link.
    LIST_DECLARE(IAgentView::CTrigger, m_link) m_triggerList;
    u8 m_comboStage = 0;
    u8 m_allegiance = 0;
    u8 m_impactSoundClass = 0;
    u8 m_trailStyle = 0;
    u16 m_skillId = 0;
    u8 m_stance = 0;
    u8 m_weaponKind = 0;
    u8 m_offhandKind = 0;
    u16 m_weaponItem = 0;
    u16 m_offhandItem = 0;

    // The voice's second handle while the mouth follows it (AvCharVoice.cpp).
    HandleRec* m_lipSyncSound = nullptr;
    // AvCharBody.cpp: the models hung on the body.
    LIST_DECLARE(IAgentView::LinkObject, link) m_linkObjects;
    // AvCharLook.cpp: the bar and pointer above the head.
    AvCharHealthBar m_healthBar;
};

// --- module ---

// Start-up and shutdown of the character views' statics (the world view,
// the data store, the carried items).
void AvCharInitialize();
void AvCharShutdown();
// The view that holds callbacks and effects at map points (agent 0).
CAvChar* AvCharGetWorldView();
void AvCharFlushWorldView();
// Bob phase of the target pointer: advanced once a frame by the manager.
void AvCharUpdatePointerPhase(float elapsed);
float AvCharGetPointerPhase();
// An item agent carried by a character; its pairs go when the carrier dies
// or its view is destroyed.
void AvCharCarryItem(u32 itemAgent, u32 carrierAgent);
void AvCharDropCarriedItems(u32 carrierAgent);
u32 AvCharCarriedItemCount();
// Whether the camera and listener follow this view (called by the manager).
void AvCharSetFollowed(CAvChar* view, int on);

// A character view made and registered (a view the agent had is replaced);
// broadcasts AV_UI_MSG_CHAR_CREATED {agent}. Null, with a log line, for an
// agent id outside the character agents. Allegiance 0 asks the character
// client.
CAvChar* AvCharCreateView(u32 agentId, u32 classId, u32 playerId, u32 allegiance = 0);
// The class record words a character view reads (null for a class the
// character client does not know).
const u32* AvCharGetClassRecord(u32 classId);
u32 AvCharGetClassFlags(const CAvChar* view);
// Bits of the class flags.
constexpr u32 AV_CHAR_CLASS_FLAG_HENCHMAN = 0x10;
constexpr u32 AV_CHAR_CLASS_FLAG_HERO = 0x20;

// --- animation ---

// Bits to set and to clear on m_animFlags when moving from the current
// animation (63 = none) to the next one.
void AvCharAnimFlags(u32 current, u32 next, u32* set, u32* clear);
// Row facts of the animation table.
u32 AvCharAnimPriority(u32 animation);
u32 AvCharAnimPlayFlags(u32 animation);

void AvCharPlayAnimation(CAvChar* view, const AvCharAnimRequest& request);
void AvCharChooseAnimation(CAvChar* view, u32 animation);
void AvCharChooseAnimationTimed(CAvChar* view, u32 animation, float duration);
void AvCharStartSequence(CAvChar* view, u32 sequenceId, i32 sequenceIndex, float duration);
// Runs a pending sequence start (at model collection).
void AvCharStartPendingSequence(CAvChar* view);
u32 AvCharMovementAnimation(const CAvChar* view);
u32 AvCharIdleAnimation(const CAvChar* view);
u32 AvCharBaseAnimation(const CAvChar* view);
void AvCharEnterCombatStance(CAvChar* view);
void AvCharLeaveCombatStance(CAvChar* view, bool fromTrigger);
void AvCharScheduleIdleVariant(CAvChar* view);
// What follows when the animation ends (trigger 3 with its value).
void AvCharOnAnimationEnd(CAvChar* view, u32 animation);

// Triggers of the view: raise the kind's bit and keep them in m_triggerList.
IAgentView::CTrigger* AvCharAddTrigger(CAvChar* view, float delay, u32 kind, std::uintptr_t value, void* argument);
IAgentView::CTrigger* AvCharFindTrigger(const CAvChar* view, u32 kind);
IAgentView::CTrigger* AvCharFindIdleTrigger(const CAvChar* view, u32 kind);
void AvCharCancelTrigger(CAvChar* view, u32 kind);
void AvCharCancelTriggers(CAvChar* view, u32 kind);
// Whether flushing fires a trigger of that kind (else cancels it).
bool AvCharTriggerFiresOnFlush(u32 kind);

// Sequences played for other modules: cinematics and direct model control.
void AvCharPlayCinematicSequence(CAvChar* view, u32 sequenceId, bool loop, u32 variant);
void AvCharStopCinematicSequence(CAvChar* view);
void AvCharModelPlaySequence(CAvChar* view, u32 sequenceId, bool blend);
void AvCharModelStopSequence(CAvChar* view, u32 sequenceId);
void AvCharModelSetSequencePosition(CAvChar* view, u32 sequenceId, float fraction);
