// The last step's pages: the name page over the name creator, the help on
// moving the camera, and the mode options a campaign character may take.
#include <algorithm>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Ov/Download/Download.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

// --- the name page ---
enum : u32 {
    // The children are found by these ids at each use; no frame ids are kept in the class.
    NAME_CHILD_TEXT = 0,
    NAME_CHILD_CREATOR = 1,
};
constexpr TextId TEXT_NAME_PROMPT = 359;
constexpr u32 NAME_CHILD_STYLES = 768;
constexpr u32 NAME_ENTRY_TEXT_STYLE = 7;
constexpr float NAME_GAP = 4;

// The name page keeps no copy of the name. The creator control holds it, and the page passes
// requests for it on. Each change makes the page ask the creator whether the name is valid and
// store the answer in the context.
class CrName : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg->createParam, "msg.createParam");
        // Stored before the creator is made, because OnFrameChildNotify uses the pointer without a
        // check. The context is borrowed, not owned.
        m_context = (CrContext*)msg->createParam;
        const FrameId text =
            FrameCreate(m_frameId, NAME_CHILD_STYLES, NAME_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(text, TextFromId(TEXT_NAME_PROMPT));
        FrameSetTextStyle(text, NAME_ENTRY_TEXT_STYLE);
        FrameSendMessage(text, CTLTEXT_MSG_SET_COLOR, (const void*)(unsigned_ptr)UI_TEXT_LIT_COLOR, nullptr);
        const FrameId creator = FrameCreate(m_frameId, NAME_CHILD_STYLES, NAME_CHILD_CREATOR, UiNameCreatorProc,
                                            (void*)(unsigned_ptr)UI_NAME_CREATOR_CHARACTER, nullptr);
        // The player can type at once, without clicking the field first.
        FrameSetFocus(creator);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void* out, int* result) {
        switch (hdr->msgId) {
            case CR_NAME_MSG_GET:
                // The caller's buffer is handed straight to the creator, with CR_NAME_CHARS as its
                // size, so it needs room for that many characters. Without a buffer nothing is
                // asked, yet the message still counts as handled.
                if (out)
                    FrameSendMessage(Creator(), UI_NAME_CREATOR_MSG_GET_NAME, (const void*)(unsigned_ptr)CR_NAME_CHARS,
                                     out);
                break;
            case CR_NAME_MSG_CREATED:
                FrameSendMessage(Creator(), UI_NAME_CREATOR_MSG_DROP_FOCUS, nullptr, nullptr);
                break;
            default:
                // Leaves result untouched; it is set only for the two messages handled here.
                return false;
        }
        *result = 1;
        return true;
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override {
        if (msg->controlId != NAME_CHILD_CREATOR || msg->code != UI_NAME_CREATOR_NOTIFY_CHANGED)
            return;
        UiPlaySound(CR_SOUND_NAME, false);
        // Starts at 0, so a query that gets no answer leaves the name invalid.
        u32 valid = 0;
        FrameSendMessage(Creator(), UI_NAME_CREATOR_MSG_IS_VALID, nullptr, &valid);
        m_context->SetNameValid(valid != 0);
    }
    void OnFramePlace(const FrameMsgPlace* msg) override {
        const FramePoint text = TextSize(msg->clientWidth, msg->clientHeight);
        const FramePoint creator = FrameMeasure(Creator(), {msg->clientWidth, msg->clientHeight});
        // Heights count upwards from the bottom edge, so the text goes to the top by subtracting
        // its height. In a client 100 high, with a text of 20 and a creator of 30, the text lies
        // at 80 and the creator at 80 - 4 - 30 = 46.
        const float top = msg->clientHeight - text.y;
        FramePlace(FrameGetChild(m_frameId, NAME_CHILD_TEXT), {0, top}, {msg->clientWidth, text.y});
        FramePlace(Creator(), {0, top - NAME_GAP - creator.y}, {msg->clientWidth, creator.y});
    }
    void OnFrameMeasure(const FrameMsgMeasure* msg) override {
        // The height is the same sum that OnFramePlace lays out, 20 + 4 + 30 = 54 for those sizes,
        // so the two must change together.
        const FramePoint text = TextSize(msg->maxWidth, msg->maxHeight);
        const FramePoint creator = FrameMeasure(Creator(), {msg->maxWidth, msg->maxHeight});
        *msg->out = {std::max(text.x, creator.x), text.y + NAME_GAP + creator.y};
    }

private:
    FrameId Creator() const { return FrameGetChild(m_frameId, NAME_CHILD_CREATOR); }
    FramePoint TextSize(float width, float height) const {
        return FrameMeasure(FrameGetChild(m_frameId, NAME_CHILD_TEXT), {width, height});
    }

    CrContext* m_context = nullptr;
};

