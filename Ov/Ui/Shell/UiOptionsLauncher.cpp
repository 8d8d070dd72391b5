// The options launcher, the root's subclass: the exit menu and the options
// dialog open from their key actions and UI messages, wherever the focus is;
// the options key closes the dialog again. The exit menu offers to go back to
// the game, to the character selection, to the login, or to quit; the last
// two ask first.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Controls/CtlLayout.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiServices.h"
#include "UiShellLocal.h"

namespace {

// Key actions: the exit menu, the options dialog, and the options from the
// game view's own button.
constexpr u32 KEY_EXIT_MENU = 135;
constexpr u32 KEY_OPTIONS = 141;
constexpr u32 KEY_OPTIONS_GAME = 193;
// Registering and unregistering must use the same flags, so both loops in UiOptionsLauncherProc
// take them from here.
constexpr u32 KEY_FLAGS = FRAME_KEY_ANY_MODIFIERS;
// The launcher walks these two lists on creation and again on destruction, so an entry added here
// is also released. It still needs its own case in UiOptionsLauncherProc.
const u32 s_keys[] = {KEY_OPTIONS_GAME, KEY_OPTIONS, KEY_EXIT_MENU};
const u32 s_messages[] = {MISSION_UI_MAP_LOAD_START, UI_MSG_EXIT_MENU, UI_MSG_OPTIONS};

// The root's children of the launcher.
constexpr u32 ROOT_CHILD_OPTIONS = 0;
constexpr u32 ROOT_CHILD_EXIT_MENU = 1;
constexpr u32 EXIT_MENU_STYLES = 48;
// The three style sets share the bit 32: 8224 is 8192 + 32 and 4128 is 4096 + 32.
constexpr u32 OPTIONS_STYLES_GAME = 32;
constexpr u32 OPTIONS_STYLES_GAME_KEY = 8224;
constexpr u32 OPTIONS_STYLES_OTHER = 4128;
constexpr u32 OPTIONS_DLG = 0x59;
constexpr u32 OPTIONS_DLG_MOBILE = 0x259;
constexpr TextId TEXT_OPTIONS_TITLE = 1345;

// The exit menu's children and what a press of each tells the launcher.
enum : u32 {
    // The buttons' codes must stay consecutive and in the order of the notify codes below, since
    // Leave turns one into the other by adding an offset.
    EXIT_CHILD_TEXT = 0,
    EXIT_CHILD_RESUME = 1,
    EXIT_CHILD_SELECTION = 2,
    EXIT_CHILD_LOGIN = 3,
    EXIT_CHILD_QUIT = 4,
};
enum : u32 {
    EXIT_NOTIFY_RESUME = 7,
    EXIT_NOTIFY_SELECTION = 8,
    EXIT_NOTIFY_LOGIN = 9,
    EXIT_NOTIFY_QUIT = 10,
};
struct ExitButton {
    u32 code;
    u32 styles;
    TextId text;
};
// The order here is the order of the column, because OnCreate and BuildLayout both walk this
// table.
constexpr ExitButton EXIT_BUTTONS[] = {
    {EXIT_CHILD_RESUME, 0x642000, 79596},
    {EXIT_CHILD_SELECTION, 0x640000, 58772},
    {EXIT_CHILD_LOGIN, 0x644000, 79595},
    {EXIT_CHILD_QUIT, 0x648000, 79594},
};
constexpr TextId TEXT_EXIT_MENU = 1145;
constexpr float EXIT_TEXT_MARGIN = 10;
constexpr u32 EXIT_TEXT_STYLES = (u32)CTLTEXT_STYLE_CENTER_H | FRAME_STYLE_RELAYOUT_PARENT;
constexpr float EXIT_BUTTON_WIDTH = 150;

// Logging out and quitting end the session, so the menu asks first; the
// question is a message box over the menu, and its Yes sends the leave on.
constexpr u32 EXIT_CHILD_CONFIRM = 5;
constexpr u32 EXIT_CONFIRM_STYLES = 0x254000;
constexpr TextId TEXT_EXIT_YES = 25;
constexpr TextId TEXT_EXIT_NO = 26;
struct ExitQuestion {
    u32 button;
    TextId text;
};
// A button listed here asks before it leaves; one that is missing leaves at once.
constexpr ExitQuestion EXIT_QUESTIONS[] = {
    {EXIT_CHILD_LOGIN, 96700},
    {EXIT_CHILD_QUIT, 96701},
};

// Preferences the exit menu clears for a return to the login.
constexpr PrefId PREF_FLAG_PLATFORM_AUTO_LOGIN = 104;

void DestroyRootChild(FrameId root, u32 code) {
    if (const FrameId child = FrameGetChild(root, code))
        FrameDestroy(child);
}

// Does nothing in the login, account edit, loading and leaving states. Otherwise it builds a new
// menu each time, even over an open one.
void OpenExitMenu(FrameId root) {
    const i32 state = UiGetState();
    if (state == UI_STATE_ACCOUNT_EDIT || state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_LOADING ||
        state == UI_STATE_GAME_LEAVING)
        return;
    // An open menu is rebuilt rather than kept, because its buttons were chosen for the state in
    // which it was made.
    DestroyRootChild(root, ROOT_CHILD_EXIT_MENU);
    // The state travels as a number inside the pointer argument, not as an address; OnCreate casts
    // it back.
    const FrameId menu = FrameCreate(root, EXIT_MENU_STYLES, ROOT_CHILD_EXIT_MENU, UiExitMenuProc,
                                     (void*)(unsigned_ptr)state, u"ExitMenu");
    FrameSetGamepadFocus(menu);
}

// Handles both options keys and UI_MSG_OPTIONS. The state checks come before the lookup of the
// open dialog, so they hold for closing as well as for opening.
void ToggleOptions(FrameId root, u32 key) {
    const i32 state = UiGetState();
    if (state == UI_STATE_LOADING || state == UI_STATE_NONE)
        return;
    // The game view's key counts only in the game; elsewhere it neither opens nor closes the
    // dialog.
    if (key == KEY_OPTIONS_GAME && state != UI_STATE_GAME)
        return;
    if (const FrameId open = FrameGetChild(root, ROOT_CHILD_OPTIONS)) {
        FrameDestroy(open);
        return;
    }
    // In the game the styles depend on the key that opened the dialog; in other states there is
    // one set.
    const u32 styles = state == UI_STATE_GAME ? (key == KEY_OPTIONS_GAME ? OPTIONS_STYLES_GAME_KEY : OPTIONS_STYLES_GAME)
                                              : OPTIONS_STYLES_OTHER;
    const FrameId dialog = FrameCreate(root, styles, ROOT_CHILD_OPTIONS, DlgOptionsProc, nullptr, u"Options");
    FrameSubclass(dialog, UiCtlDlgProc,
                  AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD) ? OPTIONS_DLG_MOBILE : OPTIONS_DLG);
    FrameSetTitle(dialog, TextFromId(TEXT_OPTIONS_TITLE));
    FrameApplyForm(root, u"UiOptions");
    FrameSetGamepadFocus(dialog);
}

