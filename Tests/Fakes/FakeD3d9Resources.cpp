// The fake device's resources: pixel levels of exact size, surfaces,
// textures, cube textures, vertex and index buffers, declarations and shaders.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Fakes/FakeD3d9Int.h"

namespace FakeD3dInt {

// --- pixels ---
u32 FormatBytes(u32 format) {
    // Bytes per pixel for formats stored pixel by pixel. Zero means block-compressed or unknown,
    // and callers use that zero as a test, so a format added here must have a fixed whole number
    // of bytes.
    switch (format) {
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_G16R16:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_D24S8:
    case D3DFMT_R32F:
    case D3DFMT_INTZ: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_D16: return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return 1;
    default: return 0;
    }
}

u32 FormatBlockBytes(u32 format) {
    // Bytes per 4 x 4 block, or zero for everything else. No format appears both here and in
    // FormatBytes, so at most one of the two is non-zero.
    switch (format) {
    case D3DFMT_DXT1: return 8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 16;
    default: return 0;
    }
}

bool FormatKnown(u32 format) {
    return FormatBytes(format) || FormatBlockBytes(format);
}

void Level::Make(u32 w, u32 h, u32 fmt) {
    // Rows are packed tightly, with no padding. For block formats a row is a row of blocks, and
    // partial blocks round up: 10 x 6 in DXT1 gives a pitch of 3 * 8 = 24, 2 rows and 48 bytes.
    width = w;
    height = h;
    format = fmt;
    if (const u32 block = FormatBlockBytes(fmt)) {
        pitch = (w + 3) / 4 * block;
        rows = (h + 3) / 4;
    } else {
        pitch = w * FormatBytes(fmt);
        rows = h;
    }
    bytes = pitch * rows;
    // The trailing parentheses zero the new pixels. The old array is freed here, so a pointer from
    // an earlier lock dies with it.
    bits.reset(new u8[bytes]());
    locked = false;
}

FakeD3dPixels Level::Pixels() const {
    // A snapshot: the bytes are copied, so later writes to the level do not show in it.
    FakeD3dPixels p;
    p.width = width;
    p.height = height;
    p.format = format;
    p.pitch = pitch;
    p.bytes.assign(bits.get(), bits.get() + bytes);
    return p;
}

namespace {

// The two 32-bit colour formats share their layout, so copies between them
// are plain.
u32 Layout(u32 format) {
    // Only for comparing formats. The alpha byte is copied as it is, even when one side is the X
    // format.
    return format == D3DFMT_X8R8G8B8 ? D3DFMT_A8R8G8B8 : format;
}

bool RectIn(const D3dRect& r, u32 width, u32 height) {
    // The signs are tested before the casts to u32, since a negative value would turn into a huge
    // one. Right and bottom are exclusive, and an empty rectangle is refused.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && (u32)r.right <= width &&
           (u32)r.bottom <= height;
}

}  // namespace

bool LevelCopy(const Level& from, Level& to) {
    // Equal layout and equal size give equal byte counts, which is why the size of the target
    // alone can bound the copy below.
    if (Layout(from.format) != Layout(to.format) || from.width != to.width || from.height != to.height)
        return false;
    std::memcpy(to.bits.get(), from.bits.get(), to.bytes);
    return true;
}

bool LevelStretch(const Level& from, const D3dRect& fromRect, Level& to, const D3dRect& toRect) {
    // Zero for block-compressed formats, so the test below refuses them along with unknown ones.
    const u32 bpp = FormatBytes(from.format);
    if (Layout(from.format) != Layout(to.format) || !bpp || !RectIn(fromRect, from.width, from.height) ||
        !RectIn(toRect, to.width, to.height))
        return false;
    const u32 fw = (u32)(fromRect.right - fromRect.left), fh = (u32)(fromRect.bottom - fromRect.top);
    const u32 tw = (u32)(toRect.right - toRect.left), th = (u32)(toRect.bottom - toRect.top);
    for (u32 y = 0; y < th; ++y) {
        // Nearest-row sampling without filtering. Stretching 2 rows to 4 reads source rows 0, 0,
        // 1, 1; shrinking 4 to 2 reads 0 and 2. As y < th the result stays below fh, and the
        // 64-bit product keeps large sizes from wrapping.
        const u32 sy = (u32)fromRect.top + (u32)((u64)y * fh / th);
        u8* dst = to.bits.get() + (size_t)((u32)toRect.top + y) * to.pitch + (size_t)toRect.left * bpp;
        const u8* src = from.bits.get() + (size_t)sy * from.pitch + (size_t)fromRect.left * bpp;
        // Equal widths need no column mapping, so the whole row goes in one copy.
        if (fw == tw) {
            std::memcpy(dst, src, (size_t)tw * bpp);
            continue;
        }
        // Columns are picked as rows are: x * fw / tw, rounded down.
        for (u32 x = 0; x < tw; ++x)
            std::memcpy(dst + (size_t)x * bpp, src + (size_t)((u64)x * fw / tw) * bpp, bpp);
    }
    return true;
}

void LevelFill(Level& level, u32 argb) {
    // Shifts bind tighter than the mask, so each line part moves its channel down first and then
    // cuts it to 8 bits.
    const u32 a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
    u32 value;
    // Packs the colour into the low bytes of value; the loop then copies the first bpp bytes,
    // which are the low ones on a little-endian machine.
    switch (level.format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: value = argb; break;
    case D3DFMT_R8G8B8: value = argb & 0xFFFFFF; break;
    // The top 5, 6 and 5 bits of the channels are kept. 0xFFFF8000 has r = 255, g = 128, b = 0,
    // giving 0xF800 | 0x0400 = 0xFC00.
    case D3DFMT_R5G6B5: value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
    case D3DFMT_X1R5G5B5:
    // Alpha shrinks to its top bit, so 128 and above sets it. The X format gets the same bit.
    case D3DFMT_A1R5G5B5: value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4; break;
    case D3DFMT_A8: value = a; break;
    // Formats without a case, the block-compressed ones among them, leave the level as it was, and
    // the caller is not told.
    default: return;
    }
    const u32 bpp = FormatBytes(level.format);
    for (u32 y = 0; y < level.rows; ++y) {
        u8* row = level.bits.get() + (size_t)y * level.pitch;
        for (u32 x = 0; x < level.width; ++x)
            std::memcpy(row + (size_t)x * bpp, &value, bpp);
    }
}

u64 LevelBytes(u32 width, u32 height, u32 format) {
    // The same size rule as in Level::Make, but multiplied in 64 bits and without allocating.
    if (const u32 block = FormatBlockBytes(format))
        return (u64)((width + 3) / 4) * block * ((height + 3) / 4);
    return (u64)width * FormatBytes(format) * height;
}

u64 ChainBytes(u32 width, u32 height, u32 levels, u32 format) {
    // Sums the levels, each side halving but never falling below 1. An 8 x 2 chain of 4 levels at
    // 4 bytes a pixel is 16 + 4 + 2 + 1 = 23 pixels, or 92 bytes.
    u64 bytes = 0;
    for (u32 i = 0; i < levels; ++i)
        bytes += LevelBytes(std::max(width >> i, 1u), std::max(height >> i, 1u), format);
    return bytes;
}

u32 LevelCountFor(u32 width, u32 height) {
    // Length of the full chain down to 1 x 1, set by the longer side: 8 x 2, 4 x 1, 2 x 1, 1 x 1
    // counts 4.
    u32 count = 1;
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        ++count;
    }
    return count;
}