// --- the camera help ---
enum : u32 {
    HELP_CHILD_TEXT = 0,
    HELP_CHILD_IMAGE = 1,
};
constexpr TextId TEXT_CAMERA_HELP = 438;
constexpr u32 HELP_TEXT_STYLES = 256, HELP_CONTROL_VALUE = 16;
// The art is square; its left 64 x 128 cell holds the picture.
constexpr u32 ART_CAMERA_HELP = 175120, HELP_ART = 128, HELP_CELL_W = 64, HELP_CELL_H = 128;
constexpr const wchar* HELP_FORM = u"CharCreate-CameraHelp";

int HelpImageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        // The picture belongs to the lowest layer only; a draw for other layers adds nothing.
        if (draw.layers & 1u) {
            const u32 dims[2] = {HELP_ART, HELP_ART}, pos[2] = {0, 0}, cell[2] = {HELP_CELL_W, HELP_CELL_H};
            FrameContentAddArt(hdr->frameId, UiCtlDrawFrameArea(draw), UiCtlArtName(ART_CAMERA_HELP).name, dims,
                               pos, cell, GR_TEXOP_BLEND, 0, 0, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

// Has no state and takes no context: after creation the form and the two children do all the work.
class CrCameraHelp : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate*) override {
        const FrameId text = FrameCreate(m_frameId, HELP_TEXT_STYLES, HELP_CHILD_TEXT, CtlTextProc, nullptr,
                                         u"TxtHelp");
        CtlTextSetCoded(text, TextFromId(TEXT_CAMERA_HELP));
        FrameSendMessage(text, CTLTEXT_MSG_SET_FONT_FLAGS, (const void*)(unsigned_ptr)HELP_CONTROL_VALUE, nullptr);
        FrameCreate(m_frameId, 0, HELP_CHILD_IMAGE, HelpImageProc, nullptr, u"ImgHelp");
        // Applied last, when both named children exist.
        FrameApplyForm(m_frameId, HELP_FORM);
    }
};

// --- the mode options ---
struct ModeOption {
    // One row of MODE_OPTION. Its index is the option number and the child id of its button.
    TextId text, tip;
    // icon is stored because it need not equal the index: the third row uses icon 3. flag is the
    // context bit that the checkbox sets and clears.
    u32 icon, flag;
};
constexpr u32 MODE_OPTIONS = 3;
constexpr ModeOption MODE_OPTION[MODE_OPTIONS] = {
    {79790, 79791, 0, CR_FLAG_MODE_0},
    {79878, 79879, 1, CR_FLAG_MODE_1},
    {79792, 79793, 3, CR_FLAG_MODE_2},
};
// These are indices into MODE_OPTION, so its rows must stay in this order. Offered decides by
// them.
constexpr u32 OPTION_ALWAYS = 0, OPTION_SELF_FOUND = 1, OPTION_FIRST_CHAPTER = 2;
constexpr u32 OPTION_STYLES = CTL_BTN_STYLE_CHECKBOX, ICON_CHILD = 0;
constexpr float OPTION_GAP = 4;

// The checkboxes mirror flag bits of the context. A click writes the bit, and a change of chapter
// or flags from elsewhere rebuilds all the buttons.
class CrModes : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        ASSERTMSG(msg->createParam, "msg.createParam");
        m_context = (CrContext*)msg->createParam;
        Build();
        FrameRegisterMessage(m_frameId, CR_MSG_CHAPTER);
        FrameRegisterMessage(m_frameId, CR_MSG_FLAGS);
    }
    bool HandleOwnMessage(const FrameMsgHdr* hdr, const void*, void*, int* result) {
        if (hdr->msgId != CR_MSG_CHAPTER && hdr->msgId != CR_MSG_FLAGS)
            return false;
        // A change that comes from a click on this page must not rebuild it: Build would destroy
        // the very button whose notification is still being handled. That button already shows its
        // new state, so nothing is lost.
        if (!m_changing)
            Build();
        *result = 1;
        return true;
    }
    void OnFrameChildNotify(const FrameMsgNotify* msg) override;
    void OnFramePlace(const FrameMsgPlace* msg) override;

