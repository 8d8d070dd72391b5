// The Sound chunk's reader and the version 1 converter. The chunk comes from
// a map file: every failure is a log line and a null result.
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Sound/Private/MapSndPrivate.h"

namespace {

// Turns a sound chunk into a MapSounds in one forward pass: header, default names, emitter
// records, end tag, with one cursor that each step leaves at the start of the next. Sound names
// are interned on the way, so a failed import has references to give back as well as memory. The
// converter works on bytes alone: it copies a version 1 chunk and widens its emitter records to
// the layout that the importer reads.
constexpr u32 HEADER_BYTES = 8;

u16 ReadU16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}

u32 ReadU32(const u8* p) {
    // The casts come before the shifts: a byte of 0x80 or more shifted by 24 as an int would reach
    // the sign bit.
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

void WriteU32(TGrowArray<u8>* out, u32 value) {
    const u8 bytes[4] = {(u8)value, (u8)(value >> 8), (u8)(value >> 16), (u8)(value >> 24)};
    out->Append(bytes, 4);
}

bool Fail(const char* why) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Map sounds: %s", why);
    return false;
}

// Names resolve only to archive names or files under the data folder.
bool IsSafeName(const wchar* name) {
    // The test of name[0] keeps an empty name from being read past its terminator.
    if (name[0] == u'/' || name[0] == u'\\' || (name[0] && name[1] == u':'))
        return false;
    for (const wchar* c = name; *c; ++c)
        if (c[0] == u'.' && c[1] == u'.')
            return false;
    return true;
}

class CImport {
public:
    CImport(u32 bytes, const u8* data, const wchar* names) : m_at(data), m_end(data + bytes) {
        // The list is a run of terminated strings closed by an empty one. Only pointers are kept,
        // so the caller's buffer must outlive the import.
        for (const wchar* name = names; name && *name; name += StrLen(name) + 1)
            m_names.push_back(name);
    }

    bool Run(MapSounds* sounds) {
        return Header() && Defaults(&sounds->defaults) && Emitters(&sounds->emitters) &&
               (MsChunkReadEnd(MAP_STAGE_STRIP, &m_at, m_end) || Fail("no end tag"));
    }

private:
    const u8* m_at;
    const u8* m_end;
    std::vector<const wchar*> m_names;

    bool Has(u32 bytes) const { return (u32)(m_end - m_at) >= bytes; }

    bool Header() {
        if (!Has(HEADER_BYTES))
            return Fail("the chunk is cut off in its header");
        const u32 signature = ReadU32(m_at);
        const u32 version = ReadU32(m_at + 4);
        m_at += HEADER_BYTES;
        if (signature != MAP_SOUND_SIGNATURE)
            return Fail("bad signature");
        if (version != MAP_SOUND_VERSION)
            return Fail("unknown version");
        return true;
    }

    // Interns the name of an index: null for no sound and for a name that
    // leaves the data folder; false for an index past the list.
    bool Name(u32 index, const wchar** out) {
        *out = nullptr;
        if (index == MAP_SOUND_NO_NAME)
            return true;
        if (index >= m_names.size())
            return Fail("a name index is past the map's names");
        const wchar* name = m_names[index];
        if (!IsSafeName(name)) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Sound '%S' not found", name);
            // The emitter or default stays, with a null name, and the import goes on.
            return true;
        }
        *out = MapSndNameIntern(name);
        return true;
    }

    bool Names(const u8* p, MapSoundEmitter* emitter) {
        // When the second index fails, the first name is already interned and stays in emitter for
        // the caller to release.
        return Name(ReadU16(p), &emitter->ambientName) && Name(ReadU16(p + 2), &emitter->layerName);
    }

    bool Defaults(MapSoundEmitter* defaults) {
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &m_at, m_end, MAP_SOUND_TAG_DEFAULTS, nullptr))
            return Fail("no default sounds");
        if (!Has(4))
            return Fail("the default sounds are cut off");
        const u8* p = m_at;
        m_at += 4;
        return Names(p, defaults);
    }

    bool Emitters(TGrowArray<MapSoundEmitter>* emitters) {
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &m_at, m_end, MAP_SOUND_TAG_EMITTERS, nullptr))
            return Fail("no emitters");
        if (!Has(2))
            return Fail("the emitter count is cut off");
        const u32 count = ReadU16(m_at);
        m_at += 2;
        // One check covers all the records, so the loop reads without further ones.
        if (!Has(count * MAP_SOUND_RECORD_BYTES))
            return Fail("the emitters are cut off");
        emitters->Grow(count, 0);
        for (u32 i = 0; i < count; ++i, m_at += MAP_SOUND_RECORD_BYTES) {
            const u32 r0 = ReadU32(m_at + 12), r2 = ReadU32(m_at + 16), r1 = ReadU32(m_at + 20);
            // Only 0 < r0 <= r1 <= r2 is kept. The skip comes before any name is interned, so
            // there is no reference to release, and the loop header still moves the cursor.
            if (!r0 || r0 > r1 || r1 > r2)
                continue;
            MapSoundEmitter emitter;
            if (!Names(m_at, &emitter)) {
                // Name nulls its output first, so ambientName is either null, which release
                // ignores, or one held reference. The layer name is null on either failure.
                MapSndNameRelease(emitter.ambientName);
                return false;
            }
            emitter.x = (float)(i32)ReadU32(m_at + 4);
            emitter.y = (float)(i32)ReadU32(m_at + 8);
            // Squared as floats because the u32 product would wrap: 70000 squared is 4900000000.
            emitter.r0Sq = (float)r0 * (float)r0;
            emitter.r1Sq = (float)r1 * (float)r1;
            emitter.r2Sq = (float)r2 * (float)r2;
            emitters->Add(emitter);
        }
        return true;
    }
};

