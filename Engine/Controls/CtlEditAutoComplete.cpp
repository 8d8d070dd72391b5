// The auto-complete edit: an edit that keeps a set of candidate texts, lists
// those that start with what the player typed below itself, completes the
// text with the first of them, and steps through them with Up and Down.
#include <algorithm>

#include "Base/Os/OsInput.h"
#include "CtlObj.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Text/Text.h"

namespace {

// Items choose on release, stand on one line, ask for the selection under
// the pointer and start hidden until the typed text shows them.
constexpr u32 AUTOCOMPLETE_ITEM_STYLES = (u32)CTL_TEXTSEL_STYLE_CHOOSE_ON_RELEASE | CTL_TEXTSEL_STYLE_LINE |
                            CTL_TEXTSEL_STYLE_HOVER_SELECT | FRAME_STYLE_HIDDEN;
// A scrolling popup over the controls around, gone with the edit's layout.
constexpr u32 LIST_STYLES = (u32)CTL_VIEW_STYLE_SCROLL_ON_RIGHT | FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_POPUP |
                            FRAME_STYLE_EPHEMERAL;

// Each candidate owns its text and is its own hash node. The key is set from the finished,
// terminated buffer, so the text must not change afterwards: the table would no longer agree with
// it.
struct Candidate : CHashKeyStrPtrI {
    explicit Candidate(const wchar* chars, u32 count) {
        text.Append(chars, count);
        text.Add(0);
        SetString(text.Ptr());
    }
    virtual ~Candidate() = default;

    TGrowArray<wchar> text{128};
    // Holds 0 or 1 and is compared with the table's m_generation to tell whether the last record
    // still named this text.
    u32 generation = 0;
    u32 id = 0;  // the item's code
    THashLink<Candidate> link;
};

using CandidateTable = HASH_DECLARE(Candidate, CHashKeyStrPtrI, link);

class AutoComplete {
public:
    // The lone terminator makes m_typed an empty string, so m_typed.Count() - 1 is 0 and not a
    // wrapped unsigned value when OnTextChanged first compares lengths.
    explicit AutoComplete(FrameId id) : frameId(id) { m_typed.Add(0); }
    // The nodes come from new in SetCandidates, and this object owns them. Each is unlinked before
    // it is deleted, so the table never points at freed memory.
    ~AutoComplete() {
        while (Candidate* candidate = m_fullList.Head()) {
            m_fullList.Remove(candidate);
            delete candidate;
        }
    }
    // A copy would delete the same candidates a second time.
    AutoComplete(const AutoComplete&) = delete;
    AutoComplete& operator=(const AutoComplete&) = delete;

    // Looked up by child code on each call and zero when the list is closed, so no stored handle
    // can outlive the popup.
    FrameId List() const { return FrameGetChild(frameId, CTL_EDITAUTO_CHILD_LIST); }
    CtlEditAutoCompleteLook Look() const;
    void OpenList();
    void CloseList();
    void SetCandidates(const CtlEditAutoCompleteCandidates& record);
    void OnTextChanged();
    void ShowByTyped(FrameId list, FrameId item, u32 code, const wchar* typed) const;
    void Step(bool down);
    void OnListNotify(const CtlFrameListItemNotify& notify);
    void Place(const FrameMsgPlace& place);

