// The selection screen's slot list: the listed characters in name order,
// the slot each stands in from the SlotOrder preference, the PvP-first order,
// and the sort chooser.
#include <algorithm>

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace {

bool NameBefore(const UiChSelectSlot& a, const UiChSelectSlot& b) {
    return StrCmp(a.info.characterName, b.info.characterName, NET_CHARACTER_NAME_CHARS) < 0;
}

}  // namespace

void UiChSelectCollect(u32 capacity, UiChSelectSlots* slots) {
    CharacterInfo info;
    for (u32 index = 0; NetGameClientGetCharacter(index, &info); ++index) {
        if (info.state != 0)
            continue;
        // A name the server did not end still ends in the record.
        info.characterName[NET_CHARACTER_NAME_CHARS - 1] = 0;
        slots->push_back({-1, info});
    }
    std::stable_sort(slots->begin(), slots->end(), NameBefore);
    while (slots->size() < capacity)
        slots->push_back({});
}

bool UiChSelectResolveSlotOrder(const wchar* order, UiChSelectSlots* slots) {
    const u32 count = (u32)slots->size();
    std::vector<bool> taken(count);
    const u32 length = order ? StrLen(order) : 0;
    // Bytes past the list name no slot of it: the text is written again.
    bool consistent = length <= count;
    for (u32 k = 0; k < length && k < count; ++k) {
        const u32 slot = (u32)order[k] - 1;
        if (slot < count && !taken[slot]) {
            (*slots)[k].slot = (i32)slot;
            taken[slot] = true;
        } else {
            consistent = false;
        }
    }
    u32 next = 0;
    for (UiChSelectSlot& entry : *slots) {
        if (entry.slot >= 0)
            continue;
        while (taken[next])
            ++next;
        entry.slot = (i32)next;
        taken[next] = true;
    }
    return consistent;
}

std::u16string UiChSelectSlotOrderText(const UiChSelectSlots& slots) {
    std::u16string text;
    for (const UiChSelectSlot& entry : slots) {
        if (!entry.IsFilled())
            break;
        // A deleted character's entry may be gone from the list, so the slot
        // is held to the text's range only.
        ASSERTMSG(entry.slot >= 0 && entry.slot < 0xFFFF, "characterList[slotIndex].index <= characterList.Count()");
        text += (char16_t)(entry.slot + 1);
    }
    return text;
}

std::u16string UiChSelectSlotOrderInsert(const wchar* order, std::vector<std::u16string> names, const wchar* name,
                                         u32 slot) {
    std::sort(names.begin(), names.end(),
              [](const std::u16string& a, const std::u16string& b) { return StrCmp(a.c_str(), b.c_str()) < 0; });
    std::u16string text = order ? order : u"";
    size_t at = 0;
    while (at < names.size() && StrCmp(names[at].c_str(), name) <= 0)
        ++at;
    text.insert(std::min(at, text.size()), 1, (char16_t)(slot + 1));
    return text;
}

// A strict order, so that sorting by it is well defined: free slots and
// summaries that do not decode compare among themselves by name.
bool UiChSelectCompareSlots(const UiChSelectSlot& a, const UiChSelectSlot& b) {
    if (a.IsFilled() != b.IsFilled())
        return !a.IsFilled();
    if (!a.IsFilled())
        return false;
    UiChSummary sa, sb;
    const bool validA = sa.Decode(std::min<u32>(a.info.summaryBytes, NET_CHARACTER_SUMMARY_MAX), a.info.summary, nullptr);
    const bool validB = sb.Decode(std::min<u32>(b.info.summaryBytes, NET_CHARACTER_SUMMARY_MAX), b.info.summary, nullptr);
    if (validA != validB)
        return !validA;
    if (validA && (sa.pvp != 0) != (sb.pvp != 0))
        return sb.pvp != 0;
    return NameBefore(b, a);
}

// --- the sort chooser ---

namespace {

constexpr u32 SORT_TEXTS[UI_CH_SORTS] = {33901, 33903, 34767};
constexpr u32 TEXT_SORT_LABEL = 36213;
constexpr u32 LABEL_STYLES = 0x8300;
constexpr u32 LABEL_TEXT_STYLE = 8;
enum : u32 {
    SORT_CHILD_LIST = 0,
    SORT_CHILD_LABEL = 1,
};

class CUiChSelectSort : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId list = FrameCreate(m_frameId, 0, SORT_CHILD_LIST, UiCtlDropListProc, nullptr, nullptr);
        for (u32 order = 0; order < UI_CH_SORTS; ++order)
            CtlDropListAddItem(list, TextFromId(SORT_TEXTS[order]), order);
        const i32 order = PrefGetEnum(PREF_ENUM_CHAR_SORT_ORDER);
        FrameSendMessage(list, CTL_DROPLIST_MSG_SELECT, (void*)(unsigned_ptr)(order >= 0 && order < (i32)UI_CH_SORTS ? order : 0),
                         nullptr);
        const FrameId label = FrameCreate(m_frameId, LABEL_STYLES, SORT_CHILD_LABEL, UiCtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(label, TextFromId(TEXT_SORT_LABEL));
        FrameSetTextStyle(label, LABEL_TEXT_STYLE);
    }

    void OnFramePlace(const FrameMsgPlace* msg) override {
        const FrameId label = FrameGetChild(m_frameId, SORT_CHILD_LABEL);
        const FrameId list = FrameGetChild(m_frameId, SORT_CHILD_LIST);
        const FramePoint size = FrameMeasure(label, {msg->clientWidth, msg->clientHeight});
        const float labelWidth = std::min(size.x, msg->clientWidth);
        FramePlace(label, {0, 0}, {labelWidth, msg->clientHeight});
        const float x = labelWidth + FrameGetFontHeight(m_frameId) / 2;
        FramePlace(list, {x, 0}, {std::max(0.0f, msg->clientWidth - x), msg->clientHeight});
    }

    void OnFrameChildNotify(const FrameMsgNotify* notify) override {
        // The label's width is known once its text is decoded.
        if (notify->controlId == SORT_CHILD_LABEL && notify->code == CTL_TEXT_NOTIFY_DECODED)
            FrameInvalidateLayout(m_frameId);
        if (notify->controlId == SORT_CHILD_LIST && notify->code >= FRAME_NOTIFY_EX)
            FrameNotifyParent(m_frameId, notify->code, notify->notifyParam, notify->notifyData);
    }
};

}  // namespace

int UiChSelectSortProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CUiChSelectSort>(hdr, msg, out);
}