namespace {

void RectArgs(Call& c, const D3dRect* rect) {
    // A null rectangle is logged as the whole level, which is also how LockLevel treats it.
    if (!c.logs)
        return;
    if (rect)
        c.Args("%d,%d,%d,%d", rect->left, rect->top, rect->right, rect->bottom);
    else
        c.Args("whole");
}

// A lock of a level: the whole level, or a rectangle inside it (on 4 x 4
// block edges for block-compressed formats).
D3dResult LockLevel(Call& c, Level& level, bool lockable, D3dLockedRect* locked, const D3dRect* rect) {
    // Cleared before any check, so that each refusal below leaves the caller with a null pointer
    // and not a stale one.
    if (locked) {
        locked->pitch = 0;
        locked->bits = nullptr;
    }
    // A level takes one lock at a time; a second one fails until UnlockLevel clears the flag.
    if (!locked || !lockable || level.locked)
        return c.End(D3DERR_INVALIDCALL);
    size_t offset = 0;
    if (rect) {
        if (!RectIn(*rect, level.width, level.height))
            return c.End(D3DERR_INVALIDCALL);
        if (const u32 block = FormatBlockBytes(level.format)) {
            // Blocks cannot be addressed in part, so left and top must be multiples of 4. In DXT1
            // with a pitch of 32, left 8 and top 4 give 1 * 32 + 2 * 8 = 48.
            if (rect->left % 4 || rect->top % 4)
                return c.End(D3DERR_INVALIDCALL);
            offset = (size_t)(rect->top / 4) * level.pitch + (size_t)(rect->left / 4) * block;
        } else {
            offset = (size_t)rect->top * level.pitch + (size_t)rect->left * FormatBytes(level.format);
        }
    }
    // Set only after every check has passed, so a refused lock does not block the next one.
    level.locked = true;
    locked->pitch = (i32)level.pitch;
    // Points into the level's own memory. Writes take effect at once, which is why UnlockLevel has
    // nothing to copy back.
    locked->bits = level.bits.get() + offset;
    if (c.logs)
        c.Out("pitch %u", level.pitch);
    return D3D_OK;
}

D3dResult UnlockLevel(Call& c, Level& level) {
    if (!level.locked)
        return c.End(D3DERR_INVALIDCALL);
    level.locked = false;
    return D3D_OK;
}

// Levels of textures and cube textures lock only outside the default pool,
// or when dynamic; targets never.
bool TextureLockable(u32 usage, u32 pool) {
    return !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) &&
           (pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC));
}

}  // namespace