    FrameId frameId;
    TGrowArray<wchar> m_typed{128};  // what the player typed last, terminated
    // Counts up and is not reset, so a removed candidate's code is not handed to a later one.
    u32 m_nextId = 0;
    CandidateTable m_fullList;
    u32 m_generation = 0;
};

AutoComplete* AutoCompleteOf(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (AutoComplete*)*hdr->param;
}

// The edit's text, terminated.
void EditText(FrameId frameId, TGrowArray<wchar>* text) {
    // The length leaves out the terminator, so the buffer gets one character more. Callers get the
    // length back as Count() - 1.
    const u32 length = CtlEditGetTextLength(frameId);
    text->SetCount(length + 1);
    CtlEditGetText(frameId, length + 1, text->Ptr());
}

void ItemText(FrameId item, TGrowArray<wchar>* text) {
    CtlTextSelectableGetText(item, text);
}

// Starts from defaults and sends them to the edit's own frame, where a handler may overwrite
// fields. What no handler writes keeps its default, so the message needs no answer.
CtlEditAutoCompleteLook AutoComplete::Look() const {
    CtlEditAutoCompleteLook look = {&CtlTextSelectableProc, &CtlViewProc, 0, 0, 0, 0, 100.0f};
    FrameSendMessage(frameId, CTL_EDITAUTO_MSG_GET_LOOK, nullptr, &look);
    return look;
}

// The list must not exist yet. Its items are built from the whole table and start hidden;
// OnListNotify sorts and shows each one when it reports its text decoded.
void AutoComplete::OpenList() {
    ASSERTMSG(!FrameGetChild(frameId, CTL_EDITAUTO_CHILD_LIST), "!FrameGetChild(m_frameId, CHILD_CANDIDATE_LIST)");
    const CtlEditAutoCompleteLook look = Look();
    CtlViewContent content = {0, &CtlFrameListSelProc, nullptr};
    const FrameId list = FrameCreate(frameId, LIST_STYLES, CTL_EDITAUTO_CHILD_LIST, look.listProc, &content, nullptr);
    FrameSetLayer(list, -1);
    for (Candidate* c = m_fullList.Head(); c; c = m_fullList.Next(c))
        CtlFrameListAddItem(list, AUTOCOMPLETE_ITEM_STYLES, c->id, look.itemProc, c->text.Ptr());
    CtlFrameListSetSortHandler(list, &CtlTextSelectableCompare);
}

// Does nothing when no list is open. The candidates stay in the table, so OpenList can build the
// popup again.
void AutoComplete::CloseList() {
    if (const FrameId list = List())
        FrameDestroy(list);
}

// Replaces the set by mark and sweep: texts already known are marked and keep their id and item,
// new ones are added, and those left unmarked are removed. An open list is updated in step with
// the table.
void AutoComplete::SetCandidates(const CtlEditAutoCompleteCandidates& record) {
    // Two values are enough because survivors of a call all carry the current one. If the first
    // call marks with 1, the second marks with 0, and whatever still holds 1 was not named again.
    m_generation ^= 1;
    const FrameId list = List();
    const FrameProc itemProc = list ? Look().itemProc : nullptr;
    TGrowArray<wchar> text;
    // The strings lie one after another, parted by zeros, in count characters. With a, b, 0, 0, c
    // and count 5, the passes start at 0, 3 and 4 and give "ab", an empty string and "c"; the
    // bound ends the last one without a terminator.
    for (u32 at = 0; at < record.count;) {
        u32 length = 0;
        while (at + length < record.count && record.strings[at + length])
            ++length;
        // The copy adds the terminator that the last string in the record may lack and that the
        // lookup and the check below read up to.
        text.SetCount(0);
        text.Append(record.strings + at, length);
        text.Add(0);
        at += length + 1;
        if (!length)
            continue;
        // A text repeated within one record also ends here, since its first occurrence is already
        // in the table. It gets no second item.
        if (Candidate* known = m_fullList.Find(text.Ptr())) {
            known->generation = m_generation;
            continue;
        }
        // The items decode their texts: a malformed one goes no further.
        if (!TextValidateCoded(text.Ptr())) {
            LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"CtlEditAutoComplete: a candidate of %u characters is no coded text",
                            length);
            continue;
        }
        auto* candidate = new Candidate(text.Ptr(), length);
        candidate->generation = m_generation;
        candidate->id = m_nextId++;
        m_fullList.Add(candidate);
        if (list)
            CtlFrameListAddItem(list, AUTOCOMPLETE_ITEM_STYLES, candidate->id, itemProc, candidate->text.Ptr());
    }
    // The sweep. The next node is read before the current one can be deleted.
    for (Candidate* c = m_fullList.Head(); c;) {
        Candidate* next = m_fullList.Next(c);
        if (c->generation != m_generation) {
            // The item goes before its candidate does, and the code is sent only if the list has
            // an item for it.
            if (list && CtlFrameListGetItemFrameId(list, c->id))
                CtlSendValue87(list, c->id);
            m_fullList.Remove(c);
            delete c;
        }
        c = next;
    }
}

// Items whose text starts with the typed text show; those of no text yet stay.
void AutoComplete::ShowByTyped(FrameId list, FrameId item, u32 code, const wchar* typed) const {
    TGrowArray<wchar> text;
    ItemText(item, &text);
    // An item that has not decoded its text yet cannot be matched. It is judged later, when
    // OnListNotify hears that the text is there.
    if (!text.Ptr()[0])
        return;
    // Only the first StrLen(typed) characters are compared, which makes this a prefix test: for
    // "lon" three characters of "london" are looked at.
    CtlFrameListShowItem(list, code, !StrCmpI(text.Ptr(), typed, StrLen(typed)));
}

