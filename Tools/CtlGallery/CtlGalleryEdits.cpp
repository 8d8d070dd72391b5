// Panel bodies of text entry: a ship's name with a selection, a password
// and a note to the harbour master in single- and multi-line edits; and the
// input method's candidate and reading windows, filled with the records an
// input method would send for a typed word.
#include <algorithm>
#include <string>
#include <string_view>

#include "CtlGalleryInt.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"

namespace {

constexpr float EDIT_HEIGHT = 28;
constexpr float LABEL_WIDTH = 76;
constexpr float SPACE = 6;

// --- edits ---

// What a player typed: never localised.
constexpr std::u16string_view SHIP = u"The Copper Gull";
constexpr std::u16string_view SHIP_SELECTED = u"Copper";
constexpr std::u16string_view PASSWORD = u"saltwind";
constexpr std::u16string_view NOTE =
    u"Brenna,\nThe Gull sails for Copper Bay on the morning tide. Load the salt first and the amber last, and keep "
    u"the lamp oil well away from the tar.\nAldric";
constexpr std::u16string_view NOTE_CARET_BEFORE = u"tide.";
constexpr u32 SHIP_MAX = 24;   // characters
constexpr u32 PASSWORD_MAX = 16;
constexpr u32 NOTE_MAX = 400;

// The name and the password on labelled lines, the note under them.
class Edits : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_SHIP_LABEL = 1, CODE_SHIP, CODE_PASSWORD_LABEL, CODE_PASSWORD, CODE_NOTE };

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_SHIP_LABEL, GALLERY_TEXT_SHIP, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_PASSWORD_LABEL, GALLERY_TEXT_PASSWORD, SKIN_TEXT_STYLE_BODY, GALLERY_LABEL_STYLES);
        const FrameId ship = Make(CODE_SHIP, CTL_EDIT_STYLE_ENABLE_IME, SHIP, SHIP_MAX, GALLERY_TEXT_SHIP_HINT);
        const u32 first = (u32)SHIP.find(SHIP_SELECTED);
        CtlEditSetSelection(ship, first + (u32)SHIP_SELECTED.size(), first);
        Make(CODE_PASSWORD, CTL_EDIT_STYLE_PASSWORD, PASSWORD, PASSWORD_MAX, GALLERY_TEXT_PASSWORD_HINT);
        // Clicked or tabbed into, the note keeps its caret where it was.
        const FrameId note =
            Make(CODE_NOTE, CTL_EDIT_STYLE_MULTILINE | CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_KEEP_SELECTION, NOTE,
                 NOTE_MAX, GALLERY_TEXT_NOTE_HINT);
        const u32 caret = (u32)NOTE.find(NOTE_CARET_BEFORE);
        CtlEditSetSelection(note, caret, caret);
    }
    void Place(float width, float height) {
        float top = height;
        const struct {
            u32 label, edit;
        } rows[] = {{CODE_SHIP_LABEL, CODE_SHIP}, {CODE_PASSWORD_LABEL, CODE_PASSWORD}};
        for (const auto& line : rows) {
            IGalleryPlace(FrameGetChild(frameId, line.label), 0, top - EDIT_HEIGHT, LABEL_WIDTH, top);
            IGalleryPlace(FrameGetChild(frameId, line.edit), LABEL_WIDTH, top - EDIT_HEIGHT, width, top);
            top -= EDIT_HEIGHT + SPACE;
        }
        // The note at the bottom, as high as the whole lines that fit, so
        // that none shows cut.
        const FrameId note = FrameGetChild(frameId, CODE_NOTE);
        const FrameRect insets = FrameGetInsets(note);
        top -= 2;
        float noteHeight = 0;
        for (u32 count = 1;; ++count) {
            const float next = LinesHeight(note, count) + insets.bottom + insets.top;
            if (next > top)
                break;
            noteHeight = next;
        }
        IGalleryPlace(note, 0, 0, width, noteHeight);
    }

private:
    // How high lines of text stand in the edit's style.
    static float LinesHeight(FrameId edit, u32 lines) {
        std::u16string text(u"A");
        for (u32 i = 1; i < lines; ++i)
            text += u"\nA";
        const float unlimited[4] = {0, 0, 1e6f, 1e6f};
        return FrameMeasureText(edit, text.c_str(), (u32)text.size(), unlimited, 0, FRAME_TEXT_STYLE_DEFAULT, 0,
                                nullptr)
            .y;
    }
    FrameId Make(u32 code, u32 styles, std::u16string_view text, u32 maxChars, TextId hint) {
        const FrameId edit = IGalleryCreate(frameId, styles, code, &CtlEditProc, nullptr);
        CtlEditSetMaxLength(edit, maxChars + 1);
        CtlSendData<CTL_EDIT_MSG_SET_HINT>(edit, TextFromId(hint));
        const std::u16string terminated(text);
        CtlEditSetText(edit, terminated.c_str());
        return edit;
    }
};

// --- input method ---

// The candidates an input method offers for the typed "kee", three a page
// (the last page not full), and the readings it gives the keys, the one in
// use highlighted.
constexpr const wchar* CANDIDATES[] = {u"key", u"quay", u"keel", u"keep", u"keen"};
constexpr u32 CANDIDATE_COUNT = sizeof(CANDIDATES) / sizeof(CANDIDATES[0]);
constexpr u32 PAGE_SIZE = 3;
constexpr u32 FIRST_SELECTION = 1;
constexpr const wchar* READINGS[] = {u"ki", u"kee", u"key"};
constexpr u32 READING_IN_USE = 1;
constexpr float READING_WIDTH = 96;  // at least: a reading of a letter or two is no narrow strip