// --- surfaces ---
FakeSurface::FakeSurface(FakeDevice* maker, const D3dSurfaceDesc& d, bool canLock)
    : Obj(Kind::Surface, maker), desc(d), lockable(canLock), level(&own) {
    // This constructor is for a surface with pixels of its own: level points at own, so the other
    // methods need not know which kind they serve.
    own.Make(d.width, d.height, d.format);
    Hold(own.bytes);
    // Without a device the flag stays off, whatever pool the description names.
    defaultPool = maker && d.pool == D3DPOOL_DEFAULT;
    // Register is given the interface pointer, the one that callers hold. With several base
    // classes its address can differ from that of the object.
    Register(static_cast<D3dSurface*>(this));
}

FakeSurface::FakeSurface(Obj* texture, Level* of, const D3dSurfaceDesc& d, bool canLock)
    : Obj(Kind::Surface, nullptr), desc(d), lockable(canLock), container(texture), level(of) {
    // A level surface starts unreferenced, so that the first GetSurfaceLevel sees the step from 0
    // to 1 and takes a reference on the texture. Its bytes are not passed to Hold, as the
    // texture's constructor did that for the whole chain.
    refs = 0;
    Register(static_cast<D3dSurface*>(this));
}

FakeSurface::~FakeSurface() = default;

bool FakeSurface::Counted() const {
    // Level surfaces and the device's own back buffer and automatic depth surface never count,
    // even while referenced.
    if (container)
        return false;
    if (owner && (owner->backBuffer == this || owner->autoDepth == this))
        return false;
    return refs > 0;
}

