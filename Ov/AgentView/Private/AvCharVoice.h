// Effect models that the character views attach to a character or place at
// a map point, which may have to wait for their files; the character's voice
// with its lip sync; and the footsteps (surface sounds, splashes and
// footprints).
#pragma once

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"
#include "Engine/Sound/Sound.h"

class CAvChar;

namespace IAgentView {

// An effect model asked for by file; while the file loads it waits in the
// module's list.
struct PendingGhost {
    CAvChar* owner = nullptr;   // the world view for effects at a map point
    float duration = 0;         // 0: one play of its sequence
    u32 fileId = 0;             // 0 when the name is no archive id
    const wchar* filename = nullptr;  // borrowed, valid only while submitting
    TLink<PendingGhost> link;
    u32 mode = 0;               // PENDING_MODE_*
    u32 sequenceId = 0;         // 0: the model's default
    u32 teamColor = 0;          // 0: none
    u32 ghostFlags = 0;         // GHOST_FLAG_*
    u32 modelFlags = 0;
    float position[3] = {};     // for PENDING_MODE_AT_POSITION
    u32 targetAgent = 0;        // of a two-point or facing effect, 0 none
};

}  // namespace IAgentView

enum : u32 {
    PENDING_MODE_LINK = 0x1,         // onto the owner's body when the model has a link key
    PENDING_MODE_SCALE = 0x2,        // scaled by the owner's radius / 14
    PENDING_MODE_FOLLOW = 0x4,       // follows the owner agent
    PENDING_MODE_AT_POSITION = 0x8,  // at the record's position, not at the owner
};

// A record from the pool, the other fields 0.
IAgentView::PendingGhost* AvCharNewPending(CAvChar* owner, const wchar* filename, u32 sequenceId, float duration,
                                           u32 mode);
// The effect made now when its file is loaded (or the name is no archive
// id), else the record waits; either way the caller no longer owns it.
void AvCharSubmitPending(IAgentView::PendingGhost* pending);
// Once a frame: the waiting effects whose files have arrived are made.
void AvCharPollPendingGhosts();
// An effect on the view's body or at its agent (nothing for file id 0).
void AvCharAttachEffectFile(CAvChar* view, u32 fileId, u32 targetAgent);
void AvCharAttachEffectName(CAvChar* view, const wchar* filename, u32 targetAgent);
// Waiting records, all views.
u32 AvCharPendingCount();
// The view's destructor: its waiting records, and those aimed at its agent, go.
void AvCharDropPending(CAvChar* view);
// Module shutdown: every waiting record and the pool.
void AvCharPendingShutdown();

// The character's voice at its position; nothing while the last one plays.
// Flags bit SND_FLAG_METER also starts the lip sync. The sound, or null.
HSound AvCharPlayVoice(CAvChar* view, const wchar* file, u32 flags);
void AvCharStartLipSync(CAvChar* view, HSound sound);
void AvCharStopLipSync(CAvChar* view);
// Per frame: the voice follows the view while it plays, else is released;
// the lip-sync sequence follows the sound's level and ends with it.
void AvCharUpdateVoice(CAvChar* view);
void AvCharUpdateLipSync(CAvChar* view);
// The view's destructor.
void AvCharReleaseVoice(CAvChar* view);

// Trigger 10 with its foot (0 left, 1 right).
void AvCharFootstep(CAvChar* view, u32 foot);

