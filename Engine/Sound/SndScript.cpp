// Sound scripts: compiled code with its string table, and the stack machine
// that plays the table's files, waits, and drives music and acoustics.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcRiff.h"
#include "SndInt.h"

// Runs sound scripts: a RIFF file becomes byte code plus a table of names, and a playing script
// gets a context with its program counter, stack, variables and child handles. SndScriptRun first
// drops finished children, then feeds instructions one by one to Execute until one asks for a
// wait, the code ends or an error stops it. Its result is the time in milliseconds until the next
// call, and 0 means that nothing is left to play. Instructions gather settings in the child play
// info, which the play instruction uses and then resets. The random generator is shared by the
// contexts.
class CSndScriptCode {
public:
    // Ends with an OP_END that SndScriptCodeBuild appends, so even a script without a code chunk
    // has one instruction to run.
    std::vector<u8> code;
    std::vector<wchar> chars;
    // Offsets into chars where a name begins; the string index in a script counts these. The
    // characters a, NUL, b, NUL give the starts 0 and 2.
    std::vector<u32> starts;
    wchar dir[PATH_MAX_CHARS] = {};  // empty for an archive script
};

// State of one running script. It owns the child and music handles, which SndScriptDelete closes,
// but borrows the code, which must outlive it.
struct SndScriptContext {
    const CSndScriptCode* code = nullptr;
    // Settings for the next file: instructions such as OP_PAN fill them in, PlayChild plays with
    // them, and ResetChild then clears the flags and envelopes.
    SndPlayInfo child;
    std::vector<HSound> children;
    HMusic music = nullptr;
    bool environmentRequest = false;
    u32 environmentPreset = 0;
    u32 baseFlags = 0;
    // 3 means not decided yet: PlayChild then takes the mode from the category, where 0 is no 3D,
    // 1 is 3D and 2 is 3D that can move.
    u32 mode3d = 3;
    // Byte offset of the next instruction, or -1 once the script has ended. Children can play on
    // after that, so the context stays in use.
    i32 pc = 0;
    u32 depth = 0;
    i32 stack[SND_SCRIPT_STACK] = {};
    i32 vars[SND_SCRIPT_VARS] = {};
    std::unordered_map<u32, i32> keyed;
};

namespace {

// The flags a script passes on from its own sound to its children. SndScriptCreate masks off
// others, such as looping.
constexpr u32 CHILD_FLAGS = SND_FLAG_UNOWNED | SND_FLAG_METER | SND_FLAG_QUEUE | SND_FLAG_IMPORTANT;
constexpr u32 OP_COUNT = 48;
constexpr u32 MAX_WAIT_MS = 300000;
constexpr u32 WAIT_CHILDREN_MS = 500;
constexpr u32 LINGER_MS = 100;
constexpr u32 MAX_MUSIC_FADE_MS = 3500;
constexpr float DISTANCE_UNIT = 12;

// The position in this list is the byte in the script, so the order must stay. A new entry goes at
// the end, with OP_COUNT raised to match and, if it has operand bytes, a case in Length.
enum Op : u8 {
    OP_PUSH_VAR, OP_STORE_VAR, OP_PUSH_INT, OP_DROP, OP_ADD, OP_SUB, OP_LESS, OP_JUMP_IF_ZERO,
    OP_JUMP_IF_NON_ZERO, OP_JUMP, OP_END, OP_WAIT, OP_RANDOM, OP_PLAY, OP_PAN, OP_VOLUME,
    OP_PITCH, OP_MODE3D, OP_POP, OP_LOOP, OP_VOLUME_KEY, OP_PAN_KEY, OP_PITCH_KEY, OP_VOLUME_MB,
    OP_CATEGORY, OP_PUSH_MUSIC_MODE, OP_PLAY_MUSIC, OP_WAIT_CHILDREN, OP_EQUAL, OP_SET_ENVIRONMENT,
    OP_PUSH_MUSIC_PLAYING, OP_STOP_MUSIC, OP_SET_MUSIC_MODE, OP_PUSH_IMPORTANT, OP_PUSH_MUSIC_BITS,
    OP_TEST_MUSIC_BIT, OP_METER, OP_CALLBACK, OP_FADE_MUSIC, OP_RANDOM_OTHER, OP_NOT_EQUAL,
    OP_FADE_TYPE, OP_FADE_OCCLUSION, OP_DISTANCE, OP_SET_KEYED_VAR, OP_PUSH_KEYED_VAR, OP_SET_VAR,
    OP_PUSH_VAR32,
};

// Seeded with 1 before the first SndInitialize.
CRandom MakeRandom() {
    CRandom random;
    random.Seed(1);
    return random;
}
CRandom s_scriptRandom = MakeRandom();

// Size of an instruction with its operand: one byte for a variable's index, four for an integer,
// two for a jump target. SndScriptRun steps by it, so it must agree with what Execute reads.
u32 Length(u8 op) {
    switch (op) {
        case OP_PUSH_VAR:
        case OP_STORE_VAR:
            return 2;
        case OP_PUSH_INT:
            return 5;
        case OP_JUMP_IF_ZERO:
        case OP_JUMP_IF_NON_ZERO:
        case OP_JUMP:
            return 3;
        default:
            return 1;
    }
}

// One instruction's view of the context; errors stop the script after it.
class CMachine {
public:
    explicit CMachine(SndScriptContext* c) : m_c(c) {}
    bool error = false;

