// The preview's download list: a header, then one icon per equip slot whose
// item waits for files, in a row. Icons fade in and out, and the ones that
// stay slide to their new places when another leaves.
#include <algorithm>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Private/CrLocal.h"

namespace {

constexpr u32 CHILD_HEADER = 0;
constexpr u32 HEADER_STYLES = 0x22000;
constexpr TextId TEXT_HEADER = 684;
constexpr float DOWNLOAD_FADE_SECONDS = 0.5f;
// ICON_STEP is the sum of the other two, 24 + 4 = 28, and has to follow them if either changes.
constexpr float ICON_SIZE = 24, ICON_GAP = 4, ICON_STEP = 28;
// The art is cut into 32 x 32 cells, 128 / 32 = 4 across and 64 / 32 = 2 down, so it has eight
// cells; the highest index used in ICONS is 6.
constexpr u32 ICON_CELL = 32, ART_WIDTH = 128, ART_HEIGHT = 64;

// The icon of each equip slot; the hands have none.
constexpr u32 NO_ICON = ~0u;
// Indexed by equip slot, the value being a cell of the image list. Slots 2, 7 and 8 share cell 2.
constexpr u32 ICONS[] = {NO_ICON, NO_ICON, 2, 3, 4, 5, 6, 2, 2};
constexpr u32 SLOTS = sizeof(ICONS) / sizeof(ICONS[0]);

// One list serves all the download frames: it is made at class init and closed at class term, and
// Add hands it to each icon.
HFrameImageList s_imageList;

// One waiting slot and the slide of its icon. progress runs from 0 to 1, and only x is animated.
struct Entry {
    u32 slot;
    float start, target, progress;

