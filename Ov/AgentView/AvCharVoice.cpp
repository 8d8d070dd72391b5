// Effect models that wait for their files, the character's voice with its
// lip sync, and footsteps. An effect asked for by an archive file that is
// not in memory yet waits in one list, polled once a frame, and becomes a
// ghost or a model on the body once the file has arrived.
#include "AvCharVoice.h"

#include <cmath>
#include <new>

#include "AvChar.h"
#include "AvFootprint.h"
#include "AvGhost.h"
#include "AvSound.h"
#include "AvState.h"
#include "AvUtil.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlPool.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Model/Model.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Mission/MissionMsg.h"

using IAgentView::PendingGhost;

namespace {

const char PENDING_GHOST_TAG[] = "IAgentView::PendingGhost";

// Model creation: effects are made with 2 added to their flags, or 10 when
// their ghost asks for the model option.
constexpr u32 VOICE_MODEL_CREATE = 2;
constexpr u32 VOICE_MODEL_CREATE_OPTION = 10;
constexpr u32 VOICE_MODEL_LAYER = 2;
// The followed character's effects are made with this model flag.
constexpr u32 VOICE_MODEL_FLAG_FOLLOWED = 8;
// File flags: an effect spanning two agents, which never hangs on the body.
constexpr u32 VOICE_FILE_FLAG_BEAM = 0x200;
// Model flags of an effect: it follows its agent; it turns to its target.
constexpr u32 VOICE_MODEL_FLAG_FOLLOW = 0x10;
constexpr u32 VOICE_MODEL_FLAG_FACE = 0x20;
constexpr u32 VOICE_LINK_FLAGS = 3;
// An effect for both hands is linked twice.
constexpr u32 VOICE_KEY_BOTH_HANDS = 0x1D0CF4FE;
constexpr u32 VOICE_KEY_RIGHT_HAND = 0x5F19EA9B;
constexpr u32 VOICE_KEY_LEFT_HAND = 0x932B878;
constexpr float VOICE_SCALE_RADIUS = 14.0f;

constexpr u32 VOICE_SEQ_LIP_SYNC = 0x339EC012;

// Footsteps: surface codes, the map where water has no sounds of its own,
// the splash files the followed character kicks up, and the foot points.
constexpr u32 STEP_SURFACE_WATER = 32;
constexpr u32 STEP_SURFACE_DEEP_WATER = 36;
constexpr u32 STEP_SURFACE_GROUND = 4;
constexpr u32 STEP_SURFACE_RAISED = 12;
constexpr u32 STEP_MAP_DRY_WATER = 677;
struct StepSplashFile {
    u32 surface;
    u32 fileId;
};
constexpr StepSplashFile s_stepSplashes[] = {{4, 9167}, {44, 51367}, {24, 74041}, {48, 153614}};
constexpr float STEP_SPLASH_LEAD = 0.06f;
constexpr u32 STEP_KEY_RIGHT_FOOT = 0x5F19F6F2;
constexpr u32 STEP_KEY_LEFT_FOOT = 0x932A411;
constexpr u32 STEP_CLASS_FLAGS_PROFESSION = 0x2030;
// The step sounds' movement part reads the clothing of these slots.
constexpr u32 STEP_SLOT_FEET = 3;
constexpr u32 STEP_SLOT_LEGS = 2;

struct VoiceState {
    CPool pendingPool{};
    LIST_DECLARE(PendingGhost, link) pendingGhosts{};
};

VoiceState& VoicePart()
{
    return AvStateGet<VoiceState>(AV_PART_CHAR_VOICE);
}

void PendingFree(PendingGhost* pending)
{
    pending->~PendingGhost();
    VoicePart().pendingPool.Free(pending);
}

bool PendingFollowed(const CAvChar* view)
{
    return (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED) != 0;
}

// Links the model (and for both hands a twin from its file) onto the body.
void PendingLinkOntoBody(const PendingGhost& pending, HModel model, u32 linkKey)
{
    HModel body = pending.owner->m_model;
    if (linkKey != VOICE_KEY_BOTH_HANDS) {
        ModelLink(body, linkKey, model, VOICE_LINK_FLAGS);
        return;
    }
    ModelCreateParams params = {};
    params.fileName = pending.filename;
    params.flags = pending.modelFlags;
    if (HModel twin = ModelCreate(&params)) {
        ModelSetLayer(twin, VOICE_MODEL_LAYER);
        ModelLink(body, VOICE_KEY_RIGHT_HAND, twin, VOICE_LINK_FLAGS);
        HandleClose(twin);
    }
    ModelLink(body, VOICE_KEY_LEFT_HAND, model, VOICE_LINK_FLAGS);
}

AvGhost* PendingMakeGhost(const PendingGhost& pending, HModel model, u32 fileFlags)
{
    const u32 flags = pending.ghostFlags | GHOST_FLAG_NO_PRELOAD;
    if (pending.mode & PENDING_MODE_AT_POSITION)
        return AvGhostCreateFromModel(model, pending.sequenceId, pending.duration, pending.position, flags);
    const AgentId agent = pending.owner->m_agent;
    AvGhost* ghost = AvGhostCreateAtAgent(model, pending.sequenceId, pending.duration, agent, flags);
    if ((pending.mode & PENDING_MODE_FOLLOW) || (ModelGetFlags(ghost->model) & VOICE_MODEL_FLAG_FOLLOW) ||
        (pending.ghostFlags & GHOST_FLAG_WATER_EFFECT) || (fileFlags & VOICE_FILE_FLAG_BEAM))
        AvGhostAttachToAgent(ghost, agent);
    return ghost;
}

// Makes the effect of a record whose file is loaded (or is no archive id).
void PendingCreateEffect(const PendingGhost& pending)
{
    ASSERTMSG(pending.filename, "pending.filename");
    const Vec3 at = {pending.position[0], pending.position[1], pending.position[2]};
    ModelCreateParams params = {};
    params.fileName = pending.filename;
    params.position = &at;
    params.flags = pending.modelFlags |
                   ((pending.ghostFlags & GHOST_FLAG_MODEL_OPTION) ? VOICE_MODEL_CREATE_OPTION : VOICE_MODEL_CREATE);
    HModel model = ModelCreate(&params);
    if (!model) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvChar: no model from %S; no effect", pending.filename);
        return;
    }
    // A preloaded file is in: a model not loaded now had nothing to show
    // (missing, or without content), and its stand-in would stay for ever.
    if (pending.fileId && !ModelIsLoaded(model)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvChar: effect file %u has nothing to show; no effect",
                         pending.fileId);
        HandleClose(model);
        return;
    }
    ModelSetLayer(model, VOICE_MODEL_LAYER);
    const u32 linkKey = ModelGetLinkKey(model);
    const u32 fileFlags = ModelGetFileFlags(model);

    if ((pending.mode & PENDING_MODE_LINK) && linkKey && !(fileFlags & VOICE_FILE_FLAG_BEAM) &&
        pending.owner->m_model) {
        PendingLinkOntoBody(pending, model, linkKey);
        HandleClose(model);
        return;
    }
    AvGhost* ghost = PendingMakeGhost(pending, model, fileFlags);
    ASSERTMSG(ghost, "ghost");
    if (pending.targetAgent && AgentValidate(pending.targetAgent)) {
        if (fileFlags & VOICE_FILE_FLAG_BEAM)
            AvGhostSetTargetAgent(ghost, pending.targetAgent);
        else if (ModelGetFlags(ghost->model) & VOICE_MODEL_FLAG_FACE)
            AvGhostFaceAgent(ghost, pending.targetAgent);
    }
    if (pending.teamColor)
        AvGhostSetTeamColor(ghost, pending.teamColor);
    if (pending.mode & PENDING_MODE_SCALE)
        AvGhostSetScale(ghost, pending.owner->Radius() * (1.0f / VOICE_SCALE_RADIUS));
    HandleClose(model);
}