    // An empty stack sets the error but still gives a value, so Execute can finish the instruction
    // before SndScriptRun stops the script.
    i32 Pop() {
        if (!m_c->depth) {
            error = true;
            return m_c->stack[0];
        }
        return m_c->stack[--m_c->depth];
    }
    // A full stack drops the value without an error, so the script goes on with its old top.
    void Push(i32 value) {
        if (m_c->depth < SND_SCRIPT_STACK)
            m_c->stack[m_c->depth++] = value;
    }
    i32& Top() {
        if (!m_c->depth) {
            error = true;
            return m_c->stack[0];
        }
        return m_c->stack[m_c->depth - 1];
    }
    // An index past the variables falls back to variable 0 with the error set, which keeps the
    // reference inside the array.
    i32& Var(u8 index) {
        if (index >= SND_SCRIPT_VARS) {
            error = true;
            index = 0;
        }
        return m_c->vars[index];
    }
    // Out-of-range values give the range's low end.
    float Percent(float lo, float hi) {
        // Scripts hold whole percents: 50 becomes 0.5. For a pan, with its range of -1 to 1, 150
        // becomes 1.5, which is out of range and gives -1 with the error set.
        const float value = (float)Pop() / 100.0f;
        if (value >= lo && value <= hi)
            return value;
        error = true;
        return lo;
    }
    // The bounds may come off the stack in either order, so they are sorted first.
    i32 Random(i32 a, i32 b) { return s_scriptRandom.Range(std::min(a, b), std::max(a, b)); }

private:
    SndScriptContext* m_c;
};

void CloseMusic(SndScriptContext* c) {
    if (c->music) {
        HandleClose(c->music);
        c->music = nullptr;
    }
}

// With stop false the handles are just closed, which ends a looping child but lets a one-shot play
// to its end. With stop true the child is stopped first, using the fade.
void CloseChildren(SndScriptContext* c, u32 fadeMs, bool stop) {
    for (HSound child : c->children) {
        if (stop)
            SndStop(child, fadeMs);
        HandleClose(child);
    }
    c->children.clear();
}

// The string's characters, or null for an index past the table.
const wchar* String(const SndScriptContext* c, i32 index) {
    if (index < 0 || (u32)index >= c->code->starts.size())
        return nullptr;
    return c->code->chars.data() + c->code->starts[(u32)index];
}

// Puts the script's folder in front of the name. An archive script has an empty folder, so its
// names stay as written.
void ResolveName(const SndScriptContext* c, const wchar* string, wchar* name) {
    // Names outside the data folder go to the cache as they are, which refuses them.
    if (!c->code->dir[0] || !SndNameAllowed(string))
        StrCopy(name, string, PATH_MAX_CHARS);
    else
        PathJoin(name, c->code->dir, string, PATH_MAX_CHARS);
}

void StartMusic(SndScriptContext* c, const wchar* string) {
    // The context holds one music handle, so the old one must be closed before it is overwritten.
    CloseMusic(c);
    wchar name[PATH_MAX_CHARS];
    ResolveName(c, string, name);
    c->music = SndMusicPlay(name, c->child);
}

// Plays one file with the settings gathered so far. The music type goes to the music player; other
// types go through the sound cache on a fresh handle, which joins the children if a sound is
// attached to it.
void PlayChild(SndScriptContext* c, const wchar* string) {
    SndPlayInfo& info = c->child;
    if ((info.flags & SND_FLAG_TYPE_MASK) == SND_TYPE_MUSIC) {
        SndMusicSetValues(0, 0, 0);
        info.flags |= SND_FLAG_MUSIC_FILE;
        StartMusic(c, string);
        return;
    }
    if (c->mode3d == 3) {
        // A child without a category follows the one named default. A category mode above 2 counts
        // as 0, and a pan set by the script keeps the child out of 3D.
        const SndCategory* category = SndCategoryFind((info.flags & SND_FLAG_CATEGORY) ? info.category
                                                                                       : SndCategoryId(u"default"));
        c->mode3d = category->mode3d <= 2 ? category->mode3d : 0;
        if (c->mode3d && !(info.flags & SND_FLAG_PAN)) {
            info.flags |= SND_FLAG_3D | SND_FLAG_MIN_DISTANCE;
            if (c->mode3d == 2)
                info.flags |= SND_FLAG_MOVABLE;
        }
    }
    if (SndIsNullDevice())
        return;
    wchar name[PATH_MAX_CHARS];
    ResolveName(c, string, name);
    SndPlayInfo play;
    SndCopyPlayInfo(&play, info);
    if (play.distance == 0)
        play.flags &= ~SND_FLAG_MIN_DISTANCE;
    // Pan and 3D exclude each other here and pan wins, even when the script asked for 3D first.
    if (play.flags & SND_FLAG_PAN)
        play.flags &= ~SND_FLAG_3D;
    HSound handle = SndHandleCreate();
    SndCachePlay(name, handle, play, play.flags);
    // An inactive handle has no sound to follow, so it is closed at once instead of waiting for
    // the next run.
    if (SndIsActive(handle))
        c->children.push_back(handle);
    else
        HandleClose(handle);
}

// Keeps one file's pan, loop or envelopes from carrying over to the next. Clearing the flags
// switches these settings off; the values behind them, and the distance and position, stay as they
// are.
void ResetChild(SndScriptContext* c) {
    c->child.flags = c->baseFlags;
    c->child.volumeEnvelope.m_keys.SetCount(0);
    c->child.pitchEnvelope.m_keys.SetCount(0);
    c->child.panEnvelope.m_keys.SetCount(0);
    c->child.volumeEnvelope.cursor = c->child.pitchEnvelope.cursor = c->child.panEnvelope.cursor = 0;
    c->child.volumeEnvelope.accumulated = c->child.pitchEnvelope.accumulated = c->child.panEnvelope.accumulated = 0;
}

// Avoids repeating last by moving such a draw on by a random step and wrapping past hi back to lo.
// With the bounds 1 and 4 and last 4, a draw of 4 and a step of 1 give 5, which wraps to 1. With
// equal bounds the wrap leads back to the same value, as there is no other. The 64-bit sums keep
// bounds near the i32 limits from overflowing.
i32 RandomOther(CMachine& m, i32 a, i32 b, i32 last) {
    const i64 lo = std::min(a, b), hi = std::max(a, b);
    i64 r = m.Random(a, b);
    if (r == last) {
        r += m.Random(1, (i32)std::clamp<i64>(hi - lo - 1, 1, INT32_MAX));
        if (r > hi)
            r -= hi - lo + 1;
    }
    return (i32)r;
}

// Executes the instruction at pc. *next is where the script goes on; a
// result above 0 ends the run with that wait.
u32 Execute(SndScriptContext* c, CMachine& m, i32* next) {
    const u8* at = c->code->code.data() + c->pc;
    SndPlayInfo& info = c->child;
    // Jump targets are absolute offsets from the start of the code, low byte first: 34 and then 12
    // in hex give 0x1234. Two bytes can't make a negative target, and SndScriptRun checks the
    // upper end.
    const auto target = [at] { return (i32)((u32)at[1] | (u32)at[2] << 8); };
    switch ((Op)at[0]) {
        case OP_PUSH_VAR:
            m.Push(m.Var(at[1]));
            break;
        case OP_STORE_VAR:
            // Reads the top without popping it, so the value stays on the stack for the next
            // instruction.
            m.Var(at[1]) = m.Top();
            break;
        case OP_PUSH_INT: {
            i32 value;
            // The operand follows the opcode byte directly and may be unaligned, so it is copied
            // out rather than read through an i32 pointer.
            std::memcpy(&value, at + 1, 4);
            m.Push(value);
            break;
        }
        case OP_DROP:
            // Unlike OP_POP, this takes an empty stack without an error.
            if (c->depth)
                --c->depth;
            break;
        case OP_ADD: {
            const i32 a = m.Pop();
            // Added as unsigned values, so an overflow wraps around instead of being undefined as
            // it is for i32.
            m.Top() = (i32)((u32)m.Top() + (u32)a);
            break;
        }
        case OP_SUB: {
            // The popped value is the right-hand operand: pushing 7 and then 3 gives 4. OP_LESS
            // uses the same order.
            const i32 a = m.Pop();
            m.Top() = (i32)((u32)m.Top() - (u32)a);
            break;
        }
        case OP_LESS: {
            const i32 a = m.Pop();
            m.Top() = m.Top() < a;
            break;
        }
        case OP_EQUAL: {
            const i32 a = m.Pop();
            m.Top() = m.Top() == a;
            break;
        }
        case OP_NOT_EQUAL: {
            const i32 a = m.Pop();
            m.Top() = m.Top() != a;
            break;
        }
        case OP_JUMP_IF_ZERO:
            if (m.Pop() == 0)
                *next = target();
            break;
        case OP_JUMP_IF_NON_ZERO:
            if (m.Pop() != 0)
                *next = target();
            break;
        case OP_JUMP:
            *next = target();
            break;
        case OP_END:
            *next = -1;
            break;
        case OP_WAIT: {
            i32 ms = m.Pop();
            // A bad time ends the script, yet 1 is returned, because SndScriptRun takes 0 as no
            // wait.
            if (ms < 1 || (u32)ms > MAX_WAIT_MS) {
                m.error = true;
                ms = 1;
            }
            return (u32)ms;
        }
        case OP_RANDOM: {
            const i32 a = m.Pop();
            const i32 b = m.Pop();
            m.Push(m.Random(a, b));
            break;
        }
        case OP_PLAY: {
            const wchar* string = String(c, m.Pop());
            if (string)
                PlayChild(c, string);
            else
                m.error = true;
            ResetChild(c);
            break;
        }
        case OP_PAN:
            info.pan = m.Percent(-1, 1);
            info.flags |= SND_FLAG_PAN;
            break;
        case OP_VOLUME:
            info.playVolume = SndLinearToMb(m.Percent(0, 1));
            info.flags |= SND_FLAG_VOLUME;
            break;
        case OP_PITCH:
            info.pitch = m.Percent(0.2f, 2);
            info.flags |= SND_FLAG_PITCH;
            break;
        case OP_MODE3D: {
            const i32 mode = m.Pop();
            if ((mode == 1 || mode == 2) && !(info.flags & SND_FLAG_PAN)) {
                info.flags |= SND_FLAG_3D | SND_FLAG_MIN_DISTANCE;
                if (mode == 2)
                    info.flags |= SND_FLAG_MOVABLE;
            }
            break;
        }
        case OP_POP:
            m.Pop();
            break;
        case OP_LOOP: {
            const i32 n = m.Pop();
            info.loopTime = (u32)n;
            // 0 asks for a loop without end, which a script with the unowned flag doesn't get.
            // Other values loop for that time, which StillPlays measures by the clock.
            if (n)
                info.flags |= SND_FLAG_LOOP_TIMED;
            else if (!(c->baseFlags & SND_FLAG_UNOWNED))
                info.flags |= SND_FLAG_LOOPING;
            break;
        }
        case OP_VOLUME_KEY: {
            i32 v = m.Pop();
            // A value out of range becomes silence and stops the script. OP_VOLUME_MB also falls
            // back to silence but lets the script go on.
            if (v < SND_VOLUME_SILENT || v > 0) {
                m.error = true;
                v = SND_VOLUME_SILENT;
            }
            SndEnvelopeAddKey(&info.volumeEnvelope, v, (u32)m.Pop());
            info.flags |= SND_FLAG_VOLUME_ENVELOPE | SND_FLAG_VOLUME;
            break;
        }
        case OP_PAN_KEY: {
            const float pan = m.Percent(-1, 1);
            SndEnvelopeAddKey(&info.panEnvelope, pan, (u32)m.Pop());
            info.flags |= SND_FLAG_PAN_ENVELOPE | SND_FLAG_PAN;
            break;
        }
        case OP_PITCH_KEY: {
            const float pitch = m.Percent(0.2f, 2);
            SndEnvelopeAddKey(&info.pitchEnvelope, pitch, (u32)m.Pop());
            info.flags |= SND_FLAG_PITCH_ENVELOPE | SND_FLAG_PITCH;
            break;
        }
        case OP_VOLUME_MB: {
            const i32 v = m.Pop();
            info.playVolume = v >= SND_VOLUME_SILENT && v <= 0 ? v : SND_VOLUME_SILENT;
            info.flags |= SND_FLAG_VOLUME;
            break;
        }
        case OP_CATEGORY:
            info.category = (u32)m.Pop();
            info.flags = (info.flags & ~SND_FLAG_TYPE_MASK) | SND_FLAG_CATEGORY;
            // The category also decides the type, so a music category sends the next OP_PLAY to
            // the music player.
            info.flags |= SndCategoryFind(info.category)->soundType & SND_FLAG_TYPE_MASK;
            break;
        case OP_PUSH_MUSIC_MODE:
            m.Push(SndGetVar(SND_VAR_MUSIC_MODE));
            break;
        case OP_PLAY_MUSIC: {
            const i32 a = m.Pop();
            const i32 b = m.Pop();
            const i32 cc = m.Pop();
            const wchar* string = String(c, m.Pop());
            SndMusicSetValues(a, b, cc);
            info.flags = (info.flags & ~SND_FLAG_TYPE_MASK) | SND_TYPE_MUSIC;
            if (string)
                StartMusic(c, string);
            else
                m.error = true;
            break;
        }
        case OP_WAIT_CHILDREN:
            // Stays on this instruction and asks for another run in half a second. SndScriptRun
            // drops finished children and music before it gets here, so the script moves on once
            // both are gone.
            if (!c->children.empty() || c->music) {
                *next = c->pc;
                return WAIT_CHILDREN_MS;
            }
            break;
        case OP_SET_ENVIRONMENT:
            // Just noted here; SndSoundRunScripts collects it after the run. A second request in
            // the same run replaces the first.
            c->environmentPreset = (u32)m.Pop();
            c->environmentRequest = true;
            break;
        case OP_PUSH_MUSIC_PLAYING:
            m.Push(c->music && SndMusicIsActive(c->music));
            break;
        case OP_STOP_MUSIC:
            SndMusicStopAll();
            break;
        case OP_SET_MUSIC_MODE:
            SndSetMusicState(m.Pop(), 0);
            break;
        case OP_PUSH_IMPORTANT:
            m.Push((i32)(info.flags & SND_FLAG_IMPORTANT));
            break;
        case OP_PUSH_MUSIC_BITS:
            m.Push(SndGetVar(SND_VAR_MUSIC_BITS));
            break;
        case OP_TEST_MUSIC_BIT: {
            // The index wraps at 32, so 33 tests bit 1. The result is the masked bit and not 1: a
            // set bit 5 pushes 32, which the zero and non-zero jumps handle alike.
            const u32 bit = (u32)m.Pop() % 32;
            m.Push((i32)((u32)SndGetVar(SND_VAR_MUSIC_BITS) & (1u << bit)));
            break;
        }
        case OP_METER:
            info.flags |= SND_FLAG_METER;
            break;
        case OP_CALLBACK:
            SndInvokeCallback((u32)m.Pop());
            break;
        case OP_FADE_MUSIC:
            SndMusicFade((u32)std::clamp<i32>(m.Pop(), 0, MAX_MUSIC_FADE_MS));
            break;
        case OP_RANDOM_OTHER: {
            const i32 a = m.Pop();
            const i32 b = m.Pop();
            const i32 last = m.Pop();
            m.Push(RandomOther(m, a, b, last));
            break;
        }
        case OP_FADE_TYPE: {
            i32 type = m.Pop();
            if (type < 0 || type >= (i32)SND_NUM_TYPES) {
                m.error = true;
                type = 0;
            }
            const float scale = m.Percent(0, 1);
            SndFadeTypeVolume((u32)type, scale, (u32)std::max(m.Pop(), 0));
            break;
        }
        case OP_FADE_OCCLUSION: {
            const float level = m.Percent(0, 1);
            SndFadeOcclusion(level, (u32)std::max(m.Pop(), 0));
            break;
        }
        case OP_DISTANCE:
            info.distance = DISTANCE_UNIT * (float)m.Pop();
            break;
        case OP_SET_KEYED_VAR: {
            const u32 key = (u32)m.Pop();
            c->keyed[key] = m.Pop();
            break;
        }
        case OP_PUSH_KEYED_VAR: {
            const auto found = c->keyed.find((u32)m.Pop());
            // A key that was not set reads as 0, and the lookup doesn't add it.
            m.Push(found == c->keyed.end() ? 0 : found->second);
            break;
        }
        case OP_SET_VAR: {
            const u32 key = (u32)m.Pop();
            SndSetVar(key, m.Pop());
            break;
        }
        case OP_PUSH_VAR32:
            m.Push(SndGetVar((u32)m.Pop()));
            break;
    }
    return 0;
}

}  // namespace

