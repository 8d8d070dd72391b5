// The platform account link: after a login with the account's own password
// under the platform, the player may tie the game account to the platform
// login, or go on without.
#include "Private/ActDlgLocal.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

constexpr u32 PLATFORM_ICON_ART = 0;
constexpr u32 PLATFORM_HEADER = 5;
constexpr u32 PLATFORM_DESCRIPTION = 6;
constexpr u32 PLATFORM_CONFIRM = 7;
constexpr TextId TEXT_DO_NOT_LINK = 79561;
constexpr u32 DESCRIPTION_STYLES = 0x42000;
constexpr u32 DO_NOT_LINK_STYLES = 0x440000;
constexpr u32 LINK_BUTTON_STYLES = 0x444000;
constexpr u32 CONFIRM_STYLES = 561200;
constexpr u32 ICON_WIDTH = 128, ICON_HEIGHT = 32;
constexpr u32 ERROR_KIND_LINK = NET_EVENT_STEAM_LINK_PROMPT;
constexpr float BUTTON_WIDTH = 200;

HFrameImageList s_imageList;

class ActDlgPlatformLink : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate*) {
        const FrameId header = ActText(frameId, ACT_HEADER_STYLES, ACT_PLATFORM_LINK_CHILD_HEADER,
                                       NetGameClientPlatformString(PLATFORM_HEADER), u"Header");
        FrameSetTextStyle(header, ACT_HEADER_TEXT_STYLE);
        if (s_imageList) {
            const CtlImageListImage icon{s_imageList, 0};
            FrameCreate(frameId, 0, ACT_PLATFORM_LINK_CHILD_ICON, CtlImageListProc, const_cast<CtlImageListImage*>(&icon),
                        u"PlatformIcon");
        }
        ActText(frameId, DESCRIPTION_STYLES, ACT_PLATFORM_LINK_CHILD_DESCRIPTION,
                NetGameClientPlatformString(PLATFORM_DESCRIPTION), u"Description");
        ActButton(frameId, DO_NOT_LINK_STYLES, ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK, TextFromId(TEXT_DO_NOT_LINK),
                  u"ButtonDoNotLink");
        const FrameId link = ActButton(frameId, LINK_BUTTON_STYLES, ACT_PLATFORM_LINK_CHILD_LINK,
                                       NetGameClientPlatformString(PLATFORM_HEADER), u"ButtonLink");
        FrameSetTextStyle(link, ACT_BUTTON_TEXT_STYLE);
        FrameApplyForm(frameId, u"ActDlgPlatformAccountLink");
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)->SetDims({ACT_DIALOG_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_PLATFORM_LINK_CHILD_HEADER, L::PLACE_FILL, L::PLACE_NEAR, 1);
        if (FrameGetChild(frameId, ACT_PLATFORM_LINK_CHILD_ICON)) {
            layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
            layout.AddFrame(ACT_PLATFORM_LINK_CHILD_ICON, L::PLACE_CENTER, L::PLACE_NEAR, 1)
                ->SetDims({(float)ICON_WIDTH, (float)ICON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        }
        layout.AddSpace(ACT_ROW_SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_PLATFORM_LINK_CHILD_DESCRIPTION, L::PLACE_FILL, L::PLACE_NEAR, 1);
        ActLayoutButtons(layout, ACT_PLATFORM_LINK_CHILD_LINK, ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK, BUTTON_WIDTH);
        layout.End();
    }

private:
    void Done(u32 linked) {
        FrameNotifyParent(frameId, ACT_PLATFORM_LINK_NOTIFY_DONE, linked, (void*)(unsigned_ptr)linked);
    }

    void EnableButtons(bool enabled) {
        FrameEnable(FrameGetChild(frameId, ACT_PLATFORM_LINK_CHILD_LINK), enabled);
        FrameEnable(FrameGetChild(frameId, ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK), enabled);
    }

    void OnChildNotify(const FrameMsgNotify& notify) override {
        switch (notify.controlId) {
            case ACT_PLATFORM_LINK_CHILD_LINK:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
                    EnableButtons(false);
                    FrameRegisterMessage(frameId, FRAME_MSG_NET);
                    NetGameClientSteamLinkPrompt();
                }
                break;
            case ACT_PLATFORM_LINK_CHILD_DO_NOT_LINK:
                if (notify.code == CTL_BTN_NOTIFY_ACTIVATED && !FrameGetChild(frameId, ACT_PLATFORM_LINK_CHILD_CONFIRM))
                    Confirm();
                break;
            case ACT_PLATFORM_LINK_CHILD_CONFIRM:
                if (notify.code == DLG_MSG_NOTIFY_ACCEPT)
                    Done(0);
                break;
            case ACT_PLATFORM_LINK_CHILD_ERROR:
                if (notify.code == UI_ERROR_NOTIFY_CLOSED || notify.code == UI_ERROR_NOTIFY_YES)
                    Done(0);
                break;
            default:
                break;
        }
    }

    void Confirm() {
        const FrameId box =
            FrameCreate(frameId, CONFIRM_STYLES, ACT_PLATFORM_LINK_CHILD_CONFIRM, UiCtlMsgBoxProc, nullptr, nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_TEXT, NetGameClientPlatformString(PLATFORM_CONFIRM), nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(TEXT_DO_NOT_LINK), nullptr);
        FrameSendMessage(box, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(ACT_TEXT_CANCEL), nullptr);
        FrameSubclass(box, UiCtlDlgProc, 0);
    }

    void OnNet(const FrameMsgNet& net) override {
        u32 result = 0;
        if (!ActNetResult(net, NET_EVENT_STEAM_LINK_PROMPT, &result))
            return;
        FrameUnregisterMessage(frameId, FRAME_MSG_NET);
        if (result) {
            ActShowError(frameId, ACT_PLATFORM_LINK_CHILD_ERROR, ERROR_KIND_LINK, result);
            return;
        }
        MissionCliResetChapterMasks();
        Done(1);
    }
};

}  // namespace

int ActDlgPlatformLinkProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_INIT: {
            // One icon list for every instance, over the platform's own art;
            // a platform without an icon shows none.
            ASSERTMSG(!s_imageList, "!s_imageList");
            const wchar* art = NetGameClientPlatformString(PLATFORM_ICON_ART);
            if (art[0]) {
                const u32 cell[2] = {ICON_WIDTH, ICON_HEIGHT};
                const u32 dims[2] = {ICON_WIDTH, ICON_HEIGHT};
                s_imageList = FrameImageListCreateFromArt(
                    GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                    GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V,
                    cell, dims, art, 1);
            }
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_imageList)
                HandleClose(s_imageList);
            s_imageList = nullptr;
            return 1;
        default:
            return CtlInstanceProc<ActDlgPlatformLink>(hdr, msg, out);
    }
}
