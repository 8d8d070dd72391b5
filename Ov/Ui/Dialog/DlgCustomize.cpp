// The interface customisation page of the options dialog: the game's movable
// windows, each with a shown/hidden box, and the buttons that reset their
// placements or undo what was changed since the page opened.
#include <algorithm>
#include <vector>

#include "Engine/Controls/CtlScroll.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

// Gathers the movable windows with a broadcast as the page is created, then builds a list of boxes
// and the undo entries from that one collection. Clicks on boxes and buttons write straight to the
// window preferences. PREF_UI_MSG_WINDOW brings changes back, upon which the list corrects its box
// and the page works out again which buttons apply. UiCustomizeAddWindow is the call that appends
// a window to the collection.
static_assert(UI_CUSTOMIZE_MAX_WINDOWS == PREF_WINDOWS);

namespace {

constexpr TextId TEXT_RESET = 41930;
constexpr TextId TEXT_HELP = 758;
constexpr TextId TEXT_HELP_MORE = 760;
constexpr TextId TEXT_CUSTOMIZE_HEADER = 38704;
constexpr u32 BUTTON_STYLES = 0x40100;
constexpr u32 BOX_STYLES = 0x10300;
constexpr u32 LIST_VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr float COLUMN_WIDTH = 210;
constexpr float BUTTON_MIN_WIDTH = 140;

enum : u32 {
    CHILD_RESET = 0,
    CHILD_UNDO = 1,
    CHILD_HELP = 2,
    CHILD_HELP_MORE = 3,
    CHILD_HEADER = 4,
    CHILD_LIST = 5,
};

// Pairs a window's preference with its state when the page was created. Undo writes opening back,
// and AnyChanged compares against it.
struct Entry {
    PrefId pref;
    PrefWindow opening;
};

const PrefUiMsgWindow* WindowMsg(const void* msg) {
    return (const PrefUiMsgWindow*)msg;
}

// The windows' boxes, top to bottom.
class CDlgCustomizeList : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        // createParam is the page's m_collect, passed through CtlViewSetContent. It is read here
        // only, so windows added to the collection later get no box.
        const auto* collect = msg ? (const UiCustomizeCollect*)msg->createParam : nullptr;
        if (collect) {
            for (u32 i = 0; i < collect->count; ++i) {
                const UiCustomizeWindow& window = collect->windows[i];
                // The collection holds one parent frame for all its windows, and each window is
                // found under it by its child code.
                const FrameId target = FrameGetChild(collect->frame, window.childCode);
                if ((window.flags & UI_CUSTOMIZE_NO_BOX) || !target)
                    continue;
                // The preference serves as the box's child code, so two windows with the same
                // preference would claim the same child.
                ASSERTMSG(!FrameGetChild(m_frameId, window.pref), "!FrameGetChild(frameId, childCode)");
                // Because the child code is the preference, a notification's controlId can go to
                // PrefSetWindowVisible as it is, and a preference message finds its box with
                // FrameGetChild.
                const FrameId box = FrameCreate(m_frameId, BOX_STYLES, window.pref, UiCtlBtnProc, nullptr, nullptr);
                CtlBtnSetText(box, DlgLiteral(FrameGetTitle(target)));
                CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, PrefGetWindowVisible(window.pref) ? 1 : 0);
                m_boxes.push_back(box);
            }
        }
        FrameRegisterMessage(m_frameId, PREF_UI_MSG_WINDOW);
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->code == CTL_BTN_NOTIFY_CHECKED || msg->code == CTL_BTN_NOTIFY_UNCHECKED)
            PrefSetWindowVisible(msg->controlId, msg->code == CTL_BTN_NOTIFY_CHECKED ? 1 : 0);
    }
    void OnFramePlace(const FrameMsgPlace* msg) override { DlgColumnPlace(m_boxes, msg->clientWidth, msg->clientHeight); }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        if (msg->out)
            *msg->out = DlgColumnMeasure(m_boxes);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId != PREF_UI_MSG_WINDOW || !msg)
            return false;
        const PrefUiMsgWindow& change = *WindowMsg(msg);
        // A message for a window without a box, or one that carries no window data, changes
        // nothing here but still counts as handled.
        if (const FrameId box = FrameGetChild(m_frameId, change.pref); box && change.window)
            CtlSendValue<CTL_BTN_MSG_SET_CHECKED>(box, change.window->flags & PREF_WINDOW_OPEN ? 1 : 0);
        *result = 1;
        return true;
    }