private:
    bool Offered(u32 option) const;
    void Build();

    CrContext* m_context = nullptr;
    // True only while OnFrameChildNotify is writing to the context.
    bool m_changing = false;
};

bool CrModes::Offered(u32 option) const {
    // A PvP character is offered none of the options, which leaves the page empty.
    if (m_context->IsPvp())
        return false;
    switch (option) {
        case OPTION_ALWAYS:
            return true;
        case OPTION_SELF_FOUND:
            return AccountFeatureIsEnabled(CLIENT_FEATURE_CHAR_SELF_FOUND_MODE);
        case OPTION_FIRST_CHAPTER:
            // This answer depends on the chapter, which is why the page listens for CR_MSG_CHAPTER
            // and builds again.
            return m_context->GetChapter() == CR_FIRST_CHAPTER;
        default:
            return false;
    }
}

// Each option is made anew, checked as the context holds its bit, so that
// what the creation request sends is what the page shows.
void CrModes::Build() {
    // The old buttons must go first, since the new ones take the same child ids.
    FrameDestroyChildren(m_frameId);
    for (u32 option = 0; option < MODE_OPTIONS; ++option) {
        if (!Offered(option))
            continue;
        const ModeOption& mode = MODE_OPTION[option];
        const FrameId button = FrameCreate(m_frameId, OPTION_STYLES, option, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(button, TextFromId(mode.text));
        const wchar* tip = TextFromId(mode.tip);
        // The size is in bytes and includes the terminator: a tip of 10 characters gives (10 + 1)
        // * 2 = 22.
        FrameSetTip(button, 0, UiTipTextProc, (void*)tip, (StrLen(tip) + 1) * sizeof(wchar));
        FrameCreate(button, 0, ICON_CHILD, UiCtlModeIconProc, (void*)(unsigned_ptr)mode.icon, nullptr);
        FrameSendMessage(button, CTL_BTN_MSG_SET_CHECKED,
                         (const void*)(unsigned_ptr)(m_context->TestFlags(mode.flag) ? 1 : 0), nullptr);
    }
    // The new buttons have no place yet; this leads to OnFramePlace, which gives them one.
    FrameInvalidateLayout(m_frameId);
}

void CrModes::OnFrameChildNotify(const FrameMsgNotify* msg) {
    // The id indexes MODE_OPTION below, so it is checked first.
    if (msg->controlId >= MODE_OPTIONS)
        return;
    const u32 flag = MODE_OPTION[msg->controlId].flag;
    m_changing = true;
    // Only these two codes touch the flag; other notifications from a button change nothing.
    if (msg->code == CTL_BTN_NOTIFY_CHECKED)
        m_context->SetFlags(flag);
    else if (msg->code == CTL_BTN_NOTIFY_UNCHECKED)
        m_context->ClearFlags(flag);
    m_changing = false;
}

// Top down, each option as high as it measures, its icon a square at its right.
void CrModes::OnFramePlace(const FrameMsgPlace* msg) {
    float top = msg->clientHeight;
    for (u32 option = 0; option < MODE_OPTIONS; ++option) {
        const FrameId button = FrameGetChild(m_frameId, option);
        // An option that is not offered has no button and takes no space, so the ones below it
        // move up.
        if (!button)
            continue;
        const float height = FrameMeasure(button, {msg->clientWidth, msg->clientHeight}).y;
        // With a client 100 high and two options of 20, the first lies at 80 and the second at 80
        // - 4 - 20 = 56.
        top -= height;
        FramePlace(button, {0, top}, {msg->clientWidth, height});
        // The place is relative to the button: one 200 wide and 20 high has its icon at x = 180,
        // 20 x 20 in size.
        FramePlace(FrameGetChild(button, ICON_CHILD), {msg->clientWidth - height, 0}, {height, height});
        top -= OPTION_GAP;
    }
}

}  // namespace

int CrNameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrName>(hdr, msg, out);
}

// Can be created without a parameter, while the name and mode pages assert that theirs is the
// context.
int CrCameraHelpProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrCameraHelp>(hdr, msg, out);
}

int CrModesProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<CrModes>(hdr, msg, out);
}
