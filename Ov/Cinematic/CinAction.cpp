// What a cinematic's timed events do when they fire: screen overlays and
// texts through UI messages, sounds, the environment, post-processing and
// the characters bound to the script's tokens.
#include "CinScript.h"

#include <algorithm>
#include <bit>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Cinematic/CinematicCli.h"

namespace {

// Carries out one cinematic event when it falls due. CinScriptRun switches on the event's kind,
// which also decides what its a, b and c mean. Screen effects and texts go out as small structs
// through FrameBroadcastMessage; sounds end in KeepSound, which gathers their handles in the
// script; kinds without a case go to RunCharacter, which acts on the agent bound to a token.
// RepeatGroup alone feeds events back, by sorting new ones into the script's pending list.
constexpr u32 TEXT_SPEAKER_LINE = 754;
constexpr u32 TEXT_MS = 10000;
constexpr u32 SOUND_IMPORTANT = 0x2000;
constexpr u32 SOUND_METER = 0x10000;
constexpr u32 SEQUENCE_LOOP = 1;

// {c0, c1, c2, alpha, mode}
struct CinColour {
    // When packed, alpha takes the top byte and c0, c1 and c2 follow it down to the lowest.
    u8 c0, c1, c2, alpha, mode;
};
// Scripts pick a row by its index, 0 to 9, so reordering rows would change the colours of existing
// scripts.
constexpr CinColour COLOURS[] = {
    {0, 0, 0, 255, 7},      {0, 24, 3, 140, 7},     {0, 0, 0, 85, 7},       {40, 140, 255, 35, 4},
    {0, 5, 30, 70, 7},      {255, 85, 0, 20, 4},    {240, 0, 80, 90, 4},    {94, 38, 18, 255, 7},
    {255, 255, 255, 240, 4}, {255, 255, 255, 255, 4},
};
// Used with MODE_BLACK for a row outside the table; the pair equals row 0.
constexpr u32 COLOUR_BLACK = 0xFF000000;
constexpr u32 MODE_BLACK = 7;

// Statements that a group repeat plays again.
constexpr u32 REPEATED[] = {1, 10, 11, 12, 34, 40, 41, 50, 51, 54, 55, 56, 57, 58, 76, 89};

// The message structs travel as untyped pointers, so the receiver of a message must read exactly
// this layout.
struct SecondsMsg {
    float seconds;
};
struct ColourMsg {
    float seconds;
    u32 argb;
    u32 mode;
};
struct TextMsg {
    // Points into the script's pool or into a buffer local to Speak, so it can be relied on only
    // during the broadcast.
    const wchar* text;
    u32 ms;
};
struct ScreenScaleMsg {
    float amount;
    float seconds;
};
struct ScreenEffectMsg {
    float value;
    float amount;
    float seconds;
};
struct CaptionMsg {
    const wchar* first;
    const wchar* second;
    u32 value;
};

// offset counts characters, not bytes, and must lie inside the pool. The string stays the
// script's.
const wchar* PoolString(const CiCliScript* s, u32 offset) {
    return s->pool.Ptr() + offset;
}

void Fade(u32 ms, u32 row) {
    ColourMsg msg{float(ms) / 1000, COLOUR_BLACK, MODE_BLACK};
    if (row < std::size(COLOURS)) {
        const CinColour& c = COLOURS[row];
        // Row 3 packs to 0x23288CFF: alpha 35, then 40, 140 and 255. The cast matters for alpha,
        // since a u8 promotes to int and a high value shifted by 24 would run into the sign bit.
        msg.argb = u32(c.alpha) << 24 | u32(c.c0) << 16 | u32(c.c1) << 8 | c.c2;
        msg.mode = c.mode;
    }
    FrameBroadcastMessage(CIN_UI_FADE_COLOUR, &msg, nullptr);
}

void SetVolume(HSound sound, u32 percent) {
    // 50 sets half volume and 0 silence; 100 or more leaves the volume as the sound started.
    if (percent < 100)
        SndSetVolume(sound, float(percent) / 100);
}

void KeepSound(CiCliScript* s, HSound sound, u32 percent) {
    // A sound that did not start is not kept, so the list holds no null handles.
    if (!sound)
        return;
    SetVolume(sound, percent);
    s->sounds.push_back(sound);
}

// A sound's name from the script's file id; an id no file can have is
// dropped with a log line.
bool SoundName(u32 fileId, wchar name[FILE_ID_PATH_CHARS]) {
    if (!fileId || fileId > FILE_ID_MAX) {
        CIN_LOG(LOG_ERROR, "Cinematic sound %u dropped: not a file id", fileId);
        return false;
    }
    FileIdToPath(fileId, name);
    return true;
}

void Play2d(CiCliScript* s, u32 fileId, u32 type, u32 percent) {
    wchar name[FILE_ID_PATH_CHARS];
    if (SoundName(fileId, name))
        KeepSound(s, SndPlay(name, type | SOUND_IMPORTANT), percent);
}

// A sound at a character (lip-synced for statement 19), or 2D without one.
void PlayAtCharacter(CiCliScript* s, const CiTimed& e, u32 type) {
    u32 flags = type | SOUND_IMPORTANT;
    // The meter flag is added only for types whose two low bits are both clear.
    if (!(flags & 3))
        flags |= SOUND_METER;
    wchar name[FILE_ID_PATH_CHARS];
    if (!SoundName(e.b, name))
        return;
    const u32 agent = CinScriptAgent(s, e.a);
    // An unbound token or an agent that is no longer valid still gets its sound, in 2D and without
    // lip sync.
    if (!agent || !AvValidate(agent)) {
        KeepSound(s, SndPlay(name, flags), e.c);
        return;
    }
    float at[3];
    AvGetPosition(at, agent);
    const Vec3 position{at[0], at[1], at[2]};
    HSound sound = SndPlay3d(name, flags, &position, 0);
    KeepSound(s, sound, e.c);
    // Only dialog that really started moves the lips. The agent is noted once per sound, so it can
    // stand in lipSync several times.
    if (sound && type == SND_TYPE_DIALOG) {
        AvAttachLipSync(agent, sound);
        s->lipSync.push_back(agent);
    }
}

void PlayAtPosition(CiCliScript* s, const CiTimed& e) {
    const auto found = s->positions.find(e.a);
    // A token without a position plays the same file at the same volume in 2D.
    if (found == s->positions.end()) {
        Play2d(s, e.b, SND_TYPE_EFFECT, e.c);
        return;
    }
    wchar name[FILE_ID_PATH_CHARS];
    if (!SoundName(e.b, name))
        return;
    const Vec3 position{found->second.x, found->second.y, found->second.z};
    KeepSound(s, SndPlay3d(name, SND_TYPE_EFFECT | SOUND_IMPORTANT, &position, 0), e.c);
}

// The speaker's name (the token's binding) and a pool string, formatted.
bool SpeakerText(const CiCliScript* s, u32 token, u32 offset, TGrowArray<wchar>* out) {
    const auto found = s->bindings.find(token);
    // Without a binding there is no name to show; out is left untouched and the caller shows
    // nothing.
    if (found == s->bindings.end())
        return false;
    TextFormatTo(out, TEXT_SPEAKER_LINE, TEXT_PARAM_CODED1, PoolString(s, found->second.name), TEXT_PARAM_CODED2,
                 PoolString(s, offset), TEXT_PARAM_END);
    return true;
}

void Speak(CiCliScript* s, const CiTimed& e) {
    TGrowArray<wchar> text;
    if (!SpeakerText(s, e.a, e.b, &text))
        return;
    const TextMsg msg{text.Ptr(), TEXT_MS};
    FrameBroadcastMessage(CIN_UI_TEXT, &msg, nullptr);
    // Kind 41 also formats its second string, from c, into the script's own buffer, which outlives
    // this call; kind 40 leaves that buffer alone.
    if (e.kind == 41)
        SpeakerText(s, e.a, e.c, &s->speech);
}

// The group's repeatable events once more after the repeat's time; only the
// first repeat statement of the group comes back (with one count less), so
// a count of n plays the group n + 1 times in all.
void RepeatGroup(CiCliScript* s, const CiTimed& e) {
    // A count of 0 ends the chain. From a count of 2 the repeats fire with 2, 1 and 0, and the
    // first two each play the group again.
    if (!e.a)
        return;
    std::vector<CiTimed> again;
    bool repeatAdded = false;
    for (const CiEvent& event : s->events) {
        if (event.group != e.group)
            continue;
        const bool repeat = event.kind == CIN_ST_REPEAT;
        // A repeat statement is skipped once one has been taken; any other kind is skipped unless
        // REPEATED lists it.
        if (repeat ? repeatAdded : std::find(std::begin(REPEATED), std::end(REPEATED), event.kind) == std::end(REPEATED))
            continue;
        repeatAdded |= repeat;
        // Event times count from the firing of the repeat: one at 200, repeated at 5000, comes
        // back at 5200. The count is taken from e, not from the stored event, so that it falls
        // each round; it cannot wrap because 0 returned above.
        again.push_back({e.time + event.time, event.kind, event.group, repeat ? e.a - 1 : event.a, event.b, event.c});
    }
    // All or nothing: a repeat that would pass the cap adds no events, and without its next repeat
    // statement the chain ends there.
    if (s->pending.size() + again.size() > CIN_PENDING_MAX) {
        CIN_LOG(LOG_ERROR, "Cinematic group %u repeat dropped: %u events pending", e.group, u32(s->pending.size()));
        return;
    }
    for (const CiTimed& timed : again) {
        // Goes in before the first later event, which keeps pending sorted and puts an equal time
        // after those already waiting.
        auto at = std::find_if(s->pending.begin(), s->pending.end(), [&](const CiTimed& p) { return p.time > timed.time; });
        s->pending.insert(at, timed);
    }
}

void RunCharacter(CiCliScript* s, const CiTimed& e) {
    const u32 agent = CinScriptAgent(s, e.a);
    // Kinds without any case come here too, and end either at this check or in the empty default.
    if (!agent)
        return;
    switch (e.kind) {
    case 37: AvFadeTo(agent, float(e.b) / 100, e.c); break;
    case 44: AvSetEquipHidden(agent, e.b != 0); break;
    case 50:
    // 51 differs from 50 only in passing true; 53 differs from 52 in the same way.
    case 51: AvAnimate(agent, e.b, e.kind == 51, 0); break;
    case 52:
    case 53:
        // Offset 0 is only logged; the animation is still started with it.
        if (!e.c)
            CIN_LOG(LOG_DEBUG, e.kind == 52 ? "CharacterAnimateOffset will choose a random animation if offset is 0!"
                                            : "CharacterAnimateLoopBeginOffset will choose a random animation if offset is 0!");
        AvAnimate(agent, e.b, e.kind == 53, e.c);
        break;
    case 54: AvAnimateEnd(agent); break;
    case 55: AvSequencePlay(agent, e.b, 0); break;
    case 58: AvSequencePlay(agent, e.b, SEQUENCE_LOOP); break;
    case 56: AvSequenceStop(agent, e.b); break;
    // c is a percentage: 25 becomes 0.25.
    case 57: AvSequenceSetPosition(agent, e.b, float(e.c) / 100); break;
    default: break;
    }
}

}  // namespace