    // With start 92, target 64 and progress 0.5 this gives 92 - 28 * 0.5 = 78.
    float Current() const { return start + (target - start) * progress; }
};

// State of one download frame, allocated in Create, reached through hdr->param and deleted on
// destroy. The order of entries is the order of the icons in the row. An icon that is fading out
// has no entry any more, though its frame still exists.
struct DownloadList {
    FramePoint size{};
    FrameId frameId = 0;
    std::vector<Entry> entries;
};

FrameId Header(const DownloadList& list) {
    return FrameGetChild(list.frameId, CHILD_HEADER);
}

// Child 0 is the header, so the icon of a slot has the id slot + 1.
FrameId Icon(const DownloadList& list, u32 slot) {
    return FrameGetChild(list.frameId, slot + 1);
}

// The row starts after the header; every icon slides from where it is now.
void Retarget(DownloadList& list) {
    // A header 60 wide puts the icons at 64, 92, 120 and so on.
    const float first = FrameMeasure(Header(list), list.size).x + ICON_GAP;
    for (size_t k = 0; k < list.entries.size(); ++k) {
        Entry& e = list.entries[k];
        // Current() needs the old target and progress, so start is taken before they are
        // overwritten. An icon caught in mid-slide thus goes on from where it is without a jump.
        e.start = e.Current();
        e.target = first + ICON_STEP * (float)k;
        e.progress = 0;
    }
}

std::vector<Entry>::iterator Find(DownloadList& list, u32 slot) {
    return std::find_if(list.entries.begin(), list.entries.end(), [slot](const Entry& e) { return e.slot == slot; });
}

void Add(DownloadList& list, u32 slot) {
    // A slot out of range, one without an icon or one already listed is ignored, so a repeated add
    // does no harm.
    if (slot >= SLOTS || ICONS[slot] == NO_ICON || Find(list, slot) != list.entries.end())
        return;
    // Tested before the push: only the first entry brings the header in.
    if (list.entries.empty())
        FrameAnimateOpacity(Header(list), 0, 1, DOWNLOAD_FADE_SECONDS, 0);
    list.entries.push_back({slot, 0, 0, 0});
    // An icon of this slot may still be fading out.
    if (const FrameId old = Icon(list, slot))
        FrameDestroy(old);
    const CtlImageListImage image = {s_imageList, ICONS[slot]};
    const FrameId icon = FrameCreate(list.frameId, 0, slot + 1, CtlImageListProc, (void*)&image, nullptr);
    FrameAnimateOpacity(icon, 0, 1, DOWNLOAD_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    Retarget(list);
    Entry& added = list.entries.back();
    // Retarget has just set this entry to slide from 0. Starting it at its target makes a new icon
    // appear in its place, while the others slide.
    added.start = added.target;
    FramePlace(icon, {added.target, 0}, {ICON_SIZE, ICON_SIZE});
}

void Remove(DownloadList& list, u32 slot) {
    const auto found = Find(list, slot);
    if (found == list.entries.end())
        return;
    // The frame stays for the length of the fade, but with its entry erased Prepare no longer
    // moves it, so it fades where it stands.
    if (const FrameId icon = Icon(list, slot))
        FrameAnimateOpacity(icon, 1, 0, DOWNLOAD_FADE_SECONDS, FRAME_FADE_FREE);
    list.entries.erase(found);
    Retarget(list);
    if (list.entries.empty())
        FrameAnimateOpacity(Header(list), 1, 0, DOWNLOAD_FADE_SECONDS, 0);
}

void Prepare(DownloadList& list, float seconds) {
    for (Entry& e : list.entries) {
        // Progress grows by the elapsed seconds, so a slide takes one second whatever its
        // distance; the cap keeps an icon from running past its target.
        e.progress = std::min(1.0f, e.progress + seconds);
        if (const FrameId icon = Icon(list, e.slot))
            FrameMove(icon, {e.Current(), 0});
    }
}

void Place(DownloadList& list, const FrameMsgPlace& place) {
    // Kept because Retarget measures the header against this size later, outside a place message.
    list.size = {place.clientWidth, place.clientHeight};
    const FrameId header = Header(list);
    FramePlace(header, {0, 0}, {FrameMeasure(header, list.size).x, list.size.y});
}

void Create(const FrameMsgHdr* hdr) {
    auto* list = new DownloadList;
    list->frameId = hdr->frameId;
    *hdr->param = list;
    const FrameId header = FrameCreate(hdr->frameId, HEADER_STYLES, CHILD_HEADER, CtlTextProc, nullptr, nullptr);
    CtlTextSetCoded(header, TextFromId(TEXT_HEADER));
    // The header starts invisible, since the list is empty until the first Add.
    FrameSetOpacity(header, 0);
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_PREPARE);
}

}  // namespace

int CrDownloadProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        // The class messages are handled ahead of the frame check and the state lookup, as they
        // use neither.
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_imageList, "!s_imageList");
            const u32 cell[2] = {ICON_CELL, ICON_CELL}, dims[2] = {ART_WIDTH, ART_HEIGHT};
            s_imageList = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                                                      GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA, cell,
                                                      dims, UiCtlArtName(CR_ART_DOWNLOAD_ICONS).name,
                                                      CR_DOWNLOAD_ICON_COUNT);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_imageList)
                HandleClose(s_imageList);
            // Cleared so that the assertion holds if the class is set up again.
            s_imageList = nullptr;
            return 1;
        case FRAME_MSG_CREATE:
            Create(hdr);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    auto* list = (DownloadList*)*hdr->param;
    // There is no state before Create has stored it or after destroy has cleared it; such messages
    // get the default handling only.
    if (!list)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DESTROY:
            delete list;
            *hdr->param = nullptr;
            break;
        case CR_DOWNLOAD_MSG_ADD:
            // The message pointer carries the slot number itself and must not be dereferenced.
            Add(*list, (u32)(unsigned_ptr)msg);
            return 1;
        case CR_DOWNLOAD_MSG_REMOVE:
            Remove(*list, (u32)(unsigned_ptr)msg);
            return 1;
        case FRAME_MSG_PREPARE:
            if (msg)
                Prepare(*list, ((const FrameMsgPrepare*)msg)->renderElapsed);
            break;
        case FRAME_MSG_PLACE:
            Place(*list, *(const FrameMsgPlace*)msg);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