// Copies both chunks, so the result no longer needs data afterwards. Data that isn't a sound
// script gives null and a log line; a missing chunk is no failure and leaves its table empty.
// SndScriptCodeFree frees the result.
CSndScriptCode* SndScriptCodeBuild(const void* data, u32 bytes, const wchar* fileName) {
    if (!data || RiffGetType(bytes, data) != SND_SCRIPT_RIFF_TYPE) {
        LogMsg(LOG_ERROR, u"Sound script '%s' is not valid", fileName);
        return nullptr;
    }
    HRiff riff = RiffOpen(0, bytes, data);
    if (!riff) {
        LogMsg(LOG_ERROR, u"Sound script '%s' is not valid", fileName);
        return nullptr;
    }
    auto* code = new CSndScriptCode;
    u32 chunkBytes = 0;
    if (const u8* strings = (const u8*)RiffChunkLock(riff, SND_SCRIPT_CHUNK_STRINGS, &chunkBytes)) {
        // An odd last byte is no character.
        code->chars.resize(chunkBytes / 2);
        for (u32 i = 0; i < code->chars.size(); ++i)
            code->chars[i] = (wchar)(strings[2 * i] | strings[2 * i + 1] << 8);
        RiffChunkUnlock(riff, SND_SCRIPT_CHUNK_STRINGS);
        // A last name without its NUL still ends at the table's end.
        if (!code->chars.empty() && code->chars.back())
            code->chars.push_back(0);
        // A name starts at 0 and after each NUL, so two NULs in a row make an empty name that
        // still takes up an index.
        for (u32 i = 0; i < code->chars.size(); ++i) {
            if (i == 0 || !code->chars[i - 1])
                code->starts.push_back(i);
        }
    }
    if (const u8* bytesOfCode = (const u8*)RiffChunkLock(riff, SND_SCRIPT_CHUNK_CODE, &chunkBytes)) {
        code->code.assign(bytesOfCode, bytesOfCode + chunkBytes);
        RiffChunkUnlock(riff, SND_SCRIPT_CHUNK_CODE);
    }
    HandleClose(riff);
    code->code.push_back(OP_END);
    if (!ExtractArchiveFileId(fileName, nullptr))
        PathRemoveFilename(code->dir, fileName, PATH_MAX_CHARS);
    return code;
}

