// The account choice: the portal answered a login with several game
// accounts, and the player picks the one to play. One choice goes out; the
// front frame resumes the portal login with it.
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlInstance.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiServices.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"

namespace {

constexpr TextId TEXT_CHOOSE_PROMPT = 88097;
constexpr u32 PROMPT_STYLES = 0x100 | CTL_TEXTML_STYLE_LINK_BUTTONS;
constexpr u32 LIST_STYLES = 0x20000;
constexpr u32 ITEM_STYLES = 0x18000;
constexpr u32 ENTRY_CHILD_NAME = 1;
constexpr u32 ENTRY_MSG_GET_NAME = FRAME_MSG_EX + 10;  // out const wchar*
constexpr u32 COLOR_NAME = UI_TEXT_COLOR;
constexpr u32 COLOR_SELECTED = UI_TEXT_LIT_COLOR;
constexpr u32 CLICK_DOUBLE = 9;
constexpr u32 FLAG_TRANSACTION_ISSUED = 2;
constexpr u32 FLAG_BLOCKED = 1;
constexpr float ENTRY_HEIGHT = 32, ENTRY_INSET = 8, LIST_HEIGHT = 160, CHOOSE_WIDTH = 360;

// One game account of the list.
class ActDlgChooseAcctEntry : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        StrCopy(m_name, (const wchar*)create->createParam, arrsize(m_name));
        const FrameId text = FrameCreate(frameId, ACT_NAME_STYLES, ENTRY_CHILD_NAME, UiCtlTextProc, nullptr, nullptr);
        CtlTextSetLiteral(text, m_name);
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(text, COLOR_NAME);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginRow(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({0, ENTRY_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.AddSpace(ENTRY_INSET, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ENTRY_CHILD_NAME, L::PLACE_FILL, L::PLACE_FILL, 1);
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        switch (hdr->msgId) {
            case FRAME_MSG_DRAW:
                if (m_selected) {
                    const auto& draw = *(const FrameMsgDraw*)msg;
                    UiArtAddHighlight(frameId, {0, 0, draw.width, draw.height}, 0, true, false, nullptr);
                }
                break;
            case FRAME_MSG_MOUSE_DOWN: {
                const auto& mouse = *(const FrameMouseEvent*)msg;
                const bool twice = (mouse.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK) != 0;
                FrameNotifyParent(frameId, twice ? CLICK_DOUBLE : CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, nullptr);
                break;
            }
            default:
                break;
        }
    }

    void SetSelected(bool selected) {
        m_selected = selected;
        CtlSendValue<CTLTEXT_MSG_SET_COLOR>(FrameGetChild(frameId, ENTRY_CHILD_NAME),
                                            selected ? COLOR_SELECTED : COLOR_NAME);
        FrameInvalidate(frameId);
    }

    wchar m_name[NET_PORTAL_ALIAS_CHARS + 1] = {};
    bool m_selected = false;
};

int EntryProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED || hdr->msgId == CTL_FRAMELIST_ITEM_MSG_DESELECTED) {
        CtlInstanceGet<ActDlgChooseAcctEntry>(hdr)->SetSelected(hdr->msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
        return 1;
    }
    if (hdr->msgId == ENTRY_MSG_GET_NAME) {
        *(const wchar**)out = CtlInstanceGet<ActDlgChooseAcctEntry>(hdr)->m_name;
        return 1;
    }
    return CtlInstanceProc<ActDlgChooseAcctEntry>(hdr, msg, out);
}

const wchar* EntryName(FrameId entry) {
    const wchar* name = nullptr;
    FrameSendMessage(entry, ENTRY_MSG_GET_NAME, nullptr, &name);
    return name ? name : u"";
}

// Names in order, compared over the shorter length.
int SortByName(FrameId a, FrameId b) {
    const wchar* first = EntryName(a);
    const wchar* second = EntryName(b);
    const u32 chars = StrLen(first) < StrLen(second) ? StrLen(first) : StrLen(second);
    return StrCmp(first, second, chars) > 0;
}

class ActDlgChooseAcct : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate*) {
        ActMarkup(frameId, PROMPT_STYLES, ACT_CHOOSE_ACCT_CHILD_TEXT, TextFromId(TEXT_CHOOSE_PROMPT), nullptr);
        const FrameId list = FrameCreate(frameId, LIST_STYLES, ACT_CHOOSE_ACCT_CHILD_LIST, CtlFrameListSelProc,
                                         nullptr, nullptr);
        FrameSubclass(list, UiCtlPanelProc, UI_CTL_PANEL_DARK);
        ActButton(frameId, ACT_BUTTON_STYLES, ACT_CHOOSE_ACCT_CHILD_CANCEL, TextFromId(ACT_TEXT_CANCEL), nullptr);
        ActButton(frameId, ACT_BUTTON_STYLES, ACT_CHOOSE_ACCT_CHILD_LOGIN, TextFromId(ACT_TEXT_LOGIN), nullptr);
        CtlFrameListSetSortHandler(list, SortByName);
        NetPortalAccounts accounts = {};
        NetGameClientPortalGetAccounts(&accounts);
        for (u32 i = 0; i < accounts.count; ++i) {
            if (accounts.aliases[i] && accounts.aliases[i][0])
                CtlFrameListAddItem(list, ITEM_STYLES, i + 1, EntryProc, const_cast<wchar*>(accounts.aliases[i]));
        }
        FrameId first = 0;
        CtlFrameListFindItem(list, CTL_FRAMELIST_FIRST, 0, &first, nullptr);
        if (first)
            CtlFrameListSelectItem(list, FrameGetChildCode(first));
        UpdateLogin();
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({CHOOSE_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_CHOOSE_ACCT_CHILD_TEXT, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_CHOOSE_ACCT_CHILD_LIST, L::PLACE_FILL, L::PLACE_NEAR, 1)
            ->SetDims({0, LIST_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        ActLayoutButtons(layout, ACT_CHOOSE_ACCT_CHILD_LOGIN, ACT_CHOOSE_ACCT_CHILD_CANCEL);
        layout.End();
    }

private:
    FrameId List() const { return FrameGetChild(frameId, ACT_CHOOSE_ACCT_CHILD_LIST); }

    // The name of the selected account; null when none is.
    const wchar* Selected() const {
        u32 code = 0;
        if (!CtlFrameListGetSelection(List(), &code))
            return nullptr;
        const FrameId entry = CtlFrameListGetItemFrameId(List(), code);
        return entry ? EntryName(entry) : nullptr;
    }

    // The account the client plays already is no new choice.
    void UpdateLogin() {
        const wchar* name = Selected();
        bool enabled = name && !(m_flags & (FLAG_BLOCKED | FLAG_TRANSACTION_ISSUED));
        if (enabled) {
            wchar current[NET_LOGIN_NAME_CHARS + 1] = {};
            NetGameClientGetLoginName(current, arrsize(current));
            enabled = !current[0] || StrCmp(current, name, arrsize(current)) != 0;
        }
        FrameEnable(FrameGetChild(frameId, ACT_CHOOSE_ACCT_CHILD_LOGIN), enabled);
    }

    void OnChildNotify(const FrameMsgNotify& notify) override {
        switch (notify.controlId) {
            case ACT_CHOOSE_ACCT_CHILD_TEXT:
                if (notify.code == CTL_TEXTML_NOTIFY_LINK_CLICK && notify.notifyParam == ACT_LINK_HELP)
                    UiOpenUrl(ACT_URL_HELP);
                break;
            case ACT_CHOOSE_ACCT_CHILD_LIST:
                if (notify.code == CTL_FRAMELIST_NOTIFY_ITEM && notify.notifyData &&
                    ((const CtlFrameListItemNotify*)notify.notifyData)->code == CLICK_DOUBLE) {
                    const FrameId login = FrameGetChild(frameId, ACT_CHOOSE_ACCT_CHILD_LOGIN);
                    if (FrameIsEnabled(login))
                        CtlSendMsg<CTL_BTN_MSG_PRESS>(login);
                } else if (notify.code == CTL_FRAMELIST_NOTIFY_SELECTED) {
                    UpdateLogin();
                }
                break;
            case ACT_CHOOSE_ACCT_CHILD_CANCEL:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    FrameNotifyParent(frameId, ACT_CHOOSE_ACCT_NOTIFY_CANCEL, 0, nullptr);
                break;
            case ACT_CHOOSE_ACCT_CHILD_LOGIN:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                    Choose();
                break;
            default:
                break;
        }
    }

    void Choose() {
        // A second press before the front frame acts sends nothing more.
        if (m_flags & FLAG_TRANSACTION_ISSUED)
            return;
        const wchar* name = Selected();
        if (!name)
            return;
        StrCopy(m_selectedName, name, arrsize(m_selectedName));
        m_flags |= FLAG_TRANSACTION_ISSUED;
        UpdateLogin();
        FrameNotifyParent(frameId, ACT_CHOOSE_ACCT_NOTIFY_CHOSEN, 0, m_selectedName);
    }

    u32 m_flags = 0;
    wchar m_selectedName[NET_PORTAL_ALIAS_CHARS + 1] = {};
};

}  // namespace

int ActDlgChooseAcctProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<ActDlgChooseAcct>(hdr, msg, out);
}
