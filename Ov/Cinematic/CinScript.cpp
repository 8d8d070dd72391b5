// The cinematic script's byte format: a version byte, then statements back to
// back, each read field by field into an event or a named position; the
// events are then grouped into tracks.
#include "CinScript.h"

#include <array>
#include <bit>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Map.h"

namespace {

// Field value types.
enum : u8 {
    // The first three values are also the field's width in bytes and go straight to Reader::Value;
    // do not renumber them.
    F_BYTE = 1,
    F_U16 = 2,
    F_32 = 4,
    F_STR = 8,
};

// Field targets: where a value goes and how it is converted.
enum : u8 {
    // The letter names the event field that is written and the suffix the conversion. Targets
    // without a suffix store the value as read.
    T_KIND = 0,
    T_TRACK = 1,
    T_TIME = 2,
    T_A_FLOAT = 7,
    T_B_ANGLE16 = 8,
    T_C_ANGLE8 = 9,
    T_D = 10,
    T_A_ANGLE8 = 11,
    T_B = 12,
    T_A = 14,
    T_C = 15,
    T_B_FLOAT = 20,
    T_C_FLOAT = 21,
    T_D_FLOAT = 22,
    T_GROUP = 23,
    T_END = 24,
};

struct CinField {
    u8 target;
    u8 type;
};

// The group byte is present only if the script's first byte is nonzero; ParseStatement skips this
// field otherwise.
#define HEADER {T_GROUP, F_BYTE}, {T_TRACK, F_BYTE}, {T_TIME, F_32}
#define END \
    { T_END, 0 }

// Positions have no header: they belong to no track or time and are stored under their token, a.
constexpr CinField D_POSITION[] = {{T_A, F_BYTE}, {T_B_FLOAT, F_32}, {T_C_FLOAT, F_32}, {T_D_FLOAT, F_32}, END};
constexpr CinField D_POSITION_GROUND[] = {{T_A, F_BYTE}, {T_B_FLOAT, F_32}, {T_C_FLOAT, F_32}, END};
constexpr CinField D_A32[] = {HEADER, {T_A, F_32}, END};
constexpr CinField D_A16[] = {HEADER, {T_A, F_U16}, END};
constexpr CinField D_A8[] = {HEADER, {T_A, F_BYTE}, END};
constexpr CinField D_A16_B8[] = {HEADER, {T_A, F_U16}, {T_B, F_BYTE}, END};
constexpr CinField D_A8_B8[] = {HEADER, {T_A, F_BYTE}, {T_B, F_BYTE}, END};
constexpr CinField D_A8_B8_C8[] = {HEADER, {T_A, F_BYTE}, {T_B, F_BYTE}, {T_C, F_BYTE}, END};
constexpr CinField D_A8_B8_C16[] = {HEADER, {T_A, F_BYTE}, {T_B, F_BYTE}, {T_C, F_U16}, END};
constexpr CinField D_A8_B8_C32[] = {HEADER, {T_A, F_BYTE}, {T_B, F_BYTE}, {T_C, F_32}, END};
constexpr CinField D_A8_B32[] = {HEADER, {T_A, F_BYTE}, {T_B, F_32}, END};
constexpr CinField D_A32_B8[] = {HEADER, {T_A, F_32}, {T_B, F_BYTE}, END};
constexpr CinField D_A32_B32[] = {HEADER, {T_A, F_32}, {T_B, F_32}, END};
constexpr CinField D_A32_B32_C8[] = {HEADER, {T_A, F_32}, {T_B, F_32}, {T_C, F_BYTE}, END};
constexpr CinField D_A32_B32_C32[] = {HEADER, {T_A, F_32}, {T_B, F_32}, {T_C, F_32}, END};
constexpr CinField D_A32_B8_C16[] = {HEADER, {T_A, F_32}, {T_B, F_BYTE}, {T_C, F_U16}, END};
constexpr CinField D_A16_B16_C16[] = {HEADER, {T_A, F_U16}, {T_B, F_U16}, {T_C, F_U16}, END};
// Distance, yaw, pitch and flag byte. With the statement number and no group byte this takes 12
// bytes.
constexpr CinField D_ANGLE[] = {HEADER, {T_A_FLOAT, F_U16}, {T_B_ANGLE16, F_U16}, {T_C_ANGLE8, F_BYTE}, {T_D, F_BYTE},
                                END};
constexpr CinField D_D8[] = {HEADER, {T_D, F_BYTE}, END};
constexpr CinField D_FOV[] = {HEADER, {T_A_ANGLE8, F_BYTE}, {T_B, F_BYTE}, END};
constexpr CinField D_B8[] = {HEADER, {T_B, F_BYTE}, END};
constexpr CinField D_NONE[] = {HEADER, END};
constexpr CinField D_A8_B8_C8_LOOK[] = {HEADER, {T_A, F_BYTE}, {T_B, F_BYTE}, {T_C, F_BYTE}, END};
constexpr CinField D_STR_B8[] = {HEADER, {T_A, F_STR}, {T_B, F_BYTE}, END};
constexpr CinField D_A32_STR[] = {HEADER, {T_A, F_32}, {T_B, F_STR}, END};
constexpr CinField D_A32_STR_STR[] = {HEADER, {T_A, F_32}, {T_B, F_STR}, {T_C, F_STR}, END};
constexpr CinField D_STR_STR_C16[] = {HEADER, {T_A, F_STR}, {T_B, F_STR}, {T_C, F_U16}, END};

// A null field list marks a number the format does not define.
struct CinStatementDef {
    const CinField* fields;
    ECinCategory category;
};

// Entries not set here keep a null field list, so the parser rejects them. It has to, because
// without a layout the statement's length is unknown.
constexpr std::array<CinStatementDef, CINE_STATEMENTS> MakeDefs() {
    std::array<CinStatementDef, CINE_STATEMENTS> defs{};
    auto timed = [&defs](u32 st, const CinField* fields) { defs[st] = {fields, CIN_CAT_TIMED}; };
    timed(1, D_A32);
    defs[CIN_ST_POSITION] = {D_POSITION, CIN_CAT_NONE};
    defs[CIN_ST_POSITION_GROUND] = {D_POSITION_GROUND, CIN_CAT_NONE};
    timed(10, D_A16);
    timed(11, D_A16);
    timed(12, D_A16_B8);
    timed(CIN_ST_SOUND_SCALE, D_A8_B8_C16);
    for (u32 st : {14u, 16u, 18u})
        timed(st, D_A32_B8);
    for (u32 st : {15u, 17u, 19u})
        timed(st, D_A32_B32_C8);
    timed(20, D_A16_B16_C16);
    timed(21, D_A8_B32);
    timed(22, D_A8_B8_C32);
    defs[CIN_ST_ANGLE] = {D_ANGLE, CIN_CAT_ANGLE};
    defs[CIN_ST_ANGLE_START] = {D_D8, CIN_CAT_ANGLE};
    defs[CIN_ST_FOV] = {D_FOV, CIN_CAT_FOV};
    defs[CIN_ST_FOV_START] = {D_B8, CIN_CAT_FOV};
    timed(27, D_A32);
    timed(28, D_NONE);
    defs[CIN_ST_LOOK_CHAR] = {D_A8_B8, CIN_CAT_LOOK};
    defs[CIN_ST_LOOK_POSITION] = {D_A8_B8, CIN_CAT_LOOK};
    defs[CIN_ST_LOOK_RAISED] = {D_A8_B8_C8_LOOK, CIN_CAT_LOOK};
    defs[CIN_ST_LOOK_START] = {D_B8, CIN_CAT_LOOK};
    defs[CIN_ST_LOOK_FOLLOW] = {D_A8, CIN_CAT_LOOK};
    timed(34, D_STR_B8);
    timed(37, D_A32_B8_C16);
    timed(40, D_A32_STR);
    timed(41, D_A32_STR_STR);
    timed(44, D_A32_B8);
    for (u32 st : {50u, 51u, 55u, 56u, 58u})
        timed(st, D_A32_B32);
    timed(52, D_A32_B32_C32);
    timed(53, D_A32_B32_C32);
    timed(54, D_A32);
    timed(57, D_A32_B32_C8);
    timed(76, D_STR_STR_C16);
    timed(82, D_A16);
    timed(85, D_A16);
    timed(83, D_A8);
    timed(84, D_A8_B8);
    timed(86, D_A8_B8_C8);
    timed(89, D_A8);
    timed(CIN_ST_REPEAT, D_A8);
    return defs;
}
constexpr std::array<CinStatementDef, CINE_STATEMENTS> s_defs = MakeDefs();

// A cursor over bytes it does not own. A read that fails leaves the cursor where it was.
class Reader {
public:
    Reader(const u8* data, u32 bytes) : m_at(data), m_end(data + bytes) {}
    bool AtEnd() const { return m_at == m_end; }
    bool Value(u32 bytes, u32* out) {
        // Compares with the bytes left instead of advancing first, so the cursor never passes the
        // end.
        if (u32(m_end - m_at) < bytes)
            return false;
        u32 value = 0;
        // Little-endian, built byte by byte, so the data needs no alignment: E8 03 reads as 1000.
        for (u32 i = 0; i < bytes; ++i)
            value |= u32(m_at[i]) << (8 * i);
        m_at += bytes;
        *out = value;
        return true;
    }
    // A string up to and including its terminator, copied into the pool.
    bool String(TGrowArray<wchar>* pool, u32* offset) {
        const u8* at = m_at;
        // Looks for the zero pair first, so an unterminated string fails before anything reaches
        // the pool.
        for (;;) {
            if (m_end - at < 2)
                return false;
            const bool last = !at[0] && !at[1];
            at += 2;
            if (last)
                break;
        }
        const u32 chars = u32(at - m_at) / 2;
        std::vector<wchar> copy(chars);
        for (u32 i = 0; i < chars; ++i)
            copy[i] = wchar(m_at[2 * i] | m_at[2 * i + 1] << 8);
        *offset = ArrayAppend2(pool, copy.data(), chars);
        m_at = at;
        return true;
    }

private:
    const u8* m_at;
    const u8* m_end;
};

u32 FloatBits(float value) {
    return std::bit_cast<u32>(value);
}

void Store(CiEvent* event, u8 target, u32 value) {
    switch (target) {
    case T_KIND: event->kind = value; break;
    case T_GROUP: event->group = value; break;
    case T_TRACK: event->track = value; break;
    // Milliseconds become seconds: 1500 is stored as 1.5.
    case T_TIME: event->time = float(i32(value)) / 1000; break;
    case T_A_FLOAT: event->a = FloatBits(float(i32(value))); break;
    // The cast restores the sign lost in the unsigned read: 0xFFA6 is -90 degrees, not 65446.
    case T_B_ANGLE16: event->b = FloatBits(CinAngle(i16(value))); break;
    case T_C_ANGLE8: event->c = FloatBits(CinAngle(i8(value))); break;
    case T_A_ANGLE8: event->a = FloatBits(CinAngle(i8(value))); break;
    case T_D: event->d = value; break;
    case T_B: event->b = value; break;
    case T_A: event->a = value; break;
    case T_C: event->c = value; break;
    case T_B_FLOAT: event->b = FloatBits(float(i32(value))); break;
    case T_C_FLOAT: event->c = FloatBits(float(i32(value))); break;
    case T_D_FLOAT: event->d = FloatBits(float(i32(value))); break;
    default: break;
    }
}

bool ParseStatement(CiCliScript* script, Reader* reader, bool hasGroup, CiEvent* event) {
    u32 number;
    if (!reader->Value(1, &number) || number >= CINE_STATEMENTS || !s_defs[number].fields)
        return false;
    *event = {};
    event->kind = number;
    for (const CinField* field = s_defs[number].fields; field->target != T_END; ++field) {
        // Without a group byte in the data the event keeps group 0 from the reset above.
        if (field->target == T_GROUP && !hasGroup)
            continue;
        u32 value;
        if (field->type == F_STR ? !reader->String(&script->pool, &value) : !reader->Value(field->type, &value))
            return false;
        Store(event, field->target, value);
    }
    return true;
}

void AddPosition(CiCliScript* script, const CiEvent& event) {
    CiPosition position{std::bit_cast<float>(event.b), std::bit_cast<float>(event.c), 0};
    if (event.kind == CIN_ST_POSITION) {
        position.z = std::bit_cast<float>(event.d);
    } else {
        const float xy[2] = {position.x, position.y};
        // The altitude is looked up once, while parsing, so the map's terrain has to be available
        // by then.
        position.z = MapGetTerrainAltitude(xy, 0);
    }
    // A token defined twice keeps its last position.
    script->positions[event.a] = position;
}

// Outside the format, read leniently: a category past the table drops the
// statement, a volume past 100 % plays at 100 %.
bool FixSoundScale(CiEvent* event) {
    if (event->a >= CINE_SOUND_CATEGORIES) {
        CIN_LOG(LOG_ERROR, "Cinematic sound category %u skipped", event->a);
        return false;
    }
    if (event->b > 100)
        event->b = 100;
    return true;
}

// Records each run of consecutive events with the same track as that track's range. Events on
// tracks 0, 0, 2, 2, 2 give track 0 the range {0, 2}, track 2 the range {2, 3} and leave track 1
// empty. This relies on a track's events standing together; the events are not reordered.
void BuildTracks(CiCliScript* script) {
    u32 highest = 0;
    for (const CiEvent& event : script->events)
        highest = std::max(highest, event.track);
    script->tracks.assign(script->events.empty() ? 0 : highest + 1, CiTrack{0, 0});
    u32 track = 0;
    u32 runStart = 0;
    const u32 count = u32(script->events.size());
    for (u32 i = 0; i < count; ++i) {
        if (script->events[i].track == track)
            continue;
        script->tracks[track] = {runStart, i - runStart};
        track = script->events[i].track;
        runStart = i;
    }
    // The loop closes a run only when the track changes, so the last one is closed here.
    if (count)
        script->tracks[track] = {runStart, count - runStart};
}

}  // namespace