void FakeSurface::Unreferenced() {
    // Gives back the single texture reference taken by GetSurfaceLevel. The surface stays cached
    // in the texture, whose destructor deletes it, so nothing of this object may be touched after
    // the release.
    if (container) {
        container->ReleaseInner();
        return;
    }
    // These two stay allocated at zero references because the device still points at them. Only a
    // standalone surface deletes itself.
    if (owner && (owner->backBuffer == this || owner->autoDepth == this))
        return;
    delete this;
}

D3dResult FakeSurface::GetDesc(D3dSurfaceDesc* out) {
    Call c(name, Fn_GetDesc);
    // A non-zero scripted result ends the call before the arguments are looked at; zero lets the
    // normal behaviour run. The methods below that return a D3dResult follow the same pattern.
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out)
        return c.End(D3DERR_INVALIDCALL);
    *out = desc;
    if (c.logs)
        c.Out("%ux%u %s 0x%x %s ms=%u q=%u", desc.width, desc.height, FormatName(desc.format), desc.usage,
              PoolName(desc.pool), desc.multiSampleType, desc.multiSampleQuality);
    return D3D_OK;
}

D3dResult FakeSurface::LockRect(D3dLockedRect* locked, const D3dRect* rect, u32 flags) {
    Call c(name, Fn_LockRect);
    // Arguments are logged ahead of the scripted result, so a call that is made to fail still
    // shows what it was given.
    RectArgs(c, rect);
    if (c.logs)
        c.Args("0x%x", flags);
    // LockLevel is not reached on this path, so the output has to be cleared here.
    if (const D3dResult r = c.Scripted()) {
        if (locked)
            *locked = {};
        return c.End(r);
    }
    return LockLevel(c, *level, lockable, locked, rect);
}

D3dResult FakeSurface::UnlockRect() {
    Call c(name, Fn_UnlockRect);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    return UnlockLevel(c, *level);
}

// --- textures ---
FakeTexture::FakeTexture(FakeDevice* maker, u32 width, u32 height, u32 count, u32 use, u32 fmt, u32 inPool)
    : Obj(Kind::Texture, maker), usage(use), format(fmt), pool(inPool), levels(count) {
    // The level vector gets its final length in the initializer and must not be resized later:
    // level surfaces keep pointers to its elements.
    defaultPool = pool == D3DPOOL_DEFAULT;
    for (u32 i = 0; i < count; ++i)
        levels[i].Make(std::max(width >> i, 1u), std::max(height >> i, 1u), format);
    Hold(ChainBytes(width, height, count, format));
    // One empty slot per level; GetSurfaceLevel fills a slot when that level is first asked for.
    surfaces.assign(count, nullptr);
    Register(static_cast<D3dTexture*>(this));
}

FakeTexture::~FakeTexture() {
    for (FakeSurface* surface : surfaces) {
        if (!surface)
            continue;
        // The device hears of the surface before the delete, while the pointer is still valid.
        // During teardown the device is left alone.
        if (device && !S().tearing)
            device->Forget(surface);
        delete surface;
    }
}

D3dSurfaceDesc FakeTexture::LevelDesc(u32 level) const {
    // Fields not set below, such as the multisample ones, stay zero.
    D3dSurfaceDesc d = {};
    d.format = format;
    d.type = D3DRTYPE_SURFACE;
    d.usage = usage;
    d.pool = pool;
    d.width = levels[level].width;
    d.height = levels[level].height;
    return d;
}

u32 FakeTexture::SetLOD(u32 newLod) {
    Call c(name, Fn_SetLOD);
    // The scripted result is dropped, since this method returns the old value and has no way to
    // report failure.
    c.Scripted();
    const u32 old = lod;
    // Outside the managed pool the value is ignored. Inside it is held to the last level: with 4
    // levels, a request for 9 stores 3.
    if (pool == D3DPOOL_MANAGED)
        lod = std::min(newLod, (u32)levels.size() - 1);
    if (c.logs) {
        c.Args("%u", newLod);
        c.Out("%u", old);
    }
    return old;
}