void PendingAttach(CAvChar* view, const wchar* filename, u32 targetAgent)
{
    PendingGhost* pending = AvCharNewPending(view, filename, 0, 0.0f, PENDING_MODE_LINK);
    pending->modelFlags = PendingFollowed(view) ? VOICE_MODEL_FLAG_FOLLOWED : 0;
    pending->targetAgent = targetAgent;
    AvCharSubmitPending(pending);
}

void VoiceRelease(HSound* sound)
{
    HandleCloseSafe(*sound);
    *sound = nullptr;
}

Vec3 VoicePosition(const CAvChar* view)
{
    return view->m_position;
}

u32 StepProfession(const CAvChar* view)
{
    if (view->m_dataVisible.primaryProfession)
        return view->m_dataVisible.primaryProfession;
    const u32* record = AvCharGetClassRecord(view->m_classId);
    if (record && (record[CHAR_CLASS_WORD_FLAGS] & STEP_CLASS_FLAGS_PROFESSION))
        return record[CHAR_CLASS_WORD_PROFESSION] & 0xFF;
    return 0;
}

u32 StepSurface(const CAvChar* view)
{
    if ((view->m_charFlags & AV_CHAR_FLAG_IN_WATER) && MissionCliGetMapId() != STEP_MAP_DRY_WATER)
        return (view->m_charFlags & AV_CHAR_FLAG_DEEP_WATER) ? STEP_SURFACE_DEEP_WATER : STEP_SURFACE_WATER;
    const MapPoint point = {view->m_position.x, view->m_position.y, view->m_plane, 0};
    return MapGetSurface(&point);
}

