// Queued texture operations: a change runs at once when its textures are
// ready, idle and the frame's budget allows; otherwise it waits in the chains
// of the data objects it names and runs in issue order, from the frame's
// pump or when something needs the texture.
#include "Engine/Gr/Private/GrTexOp.h"

namespace {

void Append(CIGrTextureMod* mod, CIGrTextureMod::Link* link, CIGrTexture2dData* data) {
    *link = {data, data->m_modTail, nullptr};
    if (data->m_modTail)
        data->m_modTail->LinkOf(data).next = mod;
    else
        data->m_modHead = mod;
    data->m_modTail = mod;
    IGrTextureModPending().Link(data);
}

void Unlink(CIGrTextureMod::Link* link) {
    CIGrTexture2dData* data = link->data;
    if (!data)
        return;
    if (link->prev)
        link->prev->LinkOf(data).next = link->next;
    else
        data->m_modHead = link->next;
    if (link->next)
        link->next->LinkOf(data).prev = link->prev;
    else
        data->m_modTail = link->prev;
    if (!data->m_modHead)
        IGrTextureModPending().Unlink(data);
    *link = {};
}

// Neither waiting for its content nor behind queued work.
bool IsIdle(const CIGrTexture2dData* data) {
    return data->m_ready && !data->m_modHead;
}

CIGrTexture* Resolve2d(HGrTexture texture, const char* text, const char* typeText) {
    CIGrTexture* ptr = IGrTextureResolve(texture, text);
    ASSERTMSG(IGrTextureGetType(ptr) == DDI_TEXTURE_2D, typeText);
    return ptr;
}

// The object's own data, copied first when it is shared.
CIGrTexture2dData* ModifiableData(CIGrTexture* texture, const char* text) {
    IGrTextureMakeUnique(texture);
    auto* data = static_cast<CIGrTexture2dData*>(texture->m_data);
    ASSERTMSG(data->GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION, text);
    return data;
}

// A new record at the tail of the chains it names; the caller stores the
// arguments and then marks the target changed.
CIGrTextureMod* Queue(CIGrTexture2dData* target, CIGrTexture2dData* source, u32 type) {
    ASSERT(target != source);
    ASSERT(!target->IsRenderTarget());
    ASSERT(!source || !source->IsRenderTarget());
    auto* mod = new CIGrTextureMod;
    mod->m_modType = type;
    if (source) {
        source->AddRef();
        mod->m_heldSource = source;
        Append(mod, &mod->m_linkSource, source);
    }
    Append(mod, &mod->m_linkTarget, target);
    return mod;
}

// A copy's target gets its content from the copy, so it need not be ready.
bool MayRunOn(const CIGrTextureMod* mod, const CIGrTexture2dData* data) {
    return data->m_ready || (mod->m_modType == GR_TEXMOD_COPY && mod->m_linkTarget.data == data);
}

}  // namespace

TList<CIGrTexture2dData>& IGrTextureModPending() {
    static LIST_DECLARE(CIGrTexture2dData, m_pendingLink) s_pending;
    return s_pending;
}

// ---------------------------------------------------------------------------
// Issuing

