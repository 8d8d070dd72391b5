// The Shore chunk read into chains, and the shore's life.
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Shore/Private/ShrLocal.h"

namespace {

constexpr u32 FALLBACK_TEXTURE_DIMS = 128;

// Returns false so that a reader can log and leave in one statement.
bool Fail(const char* why) {
    LogMsgA(LOG_ERROR, "Shore: %s\n", why);
    return false;
}

// The entries point into names, so the list is usable only while names lives. Null gives an empty
// list, and then every chain is refused at its name index.
std::vector<const wchar*> SplitNames(const wchar* names) {
    std::vector<const wchar*> list;
    for (const wchar* at = names; at && *at;) {
        list.push_back(at);
        while (*at)
            ++at;
        ++at;
    }
    return list;
}

// The chain joins the shore only once it has been read whole. On false, chains read earlier stay
// in the shore for ShrImport to free.
bool ReadChain(MsReader* in, const std::vector<const wchar*>& names, Shore* shore) {
    const u32 flags = in->U32();
    const float height = in->F32();
    const float alpha = in->F32();
    const float rate = in->F32();
    const u32 count = in->U32();
    // One check covers all five fields, since a reader that has failed once stays failed and gives
    // zeros.
    if (!in->ok)
        return Fail("a chain runs past the chunk");
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(alpha >= 0 && alpha <= 1))
        return Fail("a chain's alpha lies outside 0 to 1");
    if (!std::isfinite(height))
        return Fail("a chain's height is not finite");
    if (count < 2)
        return Fail("a chain has fewer than 2 points");
    // Checked before anything is allocated for the points.
    if (!in->Fits(count, SHORE_POINT_BYTES) || !in->Fits((u64)count * SHORE_POINT_BYTES + 4, 1))
        return Fail("a chain's points run past the chunk");
    // The points and the name index after them are known to be present: a count of 2 needs 2 * 8 +
    // 4 = 20 bytes left. The allocation is therefore bounded by the chunk's size.
    auto* chain = new ShoreChain;
    chain->points.SetCount(count);
    ShoreRect& b = chain->bounds;
    for (u32 i = 0; i < count; ++i) {
        Vec2& p = chain->points[i];
        p.x = in->F32();
        p.y = in->F32();
        // The first point sets the rectangle. Starting from the zeroed bounds would stretch it to
        // the origin: x values 500 and 700 must give x0 = 500, not 0.
        b.x0 = i ? std::fmin(b.x0, p.x) : p.x;
        b.y0 = i ? std::fmin(b.y0, p.y) : p.y;
        b.x1 = i ? std::fmax(b.x1, p.x) : p.x;
        b.y1 = i ? std::fmax(b.y1, p.y) : p.y;
    }
    const u32 name = in->U32();
    // The shore does not own the chain yet, so it must be deleted here. With 3 names, indices 0 to
    // 2 pass.
    if (!in->ok || name >= names.size()) {
        delete chain;
        return Fail("a chain's texture name index lies past the name list");
    }
    chain->loop = flags & SHORE_CHAIN_LOOP ? 1 : 0;
    chain->height = height;
    chain->alpha = alpha;
    chain->rate = rate;
    // Copies the text, so the chain does not depend on names after the import.
    chain->texture = names[name];
    shore->chains.Add(chain);
    return true;
}

bool Import(Shore* shore, u32 bytes, const u8* data, const wchar* names) {
    const std::vector<const wchar*> list = SplitNames(names);
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U32();
    if (!in.ok || signature != SHORE_SIGNATURE)
        return Fail("the chunk is not a shore chunk");
    if (version != SHORE_VERSION)
        return Fail("the chunk's version is not 3");
    const u32 count = in.U32();
    if (!in.ok)
        return Fail("the chain count is cut off");
    // Nothing is reserved from the count, and one larger than the data holds stops at the first
    // chain that does not fit.
    for (u32 i = 0; i < count; ++i)
        if (!ReadChain(&in, list, shore))
            return false;
    // Continues from the reader's own cursor. The bloated stage means a 5-byte header: the tag and
    // its length.
    if (!MsChunkReadEnd(MAP_STAGE_BLOAT, &in.at, in.end))
        return Fail("the end tag is missing");
    return true;
}

}  // namespace

Shore* ShrCreate(const MapParams* params) {
    ASSERT(params);
    auto* shore = new Shore;
    ShrMapInit(&shore->map, params);
    return shore;
}

Shore* ShrImport(const MapParams* params, u32 bytes, const u8* data, const wchar* names) {
    ASSERTMSG(!bytes || data, "!bloatDataLength || bloatData");
    Shore* shore = ShrCreate(params);
    // A failed import may leave some chains built; ShrDestroy frees them together with the map.
    if (Import(shore, bytes, data, names))
        return shore;
    ShrDestroy(shore);
    return nullptr;
}

void ShrDestroy(Shore* shore) {
    ASSERTMSG(shore, "shore");
    ShrMapFree(&shore->map);
    // The array holds plain pointers, so each chain needs its own delete.
    for (u32 i = 0; i < shore->chains.Count(); ++i)
        delete shore->chains[i];
    delete shore;
}

void ShrChainTextureDims(ShoreChain* chain, u32 out[2]) {
    ASSERTMSG(!chain->texture.empty(), "m_texture");
    // A width of 0 means not looked up yet. The fallback size is stored as well, so a texture that
    // fails to load is tried and logged once per chain.
    if (!chain->texDims[0]) {
        GR_FORMAT format;
        u32 dims[2] = {}, levels = 0;
        // A height of 0 would make the band's width 0 and its outer z undefined.
        if (!GrImageLoad(chain->texture.c_str(), nullptr, nullptr, &format, dims, &levels) || !dims[0] || !dims[1]) {
            dims[0] = dims[1] = FALLBACK_TEXTURE_DIMS;
            LogMsgA(LOG_ERROR, "Could not get texture dimensions for shore texture.\n");
        }
        chain->texDims[0] = dims[0];
        chain->texDims[1] = dims[1];
    }
    out[0] = chain->texDims[0];
    out[1] = chain->texDims[1];
}
