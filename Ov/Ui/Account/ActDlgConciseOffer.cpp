// The offer of concise skill texts: one example skill shown both ways, so
// that the player picks the form of every skill text from a real one.
#include "Private/ActDlgLocal.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

namespace {

constexpr u32 CLASS_STYLES = 0x30;
constexpr u32 OFFER_BUTTON_STYLES = 0x40300;
constexpr u32 TEXT_STYLES = 768;
constexpr TextId TEXT_USE_CONCISE = 81865;
constexpr TextId TEXT_KEEP_FULL = 81866;
constexpr TextId TEXT_INTRO = 81867;
constexpr TextId TEXT_CONCISE_EXAMPLE = 81868;
constexpr TextId TEXT_FULL_EXAMPLE = 81869;

class ActDlgConciseOffer : public ActDialog {
public:
    void OnCreate(const FrameMsgCreate*) {
        // Asked once per account: the log shows when it was.
        LogMsgA(LOG_DEBUG, "Account: concise skill text offer opened");
        FrameSubclass(frameId, UiCtlDlgProc, 0);
        ActButton(frameId, OFFER_BUTTON_STYLES, ACT_CONCISE_CHILD_USE, TextFromId(TEXT_USE_CONCISE), u"BtnConcise");
        ActButton(frameId, OFFER_BUTTON_STYLES, ACT_CONCISE_CHILD_KEEP, TextFromId(TEXT_KEEP_FULL), u"BtnFull");
        ActMarkup(frameId, TEXT_STYLES, ACT_CONCISE_CHILD_INTRO, TextFromId(TEXT_INTRO), u"TxtIntro");
        const SkillData* skill = ConstSkillGet(ACT_CONCISE_SKILL);
        const CodedString name = TextFromId(skill ? skill->nameText : 0);
        ActMarkup(frameId, TEXT_STYLES, ACT_CONCISE_CHILD_CONCISE,
                  TextFormat(TEXT_CONCISE_EXAMPLE, TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED2,
                             GmApiGetSkillDescription(ACT_CONCISE_SKILL, 1), TEXT_PARAM_END),
                  u"TxtConcise");
        ActMarkup(frameId, TEXT_STYLES, ACT_CONCISE_CHILD_FULL,
                  TextFormat(TEXT_FULL_EXAMPLE, TEXT_PARAM_CODED1, name, TEXT_PARAM_CODED2,
                             GmApiGetSkillDescription(ACT_CONCISE_SKILL, 0), TEXT_PARAM_END),
                  u"TxtFull");
    }

    // From the top: the question, the full form with its button, then the
    // concise form with its own.
    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        const float font = FrameGetFontHeight(frameId);
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1)
            ->SetDims({ACT_CONCISE_MIN_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        layout.AddFrame(ACT_CONCISE_CHILD_INTRO, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(2 * font, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_CONCISE_CHILD_FULL, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(font, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_CONCISE_CHILD_KEEP, L::PLACE_CENTER, L::PLACE_NEAR, 1);
        layout.AddSpace(2 * font, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_CONCISE_CHILD_CONCISE, L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddSpace(font, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(ACT_CONCISE_CHILD_USE, L::PLACE_CENTER, L::PLACE_NEAR, 1);
        layout.End();
    }

private:
    void OnChildNotify(const FrameMsgNotify& notify) override {
        if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
            return;
        if (notify.controlId == ACT_CONCISE_CHILD_USE)
            Answer(1, ACT_CONCISE_NOTIFY_CONCISE);
        else if (notify.controlId == ACT_CONCISE_CHILD_KEEP)
            Answer(0, ACT_CONCISE_NOTIFY_FULL);
    }

    void Answer(u32 concise, u32 code) {
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_TEXT, concise);
        PrefSetFlag(ACT_PREF_FLAG_CONCISE_OFFER, 0);
        const FrameId self = frameId;
        FrameNotifyParent(self, code, 0, nullptr);
        if (FrameIsValid(self))
            FrameDestroy(self);
    }
};

}  // namespace

int ActDlgConciseSkillTextOfferProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->styles |= CLASS_STYLES;
        return 1;
    }
    return CtlInstanceProc<ActDlgConciseOffer>(hdr, msg, out);
}

const UiScreenRow g_actSkillTextOfferScreenRow = {UI_SCREEN_VERSION, "SkillTextOffer",
                                                  UiScreenCreateFrame<ActDlgConciseSkillTextOfferProc>, nullptr,
                                                  nullptr, nullptr};
