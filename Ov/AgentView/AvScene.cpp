// What a scripted scene (the map viewer's townsfolk) makes a character do:
// attacks queued as the server queues them, an animation of the table
// played by its number, an arrow loosed from its launch point at another
// character's chest.
#include "Ov/AgentView/Api/AgentView.h"

#include <cmath>

#include "AvChar.h"
#include "AvCharAttack.h"
#include "AvCharQueue.h"
#include "AvManager.h"
#include "AvProj.h"
#include "AvSeq.h"
#include "AvStreak.h"
#include "AvUtil.h"
#include "Base/Rtl/RtlFile.h"

namespace {

constexpr u32 LAUNCH_KEY = 0xAFF10225;
// Without a launch point an arrow leaves at the shoulder; it flies at the chest.
constexpr float SHOULDER_HEIGHT = 60;
constexpr float CHEST_HEIGHT = 44;

CAvChar* Drawn(u32 agent) {
    CAvChar* view = ManagerFindChar(agent);
    return view && view->m_model ? view : nullptr;
}

}  // namespace

bool AvSceneAttack(u32 agent, u32 target, float seconds) {
    CAvChar* view = Drawn(agent);
    if (!view)
        return false;
    if (seconds != 0)
        AvCharSetAttackSpeed(view, seconds, 1.0f);
    AvCharQueueAttack(view, target, 0);
    // The blow lands a hit that takes nothing: a spark, the impact and a flinch.
    if (CAvChar* victim = target && target != agent ? Drawn(target) : nullptr) {
        AvCharQueueImpact(view);
        AvCharQueueDamage(victim, agent, 0.0f, 0, EFFECT_DAMAGE_FLAG_KEEP_DATA);
    }
    return true;
}

bool AvScenePlay(u32 agent, u32 animation) {
    CAvChar* view = Drawn(agent);
    if (!view || animation >= CHAR_ANIMATIONS)
        return false;
    AvCharChooseAnimation(view, animation);
    return true;
}

float AvSceneEventTime(u32 agent, u32 event) {
    const CAvChar* view = Drawn(agent);
    if (!view || view->m_sequenceIndex < 0)
        return __builtin_inff();
    const float scale = view->m_animScale > 0 ? view->m_animScale : 1.0f;
    return AvSeqGetEventTime(view->m_model, view->m_sequenceIndex, event) / scale;
}

bool AvSceneShoot(u32 agent, u32 target, u32 modelFile, float flightSeconds, u32 streakClass) {
    const CAvChar* shooter = Drawn(agent);
    const CAvChar* aim = Drawn(target);
    if (!shooter || !aim || !modelFile || modelFile > FILE_ID_MAX || streakClass >= STREAK_CLASSES)
        return false;
    float from[3];
    if (!AvUtilGetLinkPoint(shooter->m_model, LAUNCH_KEY, from)) {
        from[0] = shooter->m_position.x;
        from[1] = shooter->m_position.y;
        from[2] = shooter->m_position.z - SHOULDER_HEIGHT;
    }
    const Vec3 start = {from[0], from[1], from[2]};
    const Vec3 end = {aim->m_position.x, aim->m_position.y, aim->m_position.z - CHEST_HEIGHT};
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(modelFile, name);
    AvProjectile* proj = AvProjCreate(name, &start, &end, flightSeconds, 0);
    if (!proj)
        return false;
    if (streakClass)
        AvProjSetStreak(proj, streakClass);
    return true;
}