void GrTextureAdjustColor(HGrTexture texture, float brightness, float contrast, float hue, float saturation,
                          float value) {
    CIGrTexture* texturePtr = Resolve2d(texture, "texturePtr", "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = ModifiableData(texturePtr, "data.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION");
    const CIGrTextureMod::AdjustArgs args = {brightness, contrast, hue, saturation, value};
    if (IsIdle(data) && !IGrTextureBudgetExhausted()) {
        IGrTextureAdjustColorNow(data, args);
        return;
    }
    Queue(data, nullptr, GR_TEXMOD_ADJUST_COLOR)->m_args.adjust = args;
    IGrTextureMarkChanged(data);
}

void GrTextureBlt(HGrTexture dest, const u32 destPos[2], HGrTexture source, const u32 sourceRect[4], u32 levelOffset,
                  u32 bltFlags) {
    CIGrTexture* destPtr = Resolve2d(dest, "destPtr", "IGrTextureGetType(destPtr) == DDI_TEXTURE_2D");
    CIGrTexture* sourcePtr = Resolve2d(source, "sourcePtr", "IGrTextureGetType(sourcePtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* target = ModifiableData(destPtr, "destData.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION");
    auto* sourceData = static_cast<CIGrTexture2dData*>(sourcePtr->m_data);
    const CIGrTextureMod::BltArgs args = {destPos[0],    destPos[1],    sourceRect[0], sourceRect[1],
                                          sourceRect[2], sourceRect[3], levelOffset,   bltFlags};
    if (IsIdle(target) && IsIdle(sourceData) && !IGrTextureBudgetExhausted()) {
        IGrTextureProcessBlt(target, sourceData, args);
        return;
    }
    Queue(target, sourceData, GR_TEXMOD_BLT)->m_args.blt = args;
    IGrTextureMarkChanged(target);
}

void GrTextureCopy(HGrTexture dest, const i32 destPos[2], HGrTexture source, u32 bltFlags) {
    // A negative position wraps past the edge and is refused by the clipping.
    const u32 pos[2] = {(u32)destPos[0], (u32)destPos[1]};
    const u32 whole[4] = {0, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    GrTextureBlt(dest, pos, source, whole, 0, bltFlags);
}

void GrTextureRemoveLevel(HGrTexture texture, u32 notify) {
    CIGrTexture* texturePtr = Resolve2d(texture, "texturePtr", "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = ModifiableData(texturePtr, "data.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION");
    // Costs nothing, so it does not wait for the budget.
    if (IsIdle(data)) {
        IGrTextureProcessRemoveLevel(data, notify);
        return;
    }
    Queue(data, nullptr, GR_TEXMOD_REMOVE_LEVEL)->m_args.notify = notify;
    IGrTextureMarkChanged(data);
}

void GrTextureUnpack(HGrTexture texture, u32 variant) {
    CIGrTexture* texturePtr = Resolve2d(texture, "texturePtr", "IGrTextureGetType(texturePtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = ModifiableData(texturePtr, "data.GetFlags() & GR_TEXTURE_ENABLE_MODIFICATION");
    if (IsIdle(data) && !IGrTextureBudgetExhausted()) {
        IGrTextureUnpackNow(data, variant);
        return;
    }
    Queue(data, nullptr, GR_TEXMOD_UNPACK)->m_args.variant = variant;
    IGrTextureMarkChanged(data);
}

CIGrTexture2dData* IGrTextureDuplicateData(CIGrTexture2dData* data, u32 flags) {
    ASSERTMSG(!(data->m_flags & DDI_TEXTURE_TRANSFER_DEVICE), "!(m_flags & DDI_TEXTURE_TRANSFER_DEVICE)");
    auto* copy = new CIGrTexture2dData(flags);
    copy->m_valid = data->m_valid;
    if (IsIdle(data)) {
        IGrTextureCopyFrom(copy, data);
    } else {
        Queue(copy, data, GR_TEXMOD_COPY);
        IGrTextureMarkChanged(copy);
    }
    return copy;
}

// ---------------------------------------------------------------------------
// Running

void IGrTextureModExecute(CIGrTextureMod* mod) {
    CIGrTexture2dData* target = mod->m_linkTarget.data;
    CIGrTexture2dData* source = mod->m_linkSource.data;
    ASSERTMSG(target->m_modHead == mod, "m_linkTarget.data->m_modHead == this");
    ASSERTMSG(!source || source->m_modHead == mod, "!m_linkSource.data || (m_linkSource.data->m_modHead == this)");
    switch (mod->m_modType) {
    case GR_TEXMOD_ADJUST_COLOR:
        IGrTextureAdjustColorNow(target, mod->m_args.adjust);
        break;
    case GR_TEXMOD_BLT:
        IGrTextureProcessBlt(target, source, mod->m_args.blt);
        break;
    case GR_TEXMOD_COPY:
        IGrTextureCopyFrom(target, source);
        break;
    case GR_TEXMOD_REMOVE_LEVEL:
        IGrTextureProcessRemoveLevel(target, mod->m_args.notify);
        break;
    case GR_TEXMOD_UNPACK:
        IGrTextureUnpackNow(target, mod->m_args.variant);
        break;
    default:
        ErrFatal("No valid case for switch variable 'm_modType'", __FILE__, __LINE__);
    }
}

void IGrTextureModDelete(CIGrTextureMod* mod) {
    Unlink(&mod->m_linkTarget);
    Unlink(&mod->m_linkSource);
    if (mod->m_heldSource)
        mod->m_heldSource->Release();
    delete mod;
}

void IGrTextureProcessMods(CIGrTexture2dData* data, u32 force) {
    if (!data->m_modHead || !MayRunOn(data->m_modHead, data))
        return;
    if (!force && IGrTextureBudgetExhausted())
        return;
    data->AddRef();
    while (CIGrTextureMod* mod = data->m_modHead) {
        if (!force && IGrTextureBudgetExhausted())
            break;
        CIGrTexture2dData* other = mod->m_linkTarget.data == data ? mod->m_linkSource.data : mod->m_linkTarget.data;
        if (other && (other->m_modHead != mod || !MayRunOn(mod, other))) {
            // Forced: a source still reading its file finishes it now.
            if (force && !MayRunOn(mod, other)) {
                // Finishing the load can run the waiting operation, which lets
                // go of a source that only it still held.
                other->AddRef();
                IGrTextureLoadNow(other);
                const bool ready = other->m_ready;
                other->Release();
                if (ready)
                    continue;
            }
            break;
        }
        if (other)
            other->AddRef();
        IGrTextureModExecute(mod);
        IGrTextureModDelete(mod);
        if (other) {
            IGrTextureProcessMods(other, force);
            other->Release();
        }
    }
    data->Release();
}

void IGrTexturePumpMods() {
    TList<CIGrTexture2dData>& pending = IGrTextureModPending();
    LIST_DECLARE(CIGrTexture2dData, m_pendingLink) setAside;
    while (CIGrTexture2dData* data = pending.Head()) {
        data->AddRef();
        IGrTextureProcessMods(data, 0);
        // Still first: a source is not ready, or it waits behind another chain.
        if (pending.Head() == data)
            setAside.Link(data);
        data->Release();
        if (IGrTextureBudgetExhausted())
            break;
    }
    pending.MoveRange(&setAside, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
}

void IGrTextureDropUnneededMods(CIGrTexture2dData* data) {
    while (CIGrTextureMod* mod = data->m_modTail) {
        CIGrTexture2dData* target = mod->m_linkTarget.data;
        // A change of this data, or a read of it that only an unowned target wanted.
        if (target != data && (target->m_modTail != mod || target->m_ownerCount))
            break;
        IGrTextureModDelete(mod);
    }
}

void IGrTextureDeleteMods(CIGrTexture2dData* data) {
    while (CIGrTextureMod* mod = data->m_modHead)
        IGrTextureModDelete(mod);
}
