// The CubeMap chunk's expansion and import, and the lookups of the samples.
// The chunk comes from a map file: a part that does not read is a log line
// and no result, never an assertion.
#include "Engine/Map/CubeMap/CubeMap.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Rewrites raw chunks into the expanded form, loads expanded chunks into a set of textured
// samples, and answers lookups in that set. Expansion and import are separate passes that share
// ReadHeader, each accepting just its own version. The helpers report a failure through Fail, and
// the two public entry points undo the partial work: CubeMapExpand cuts the output back,
// CubeMapImport destroys the set. The set owns its sample textures and the grey cube until
// CubeMapDestroy.
constexpr u32 SAMPLE_GROWTH = 12;
constexpr u32 HEADER_BYTES = 8;

struct Sample {
    float x, y, z;
    HGrTextureCube texture;  // owned
    u32 flags;
};

}  // namespace

struct CubeMap {
    TGrowArray<Sample> samples{SAMPLE_GROWTH};
    HGrTextureCube grey = nullptr;  // for lookups in an empty set
};

namespace {

bool Fail(const char* why) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CubeMap: %s", why);
    return false;
}

bool IsPow2(u32 v) {
    // Zero is refused first, since the bit test alone would pass it: 8 & 7 is 0, while 12 & 11
    // leaves 8.
    return v && !(v & (v - 1));
}

HGrTextureCube ColorCube(u32 argb) {
    return GrTextureCubeCreateColor(&argb, 0);
}

// A DDS cube texture, or white when the bytes hold none that a device takes:
// square faces of a power of two, at least 4 texels.
HGrTextureCube LoadSample(u32 bytes, const u8* image) {
    void* faces = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {}, levels = 0;
    if (GrImageDecodeCube(bytes, image, &faces, &format, dims, &levels)) {
        // The format starts out as GR_FORMATS, which this range test refuses, so a decode that
        // leaves it unset does not reach the device.
        if (format < GR_FORMATS && dims[0] == dims[1] && dims[0] >= 4 && IsPow2(dims[0]) && levels)
            return GrTextureCubeCreate(faces, format, dims, levels, GR_TEXTURE_TRANSFER_OWNERSHIP);
        GrImageFree(faces);
    }
    LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"Failed to load cubeMap sample cube texture data.");
    return ColorCube(CUBE_MAP_WHITE);
}

bool ReadHeader(MsReader* in, u32 version) {
    const u32 magic = in->U32();
    const u32 found = in->U32();
    if (!in->ok)
        return Fail("the chunk is cut off in its header");
    if (magic != CUBE_MAP_MAGIC)
        return Fail("bad magic");
    if (found != version)
        return Fail(version == CUBE_MAP_VERSION ? "not an expanded chunk (version 2)" : "not a raw chunk (version 1)");
    return true;
}

// Copies a raw tag's u16 count and its records of rawBytes each, each
// widened by a u32 0 and, for the samples, followed by the picture whose
// size the record's first u32 gives. The tag's byte count must be its
// contents' size.
bool ExpandTag(MsReader* in, u32 tag, u32 rawBytes, bool withImages, TGrowArray<u8>* out) {
    u32 tagBytes = 0;
    if (!MsChunkReadTag(MAP_STAGE_RAW, &in->at, in->end, tag, &tagBytes))
        return Fail(tag == CUBE_MAP_TAG_SAMPLES ? "no sample tag" : "no record tag");
    // A reader of its own confines the records to this tag: a wrong count or picture size cannot
    // reach into the next one. The outer reader moves past the tag at once, however much of it the
    // body reads.
    MsReader body(in->at, tagBytes);
    in->at += tagBytes;
    u32 sizePos = 0;
    // The size is written as 0 because the contents grow on the way, and sizePos goes to
    // MsChunkEndTag once they are complete. Two raw records take 2 + 2 * 11 = 24 bytes with the
    // count and become 2 + 2 * 15 = 32.
    MsChunkWriteTag(MAP_STAGE_RAW, tag, 0, &sizePos, out);
    const u32 count = body.U16();
    MsChunkWriteU16(out, (u16)count);
    for (u32 i = 0; i < count && body.ok; ++i) {
        const u8* record = body.Bytes(rawBytes);
        if (!record)
            break;
        out->Append(record, rawBytes);
        // For a sample this is the flags field, so an expanded sample starts without
        // CUBE_MAP_FLAG_GLOBAL. It has to come before the picture, where the import reads it.
        MsWriteU32(out, 0);
        if (withImages) {
            // Put together byte by byte, lowest first, because the record may lie at any
            // alignment: 00 01 00 00 is 256.
            const u32 imageBytes = (u32)record[0] | (u32)record[1] << 8 | (u32)record[2] << 16 | (u32)record[3] << 24;
            if (const u8* image = body.Bytes(imageBytes))
                out->Append(image, imageBytes);
        }
    }
    // The loop stops quietly at the first failed read; the failure is reported here, before the
    // leftover check could blame the wrong thing.
    if (!body.ok)
        return Fail(tag == CUBE_MAP_TAG_SAMPLES ? "the samples run past their tag" : "the records run past their tag");
    if (body.Left())
        return Fail(tag == CUBE_MAP_TAG_SAMPLES ? "bytes left after the samples" : "bytes left after the records");
    MsChunkEndTag(MAP_STAGE_RAW, sizePos, out);
    return true;
}