private:
    std::vector<FrameId> m_boxes;
};

class CDlgCustomize : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        // UiCustomizeAddWindow appends at count, so the collection has to start out empty.
        m_collect = {};
        // This has to run before the list is created and before the entries are built, as both
        // read m_collect.
        FrameBroadcastMessage(UI_MSG_CUSTOMIZE_COLLECT, &m_collect, nullptr);
        Button(CHILD_RESET, TEXT_RESET);
        Button(CHILD_UNDO, DLG_TEXT_UNDO);
        Text(CHILD_HELP, TEXT_HELP);
        Text(CHILD_HELP_MORE, TEXT_HELP_MORE);
        FrameSetTextStyle(Text(CHILD_HEADER, TEXT_CUSTOMIZE_HEADER), DLG_HEADER_TEXT_STYLE);
        const FrameId view = FrameCreate(m_frameId, LIST_VIEW_STYLES, CHILD_LIST, UiCtlScrollViewProc, nullptr, nullptr);
        // The list is handed the address of a member, not of a local, so the collection stays in
        // place as long as the page object does.
        CtlViewSetContent(view, 0, DlgCustomizeListProc, &m_collect);
        // Each window with a handle is remembered as it is now, for undo. The
        // handles themselves are the placement control's, which this page
        // does not have yet.
        for (u32 i = 0; i < m_collect.count; ++i) {
            const UiCustomizeWindow& window = m_collect.windows[i];
            if (window.flags & UI_CUSTOMIZE_NO_HANDLE)
                continue;
            Entry entry = {window.pref, {}};
            PrefGetWindow(window.pref, &entry.opening);
            m_entries.push_back(entry);
        }
        // Nothing has changed yet, so Undo starts disabled. Reset may start enabled, since
        // placements can differ from the defaults before the page opens.
        FrameEnable(FrameGetChild(m_frameId, CHILD_UNDO), false);
        FrameEnable(FrameGetChild(m_frameId, CHILD_RESET), AnyMoved());
        FrameRegisterMessage(m_frameId, PREF_UI_MSG_WINDOW);
    }
    void OnFrameDestroy() override {
        // Ends what the collect broadcast in OnFrameCreate began.
        FrameBroadcastMessage(UI_MSG_CUSTOMIZE_END, nullptr, nullptr);
        m_entries.clear();
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        // A text whose string file came after the page was laid out takes its room now.
        const u32 from = msg->controlId;
        if ((from == CHILD_HEADER || from == CHILD_HELP || from == CHILD_HELP_MORE) &&
            msg->code == CTL_TEXT_NOTIFY_DECODED)
            FrameInvalidateLayout(m_frameId);
        if (msg->code != CTL_BTN_NOTIFY_ACTIVATED)
            return;
        if (msg->controlId == CHILD_RESET) {
            for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
                PrefResetWindow(entry->pref);
            // Disabled after the loop, so the button ends up off even if a preference message
            // handled during the resets switched it on.
            FrameEnable(FrameGetChild(m_frameId, CHILD_RESET), false);
        } else if (msg->controlId == CHILD_UNDO) {
            for (const Entry& entry : m_entries)
                PrefSetWindow(entry.pref, entry.opening);
            FrameEnable(FrameGetChild(m_frameId, CHILD_UNDO), false);
        }
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        const float w = msg->clientWidth, h = msg->clientHeight;
        if (w <= 0 || h <= 0)
            return;
        const float f = FrameGetFontHeight(m_frameId);
        const FrameId header = FrameGetChild(m_frameId, CHILD_HEADER);
        const float headerHeight = FrameMeasure(header, {w, 0}).y;
        FramePlace(header, {0, h - headerHeight}, {w, headerHeight});
        // The list and the right column both start half a font height below the header.
        const float top = h - headerHeight - f / 2;

        // With w 600 and a font height of 16, split is 390, left is 398 and width is 202. At 210
        // or less, split is 0 and the list gets no width.
        const float split = std::max(0.0f, w - COLUMN_WIDTH);
        const float left = split + f / 2, width = std::max(0.0f, w - left);
        float y = top;
        for (const u32 code : {CHILD_HELP, CHILD_HELP_MORE}) {
            const FrameId text = FrameGetChild(m_frameId, code);
            const FramePoint size = FrameMeasure(text, {width, 0});
            FramePlace(text, {left, y - size.y}, {std::min(size.x, width), size.y});
            y -= size.y + f;
        }
        for (const u32 code : {CHILD_RESET, CHILD_UNDO}) {
            const FrameId button = FrameGetChild(m_frameId, code);
            const FramePoint size = FrameMeasure(button, {width, 0});
            // In a column 202 wide, a button that measures 90 is widened to 140 and starts 31 in
            // from the column's left edge.
            const float buttonWidth = std::max(size.x, BUTTON_MIN_WIDTH);
            FramePlace(button, {left + (width - buttonWidth) / 2, y - size.y}, {buttonWidth, size.y});
            // The buttons touch each other, while the texts above are a font height apart.
            y -= size.y;
        }
        FramePlace(FrameGetChild(m_frameId, CHILD_LIST), {0, 0}, {split, std::max(0.0f, top)});
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void* msg, void*, int* result) {
        if (hdr->msgId != PREF_UI_MSG_WINDOW || !msg)
            return false;
        *result = 1;
        const PrefId pref = WindowMsg(msg)->pref;
        // Only windows with an entry can be reset or undone here, so a change to another window
        // leaves the buttons alone.
        if (std::none_of(m_entries.begin(), m_entries.end(), [pref](const Entry& e) { return e.pref == pref; }))
            return true;
        FrameEnable(FrameGetChild(m_frameId, CHILD_RESET), AnyMoved());
        FrameEnable(FrameGetChild(m_frameId, CHILD_UNDO), AnyChanged());
        return true;
    }