u32 FakeTexture::SetPriority(u32 newPriority) {
    Call c(name, Fn_SetPriority);
    c.Scripted();
    const u32 old = priority;
    // Unlike the LOD, the priority is stored for every pool and without limits.
    priority = newPriority;
    if (c.logs) {
        c.Args("%u", newPriority);
        c.Out("%u", old);
    }
    return old;
}

void FakeTexture::PreLoad() {
    Call c(name, Fn_PreLoad);
    c.Scripted();
}

u32 FakeTexture::GetLevelCount() {
    Call c(name, Fn_GetLevelCount);
    c.Scripted();
    if (c.logs)
        c.Out("%zu", levels.size());
    return (u32)levels.size();
}

D3dResult FakeTexture::GetLevelDesc(u32 level, D3dSurfaceDesc* desc) {
    Call c(name, Fn_GetLevelDesc);
    if (c.logs)
        c.Args("%u", level);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!desc || level >= levels.size())
        return c.End(D3DERR_INVALIDCALL);
    *desc = LevelDesc(level);
    if (c.logs)
        c.Out("%ux%u", desc->width, desc->height);
    return D3D_OK;
}

D3dResult FakeTexture::GetSurfaceLevel(u32 level, D3dSurface** out) {
    Call c(name, Fn_GetSurfaceLevel);
    if (c.logs)
        c.Args("%u", level);
    if (out)
        *out = nullptr;
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (!out || level >= levels.size())
        return c.End(D3DERR_INVALIDCALL);
    // A reference to the cache slot, so repeated calls for one level return the same surface. Only
    // the step from 0 to 1 references the texture: two calls leave the surface at 2 but the
    // texture with one extra reference, matching the single release in Unreferenced.
    FakeSurface*& surface = surfaces[level];
    if (!surface)
        surface = new FakeSurface(this, &levels[level], LevelDesc(level), TextureLockable(usage, pool));
    // A level that is held keeps its texture.
    if (surface->refs++ == 0)
        AddRefInner();
    *out = surface;
    if (c.logs)
        c.Out("%s", surface->name);
    return D3D_OK;
}

D3dResult FakeTexture::LockRect(u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) {
    Call c(name, Fn_LockRect);
    if (c.logs)
        c.Args("%u", level);
    RectArgs(c, rect);
    if (c.logs)
        c.Args("0x%x", flags);
    if (const D3dResult r = c.Scripted()) {
        if (locked)
            *locked = {};
        return c.End(r);
    }
    // Discard is accepted only on dynamic textures. The level is checked here because it indexes
    // the vector in the call below.
    if (level >= levels.size() || ((flags & D3DLOCK_DISCARD) && !(usage & D3DUSAGE_DYNAMIC))) {
        if (locked)
            *locked = {};
        return c.End(D3DERR_INVALIDCALL);
    }
    return LockLevel(c, levels[level], TextureLockable(usage, pool), locked, rect);
}

D3dResult FakeTexture::UnlockRect(u32 level) {
    Call c(name, Fn_UnlockRect);
    if (c.logs)
        c.Args("%u", level);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (level >= levels.size())
        return c.End(D3DERR_INVALIDCALL);
    return UnlockLevel(c, levels[level]);
}

D3dResult FakeTexture::AddDirtyRect(const D3dRect* rect) {
    // The rectangle is logged and otherwise ignored: no dirty region is kept, and a rectangle
    // outside the texture is accepted too.
    Call c(name, Fn_AddDirtyRect);
    RectArgs(c, rect);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    return D3D_OK;
}

