// The sounds a model plays: the events of its sequences, where its sounds are
// heard, and the variables of their scripts.
#include <algorithm>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Model/Private/MdlEffect.h"
#include "Engine/Model/Private/MdlShared.h"
#include "Engine/Sound/Sound.h"

namespace {

// The two flag words differ only in bit 0x2000, which MODEL_INST_FLAG_SOUND_2000 on the model
// selects in MdlEffectSoundWindow.
constexpr u32 SOUND_FLAGS_EVENT = 0x801;
constexpr u32 SOUND_FLAGS_EVENT_2000 = 0x2801;

// An empty path does not count as relative, and testing path[0] first keeps path[1] from being
// read past the terminator.
bool IsRelative(const wchar* path) {
    return path[0] && path[0] != u'/' && path[0] != u'\\' && !(path[1] == u':');
}

void ApplyVariables(const CModel* model, HSound sound) {
    for (const MdlSoundVariable& var : model->soundVariables)
        SndSetScriptVar(sound, var.id, var.value);
}

// Moves each sound to where the model now puts it; drops those that ended.
void MoveSounds(const CModel* model, TGrowArray<MdlPlacedSound>* sounds) {
    // The index moves on only when a sound stays. A dropped one is replaced by the last entry,
    // which then gets its own turn: of three sounds with the second ended, the third moves to
    // index 1 and is placed next. The list does not keep its order.
    for (u32 i = 0; i < sounds->Count();) {
        MdlPlacedSound& placed = (*sounds)[i];
        const Vec3 world = MdlEffectSoundWorld(model, placed.position);
        if (SndSetPosition(placed.sound, &world)) {
            ++i;
            continue;
        }
        HandleCloseSafe(placed.sound);
        placed = (*sounds)[sounds->Count() - 1];
        sounds->SetCount(sounds->Count() - 1);
    }
}

}  // namespace

// A relative path is taken from the folder of the skeleton's own file, but only if that file is
// not named by an archive id; otherwise the path is copied as it stands. The caller must have
// checked pathIndex against the number of names.
void MdlEffectSoundFile(const CModelSkeleton* skel, u32 pathIndex, wchar* out, unsigned outChars) {
    const wchar* path = skel->m_soundNames.names[pathIndex];
    if (ExtractArchiveFileId(skel->m_name, nullptr) == 0 && IsRelative(path)) {
        wchar folder[PATH_MAX_CHARS];
        PathRemoveFilename(folder, skel->m_name, PATH_MAX_CHARS);
        PathJoin(out, folder, path, outChars);
    } else {
        StrCopy(out, path, outChars);
    }
}

Vec3 MdlEffectSoundWorld(const CModel* model, const Vec3& local) {
    float rows[3][4];
    ModelMakeWorldMatrix(&model->position, &model->forward, &model->up, 1.0f, rows[0], rows[1], rows[2]);
    float out[3];
    for (u32 r = 0; r < 3; ++r)
        out[r] = rows[r][0] * local.x + rows[r][1] * local.y + rows[r][2] * local.z + rows[r][3];
    return {out[0], out[1], out[2]};
}

void MdlEffectRefreshSounds(CModel* model) {
    // Cleared first and set again only if a sound survives the pass, so the flag tells whether
    // either list still holds something to move.
    model->flagsA &= ~MODEL_INST_FLAG_SOUNDS_MOVED;
    MoveSounds(model, &model->eventSounds);
    MoveSounds(model, &model->ambientSounds);
    if (model->eventSounds.Count() || model->ambientSounds.Count())
        model->flagsA |= MODEL_INST_FLAG_SOUNDS_MOVED;
}

// Plays the events whose time lies in [from, to). An event at the end is left to the window that
// starts there: with windows 0 to 100 and 100 to 200, an event at 100 plays once, in the second.
// The effects must be sorted by sequence and then by time, since the search and the early break
// rely on it.
void MdlEffectSoundWindow(CModel* model, const MdlSeqSlot* slot, i32 from, i32 to) {
    const CModelSkeleton* skel = model->m_skel;
    if (!skel || !skel->m_data.soundEffectCount || (model->flagsA & MODEL_INST_FLAG_NO_SOUNDS) || !slot->sequence)
        return;
    const MdlSkeletonData& s = skel->m_data;
    // The index below is a pointer difference, which has a meaning only if the sequence lies in
    // this skeleton's own array.
    if (slot->sequence < s.sequences || slot->sequence >= s.sequences + s.seqCount)
        return;
    const u32 seqIndex = (u32)(slot->sequence - s.sequences);
    const MdlSoundEffect* first = s.soundEffects;
    const MdlSoundEffect* end = first + s.soundEffectCount;
    const MdlSoundEffect* effect = std::lower_bound(
        first, end, seqIndex, [](const MdlSoundEffect& e, u32 index) { return e.seqIndex < index; });
    const u32 flags = model->flagsA & MODEL_INST_FLAG_SOUND_2000 ? SOUND_FLAGS_EVENT_2000 : SOUND_FLAGS_EVENT;
    for (; effect != end && effect->seqIndex == seqIndex; ++effect) {
        if (effect->time >= to)
            break;
        if (effect->time < from)
            continue;
        // The loader checks the indices; a skeleton made another way may still be short.
        if (effect->pathIndex >= skel->m_soundNames.count) {
            LogMsg(LOG_ERROR, u"Model: sound path %u of '%S' out of range", effect->pathIndex, skel->m_name);
            continue;
        }
        wchar file[PATH_MAX_CHARS];
        MdlEffectSoundFile(skel, effect->pathIndex, file, PATH_MAX_CHARS);
        const Vec3 local = {(float)effect->pos[0], (float)effect->pos[1], (float)effect->pos[2]};
        const Vec3 world = MdlEffectSoundWorld(model, local);
        const HSound sound = SndPlay3d(file, flags, &world, effect->distance);
        if (!sound)
            continue;  // nothing plays, nothing to move
        // The position is kept in model space, so that MoveSounds can place the sound again from
        // wherever the model is by then.
        model->eventSounds.Add({sound, local});
        ApplyVariables(model, sound);
        model->flagsA |= MODEL_INST_FLAG_SOUNDS_MOVED;
    }
}

void ModelSetSoundVariable(HModel handle, u32 variable, u32 value) {
    CModel* model = MdlGetModel(handle);
    TGrowArray<MdlSoundVariable>& vars = model->soundVariables;
    MdlSoundVariable* begin = vars.Ptr();
    MdlSoundVariable* end = begin + vars.Count();
    MdlSoundVariable* at =
        std::lower_bound(begin, end, variable, [](const MdlSoundVariable& v, u32 id) { return v.id < id; });
    if (at != end && at->id == variable) {
        if (at->value == value)
            return;
        at->value = value;
    } else {
        // The position is turned into an index before the insert, as the array may move when it
        // grows. Inserting there keeps the ids sorted for the next search.
        vars.Insert((u32)(at - begin), MdlSoundVariable{variable, value});
    }
    for (const MdlPlacedSound& sound : model->eventSounds)
        SndSetScriptVar(sound.sound, variable, value);
    for (const MdlPlacedSound& sound : model->ambientSounds)
        SndSetScriptVar(sound.sound, variable, value);
}