void CinScriptRun(CiCliScript* s, const CiTimed& e) {
    switch (e.kind) {
    case 10: {
        const SecondsMsg msg{float(e.a) / 1000};
        FrameBroadcastMessage(CIN_UI_FADE_IN, &msg, nullptr);
        break;
    }
    // ~0u lies outside the colour table, so Fade falls back to plain black.
    case 11: Fade(e.a, ~0u); break;
    case 12: Fade(e.a, e.b); break;
    case CIN_ST_SOUND_SCALE: {
        // Maps the script's categories 0 to 3 to sound types, leaving out type 2; a category past
        // the table is ignored.
        static constexpr u32 TYPES[CINE_SOUND_CATEGORIES] = {0, 1, 3, 4};
        if (e.a < CINE_SOUND_CATEGORIES) {
            // Clamped, so 150 gives 1.0 and a script cannot raise a type above full volume.
            SndFadeTypeVolume(TYPES[e.a], float(std::min(e.b, 100u)) / 100, e.c);
            // Records on the script that type volumes were changed.
            s->flags |= CIN_SCRIPT_SOUND_SCALED;
        }
        break;
    }
    // The 2D kinds carry the file id in a and the volume in b; kinds 15, 17 and 19 carry a token
    // in a, which moves those to b and c.
    case 14: Play2d(s, e.a, SND_TYPE_EFFECT, e.b); break;
    case 16: Play2d(s, e.a, SND_TYPE_MUSIC, e.b); break;
    case 18: Play2d(s, e.a, SND_TYPE_DIALOG, e.b); break;
    case 15: PlayAtCharacter(s, e, SND_TYPE_EFFECT); break;
    case 19: PlayAtCharacter(s, e, SND_TYPE_DIALOG); break;
    case 17: PlayAtPosition(s, e); break;
    case 20: MapEnvFade(e.a, e.b, float(e.c) / 1000); break;
    case 21: {
        // a is a percentage of 32: 50 gives 16.
        const ScreenScaleMsg msg{float(e.a) * 0.01f * 32, float(e.b) / 1000};
        FrameBroadcastMessage(CIN_UI_SCREEN_SCALE, &msg, nullptr);
        break;
    }
    case 22: {
        const ScreenEffectMsg msg{float(e.a), float(e.b) / 100, float(e.c) / 1000};
        FrameBroadcastMessage(CIN_UI_SCREEN_EFFECT, &msg, nullptr);
        break;
    }
    case 27: {
        const u32 agent = CinScriptAgent(s, e.a);
        // A height of 200 gives an offset of 120. With an invalid agent the earlier offset stays,
        // until kind 28 clears it.
        if (agent && AvValidate(agent))
            s->heightOffset = AvGetHeight(agent) - 80;
        else
            CIN_LOG(LOG_ERROR, "Character token %d invalid agent", e.a);
        break;
    }
    case 28: s->heightOffset = 0; break;
    case 34: {
        // b is in seconds: 3 becomes 3000 ms.
        const TextMsg msg{PoolString(s, e.a), e.b * 1000};
        FrameBroadcastMessage(CIN_UI_TEXT, &msg, nullptr);
        break;
    }
    case 40:
    case 41: Speak(s, e); break;
    case 76: {
        const CaptionMsg msg{PoolString(s, e.a), PoolString(s, e.b), e.c};
        FrameBroadcastMessage(CIN_UI_CAPTION, &msg, nullptr);
        break;
    }
    case 82: PostProcFadeIn(float(e.a) / 1000); break;
    case 83: PostProcSetBloomFade(float(e.a) / 100); break;
    case 84: PostProcSetZoomBlur(float(e.a) / 100, float(e.b) / 100); break;
    case 85: PostProcFadeOut(float(e.a) / 1000); break;
    case 86: {
        u32 rgb = 0;
        // Only the three colour bytes are used, so row 5 gives 0xFF5500; a row outside the table
        // leaves 0.
        if (e.c < std::size(COLOURS))
            rgb = u32(COLOURS[e.c].c0) << 16 | u32(COLOURS[e.c].c1) << 8 | COLOURS[e.c].c2;
        PostProcSetTint(float(e.a) / 100, &rgb, float(e.b) / 100);
        break;
    }
    case 89: MapSetTerrainDisplayMode(int(e.a)); break;
    // Only queues events and runs none, so a repeat does not recurse.
    case CIN_ST_REPEAT: RepeatGroup(s, e); break;
    default: RunCharacter(s, e); break;
    }
}