// Halfway between the radii, rounded; a sum past the u32 range keeps the top.
u32 MiddleRadius(u32 r0, u32 r2) {
    // The sum is taken in float, where it cannot wrap: 100 and 300 give 200. The bound below is
    // the largest float under 2^32.
    const float half = ((float)r0 + (float)r2) * 0.5f;
    return half < 4294967040.0f ? MathRoundToUnsigned(half) : 0xFFFFFFFFu;
}

}  // namespace

MapSounds* MapSndCreate(const MapRect*, const void*) {
    return new MapSounds;
}

MapSounds* MapSndImport(u32 bytes, const u8* data, const wchar* names) {
    ASSERT(data || !bytes);
    MapSounds* sounds = new MapSounds;
    // Null data with zero bytes gets a real address, so the import ends in the ordinary header
    // failure.
    static const u8 s_empty = 0;
    CImport import(bytes, data ? data : &s_empty, names);
    if (import.Run(sounds))
        return sounds;
    // Names interned before the failure are still held by sounds at this point.
    MapSndDestroy(sounds);
    return nullptr;
}

bool MapSndConvertVersion1(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    ASSERT((data || !bytes) && out);
    if (bytes < HEADER_BYTES)
        return Fail("the chunk is cut off in its header");
    if (ReadU32(data) != MAP_SOUND_SIGNATURE)
        return Fail("bad signature");
    if (ReadU32(data + 4) != MAP_SOUND_VERSION_1)
        return Fail("not a version 1 chunk");
    // Output starts before the body is checked, so after a later failure out holds a partial
    // chunk.
    WriteU32(out, MAP_SOUND_SIGNATURE);
    WriteU32(out, MAP_SOUND_VERSION);
    const u8* at = data + HEADER_BYTES;
    const u8* end = data + bytes;
    for (;;) {
        u32 tag, length;
        if (!MsChunkReadAnyTag(MAP_STAGE_RAW, &at, end, &tag, &length))
            return Fail("a sub-chunk is cut off");
        const u8* body = at;
        // Moved before the branches, so that each resumes at the next tag; for emitters it also
        // marks the end of the records.
        at += length;
        if (tag != MAP_SOUND_TAG_EMITTERS) {
            MsChunkWriteTag(MAP_STAGE_RAW, tag, length, nullptr, out);
            out->Append(body, length);
            if (tag == MS_CHUNK_TAG_END)
                return true;
            continue;
        }
        // A length of 0 or 1 gives count 0 and then fails the comparison with 2, without the count
        // being read.
        const u32 count = length >= 2 ? ReadU16(body) : 0;
        if (length != 2 + count * MAP_SOUND_RECORD_BYTES_V1)
            return Fail("the emitters' length does not match their count");
        MsChunkWriteTag(MAP_STAGE_RAW, tag, 2 + count * MAP_SOUND_RECORD_BYTES, nullptr, out);
        out->Append(body, 2);
        for (const u8* record = body + 2; record < at; record += MAP_SOUND_RECORD_BYTES_V1) {
            out->Append(record, MAP_SOUND_RECORD_BYTES_V1);
            // The new radius goes after the old fields, which is why the importer finds r1 behind
            // r2.
            WriteU32(out, MiddleRadius(ReadU32(record + 12), ReadU32(record + 16)));
        }
    }
}
