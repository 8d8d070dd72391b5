// The account creation wizard: one page that takes the address and the
// password twice, checks them as they are typed, and the request that makes
// the account. The player is not logged in; leaving logs the auth
// connection out.
#include <cstring>

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTree.h"
#include "Net/GameLib/GmRules.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Private/ActDlgLocal.h"
#include "Private/ActLocal.h"
#include "Private/ActWizard.h"

namespace {

constexpr TextId TEXT_HEADER = 76;
constexpr TextId TEXT_CREATE = 447;
constexpr TextId TEXT_TOP_BAR = 348;
constexpr TextId TEXT_CREATED = 298;
constexpr u32 BUTTON_STYLES = CTL_BTN_STYLE_ENTER | UI_BTN_STYLE_FACE;
constexpr u32 TOP_BAR_STYLES = 0x24000;
constexpr const wchar* FORM = u"ActCreate-Base";

// ActWizardUpdate and ActWizardEnablePages are both handed this one table, so a new control needs
// just one row. The two bars belong to all states, while the form, the Create button and the back
// button belong to ACT_CREATE_STATE_EMAIL. No row names ACT_CREATE_STATE_CREATED, which serves
// only as the next state that unlocks the button.
const ActWizardPage CREATE_PAGES[] = {
    {ACT_CREATE_CHILD_BOTTOM_BAR, u"BottomBar", ActWizardKind::FRAME, ActWizardBottomBarProc, 0, 0,
     ACT_WIZARD_ALL_STATES, -1, 0},
    {ACT_CREATE_CHILD_EMAIL, u"Email", ActWizardKind::FRAME, ActCrEmailProc, 0, 0,
     ActWizardStates({ACT_CREATE_STATE_EMAIL}), 0, ACT_WIZARD_FOCUS | ACT_WIZARD_ART_PANEL, ACT_TITLE_BAR_CREATE},
    {ACT_CREATE_CHILD_CREATE, u"BtnCreate", ActWizardKind::BUTTON, UiCtlBtnProc, BUTTON_STYLES, TEXT_CREATE,
     ActWizardStates({ACT_CREATE_STATE_EMAIL}), 1, ACT_WIZARD_IF_NEXT},
    {ACT_CREATE_CHILD_PREV, u"BtnPrev", ActWizardKind::FRAME, UiPrevButtonProc, 0, 0,
     ActWizardStates({ACT_CREATE_STATE_EMAIL}), 1, 0},
    {ACT_CREATE_CHILD_TOP_BAR, u"TopBarText", ActWizardKind::TEXT, UiCtlTextProc, TOP_BAR_STYLES, TEXT_TOP_BAR,
     ACT_WIZARD_ALL_STATES, 1, 0},
};

// Notifications from the page set or clear the next state, the Create button leads to Create, and
// the reply comes back through OnFrameNet. The wait, done and error frames are not in
// CREATE_PAGES: they are made when needed under their own child codes, and OnFrameChildNotify
// handles what they report.
class ActCreate : public UiCtlInstance {
public:
    void OnFrameCreate(const FrameMsgCreate* msg) override {
        FrameRegisterMessage(m_frameId, FRAME_MSG_NET);
        FrameRegisterMessage(m_frameId, FRAME_MSG_LANGUAGE);
        // A null message, a null parameter and a stored -1 all give territory 0, while a parameter
        // pointing at 3 gives 3. The number is copied, so the caller's variable need not outlive
        // this message.
        const i32* territory = msg ? (const i32*)msg->createParam : nullptr;
        m_territory = territory && *territory != -1 ? *territory : 0;
        // The state is entered before Update, which hands m_state to the wizard to choose the
        // rows.
        m_state.GoToState(ACT_CREATE_STATE_EMAIL);
        Update();
    }

    void OnFrameLanguage(const FrameMsgLanguage*) override { Update(); }

    void OnFrameChildNotify(const FrameMsgNotify* notify) override {
        switch (notify->controlId) {
            case ACT_CREATE_CHILD_EMAIL:
                // Other codes leave the switch before Update, so only a change of the verdict
                // refreshes the wizard.
                if (notify->code == ACT_CR_NOTIFY_PASSED)
                    m_state.SetNextState(ACT_CREATE_STATE_CREATED);
                else if (notify->code == ACT_CR_NOTIFY_FAILED)
                    m_state.ClearNextState();
                else
                    break;
                Update();
                break;
            case ACT_CREATE_CHILD_CREATE:
                if (notify->code == CTL_BTN_NOTIFY_ACTIVATED)
                    Create();
                break;
            case ACT_CREATE_CHILD_PREV:
                // The page is the first: there is no page to go back to.
                if (notify->code == CTL_BTN_NOTIFY_ACTIVATED)
                    Close();
                break;
            case ACT_CREATE_CHILD_WAIT:
                if (notify->code == UI_NET_WAIT_NOTIFY_CANCEL) {
                    // The wait frame is only disabled here, which stops a second cancel. m_pending
                    // stays set and the pages stay locked until the result arrives in OnFrameNet,
                    // which removes the frame.
                    FrameEnable(notify->frameId, false);
                    NetGameClientCancel(ACT_CREATE_TRANSACTION);
                }
                break;
            case ACT_CREATE_CHILD_DONE:
                if (notify->code == UI_ERROR_NOTIFY_CLOSED)
                    Close();
                break;
            case ACT_CREATE_CHILD_ERROR:
                if (notify->code == UI_ERROR_NOTIFY_CLOSED) {
                    ActDestroy(FrameGetChild(m_frameId, ACT_CREATE_CHILD_ERROR));
                    EnablePages(true);
                }
                break;
            default:
                break;
        }
    }

