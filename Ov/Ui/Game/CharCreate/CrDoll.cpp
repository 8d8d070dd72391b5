// The creation preview: keeps the pregame's creation model in step with the
// creation context. An item is put on only once its model files are in the
// archive; until then its slot stays bare and the download list shows it.
// Creation itself never waits for these files.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Download/Download.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Private/CrLocal.h"

namespace {

// Equip slots of the item client.
constexpr u32 EQUIP_MAIN_HAND = 0, EQUIP_OFF_HAND = 1, EQUIP_HEAD = 4;
// Equal to CR_EQUIP_SLOT_NONE, so the test equip >= EQUIP_SLOT_COUNT also rejects creation slots
// that map to none, before the value is used as a shift.
constexpr u32 EQUIP_SLOT_COUNT = 9;
constexpr u32 FILE_REQUEST_FLAGS = DOWNLOAD_FLAG_HIGH_PRIORITY;

// CR_MSG_PROFESSION is not needed here: the context broadcasts CR_MSG_APPEARANCE together with it,
// and OnLook then notices the new profession.
const u32 MESSAGES[] = {CR_MSG_APPEARANCE, CR_MSG_SEX, CR_MSG_SLOT_ITEM, CR_MSG_FLAGS, CR_MSG_STATE,
                        FRAME_MSG_PREPARE};

// --- the file readiness cache, shared by every preview ---

struct FileRecord : THashKeyVal<u32> {
    // A record moves from requested, with file still null, to open, to loaded. Once loaded is set
    // it stays set, even after the handle has been closed.
    explicit FileRecord(u32 fileId) : THashKeyVal<u32>(fileId) {}
    THashLink<FileRecord> link;
    HFile file = nullptr;
    bool loaded = false;
};
using FileCache = HASH_DECLARE(FileRecord, THashKeyVal<u32>, link);

FileCache& Cache() {
    static FileCache s_cache;
    return s_cache;
}

void EmptyCache() {
    FileCache& cache = Cache();
    // Each round unlinks the head before deleting it, so the loop ends when the table is empty.
    // Only records that still hold a handle have one to close.
    while (FileRecord* record = cache.Head()) {
        cache.Remove(record);
        if (record->file)
            HandleClose(record->file);
        delete record;
    }
}

// --- the preview ---

struct Doll {
    // Borrowed from the creator of the frame; destroying the preview does not delete it.
    CrContext* context;
    u32 lastProfession = 0;
    u32 lastRace = CR_RACES;  // none yet: the first look counts as a change
    u32 lastSex = CR_SEXES;
    FrameId frameId;
    u32 waiting = 0;  // bit s: equip slot s waits for files
    // The preview's own copy of the flag, so that OnFlags can tell a headgear change from a change
    // of other flags.
    u32 showHeadgear = 0;
};

const void* Value(u32 value) {
    return (const void*)(unsigned_ptr)value;
}

void SendAppearance(const Doll& doll) {
    FrameSendMessage(doll.context->GetPregameFrame(), PREGAME_MSG_SET_CREATE_APPEARANCE,
                     Value(doll.context->GetAppearance()), nullptr);
}

// Item 0 bares the slot. The pair lives on the stack, so the receiver has to read it before the
// call returns.
void SendEquipment(const Doll& doll, u32 item, u32 equip) {
    const u32 itemAndSlot[2] = {item, equip};
    FrameSendMessage(doll.context->GetPregameFrame(), PREGAME_MSG_SET_CREATE_EQUIPMENT, itemAndSlot, nullptr);
}

void TellList(const Doll& doll, u32 msgId, u32 equip) {
    if (const FrameId list = FrameGetChild(doll.frameId, CR_DOLL_CHILD_DOWNLOAD))
        FrameSendMessage(list, msgId, Value(equip), nullptr);
}

// Asks by broadcast and reads the answer through the out pointer. It starts at 0, so silence
// counts as no.
bool MakingCurrent() {
    u32 pending = 0;
    FrameBroadcastMessage(UI_MSG_CHAR_CREATE_PENDING, nullptr, &pending);
    return pending == 1;
}

// Weapons show only in the body step, headgear only there and when chosen.
bool Hidden(const Doll& doll, u32 equip) {
    const bool body = doll.context->GetState() == CR_STATE_BODY;
    if (equip == EQUIP_MAIN_HAND || equip == EQUIP_OFF_HAND)
        return !body;
    if (equip == EQUIP_HEAD)
        return !body || !doll.showHeadgear;
    return false;
}

void ShowSlotItem(Doll& doll, u32 item, u32 equip) {
    // A slot that now shows its item, or holds none, waits no more.
    if (item || (doll.waiting >> equip & 1)) {
        doll.waiting &= ~(1u << equip);
        TellList(doll, CR_DOWNLOAD_MSG_REMOVE, equip);
    }
    if (Hidden(doll, equip))
        item = 0;
    if (item && !ItemCliValidate(item)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Invalid item id %u set on slot %u", item, equip);
        item = 0;
    }
    SendEquipment(doll, item, equip);
}

void RefreshSlot(Doll& doll, u32 slot) {
    // When the answer arrives, the context clears the busy bit and broadcasts CR_MSG_SLOT_ITEM,
    // which leads back here.
    if (doll.context->IsSlotBusy(slot))
        return;
    const u32 equip = CrCreationSlotToEquipSlot(slot);
    if (equip >= EQUIP_SLOT_COUNT)
        return;
    const u32 item = doll.context->GetEquippedItem(slot);
    if (item && !CrDollIsItemReady(item)) {
        // The slot is bared so that the previous item does not stay on while the new one loads.
        // Prepare puts the new one on once the waiting bit's files are ready.
        SendEquipment(doll, 0, equip);
        doll.waiting |= 1u << equip;
        TellList(doll, CR_DOWNLOAD_MSG_ADD, equip);
        return;
    }
    ShowSlotItem(doll, item, equip);
}

void RefreshAll(Doll& doll) {
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
        RefreshSlot(doll, slot);
}

// A new sex, profession or race is another model: it is stripped and
// dressed afresh.
void OnLook(Doll& doll) {
    const CrContext& context = *doll.context;
    // Same model, so a new face, hair or height needs just the appearance and the equipment stays
    // on.
    if (context.GetSex() == doll.lastSex && context.GetProfession() == doll.lastProfession &&
        context.GetRace() == doll.lastRace) {
        SendAppearance(doll);
        return;
    }
    doll.lastSex = context.GetSex();
    doll.lastProfession = context.GetProfession();
    doll.lastRace = context.GetRace();
    // Runs over equip slots and not creation slots, so it also strips those that RefreshSlot would
    // skip as busy. Stripping comes before the new appearance, dressing after it.
    for (u32 equip = 0; equip < EQUIP_SLOT_COUNT; ++equip)
        SendEquipment(doll, 0, equip);
    SendAppearance(doll);
    RefreshAll(doll);
}

void OnFlags(Doll& doll) {
    const u32 showHeadgear = doll.context->TestFlags(CR_FLAG_SHOW_HEADGEAR) ? 1 : 0;
    if (showHeadgear == doll.showHeadgear)
        return;
    doll.showHeadgear = showHeadgear;
    // Creation slot 0 maps to equip slot 4, the head, which is the one slot this flag affects.
    RefreshSlot(doll, 0);
}

void Prepare(Doll& doll, float seconds) {
    // CrDollIsItemReady answers false during this time as well, so no waiting slot could be
    // finished.
    if (MakingCurrent())
        return;
    for (u32 slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        const u32 equip = CrCreationSlotToEquipSlot(slot);
        if (equip >= EQUIP_SLOT_COUNT || !(doll.waiting >> equip & 1))
            continue;
        const u32 item = doll.context->GetEquippedItem(slot);
        // An item that was taken off while it waited also ends the wait; ShowSlotItem then clears
        // the bit and the list entry.
        if (!item || CrDollIsItemReady(item))
            ShowSlotItem(doll, item, equip);
    }
    CompositePollPending();
    ModelFrameUpdate(seconds);
}

void Create(const FrameMsgHdr* hdr, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    auto* context = (CrContext*)create->createParam;
    auto* doll = new Doll{context};
    doll->frameId = hdr->frameId;
    *hdr->param = doll;
    // The pages find the context where every page keeps it.
    FrameSetUserData(hdr->frameId, (unsigned_ptr)context);
    // Switched back to 1 when the frame is destroyed; the two calls belong together.
    GrTextureLimitModifications(0);
    // Has to exist before RefreshAll below, because TellList drops its message when it finds no
    // list.
    FrameCreate(hdr->frameId, 0, CR_DOLL_CHILD_DOWNLOAD, CrDownloadProc, nullptr, u"Download");
    for (u32 msgId : MESSAGES)
        FrameRegisterMessage(hdr->frameId, msgId);
    // Sent directly and not through OnLook, so the last-seen values stay at "none yet" and the
    // first look message still strips and dresses the model.
    SendAppearance(*doll);
    // Read before RefreshAll, since Hidden uses it to decide on the head slot.
    doll->showHeadgear = context->TestFlags(CR_FLAG_SHOW_HEADGEAR) ? 1 : 0;
    RefreshAll(*doll);
    FrameApplyForm(hdr->frameId, u"CharCreate-Doll");
}

}  // namespace