void StepSplash(CAvChar* view, u32 surface)
{
    for (const StepSplashFile& splash : s_stepSplashes) {
        if (splash.surface != surface)
            continue;
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(splash.fileId, name);
        PendingGhost* pending = AvCharNewPending(view, name, 0, 0.0f, PENDING_MODE_AT_POSITION);
        pending->position[0] = view->m_position.x + STEP_SPLASH_LEAD * view->m_velocity.x;
        pending->position[1] = view->m_position.y + STEP_SPLASH_LEAD * view->m_velocity.y;
        pending->position[2] = view->m_position.z;
        AvCharSubmitPending(pending);
        return;
    }
}

// The clothing of the feet and legs that rustles or clanks with a step.
u32 StepClothing(const CAvChar* view)
{
    if (!view->m_composite)
        return 0;
    return CompositeGetSlotClassFlags(view->m_composite, STEP_SLOT_FEET) |
           CompositeGetSlotClassFlags(view->m_composite, STEP_SLOT_LEGS);
}

void StepFootprint(const CAvChar* view, u32 foot)
{
    const u32 key = foot ? STEP_KEY_RIGHT_FOOT : STEP_KEY_LEFT_FOOT;
    float at[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    if (!view->m_modelCount || !view->m_model || !AvUtilGetLinkPoint(view->m_model, key, at)) {
        at[0] = view->m_position.x;
        at[1] = view->m_position.y;
        at[2] = view->m_position.z;
    }
    const MapPoint point = {view->m_position.x, view->m_position.y, view->m_plane, 0};
    const float facing[2] = {view->m_facing.x, view->m_facing.y};
    const float scale = view->m_model ? ModelGetScale(view->m_model) : 1.0f;
    u32 kind;
    if (view->m_charFlags & AV_CHAR_FLAG_APPEARANCE_6)
        kind = foot;
    else
        kind = foot ? 3 : 2;
    AvFootprintAdd(&point, at, facing, scale, kind);
}

}  // namespace

// --- effects waiting for their files ---

PendingGhost* AvCharNewPending(CAvChar* owner, const wchar* filename, u32 sequenceId, float duration, u32 mode)
{
    auto* pending = new (VoicePart().pendingPool.Alloc(sizeof(PendingGhost), PENDING_GHOST_TAG)) PendingGhost;
    pending->owner = owner;
    pending->filename = filename;
    pending->sequenceId = sequenceId;
    pending->duration = duration;
    pending->mode = mode;
    return pending;
}

void AvCharSubmitPending(PendingGhost* pending)
{
    pending->fileId = pending->filename ? ExtractArchiveFileId(pending->filename, nullptr) : 0;
    // Made anyway, the effect would be the model's white stand-in, left for
    // good where it was made.
    if (pending->filename && !ModelFileExists(pending->filename)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvChar: effect file %u is in no archive; no effect",
                         pending->fileId);
        PendingFree(pending);
        return;
    }
    if (pending->fileId && !ModelPreload(pending->filename)) {
        // The caller's name does not outlive the call: the id names the file.
        pending->filename = nullptr;
        VoicePart().pendingGhosts.Link(pending);
        return;
    }
    if (pending->filename)
        PendingCreateEffect(*pending);
    PendingFree(pending);
}

void AvCharPollPendingGhosts()
{
    PendingGhost* next = nullptr;
    for (PendingGhost* pending = VoicePart().pendingGhosts.Head(); pending; pending = next) {
        next = VoicePart().pendingGhosts.Next(pending);
        ASSERTMSG(pending->fileId, "curr->fileId");
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(pending->fileId, name);
        if (!ModelPreload(name))
            continue;
        pending->filename = name;
        PendingCreateEffect(*pending);
        PendingFree(pending);
    }
}

void AvCharAttachEffectFile(CAvChar* view, u32 fileId, u32 targetAgent)
{
    if (!fileId)
        return;
    if (fileId > FILE_ID_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AvChar: effect file %u is no archive file", fileId);
        return;
    }
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    PendingAttach(view, name, targetAgent);
}