ECinCategory CinStatementCategory(u32 statement) {
    return statement < CINE_STATEMENTS ? s_defs[statement].category : CIN_CAT_NONE;
}

// fmod leaves a value within one full turn either way, so a single correction is enough: 270
// degrees becomes -90, and -190 becomes 170. Exactly half a turn keeps its sign.
float CinWrapAngle(float radians) {
    radians = std::fmod(radians, CIN_TWO_PI);
    if (radians > CIN_PI)
        radians -= CIN_TWO_PI;
    else if (radians < -CIN_PI)
        radians += CIN_TWO_PI;
    return radians;
}

float CinAngle(i32 degrees) {
    return CinWrapAngle(float(degrees) * CIN_PI / 180.0f);
}

// Reads statements until the data ends exactly on a statement boundary. No bytes at all is an
// error, while a lone version byte is a valid script without events.
bool CinScriptParse(CiCliScript* script, const u8* data, u32 bytes) {
    bool ok = bytes > 0;
    if (ok) {
        Reader reader(data + 1, bytes - 1);
        const bool hasGroup = data[0] != 0;
        while (!reader.AtEnd()) {
            CiEvent event;
            // Statements carry no length, so after a bad one there is no way to find the next, and
            // reading stops.
            if (!ParseStatement(script, &reader, hasGroup, &event)) {
                ok = false;
                break;
            }
            // Positions go into their own table and never become events, so a look-at may name one
            // defined later in the script.
            if (event.kind == CIN_ST_POSITION || event.kind == CIN_ST_POSITION_GROUND)
                AddPosition(script, event);
            else if (event.kind != CIN_ST_SOUND_SCALE || FixSoundScale(&event))
                script->events.push_back(event);
        }
    }
    if (!ok)
        LogMsgA(LOG_ERROR, "Invalid cinematic script received");
    // Runs after a failure too, so the events read so far can still be played.
    BuildTracks(script);
    return ok;
}