// Meant to be asked repeatedly. The first call requests the download and adds a record, later
// calls try to open the file and then test whether it has loaded, and false just means not yet.
bool CrDollIsFileReady(u32 fileId, bool closeWhenReady) {
    FileCache& cache = Cache();
    FileRecord* record = cache.Find(fileId);
    if (!record) {
        DownloadRequest(1, &fileId, FILE_REQUEST_FLAGS);
        record = new FileRecord(fileId);
        cache.Add(record);
    }
    // Answers from the record without touching the file. A handle left open by a call with
    // closeWhenReady false therefore stays open until EmptyCache.
    if (record->loaded)
        return true;
    if (!record->file) {
        record->file = FileOpenId(fileId, FILE_OPEN_READ, nullptr);
        if (!record->file)
            return false;
    }
    if (!FileIsLoaded(record->file))
        return false;
    record->loaded = true;
    if (closeWhenReady) {
        HandleClose(record->file);
        record->file = nullptr;
    }
    return true;
}

bool CrDollIsItemReady(u32 item) {
    if (MakingCurrent())
        return false;
    const ItemData* data = ItemCliGetData(item);
    if (!data)
        return true;  // nothing to fetch; showing it tells an unknown id apart
    TGrowArray<u32> files;
    // A composite item's file id stands for a list of files; other items have one file, or none
    // when the id is 0. With no files the loop below is skipped and the item counts as ready.
    if (data->flags & ITEM_DATA_FLAG_COMPOSITE)
        CompositeGetManifestFiles(1, &data->fileId, &files);
    else if (data->fileId)
        files.Add(data->fileId);
    for (u32 fileId : files) {
        // Stops at the first file that is not ready, so files are requested in turn. Of three
        // files, the second is requested only once the first has loaded.
        if (!CrDollIsFileReady(fileId, true))
            return false;
    }
    return true;
}

int CrDollProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Messages without a frame concern the class as a whole. The cache is shared by the previews,
    // so it is emptied at class end and not when a single one is destroyed.
    if (!hdr->frameId) {
        if (hdr->msgId == FRAME_MSG_CLASS_TERM)
            EmptyCache();
        return FrameDefProc(hdr, msg, out);
    }
    if (hdr->msgId == FRAME_MSG_CREATE) {
        Create(hdr, (const FrameMsgCreate*)msg);
        return FrameDefProc(hdr, msg, out);
    }
    auto* doll = (Doll*)*hdr->param;
    // No preview exists before creation or after FRAME_MSG_DESTROY has reset the pointer, so such
    // messages get the default handling.
    if (!doll)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DESTROY:
            GrTextureLimitModifications(1);
            delete doll;
            *hdr->param = nullptr;
            break;
        case CR_MSG_APPEARANCE:
        case CR_MSG_SEX:
            OnLook(*doll);
            return 1;
        case CR_MSG_SLOT_ITEM: {
            // The slot number is the pointer value itself, so it is checked against the range
            // before use.
            const u32 slot = (u32)(unsigned_ptr)msg;
            if (slot < EQUIPMENT_SLOTS)
                RefreshSlot(*doll, slot);
            return 1;
        }
        case CR_MSG_FLAGS:
            OnFlags(*doll);
            return 1;
        case CR_MSG_STATE:
            // The step decides whether weapons and headgear are hidden, so all slots are judged
            // again.
            RefreshAll(*doll);
            return 1;
        case FRAME_MSG_SHOW:
            // Here msg serves as a yes or no and is not dereferenced; null means that the preview
            // is being hidden.
            FrameSendMessage(doll->context->GetPregameFrame(), PREGAME_MSG_FOCUS_CREATE, Value(msg ? 1 : 0), nullptr);
            break;
        case FRAME_MSG_PREPARE:
            if (msg)
                Prepare(*doll, ((const FrameMsgPrepare*)msg)->renderElapsed);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