// --- cube textures ---
FakeCube::FakeCube(FakeDevice* maker, u32 edge, u32 count, u32 use, u32 fmt, u32 inPool)
    : Obj(Kind::Cube, maker), levelCount(count), usage(use), format(fmt), pool(inPool),
      levels((size_t)D3DCUBEMAP_FACES * count) {
    defaultPool = pool == D3DPOOL_DEFAULT;
    // Levels are stored face by face: with 3 levels, face 2 level 1 sits at 2 * 3 + 1 = 7.
    // LockRect and UnlockRect must use the same formula.
    for (u32 face = 0; face < D3DCUBEMAP_FACES; ++face)
        for (u32 i = 0; i < levelCount; ++i)
            levels[face * levelCount + i].Make(std::max(edge >> i, 1u), std::max(edge >> i, 1u), format);
    Hold(ChainBytes(edge, edge, count, format) * D3DCUBEMAP_FACES);
    Register(static_cast<D3dCubeTexture*>(this));
}

u32 FakeCube::SetLOD(u32 newLod) {
    Call c(name, Fn_SetLOD);
    c.Scripted();
    const u32 old = lod;
    // The same clamp as for textures; one value serves all faces.
    if (pool == D3DPOOL_MANAGED)
        lod = std::min(newLod, levelCount - 1);
    if (c.logs) {
        c.Args("%u", newLod);
        c.Out("%u", old);
    }
    return old;
}

u32 FakeCube::SetPriority(u32 newPriority) {
    Call c(name, Fn_SetPriority);
    c.Scripted();
    const u32 old = priority;
    priority = newPriority;
    if (c.logs) {
        c.Args("%u", newPriority);
        c.Out("%u", old);
    }
    return old;
}

void FakeCube::PreLoad() {
    Call c(name, Fn_PreLoad);
    c.Scripted();
}

u32 FakeCube::GetLevelCount() {
    Call c(name, Fn_GetLevelCount);
    c.Scripted();
    if (c.logs)
        c.Out("%u", levelCount);
    return levelCount;
}

D3dResult FakeCube::LockRect(u32 face, u32 level, D3dLockedRect* locked, const D3dRect* rect, u32 flags) {
    Call c(name, Fn_LockRect);
    if (c.logs)
        c.Args("%u %u", face, level);
    RectArgs(c, rect);
    if (c.logs)
        c.Args("0x%x", flags);
    if (const D3dResult r = c.Scripted()) {
        if (locked)
            *locked = {};
        return c.End(r);
    }
    // Both indices need their own test. With 3 levels, face 0 level 3 would give index 3, which is
    // inside the vector but belongs to face 1.
    if (face >= D3DCUBEMAP_FACES || level >= levelCount) {
        if (locked)
            *locked = {};
        return c.End(D3DERR_INVALIDCALL);
    }
    return LockLevel(c, levels[face * levelCount + level], TextureLockable(usage, pool), locked, rect);
}

D3dResult FakeCube::UnlockRect(u32 face, u32 level) {
    Call c(name, Fn_UnlockRect);
    if (c.logs)
        c.Args("%u %u", face, level);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    if (face >= D3DCUBEMAP_FACES || level >= levelCount)
        return c.End(D3DERR_INVALIDCALL);
    return UnlockLevel(c, levels[face * levelCount + level]);
}

// --- buffers ---
D3dResult BufferData::Lock(u32 offset, u32 size, void** out, u32 flags) {
    if (out)
        *out = nullptr;
    if (!out || isLocked || offset >= bytes)
        return D3DERR_INVALIDCALL;
    // Zero means everything from offset to the end: 100 bytes locked at 40 gives 60.
    if (size == 0)
        size = bytes - offset;
    // Compared by subtraction, which cannot wrap because offset < bytes holds here; offset + size
    // could.
    if (size > bytes - offset)
        return D3DERR_INVALIDCALL;
    // Both flags are valid only for dynamic buffers.
    if ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) && !(usage & D3DUSAGE_DYNAMIC))
        return D3DERR_INVALIDCALL;
    // The locked range alone, so that a write past it is a heap overrun.
    locked.reset(new u8[size]);
    // The current contents are copied in even for a discarding lock, so bytes the caller does not
    // write return unchanged at Unlock.
    std::memcpy(locked.get(), data.get() + offset, size);
    lockOffset = offset;
    lockBytes = size;
    lockFlags = flags;
    isLocked = true;
    *out = locked.get();
    return D3D_OK;
}