bool Expand(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    MsReader in(data, bytes);
    if (!ReadHeader(&in, CUBE_MAP_VERSION_RAW))
        return false;
    MsWriteU32(out, CUBE_MAP_MAGIC);
    MsWriteU32(out, CUBE_MAP_VERSION);
    // The order is fixed: the first call leaves the reader at the tag the second one expects, and
    // a failure in the first skips the second.
    if (!ExpandTag(&in, CUBE_MAP_TAG_SAMPLES, CUBE_MAP_RAW_SAMPLE_BYTES, true, out) ||
        !ExpandTag(&in, CUBE_MAP_TAG_RECORDS, CUBE_MAP_RAW_RECORD_BYTES, false, out))
        return false;
    u32 tag = 0, tagBytes = 0;
    // The last tag is copied byte for byte under its own number, whatever that is, so its size is
    // known and goes out directly.
    if (!MsChunkReadAnyTag(MAP_STAGE_RAW, &in.at, in.end, &tag, &tagBytes))
        return Fail("the last tag runs past the chunk");
    MsChunkWriteTag(MAP_STAGE_RAW, tag, tagBytes, nullptr, out);
    out->Append(in.at, tagBytes);
    return true;
}

bool Import(const u8* data, u32 bytes, CubeMap* set) {
    MsReader in(data, bytes);
    if (!ReadHeader(&in, CUBE_MAP_VERSION))
        return false;
    if (!MsChunkReadTag(MAP_STAGE_STRIP, &in.at, in.end, CUBE_MAP_TAG_SAMPLES, nullptr))
        return Fail("no sample tag");
    const u32 count = in.U16();
    for (u32 i = 0; i < count; ++i) {
        const u32 imageBytes = in.U32();
        Sample s;
        s.x = in.F32();
        s.y = in.F32();
        s.z = in.F32();
        s.flags = in.U32();
        const u8* image = in.Bytes(imageBytes);
        // Checked before the texture is made, so a cut-off sample creates none. Samples added
        // earlier stay in the set, and the caller releases them by destroying it.
        if (!in.ok)
            return Fail("a sample runs past the chunk");
        s.texture = LoadSample(imageBytes, image);
        set->samples.Add(s);
    }
    // Failures inside the loop return there, so this catches a count that could not be read and
    // left the loop nothing to do.
    if (!in.ok)
        return Fail("the chunk is cut off before its samples");
    if (!MsChunkReadEnd(MAP_STAGE_STRIP, &in.at, in.end))
        return Fail("no end tag after the samples");
    return true;
}

}  // namespace

CubeMap* CubeMapCreate() {
    return new CubeMap;
}

int CubeMapExpand(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    if (!out)
        return 0;
    const u32 before = out->Count();
    if (Expand(data, bytes, out))
        return 1;
    // Expand may have written a header and whole tags before it failed; what the caller had in the
    // list before the call stays.
    out->SetCount(before);
    return 0;
}

CubeMap* CubeMapImport(const u8* data, u32 bytes, const wchar*) {
    CubeMap* set = CubeMapCreate();
    if (Import(data, bytes, set))
        return set;
    CubeMapDestroy(set);
    return nullptr;
}

void CubeMapDestroy(CubeMap* cubeMaps) {
    if (!cubeMaps)
        return;
    for (u32 i = 0; i < cubeMaps->samples.Count(); ++i)
        HandleClose(cubeMaps->samples[i].texture);
    // Null unless a lookup in an empty set has made the grey cube.
    HandleCloseSafe(cubeMaps->grey);
    delete cubeMaps;
}

HGrTextureCube CubeMapFindNearest(CubeMap* cubeMaps, const Vec3* point) {
    if (!cubeMaps || !point)
        return nullptr;
    const u32 count = cubeMaps->samples.Count();
    if (!count) {
        if (!cubeMaps->grey)
            cubeMaps->grey = ColorCube(CUBE_MAP_GREY);
        return cubeMaps->grey;
    }
    u32 best = 0;
    // The first sample is taken whatever its distance. If that is NaN, the self-comparison below
    // lets the next sample replace it; when every distance is NaN, the last sample is returned.
    float bestDistance = 0;
    for (u32 i = 0; i < count; ++i) {
        const Sample& s = cubeMaps->samples[i];
        const float dx = s.x - point->x, dy = s.y - point->y, dz = s.z - point->z;
        // The squared distance orders samples as the true one does and saves the root: offsets 3,
        // 4, 0 give 25.
        const float distance = dx * dx + dy * dy + dz * dz;
        // A position that is no number is never nearest.
        if (!i || distance < bestDistance || bestDistance != bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return cubeMaps->samples[best].texture;
}

HGrTextureCube CubeMapGetGlobal(CubeMap* cubeMaps, u32 which) {
    if (!cubeMaps || which != 1 || !cubeMaps->samples.Count() ||
        !(cubeMaps->samples[0].flags & CUBE_MAP_FLAG_GLOBAL))
        return nullptr;
    // The set closes its own handle in CubeMapDestroy, so the caller needs a separate reference to
    // close, unlike the borrowed one from CubeMapFindNearest.
    return HandleDuplicate(cubeMaps->samples[0].texture);
}