// Runs on each change notice of the edit: it opens, closes or filters the list first, then
// completes the text, and last remembers what was typed.
void AutoComplete::OnTextChanged() {
    TGrowArray<wchar> text;
    EditText(frameId, &text);
    const u32 length = text.Count() - 1;
    if (!length && !FrameTestStyles(frameId, CTL_EDITAUTO_STYLE_LIST_ON_FOCUS)) {
        CloseList();
    } else if (FrameHasFocus(frameId)) {
        // An open list is filtered in place. The walk goes on from the code of the item just
        // handled.
        if (const FrameId list = List()) {
            FrameId item = 0;
            u32 code = 0;
            for (CtlFrameListFindItem(list, CTL_FRAMELIST_FIRST, 0, &item, &code); item;
                 CtlFrameListFindItem(list, CTL_FRAMELIST_AFTER, code, &item, &code))
                ShowByTyped(list, item, code, text.Ptr());
        } else {
            OpenList();
        }
    }
    // Asked again because the branches above may have opened or closed the list.
    if (const FrameId list = List()) {
        // Completion runs only when the text got longer. Going from "lo" to "lon" compares 3 with
        // 2 and completes; going back to "lo" does not, or the deleted letters would return at
        // once.
        if (length > m_typed.Count() - 1) {
            // Grown: the first shown candidate completes it, the rest selected.
            FrameId first = 0;
            CtlFrameListFindShownItem(list, CTL_FRAMELIST_FIRST, 0, &first, nullptr);
            TGrowArray<wchar> completed;
            if (first)
                ItemText(first, &completed);
            // Without a shown item, completed is empty and Count() - 1 would wrap to a huge
            // number, so first is tested before it.
            if (first && completed.Count() - 1 >= length) {
                CtlEditSetText(frameId, completed.Ptr());
                // The selection covers the part the player did not type. For "lon" completed to
                // "london" it lies between 6 and 3, so the next letter typed replaces "don".
                CtlEditSetSelection(frameId, completed.Count() - 1, length);
            }
        } else {
            CtlFrameListClearSelection(list);
        }
    }
    // Stores the typed text and not the completed one, because Step goes back to it. It comes
    // last, since the length test above needs the previous value.
    m_typed = std::move(text);
}

// Moves through the shown items and, past either end, back to the typed text with nothing
// selected. From there Down starts at the first shown item and Up at the last, so the steps form a
// ring.
void AutoComplete::Step(bool down) {
    const FrameId list = List();
    if (!list)
        return;
    u32 code = 0;
    FrameId item = 0;
    if (CtlFrameListGetSelection(list, &code))
        CtlFrameListFindShownItem(list, down ? CTL_FRAMELIST_AFTER : CTL_FRAMELIST_BEFORE, code, &item, &code);
    else
        CtlFrameListFindShownItem(list, down ? CTL_FRAMELIST_FIRST : CTL_FRAMELIST_LAST, 0, &item, &code);
    if (!item) {
        // Past either end: back to what the player typed.
        CtlFrameListClearSelection(list);
        CtlEditSetText(frameId, m_typed.Ptr());
        return;
    }
    CtlFrameListSelectItem(list, code);
    TGrowArray<wchar> text;
    ItemText(item, &text);
    CtlEditSetText(frameId, text.Ptr());
    FramePoint pos, dims;
    FrameGetPlacement(item, &pos, &dims, nullptr, nullptr);
    // Position and size are turned into two corners, and the list scrolls until the chosen item is
    // in view.
    CtlViewEnsureVisible(list, {pos.x, pos.y, pos.x + dims.x, pos.y + dims.y});
}

void AutoComplete::OnListNotify(const CtlFrameListItemNotify& notify) {
    const FrameId list = List();
    // The text is copied out first, because CloseList destroys the item it comes from.
    if (notify.code == CTL_TEXTSEL_NOTIFY_CHOSEN) {
        TGrowArray<wchar> text;
        ItemText(notify.itemFrameId, &text);
        CtlEditSetText(frameId, text.Ptr());
        CloseList();
    } else if (notify.code == CTL_TEXTSEL_NOTIFY_DECODED && notify.param == 0 && list) {
        // An item takes its sorted place once it has a text to compare, and is then shown or left
        // hidden by what was typed last.
        CtlFrameListSortItem(list, notify.itemCode);
        ShowByTyped(list, notify.itemFrameId, notify.itemCode, m_typed.Ptr());
    }
}