    void OnFrameNet(const FrameMsgNet* net) override {
        u32 result = 0;
        // With no request pending, account creation results are ignored, so a stray one cannot
        // open a box or unlock the pages.
        if (!m_pending || !ActNetResult(*net, NET_EVENT_ACCOUNT_CREATE, &result))
            return;
        m_pending = false;
        ActDestroy(FrameGetChild(m_frameId, ACT_CREATE_CHILD_WAIT));
        // Only a cancel unlocks the pages at once. After success they stay locked, because closing
        // the box closes the wizard; after an error, closing the box unlocks them.
        if (result == NET_SUCCESS)
            UiErrorCreateTextFrame(m_frameId, ACT_CREATE_CHILD_DONE, TextFromId(TEXT_CREATED), true, false);
        else if (result == NET_ERR_USER_CANCELED)
            EnablePages(true);
        else
            ActShowError(m_frameId, ACT_CREATE_CHILD_ERROR, ACT_CREATE_ERROR_KIND, result);
    }

    i32 Territory() const { return m_territory; }

private:
    void Update() {
        ActWizardUpdate(m_frameId, m_state, CREATE_PAGES, arrsize(CREATE_PAGES), ACT_CREATE_CHILD_TOP_BAR, TEXT_HEADER,
                        FORM);
    }

    void EnablePages(bool enabled) {
        ActWizardEnablePages(m_frameId, CREATE_PAGES, arrsize(CREATE_PAGES), enabled);
        // ActWizardEnablePages is not told the state, so Update runs after it to apply what
        // depends on m_state, such as the Create button's ACT_WIZARD_IF_NEXT.
        if (enabled)
            Update();
    }

    void Create() {
        // The button is enabled only once the page's checks passed.
        if (m_pending || m_state.GetNextState() != ACT_CREATE_STATE_CREATED)
            return;
        // Zeroed first, so a page that fills in nothing leaves empty strings for the checks below.
        ActCreateFields fields = {};
        FrameSendMessage(FrameGetChild(m_frameId, ACT_CREATE_CHILD_EMAIL), ACT_CR_MSG_GET_FIELDS, nullptr, &fields);
        // A page that hands out less than its checks passed sends nothing.
        wchar checked[ACT_LOGIN_ACCOUNT_CHARS];
        // A nonzero result from GmNameValidateEmail means the address is refused.
        if (GmNameValidateEmail(checked, fields.email, arrsize(checked), 0) ||
            !GmPasswordIsLongEnough(fields.password)) {
            LogMsgA(LOG_ERROR, "Account creation: the page's fields do not pass; nothing is sent");
            // The stack copy holds the password, so both ways out after the fields are read wipe
            // it.
            OsSecureZeroMemory(&fields, sizeof(fields));
            return;
        }
        // The pages are locked and m_pending is set before the request goes out, because
        // OnFrameNet drops a result that finds m_pending clear.
        EnablePages(false);
        FrameCreate(m_frameId, 0, ACT_CREATE_CHILD_WAIT, DlgNetCancelProc, nullptr, nullptr);
        m_pending = true;
        NetGameClientAccountCreate(fields.email, fields.password);
        OsSecureZeroMemory(&fields, sizeof(fields));
    }

    void Close() {
        const FrameId frame = m_frameId;
        // The check stands before the logout as well, so a repeated Close neither closes nor logs
        // out twice.
        if (!FrameIsEnabled(frame))
            return;  // fading out already
        ActWizardClose(frame);
        NetGameClientLogout();
    }

    UiInterfaceState m_state{ACT_CREATE_STATES};
    i32 m_territory = 0;
    // True from just before the request is sent until its result arrives; it blocks a second
    // Create.
    bool m_pending = false;
};

}  // namespace

// The class message is answered here in full and does not reach ActCreate; every other message
// goes to the instance.
int ActCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // The wizard is a whole screen: the game screen makes it with no size
    // of its own.
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_FILL_PARENT;
        return 1;
    }
    return UiCtlInstanceProc<ActCreate>(hdr, msg, out);
}

const UiScreenRow g_actCreateScreenRow = {UI_SCREEN_VERSION, "AccountCreate", UiScreenCreateFrame<ActCreateProc>,
                                          nullptr, nullptr, nullptr};