// The candidate window hands its children's word to the panel, which plays
// the input method: a candidate chosen is selected, a page button turns the
// page. Nothing goes to the system's input method, which has no part in this.
int DemoCandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code >= FRAME_NOTIFY_EX) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        FrameNotifyParent(hdr->frameId, notify.code, notify.controlId, nullptr);
        return 0;
    }
    return FrameDefProc(hdr, msg, out);
}

// The strings of records: zero-terminated, back to back.
std::u16string Joined(const wchar* const* strings, u32 count) {
    std::u16string joined;
    for (u32 i = 0; i < count; ++i) {
        joined += strings[i];
        joined += u'\0';
    }
    return joined;
}

class InputMethod : public CtlInstance {
public:
    static constexpr bool PLACES_CHILDREN = true;
    enum : u32 { CODE_CANDIDATES_LABEL = 1, CODE_CANDIDATES, CODE_READING_LABEL, CODE_READING };

    void OnCreate(const FrameMsgCreate*) {
        IGalleryLabel(frameId, CODE_CANDIDATES_LABEL, GALLERY_TEXT_CANDIDATES, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        IGalleryLabel(frameId, CODE_READING_LABEL, GALLERY_TEXT_READING, SKIN_TEXT_STYLE_DIM, GALLERY_LABEL_STYLES);
        const FrameId candidates = FrameCreate(frameId, 0, CODE_CANDIDATES, &SkinImeCandProc, nullptr, nullptr);
        FrameSubclass(candidates, &DemoCandProc, 0);
        const FrameId reading = FrameCreate(frameId, 0, CODE_READING, &SkinImeReadingProc, nullptr, nullptr);
        const std::u16string strings = Joined(READINGS, arrsize(READINGS));
        const CtlImeReadingList list = {0, arrsize(READINGS), READING_IN_USE, 0, strings.c_str()};
        FrameSendMessage(reading, CTL_IMEREADING_MSG_SET, &list, nullptr);
        Show(FIRST_SELECTION);
    }
    // The windows at their own sizes: the candidates under their label, the
    // reading beside its own.
    void Place(float, float height) {
        const FrameId candidates = FrameGetChild(frameId, CODE_CANDIDATES);
        const FrameId reading = FrameGetChild(frameId, CODE_READING);
        IGalleryPlace(FrameGetChild(frameId, CODE_CANDIDATES_LABEL), 0, height - GALLERY_ROW, LABEL_WIDTH, height);
        float top = height - GALLERY_ROW - 2;
        FramePoint size = FrameMeasureUnbounded(candidates);
        IGalleryPlace(candidates, 0, top - size.y, size.x, top);
        top -= size.y + 2 * SPACE;
        size = FrameMeasureUnbounded(reading);
        IGalleryPlace(FrameGetChild(frameId, CODE_READING_LABEL), 0, top - GALLERY_ROW, LABEL_WIDTH, top);
        IGalleryPlace(reading, LABEL_WIDTH, top - size.y, LABEL_WIDTH + std::max(size.x, READING_WIDTH), top);
    }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId != CODE_CANDIDATES)
            return;
        // The code is the window's child's notification, the parameter that child's code.
        const u32 child = notify.notifyParam;
        if (notify.code == CTL_TEXTSEL_NOTIFY_CHOSEN && child >= CTL_IMECAND_CHILD_ROW_FIRST &&
            child < CTL_IMECAND_CHILD_ROW_TERM)
            Show(m_pageStart + child - CTL_IMECAND_CHILD_ROW_FIRST);
        else if (notify.code == CTL_BTN_NOTIFY_ACTIVATED && child == CTL_IMECAND_CHILD_NEXT)
            Show(m_pageStart + PAGE_SIZE);
        else if (notify.code == CTL_BTN_NOTIFY_ACTIVATED && child == CTL_IMECAND_CHILD_PREV && m_pageStart)
            Show(m_pageStart - PAGE_SIZE);
    }

private:
    // The page of the candidate, with it selected, as the input method's record.
    void Show(u32 selection) {
        if (selection >= CANDIDATE_COUNT)
            return;
        m_pageStart = selection - selection % PAGE_SIZE;
        const u32 onPage = std::min(PAGE_SIZE, CANDIDATE_COUNT - m_pageStart);
        const std::u16string strings = Joined(CANDIDATES + m_pageStart, onPage);
        const CtlImeCandList list = {0, CANDIDATE_COUNT, 1, selection, m_pageStart, PAGE_SIZE, onPage, 0,
                                     strings.c_str()};
        FrameSendMessage(FrameGetChild(frameId, CODE_CANDIDATES), CTL_IMECAND_MSG_SET, &list, nullptr);
        // Placed again at its new size.
        FrameInvalidateLayout(frameId);
    }

    u32 m_pageStart = 0;
};

}  // namespace

int GalleryEditsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<Edits>(hdr, msg, out);
}

int GalleryInputMethodProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return IGalleryBodyProc<InputMethod>(hdr, msg, out);
}