// Below the edit, or above it where the screen has no room below.
void AutoComplete::Place(const FrameMsgPlace& place) {
    const FrameId list = List();
    if (!list)
        return;
    const CtlEditAutoCompleteLook look = Look();
    const FrameRect& rect = place.rect;
    // An edit from 10 to 210 with listLeft 4 and no extra gives a list 196 wide. The floor of 0
    // keeps a narrow edit from yielding a negative width.
    const float width = std::max(rect.right - rect.left - look.listLeft + look.listWidthExtra, 0.0f);
    const float height = FrameMeasure(list, {width, look.listMaxHeight}).y;
    const float x = rect.left + look.listLeft;
    // Here y grows upward, so taking off the height puts the list's top edge at the edit's bottom
    // edge, moved by the offset.
    float y = rect.bottom + look.listBelowOffset - height;
    // A mapped y below 0 means the list would run off the lower edge. With the edit's bottom 30
    // above that edge, no offset and a height of 100, y maps to -70 and the list goes above.
    if (FrameMapPoint(frameId, {x, y}, 0).y < 0)
        y = rect.top + look.listAboveOffset;
    FramePlace(list, {x, y}, {width, height});
}

}  // namespace

// Sits on top of CtlEditProc: it makes and frees the AutoComplete object with the frame, handles
// what concerns the list, and passes most messages on to the edit through FrameDefProc.
int CtlEditAutoCompleteProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlEditProc;
        return 0;
    case FRAME_MSG_CREATE:
        ASSERTMSG(!*hdr->param, "!*hdr.param");
        // Attached before the default handling, so messages sent while the edit creates itself
        // already find the object.
        CtlObjAttach(hdr, new AutoComplete(hdr->frameId));
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_DESTROY:
        delete CtlObjDetach<AutoComplete>(hdr);
        return FrameDefProc(hdr, msg, out);
    default:
        break;
    }
    // Messages that come while no object is attached get the default handling only.
    if (!hdr->param || !*hdr->param)
        return FrameDefProc(hdr, msg, out);
    AutoComplete* ac = AutoCompleteOf(hdr);
    const FrameId frameId = hdr->frameId;
    switch (hdr->msgId) {
    case CTL_EDITAUTO_MSG_SET_CANDIDATES:
        ASSERTMSG(msg, "param");
        ac->SetCandidates(*(const CtlEditAutoCompleteCandidates*)msg);
        return 0;
    case FRAME_MSG_NOTIFY_SELF:
        if (((const FrameMsgNotify*)msg)->code == CTL_EDIT_NOTIFY_CHANGED) {
            ac->OnTextChanged();
            // Setting the text can run handlers that destroy the edit. The object is then gone
            // too, so neither it nor the message is used again.
            if (!FrameIsValid(frameId))
                return 0;
        }
        break;
    case FRAME_MSG_KEY_ACTION: {
        const u32 key = ((const FrameMsgKey*)msg)->key;
        // Both keys are used up here, even with no list open, and do not reach the edit below.
        if (key == OS_KEY_DOWN || key == OS_KEY_UP) {
            ac->Step(key == OS_KEY_DOWN);
            return 0;
        }
        break;
    }
    case FRAME_MSG_FOCUS:
        // Losing the focus closes the list. Gaining it opens one only with the style; otherwise
        // the list waits for the first typed text.
        if (!CtlMsgValue(msg))
            ac->CloseList();
        else if (!ac->List() && FrameTestStyles(frameId, CTL_EDITAUTO_STYLE_LIST_ON_FOCUS))
            ac->OpenList();
        break;
    case FRAME_MSG_CHILD_NOTIFY: {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CTL_EDITAUTO_CHILD_LIST && notify.code == CTL_FRAMELIST_NOTIFY_ITEM &&
            notify.notifyData) {
            ac->OnListNotify(*(const CtlFrameListItemNotify*)notify.notifyData);
            if (!FrameIsValid(frameId))
                return 0;
        }
        break;
    }
    case FRAME_MSG_PLACE:
        ac->Place(*(const FrameMsgPlace*)msg);
        break;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The count is in characters, the separating zeros included, and not in strings. The record lives
// on the stack for the length of the send.
void CtlEditAutoCompleteSetCandidates(FrameId frameId, const wchar* strings, u32 count) {
    const CtlEditAutoCompleteCandidates record = {strings, 0, count};
    CtlSendData<CTL_EDITAUTO_MSG_SET_CANDIDATES>(frameId, &record);
}