void AvCharAttachEffectName(CAvChar* view, const wchar* filename, u32 targetAgent)
{
    if (filename)
        PendingAttach(view, filename, targetAgent);
}

u32 AvCharPendingCount()
{
    u32 count = 0;
    for (PendingGhost* p = VoicePart().pendingGhosts.Head(); p; p = VoicePart().pendingGhosts.Next(p))
        ++count;
    return count;
}

void AvCharDropPending(CAvChar* view)
{
    PendingGhost* next = nullptr;
    for (PendingGhost* pending = VoicePart().pendingGhosts.Head(); pending; pending = next) {
        next = VoicePart().pendingGhosts.Next(pending);
        if (pending->owner == view || (view->m_agent && pending->targetAgent == view->m_agent))
            PendingFree(pending);
    }
}

void AvCharPendingShutdown()
{
    while (PendingGhost* pending = VoicePart().pendingGhosts.Head())
        PendingFree(pending);
    VoicePart().pendingPool.FreeAll(PENDING_GHOST_TAG);
}

// --- voice and lip sync ---

HSound AvCharPlayVoice(CAvChar* view, const wchar* file, u32 flags)
{
    if (view->m_voiceSound) {
        if (SndIsActive(view->m_voiceSound))
            return nullptr;
        VoiceRelease(&view->m_voiceSound);
    }
    if (!file)
        return nullptr;
    // The view keeps the sound to move it along.
    u32 playFlags = flags & ~(u32)SND_FLAG_NO_HANDLE;
    if (view->m_playerId)
        playFlags |= SND_FLAG_IMPORTANT;
    const Vec3 at = VoicePosition(view);
    view->m_voiceSound = SndPlay3d(file, playFlags, &at, 0.0f);
    if (view->m_voiceSound && (flags & SND_FLAG_METER))
        AvCharStartLipSync(view, view->m_voiceSound);
    return view->m_voiceSound;
}

void AvCharStartLipSync(CAvChar* view, HSound sound)
{
    if (!sound)
        return;
    AvCharStopLipSync(view);
    ASSERTMSG(!view->m_lipSyncSound, "!m_lipSyncSound");
    view->m_lipSyncSound = HandleDuplicate(sound);
    if (view->m_model)
        ModelDeformSequence(view->m_model, VOICE_SEQ_LIP_SYNC, 1.0f, 0);
}

void AvCharStopLipSync(CAvChar* view)
{
    if (!view->m_lipSyncSound)
        return;
    if (SndIsActive(view->m_lipSyncSound))
        SndStop(view->m_lipSyncSound, 0);
    VoiceRelease(&view->m_lipSyncSound);
    if (view->m_model)
        ModelDeformStop(view->m_model, VOICE_SEQ_LIP_SYNC);
}

void AvCharUpdateVoice(CAvChar* view)
{
    if (!view->m_voiceSound)
        return;
    if (!SndIsActive(view->m_voiceSound)) {
        VoiceRelease(&view->m_voiceSound);
        return;
    }
    const Vec3 at = VoicePosition(view);
    SndSetPosition(view->m_voiceSound, &at);
}

void AvCharUpdateLipSync(CAvChar* view)
{
    if (!view->m_lipSyncSound)
        return;
    if (!SndIsActive(view->m_lipSyncSound)) {
        AvCharStopLipSync(view);
        return;
    }
    // A level that is not a number shows a closed mouth.
    const float level = SndGetLevel(view->m_lipSyncSound);
    const float fraction = level > 0.0f ? std::fmin(level, 1.0f) : 0.0f;
    if (view->m_model)
        ModelDeformSetPosition(view->m_model, VOICE_SEQ_LIP_SYNC, fraction);
}

void AvCharReleaseVoice(CAvChar* view)
{
    VoiceRelease(&view->m_lipSyncSound);
    VoiceRelease(&view->m_voiceSound);
}

// --- footsteps ---

void AvCharFootstep(CAvChar* view, u32 foot)
{
    u32 surface = StepSurface(view);
    const bool followed = PendingFollowed(view);
    if (followed)
        StepSplash(view, surface);
    if (surface == 0)
        surface = view->m_plane ? STEP_SURFACE_RAISED : STEP_SURFACE_GROUND;
    const Vec3 at = VoicePosition(view);
    AvSoundPlayTile(view->m_model, foot, StepProfession(view), surface / 4, &at, followed);
    AvSoundPlayMovement(0, StepClothing(view), &at, followed);
    StepFootprint(view, foot);
}