void SndScriptCodeFree(CSndScriptCode* code) {
    delete code;
}

u32 SndScriptCodeBytes(const CSndScriptCode* code) {
    return (u32)(code->code.size() + code->chars.size() * sizeof(wchar) + code->starts.size() * sizeof(u32));
}

SndScriptContext* SndScriptCreate(const CSndScriptCode* code, const SndPlayInfo& info, u32 flags) {
    auto* c = new SndScriptContext;
    c->code = code;
    // Children begin as effects whatever type the script's own sound has, until an instruction
    // such as OP_CATEGORY changes it.
    c->baseFlags = (flags & CHILD_FLAGS) | SND_TYPE_EFFECT;
    c->child.flags = c->baseFlags;
    c->child.position = info.position;
    c->child.distance = info.distance;
    return c;
}

void SndScriptDelete(SndScriptContext* c) {
    CloseChildren(c, 0, false);
    CloseMusic(c);
    delete c;
}

u32 SndScriptRun(SndScriptContext* c) {
    for (u32 i = 0; i < c->children.size();) {
        if (SndIsActive(c->children[i])) {
            ++i;
            continue;
        }
        HandleClose(c->children[i]);
        // The last handle moves into the gap, so i is not advanced and checks that one next.
        c->children[i] = c->children.back();
        c->children.pop_back();
    }
    if (c->music && !SndMusicIsActive(c->music))
        CloseMusic(c);
    const i32 size = (i32)c->code->code.size();
    for (u32 steps = 1; c->pc >= 0;) {
        if (c->pc >= size) {
            c->pc = -1;
            break;
        }
        const u8 op = c->code->code[(u32)c->pc];
        // Tests the opcode and its operand bytes against the end of the code before Execute reads
        // them. A script cut off within an instruction simply ends.
        if (op >= OP_COUNT || c->pc + (i32)Length(op) > size) {
            c->pc = -1;
            break;
        }
        CMachine machine(c);
        // The instruction that follows is the default; a jump replaces it, and an error overrides
        // both.
        i32 next = c->pc + (i32)Length(op);
        const u32 wait = Execute(c, machine, &next);
        c->pc = machine.error ? -1 : next;
        if (wait)
            return wait;
        // The count starts anew with each call, so a loop with a wait in it can go on without end,
        // while one without a wait is stopped at the limit.
        if (++steps >= SND_SCRIPT_MAX_STEPS)
            c->pc = -1;
    }
    // The code has ended, but the sound must live while its children or music play, so it asks for
    // another look in 100 ms.
    return !c->children.empty() || c->music ? LINGER_MS : 0;
}