private:
    FrameId Button(u32 code, TextId text) {
        const FrameId button = FrameCreate(m_frameId, BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(button, TextFromId(text));
        return button;
    }
    FrameId Text(u32 code, TextId text) { return DlgText(m_frameId, code, 0, TextFromId(text)); }
    // Compares with the defaults, while AnyChanged compares with the opening state. A window moved
    // in an earlier session enables Reset but not Undo.
    bool AnyMoved() const {
        return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !PrefIsWindowDefault(e.pref); });
    }
    bool AnyChanged() const {
        return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) {
            PrefWindow now;
            PrefGetWindow(e.pref, &now);
            return !PrefWindowEqual(now, e.opening);
        });
    }

    // Filled once during creation and shared with the list through a pointer.
    UiCustomizeCollect m_collect;
    std::vector<Entry> m_entries;
};

}  // namespace

bool UiCustomizeAddWindow(UiCustomizeCollect* collect, FrameId frame, u32 childCode, u32 flags, u32 pref) {
    ASSERTMSG(collect, "collect");
    // A full collection or a preference outside the table is refused before anything is written,
    // so a caller that gets false has left the collection as it was.
    if (collect->count >= UI_CUSTOMIZE_MAX_WINDOWS || pref >= PREF_WINDOWS)
        return false;
    // Each accepted call replaces the shared frame, so all windows added to one collection need
    // the same parent.
    collect->frame = frame;
    collect->windows[collect->count++] = {childCode, flags, pref};
    return true;
}

int DlgCustomizeProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CDlgCustomize>(hdr, msg, out);
}

int DlgCustomizeListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CDlgCustomizeList>(hdr, msg, out);
}