void OnExitMenuNotify(FrameId root, u32 code) {
    // The state is read again because it may have changed while the menu was open. In these three
    // states each answer is dropped, quitting included.
    const i32 state = UiGetState();
    if (state == UI_STATE_PREGAME_LOGIN || state == UI_STATE_LOADING || state == UI_STATE_GAME_LEAVING)
        return;
    // The second word tells the receivers of UI_MSG_GAME_LEAVING where to go: 1 for the character
    // selection, 0 for the login.
    const u32 leaveToSelection[2] = {1, 1};
    const u32 leaveToLogin[2] = {1, 0};
    switch (code) {
        case EXIT_NOTIFY_RESUME:
            DestroyRootChild(root, ROOT_CHILD_EXIT_MENU);
            break;
        case EXIT_NOTIFY_SELECTION:
            DestroyRootChild(root, ROOT_CHILD_EXIT_MENU);
            MissionCliResetChapterMasks();
            FrameBroadcastMessage(UI_MSG_GAME_LEAVING, leaveToSelection, nullptr);
            DestroyRootChild(root, ROOT_CHILD_OPTIONS);
            break;
        case EXIT_NOTIFY_LOGIN:
            DestroyRootChild(root, ROOT_CHILD_EXIT_MENU);
            // Both preferences are reset before the broadcast, so whatever answers it by showing
            // the login already reads the new values.
            PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 0);
            PrefSetFlag(PREF_FLAG_PLATFORM_AUTO_LOGIN, 0);
            FrameBroadcastMessage(UI_MSG_GAME_LEAVING, leaveToLogin, nullptr);
            DestroyRootChild(root, ROOT_CHILD_OPTIONS);
            break;
        case EXIT_NOTIFY_QUIT:
            EventQuit();
            break;
        default:
            break;
    }
}