D3dResult BufferData::Unlock() {
    if (!isLocked)
        return D3DERR_INVALIDCALL;
    // Writes made under a read-only lock are dropped; otherwise the whole locked range goes back
    // to where it came from.
    if (!(lockFlags & D3DLOCK_READONLY))
        std::memcpy(data.get() + lockOffset, locked.get(), lockBytes);
    // The caller's pointer is dead from here on, as the copy is freed.
    locked.reset();
    isLocked = false;
    return D3D_OK;
}

FakeVb::FakeVb(FakeDevice* maker, u32 bytes, u32 use, u32 fvfWord, u32 inPool)
    : Obj(Kind::Vb, maker), buffer{bytes, use, inPool, std::unique_ptr<u8[]>(new u8[bytes]())}, fvf(fvfWord) {
    // The contents start zeroed. BufferData does the locking but logs nothing; Lock and Unlock
    // below add the logging and the scripted failures.
    Hold(bytes);
    defaultPool = inPool == D3DPOOL_DEFAULT;
    Register(static_cast<D3dVertexBuffer*>(this));
}

D3dResult FakeVb::Lock(u32 offset, u32 bytes, void** data, u32 flags) {
    Call c(name, Fn_Lock);
    if (c.logs)
        c.Args("%u %u 0x%x", offset, bytes, flags);
    if (const D3dResult r = c.Scripted()) {
        if (data)
            *data = nullptr;
        return c.End(r);
    }
    // The result passes through End on success as well as on failure.
    return c.End(buffer.Lock(offset, bytes, data, flags));
}

D3dResult FakeVb::Unlock() {
    Call c(name, Fn_Unlock);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    return c.End(buffer.Unlock());
}

FakeIb::FakeIb(FakeDevice* maker, u32 bytes, u32 use, u32 fmt, u32 inPool)
    : Obj(Kind::Ib, maker), buffer{bytes, use, inPool, std::unique_ptr<u8[]>(new u8[bytes]())}, format(fmt) {
    Hold(bytes);
    defaultPool = inPool == D3DPOOL_DEFAULT;
    Register(static_cast<D3dIndexBuffer*>(this));
}

D3dResult FakeIb::Lock(u32 offset, u32 bytes, void** data, u32 flags) {
    Call c(name, Fn_Lock);
    if (c.logs)
        c.Args("%u %u 0x%x", offset, bytes, flags);
    // The buffer is not touched on this path, so an earlier lock stays as it was.
    if (const D3dResult r = c.Scripted()) {
        if (data)
            *data = nullptr;
        return c.End(r);
    }
    return c.End(buffer.Lock(offset, bytes, data, flags));
}

D3dResult FakeIb::Unlock() {
    Call c(name, Fn_Unlock);
    if (const D3dResult r = c.Scripted())
        return c.End(r);
    return c.End(buffer.Unlock());
}

// --- declarations and shaders ---
FakeDecl::FakeDecl(FakeDevice* maker, std::vector<D3dVertexElement> list)
    : Obj(Kind::Decl, maker), elements(std::move(list)) {
    // The element list was moved in, so the declaration owns it.
    Register(static_cast<D3dVertexDeclaration*>(this));
}

FakeVs::FakeVs(FakeDevice* maker, const u32* words, u32 count) : Obj(Kind::Vs, maker), code(words, words + count) {
    // count is in 32-bit words, not bytes. The code is copied, so the caller's array need not
    // outlive the constructor.
    Register(static_cast<D3dVertexShader*>(this));
}

FakePs::FakePs(FakeDevice* maker, const u32* words, u32 count) : Obj(Kind::Ps, maker), code(words, words + count) {
    Register(static_cast<D3dPixelShader*>(this));
}

}  // namespace FakeD3dInt