void SndScriptStop(SndScriptContext* c, u32 fadeMs) {
    c->pc = -1;
    CloseChildren(c, fadeMs, true);
    CloseMusic(c);
}

void SndScriptSetPosition(SndScriptContext* c, const Vec3& position) {
    // Kept for files started later; the loop moves those already playing.
    c->child.position = position;
    for (HSound child : c->children)
        SndSetPosition(child, &position);
}

void SndScriptSetVolume(SndScriptContext* c, float volume) {
    for (HSound child : c->children)
        SndSetVolume(child, volume);
    if (c->music)
        SndMusicSetVolume(c->music, volume);
}

// Starts again at the first instruction with an empty stack and zeroed variables. Keyed variables
// are kept, as they can also come from outside through SndSetScriptVar.
void SndScriptReset(SndScriptContext* c) {
    CloseChildren(c, 0, false);
    CloseMusic(c);
    c->pc = 0;
    c->depth = 0;
    std::fill(std::begin(c->stack), std::end(c->stack), 0);
    std::fill(std::begin(c->vars), std::end(c->vars), 0);
}

// The first child with a level other than 0 decides, not the loudest.
float SndScriptLevel(SndScriptContext* c) {
    for (HSound child : c->children) {
        const float level = SndGetLevel(child);
        if (level != 0)
            return level;
    }
    return 0;
}

void SndScriptSetKeyedVar(SndScriptContext* c, u32 key, i32 value) {
    c->keyed[key] = value;
}

void SndScriptSeed(u32 seed) {
    s_scriptRandom.Seed(seed);
}

// Hands a request out once by clearing it. The preset is written in either case, so the result has
// to be checked before using it.
bool SndScriptTakeEnvironment(SndScriptContext* c, u32* preset) {
    const bool request = c->environmentRequest;
    c->environmentRequest = false;
    *preset = c->environmentPreset;
    return request;
}

i32 SndScriptGetPc(const SndScriptContext* c) {
    return c->pc;
}
i32 SndScriptGetVar(const SndScriptContext* c, u32 index) {
    return index < SND_SCRIPT_VARS ? c->vars[index] : 0;
}
u32 SndScriptStackDepth(const SndScriptContext* c) {
    return c->depth;
}
const SndPlayInfo& SndScriptChildInfo(const SndScriptContext* c) {
    return c->child;
}
u32 SndScriptCountChildren(const SndScriptContext* c) {
    return (u32)c->children.size();
}