// The menu never leaves by itself. A press becomes a notify code to the launcher, directly or
// after a question, and OnExitMenuNotify acts on it.
class UiExitMenuCtl : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate* create) {
        // Without create data the state is none, which gives the menu without its selection
        // button.
        const i32 state = create ? (i32)(unsigned_ptr)create->createParam : UI_STATE_NONE;
        // As wide as the buttons, its words centred in it: the menu is laid out
        // before they arrive, and again when they do.
        const FrameId text = FrameCreate(frameId, EXIT_TEXT_STYLES, EXIT_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        CtlTextSetCoded(text, TextFromId(TEXT_EXIT_MENU));
        for (const ExitButton& button : EXIT_BUTTONS) {
            // Going back to the selection makes sense from the game only, so in other states this
            // child does not exist and BuildLayout has to check for it.
            if (button.code == EXIT_CHILD_SELECTION && state != UI_STATE_GAME)
                continue;
            const FrameId b = FrameCreate(frameId, button.styles, button.code, UiCtlBtnProc, nullptr, nullptr);
            FrameSendMessage(b, CTL_BTN_MSG_SET_TEXT, TextFromId(button.text), nullptr);
        }
        FrameSubclass(frameId, UiCtlDlgProc, 0);
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        layout.BeginColumn(L::PLACE_CENTER, L::PLACE_CENTER, 1);
        L::SizeNode* text = layout.AddFrame(EXIT_CHILD_TEXT, L::PLACE_CENTER, L::PLACE_NEAR, 1);
        text->SetMargins({EXIT_TEXT_MARGIN, EXIT_TEXT_MARGIN, EXIT_TEXT_MARGIN, EXIT_TEXT_MARGIN});
        // The width of 150 is a minimum, the same as the buttons have, so longer words can still
        // widen the column.
        text->SetDims({EXIT_BUTTON_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        for (const ExitButton& button : EXIT_BUTTONS) {
            // Skips buttons that OnCreate left out or has not created yet.
            if (FrameGetChild(frameId, button.code))
                layout.AddFrame(button.code, L::PLACE_CENTER, L::PLACE_NEAR, 1)
                    ->SetDims({EXIT_BUTTON_WIDTH, 0}, L::SizeNode::DIMS_TYPE_MIN);
        }
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_CHILD_NOTIFY || !msg)
            return;
        const auto& notify = *(const FrameMsgNotify*)msg;
        // The box's answers are sorted out first: its code 5 lies outside the button range 1 to 4,
        // so the test below would drop them.
        if (notify.controlId == EXIT_CHILD_CONFIRM) {
            OnAnswer(notify.code);
            return;
        }
        // The range also protects Leave, whose arithmetic gives a known notify code only for these
        // four buttons.
        if (notify.code != CTL_BTN_NOTIFY_ACTIVATED || notify.controlId < EXIT_CHILD_RESUME ||
            notify.controlId > EXIT_CHILD_QUIT)
            return;
        for (const ExitQuestion& question : EXIT_QUESTIONS)
            if (question.button == notify.controlId) {
                Ask(question);
                return;
            }
        Leave(notify.controlId);
    }

private:
    // Zero can stand for no question because it is the code of the text, which is not a button.
    u32 m_asked = 0;  // the button whose question is open

    // Maps the button to its notify code by offset: login is 3, so 7 + 3 - 1 gives 9,
    // EXIT_NOTIFY_LOGIN.
    void Leave(u32 button) {
        FrameNotifyParent(frameId, EXIT_NOTIFY_RESUME + button - EXIT_CHILD_RESUME, 0, nullptr);
    }

    void Ask(const ExitQuestion& question) {
        // At most one question is open. The old box goes before m_asked is set, so a cancel notice
        // from it could not wipe the new button.
        if (const FrameId old = FrameGetChild(frameId, EXIT_CHILD_CONFIRM))
            FrameDestroy(old);
        m_asked = question.button;
        FrameSetGamepadFocus(UiCtlMsgBoxAsk(frameId, EXIT_CONFIRM_STYLES, EXIT_CHILD_CONFIRM, TextFromId(question.text),
                                            TextFromId(TEXT_EXIT_YES), TextFromId(TEXT_EXIT_NO), u"ExitConfirm"));
    }

    // The box closes itself after either button; only Yes leaves.
    void OnAnswer(u32 code) {
        // Copied first, since the member is cleared before Leave runs. A second Yes then finds 0
        // and does not leave twice.
        const u32 asked = m_asked;
        if (code == DLG_MSG_NOTIFY_OPTION_A || code == DLG_MSG_NOTIFY_OPTION_B || code == DLG_MSG_NOTIFY_CANCEL)
            m_asked = 0;
        if (code == DLG_MSG_NOTIFY_OPTION_A && asked)
            Leave(asked);
    }
};

}  // namespace

int UiExitMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return CtlInstanceProc<UiExitMenuCtl>(hdr, msg, out);
}

// Returning 1 ends a message here, while a break passes it on to FrameDefProc. Destruction, key
// actions and notices the launcher does not know take the second way.
int UiOptionsLauncherProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId root = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            for (u32 key : s_keys)
                FrameRegisterKey(root, key, KEY_FLAGS);
            for (u32 msgId : s_messages)
                FrameRegisterMessage(root, msgId);
            return 1;
        case FRAME_MSG_DESTROY:
            for (u32 key : s_keys)
                FrameUnregisterKey(root, key, KEY_FLAGS);
            for (u32 msgId : s_messages)
                FrameUnregisterMessage(root, msgId);
            break;
        case FRAME_MSG_KEY_ACTION: {
            const u32 key = ((const FrameMsgKey*)msg)->key;
            if (key == KEY_EXIT_MENU)
                OpenExitMenu(root);
            else if (key == KEY_OPTIONS || key == KEY_OPTIONS_GAME)
                ToggleOptions(root, key);
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Child codes alone are not enough: the menu sends other notices too, such as its
            // destruction, and those must reach the default handling.
            if (notify.controlId == ROOT_CHILD_EXIT_MENU && notify.code >= EXIT_NOTIFY_RESUME &&
                notify.code <= EXIT_NOTIFY_QUIT) {
                OnExitMenuNotify(root, notify.code);
                return 1;
            }
            break;
        }
        // A map load closes both windows without a question, whichever of them is open.
        case MISSION_UI_MAP_LOAD_START:
            DestroyRootChild(root, ROOT_CHILD_EXIT_MENU);
            DestroyRootChild(root, ROOT_CHILD_OPTIONS);
            return 1;
        case UI_MSG_EXIT_MENU:
            OpenExitMenu(root);
            return 1;
        case UI_MSG_OPTIONS:
            // The message acts as the general options key, so a second one closes the dialog, and
            // it works outside the game view too.
            ToggleOptions(root, KEY_OPTIONS);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
