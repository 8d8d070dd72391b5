// What the account dialogs share: the request pattern (the dialog disabled,
// the net-wait box, the net events subscribed), the checked reading of a net
// event's result and the game's buttons, texts and edit boxes made in one
// call each.
#pragma once

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlLayout.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"

// The dialog waits: disabled, the net-wait box as its child waitChild, net
// events subscribed.
void ActRequestBegin(FrameId frame, u32 waitChild);
// The answer came: the wait box goes, the net events are no longer heard.
void ActRequestEnd(FrameId frame, u32 waitChild);
// The first word of a net event of that type. False for another type; false
// with a log line when the record is shorter than a result.
bool ActNetResult(const FrameMsgNet& net, u32 type, u32* result);
// The error box of Part kind for a failed request's result code.
FrameId ActShowError(FrameId frame, u32 childCode, u32 kind, u32 result);

FrameId ActButton(FrameId parent, u32 styles, u32 childCode, CodedString caption, const wchar* name);
FrameId ActText(FrameId parent, u32 styles, u32 childCode, CodedString text, const wchar* name);
FrameId ActMarkup(FrameId parent, u32 styles, u32 childCode, CodedString text, const wchar* name);
// A game edit box taking at most maxChars characters.
FrameId ActEdit(FrameId parent, u32 styles, u32 childCode, u32 maxChars, const wchar* name);
// Whether the edit of childCode holds text.
bool ActEditHasText(FrameId parent, u32 childCode);

// The account name as the validation and change dialogs show it: stars
// while the player hides it.
const wchar* ActShownAccountName(const wchar* name);

// The dialogs' common look: the Cancel text and button, the buttons of the
// bottom row, headers, labels, the account name, the column's width and rows.
constexpr TextId ACT_TEXT_CANCEL = 24;
constexpr u32 ACT_CANCEL_STYLES = 0x442000;
constexpr u32 ACT_BUTTON_STYLES = 0x40100;
constexpr u32 ACT_BUTTON_TEXT_STYLE = 1;
constexpr u32 ACT_HEADER_STYLES = 0x4000;
constexpr u32 ACT_HEADER_TEXT_STYLE = 8;
constexpr u32 ACT_LABEL_COLOR = UI_TEXT_LIT_COLOR;
constexpr u32 ACT_NAME_STYLES = 0x20300;
constexpr float ACT_DIALOG_WIDTH = 420, ACT_ROW_SPACING = 8, ACT_ROW_HEIGHT = 24;
// A prompt's help link: its first link, and the address it opens.
constexpr u32 ACT_LINK_HELP = 1;
constexpr u32 ACT_URL_HELP = 10;

// The dialogs' row of two buttons, centred along the bottom.
constexpr float ACT_BUTTON_WIDTH = 110, ACT_BUTTON_HEIGHT = 32, ACT_BUTTON_SPACING = 8;
void ActLayoutButtons(Ui::CLayout& layout, u32 first, u32 second, float width = ACT_BUTTON_WIDTH);

// A dialog on the control library's instance model that hears its children
// and, while it subscribes to them, the net events.
class ActDialog : public CtlInstance {
public:
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_NET)
            OnNet(*(const FrameMsgNet*)msg);
        else if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY)
            OnChildNotify(*(const FrameMsgNotify*)msg);
    }

protected:
    virtual void OnNet(const FrameMsgNet&) {}
    virtual void OnChildNotify(const FrameMsgNotify&) {}
};
