// The root frame "Root": the game frame under it, the window buttons that
// stand in for a missing title bar, the web-address confirmation, the
// per-frame housekeeping until the world is ready, the screenshot key, and
// the window's size and position kept in the preferences.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsProcess.h"
#include "Base/Os/OsWindow.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Services/SvcUrl.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Engine/Sound/Sound.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiScreen.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiShellArt.h"
#include "UiShellLocal.h"

namespace {

// The keys the root takes without the focus: the screenshot key action with
// any modifiers (Shift hides the interface for the shot), and an OS key with
// Ctrl and Shift.
constexpr u32 KEY_SCREENSHOT = 174;
constexpr u32 SCREENSHOT_HIDE_UI_MODIFIER = EVENT_MOD_SHIFT;
constexpr u32 KEY_HIDE_ALL = 72;
constexpr u32 HIDE_ALL_MODIFIERS = EVENT_MOD_CTRL | EVENT_MOD_SHIFT;
// The language key action shows the other language while it is held; an OS
// key with Shift toggles the network graph.
constexpr u32 KEY_LANGUAGE_PEEK = 187;
constexpr u32 KEY_NET_GRAPH = 41;
constexpr u32 NET_GRAPH_MODIFIERS = EVENT_MOD_SHIFT;

constexpr u32 URL_BOX_STYLES = 0x2B000;
constexpr u32 CONFIRM_BOX_STYLES = 0x89000;
constexpr u32 WINDOW_BUTTON_STYLES = 0x40000;

// Texts of the boxes.
constexpr u32 TEXT_URL_QUESTION = 68604;
constexpr u32 TEXT_URL_DONT_ASK = 68605;
constexpr u32 TEXT_YES = 23;
constexpr u32 TEXT_NO = 24;
constexpr u32 TEXT_CONFIRM = 87737;

// The caption of the system's message boxes.
constexpr wchar CAPTION[] = u"Orvane Lumeric";
constexpr u32 FLUSH_MS_MIN = 1;
constexpr u32 FLUSH_MS_MAX = 1000;
// Becomes -1 when OnScreenChanged casts it to the signed type that the UI size is compared in.
constexpr u32 UI_SIZE_AUTO = (u32)-1;

// Cursors: the pointer's tip at the top-left, the hand's finger, the sizing
// arrows' middle.
constexpr u32 CURSOR_HOT_SPOTS[FRAME_CURSORS][2] = {{0, 0}, {8, 0}, {16, 16}, {16, 16}, {16, 16}, {16, 16}};

// The two messages that end the housekeeping. SetUpdating drops and restores them together with
// the update message, and they also stand in s_rootMessages so that the first registration happens
// at create.
const u32 s_worldMessages[] = {CHAR_UI_STATE_RESET, UI_MSG_VIEW_MARKER};
const u32 s_rootMessages[] = {CHAR_UI_STATE_RESET, UI_MSG_VIEW_MARKER, UI_MSG_GAME_LEAVING,
                              UI_MSG_OPEN_URL,     UI_MSG_CONFIRM,     UI_MSG_CONFIRM_GET,
                              UI_MSG_STORED_SET,   UI_MSG_STORED_GET,  UI_MSG_OPEN_URL_ASK};
// OnUiMessage has no case for these; they reach UiRootChatMessage through its default branch.
const u32 s_sessionMessages[] = {UI_MSG_GAME_SESSION, UI_MSG_RATING_NOTICE_START, UI_MSG_RATING_NOTICE_STOP};

u32 s_count;
bool s_hideAll;
// The value last sent with UI_MSG_CONFIRM, or 1 once the player accepts the box.
// UI_MSG_CONFIRM_GET reads it; a null or zero payload clears it.
u32 s_pendingConfirm;
// One number held for other modules through UI_MSG_STORED_SET and UI_MSG_STORED_GET; the root
// attaches no meaning to it.
u32 s_storedValue;

void ArtName(u32 fileId, wchar name[FILE_ID_PATH_CHARS]) {
    FileIdToPath(fileId, name);
}

// The window moved: in windowed mode its place is kept for the next start.
void UiRootOnWindowMoved(const EventInfo*, const void*) {
    // The device test comes first because the mode can only be asked of a device that exists.
    if (!GrDeviceIsCreated() || GrDeviceGetMode(nullptr) != GR_MODE_WINDOWED)
        return;
    // The preference holds no negative place: a window partly off the left
    // or bottom edge starts at the edge next time.
    const i32 x = (i32)GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_X);
    const i32 y = (i32)GrDeviceGetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y);
    // A window at x = -8 is stored as 0. The clamp has to happen while the value is still signed,
    // because the cast would turn -8 into a huge unsigned number.
    PrefSetValue(PREF_VALUE_WINDOW_POS_X, (u32)std::max(x, 0));
    PrefSetValue(PREF_VALUE_WINDOW_POS_Y, (u32)std::max(y, 0));
}

// Cursor n takes the art file UI_ART_CURSOR_FIRST + n and row n of CURSOR_HOT_SPOTS, so the file
// ids, the table and the frame system's cursor numbers must keep the same order.
void SetCursors() {
    wchar name[FILE_ID_PATH_CHARS];
    for (u32 cursor = 0; cursor < FRAME_CURSORS; ++cursor) {
        ArtName(UI_ART_CURSOR_FIRST + cursor, name);
        FrameSetSystemCursorArt(cursor, name, CURSOR_HOT_SPOTS[cursor]);
    }
}

// The image list is created and closed here, so it has to be handed to the dialog module before
// this function gives up its own handle.
void SetDialogIcons() {
    wchar name[FILE_ID_PATH_CHARS];
    ArtName(UI_ART_DIALOG_ICONS, name);
    const u32 cell[2] = {UI_ART_DIALOG_ICON_SIZE, UI_ART_DIALOG_ICON_SIZE};
    const u32 art[2] = {UI_ART_DIALOG_ICONS_WIDTH, UI_ART_DIALOG_ICONS_HEIGHT};
    HFrameImageList icons = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, UI_IMAGE_LIST_TEXOP, UI_IMAGE_LIST_FLAGS, cell, art, name, 3);
    DlgMsgSetImageList(icons);
    HandleClose(icons);
}

// One loop serves both directions, so a table is registered and unregistered as a whole and an id
// added to it needs no second edit.
void RegisterMessages(FrameId root, const u32* ids, u32 count, bool on) {
    for (u32 i = 0; i < count; ++i) {
        if (on)
            FrameRegisterMessage(root, ids[i]);
        else
            FrameUnregisterMessage(root, ids[i]);
    }
}

// The per-frame housekeeping runs until the game view takes over.
void SetUpdating(FrameId root, bool on) {
    // Once either world message has arrived, neither reaches the root through this registration
    // again until UI_MSG_GAME_LEAVING turns the housekeeping back on.
    RegisterMessages(root, s_worldMessages, arrsize(s_worldMessages), on);
    if (on)
        FrameRegisterMessage(root, FRAME_MSG_UPDATE);
    else
        FrameUnregisterMessage(root, FRAME_MSG_UPDATE);
}

// Sets up what lies outside the frame tree first, then keys and messages, then the children. Only
// one root may exist at a time, because the state above is shared by the whole file.
void UiRootCreate(FrameId root, const UiMockDevice* mockDevice) {
    ASSERTMSG(!s_count++, "!s_count++");
    EventRegisterHandler(EVENT_WINDOW_MOVE, UiRootOnWindowMoved, 0);
    OsSetAppCaption(CAPTION);
    SetDialogIcons();
    SetCursors();
    FrameRegisterKey(root, KEY_SCREENSHOT, FRAME_KEY_PRIORITY | FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(root, KEY_HIDE_ALL, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT);
    FrameRegisterKey(root, KEY_LANGUAGE_PEEK, FRAME_KEY_PRIORITY | FRAME_KEY_ANY_MODIFIERS);
    FrameRegisterKey(root, KEY_NET_GRAPH, FRAME_KEY_PRIORITY | FRAME_KEY_SHIFT);
    RegisterMessages(root, s_rootMessages, arrsize(s_rootMessages), true);
    RegisterMessages(root, s_sessionMessages, arrsize(s_sessionMessages), true);
    // Registered directly and not through SetUpdating, since s_rootMessages has already covered
    // the world messages.
    FrameRegisterMessage(root, FRAME_MSG_UPDATE);

    FrameCreate(root, WINDOW_BUTTON_STYLES, UI_ROOT_CHILD_BTN_EXIT, UiWindowButtonProc, nullptr, u"BtnExit");
    FrameCreate(root, WINDOW_BUTTON_STYLES | UI_WINDOW_BUTTON_RESTORE, UI_ROOT_CHILD_BTN_RESTORE, UiWindowButtonProc,
                nullptr, u"BtnRestore");
    FrameCreate(root, WINDOW_BUTTON_STYLES | UI_WINDOW_BUTTON_MIN, UI_ROOT_CHILD_BTN_MIN, UiWindowButtonProc, nullptr,
                u"BtnMin");
    // This child exists only when the creator passed a mock device. The const_cast is there
    // because the create parameter is a plain void pointer.
    if (mockDevice)
        FrameCreate(root, FRAME_STYLE_OVERLAY, UI_ROOT_CHILD_MOCK_DEVICE, UiMockDeviceProc,
                    const_cast<UiMockDevice*>(mockDevice), u"MockDevice");
    const FrameId game = FrameCreate(root, 0, UI_ROOT_CHILD_GAME, UiGameProc, nullptr, u"Game");
    FrameSetLayer(game, -1);
    // Applied after the children above exist. UiRootRatingTick applies the same form again when it
    // adds its notice later.
    FrameApplyForm(root, u"UiRoot");
    UiRootChatRegister(root);
    FrameRegisterMessage(root, FRAME_MSG_SCREEN_CHANGED);
    FrameSubclass(root, UiOptionsLauncherProc, 0);
}

// Takes back what would outlive the root frame: the window-move handler, the chat, the network
// graph and the hide flag.
void UiRootDestroy() {
    ASSERTMSG(!--s_count, "!--s_count");
    EventUnregisterHandler(EVENT_WINDOW_MOVE, UiRootOnWindowMoved);
    ChatShutdown();
    UiNetGraphDestroy();
    s_hideAll = false;
}

// The hideable frames and the agent view both follow one flag, so they cannot get out of step with
// each other.
void ToggleHideAll() {
    s_hideAll = !s_hideAll;
    FrameShowHideable(!s_hideAll);
    if (s_hideAll)
        AvDisable();
    else
        AvEnable();
}

// Hiding and the network graph demand exactly their modifiers, so Ctrl+Shift+Alt with the hide key
// does nothing. Repeats are skipped because a held key would flip a toggle back and forth.
void OnKeyAction(FrameId root, const FrameMsgKey& key) {
    if (key.key == KEY_HIDE_ALL && key.modifiers == HIDE_ALL_MODIFIERS && !key.repeat)
        ToggleHideAll();
    if (key.key == KEY_NET_GRAPH && key.modifiers == NET_GRAPH_MODIFIERS && !key.repeat)
        UiNetGraphToggle();
    // Only the first press starts the peek; the key-up case in UiRootProc ends it.
    if (key.key == KEY_LANGUAGE_PEEK && !key.repeat)
        UiLanguagePeekStart();
    if (key.key == KEY_SCREENSHOT) {
        // The shot is taken once the next frame is rendered with its settings.
        UiScreenPrepare(!(key.modifiers & SCREENSHOT_HIDE_UI_MODIFIER));
        // Registered for a single shot: the frame-end case in UiRootProc captures the screen and
        // then unregisters the message.
        FrameRegisterMessage(root, FRAME_MSG_FRAME_END);
    }
}

// A game message box under the root, in the game dialog's chrome.
FrameId CreateBox(FrameId root, u32 styles, u32 childCode, u32 textId) {
    // At most one box lives under a child code, so a new question replaces an open one. For the
    // web-address box, the destroying notification is also what frees the old address copy.
    if (const FrameId old = FrameGetChild(root, childCode))
        FrameDestroy(old);
    const FrameId box = FrameCreate(root, styles, childCode, UiCtlMsgBoxProc, nullptr, nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMessage(box, DLG_MSG_MSG_SET_TEXT, TextFromId(textId), nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_ACCEPT_TEXT, TextFromId(TEXT_YES), nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_CANCEL_TEXT, TextFromId(TEXT_NO), nullptr);
    return box;
}

// Needs a non-empty address. It launches at once when the matching warning flag is off, unless
// alwaysAsk is set; otherwise it opens the box and OnUrlBoxNotify finishes the job.
void UiRootRequestUrl(FrameId root, const char* url, bool alwaysAsk) {
    ASSERTMSG(url && url[0], "url && url[0]");
    // Wiki addresses have a warning flag of their own, so silencing the question for one kind
    // leaves it in place for the other.
    const bool wiki = UiIsWikiUrl(url);
    const PrefId ask = wiki ? PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI : PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC;
    if (!alwaysAsk && !PrefGetFlag(ask)) {
        UiRootLaunchUrl(url);
        return;
    }
    const FrameId box = CreateBox(root, URL_BOX_STYLES, UI_ROOT_CHILD_URL_BOX, TEXT_URL_QUESTION);
    // Replaces the text CreateBox has just set with the same question, a paragraph break and the
    // wiki note.
    if (wiki)
        FrameSendMessage(box, DLG_MSG_MSG_SET_TEXT,
                         TextAppendId(TextAppendId(TextFromId(TEXT_URL_QUESTION), CONST_TEXT_ID_PARAGRAPH_BREAK),
                                      CONST_TEXT_ID_WIKI_NOTE),
                         nullptr);
    // Starts unchecked, so a plain Yes keeps the warning for the next address.
    FrameSendMessage(box, DLG_MSG_MSG_SET_CHECKED, (const void*)0, nullptr);
    FrameSendMessage(box, DLG_MSG_MSG_SET_CHECK_TEXT, TextFromId(TEXT_URL_DONT_ASK), nullptr);
    // The caller's pointer need not last until the player answers, so the box keeps its own copy.
    // That copy belongs to the box and is freed in OnUrlBoxNotify.
    FrameSetUserData(box, (unsigned_ptr)StrDupA(url));
}

// Works only from the address copy in the box's user data. Answering does not free it; only the
// destroying notification does, so the copy is released however the box goes away.
void OnUrlBoxNotify(FrameId box, u32 code) {
    char* urlCopy = (char*)FrameGetUserData(box);
    switch (code) {
        case FRAME_NOTIFY_DESTROYING:
            // The slot is emptied before the memory is freed, so the box never holds a pointer to
            // freed text.
            FrameSetUserData(box, 0);
            MemFree(urlCopy);
            break;
        case DLG_MSG_NOTIFY_CANCEL:
            ASSERTMSG(urlCopy, "urlCopy");
            // Listeners receive the box's own copy, so one that needs the address after the
            // broadcast must duplicate it.
            FrameBroadcastMessage(UI_MSG_URL_DECLINED, urlCopy, nullptr);
            break;
        case DLG_MSG_NOTIFY_ACCEPT: {
            ASSERTMSG(urlCopy, "urlCopy");
            u32 checked = 0;
            FrameSendMessage(box, DLG_MSG_MSG_GET_CHECKED, nullptr, &checked);
            // The check mark counts only together with Yes: ticking it and answering No leaves the
            // warning on. The address is classified again here because the box does not remember
            // which flag was consulted.
            if (checked)
                PrefSetFlag(UiIsWikiUrl(urlCopy) ? PREF_FLAG_WARN_ON_URL_LAUNCH_WIKI
                                                 : PREF_FLAG_WARN_ON_URL_LAUNCH_GENERIC,
                            0);
            UiRootLaunchUrl(urlCopy);
            break;
        }
        default:
            break;
    }
}

// Gathers the window buttons and both boxes, told apart by child id. Codes that a child's case
// does not name are ignored.
void OnChildNotify(const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case UI_ROOT_CHILD_BTN_EXIT:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                EventQuit();
            break;
        case UI_ROOT_CHILD_BTN_RESTORE:
            if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
                break;
            // The button is shown in two situations. A borderless window gets its border back; any
            // other mode is switched to windowed. GrDeviceValidate follows either change.
            if (GrDeviceGetMode(nullptr) == GR_MODE_WINDOWED) {
                GrDeviceSetModeMetric(nullptr, GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
            } else {
                GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
            }
            GrDeviceValidate(nullptr);
            break;
        case UI_ROOT_CHILD_BTN_MIN:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
                if (void* window = GrDeviceGetWindow(nullptr))
                    OsWindowMinimize((OsHwnd)window);
            }
            break;
        case UI_ROOT_CHILD_URL_BOX:
            OnUrlBoxNotify(notify.frameId, notify.code);
            break;
        case UI_ROOT_CHILD_CONFIRM_BOX:
            // The pending value is set before the broadcast, so a listener asking
            // UI_MSG_CONFIRM_GET during it reads 1. The root is registered for UI_MSG_GAME_LEAVING
            // too, so the broadcast also restarts its own housekeeping through OnUiMessage.
            if (notify.code == DLG_MSG_NOTIFY_ACCEPT) {
                s_pendingConfirm = 1;
                MissionCliResetChapterMasks();
                const u32 leave[2] = {1, 1};
                FrameBroadcastMessage(UI_MSG_GAME_LEAVING, leave, nullptr);
            }
            break;
        default:
            break;
    }
}

// The window buttons stand in for a title bar that is not there.
void OnPlace(FrameId root) {
    const u32 mode = GrDeviceGetMode(nullptr);
    const u32 borderless = GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_BORDERLESS);
    // Shown in every mode but a bordered window, which has a real title bar, and never on Steam
    // Deck.
    const bool buttons = !GcPlatformIsSteamDeck() && !(mode == GR_MODE_WINDOWED && !borderless);
    for (u32 code : {UI_ROOT_CHILD_BTN_EXIT, UI_ROOT_CHILD_BTN_RESTORE, UI_ROOT_CHILD_BTN_MIN})
        FrameShow(FrameGetChild(root, code), buttons);
    // Saving on each placement means a resize or a mode change reaches the preferences without a
    // handler of its own.
    UiRootStoreWindowPrefs(mode, borderless, GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_WIDTH),
                           GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_HEIGHT));
}

void OnUpdate(const FrameMsgUpdate& update) {
    DownloadPollFiles();
    // Scaled by 1000 and rounded to the nearest whole number, since the cast alone would cut off
    // the fraction: 0.0167 gives 17, not 16.
    TextUpdate((u32)(update.raw * 1000 + 0.5f));
    // Read again every update, so a changed setting takes effect on the next one; the clamp keeps
    // a configured 0 from getting through.
    NetGameClientSetFlushInterval(UiRootFlushInterval(MissionCliConfigGet(u"MsgQueueFlushMs", NET_GAME_FLUSH_MS_DEFAULT)));
    SndUpdate();
    // The hardware self-test of option "stress", a slice a frame; a fault is
    // told in a window the player can see.
    if (const u32 budgetMs = ParamGetValue(PARAM_VALUE_STRESS)) {
        if (!OsHardwareSelfTest(budgetMs)) {
            GrDeviceSetMode(nullptr, GR_MODE_WINDOWED);
            GrDeviceValidate(nullptr);
            OsHardwareFailureExit();
        }
    }
}

void OnScreenChanged(const UiMockDevice* mockDevice) {
    if (mockDevice)
        return;
    const u32 mode = GrDeviceGetMode(nullptr);
    const u32 width = GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_WIDTH);
    const u32 height = GrDeviceGetModeMetric(nullptr, mode, GR_METRIC_HEIGHT);
    // Steam Deck has its own scale preference, so the two settings do not overwrite each other.
    const i32 preferred =
        GcPlatformIsSteamDeck() ? (i32)PrefGetValue(PREF_VALUE_MOBILE_UI_SCALE) : PrefGetEnum(PREF_ENUM_UI_SCALE);
    // Both dimensions must be large enough for the preference to count: 800 by 600 and 1920 by 600
    // use the automatic size, 801 by 601 uses the preferred one.
    const i32 wanted = width < 801 || height < 601 ? (i32)UI_SIZE_AUTO : preferred;
    // Setting the size is skipped when nothing would change, as this runs on every screen change.
    if (wanted != FrameGetUiSize())
        FrameSetUiSize(wanted);
}

// UI messages; false for one the root does not take.
bool OnUiMessage(FrameId root, u32 msgId, const void* msg, void* out) {
    switch (msgId) {
        case CHAR_UI_STATE_RESET:
        case UI_MSG_VIEW_MARKER:
            // Whichever of the two messages comes first stops the updates and drops both
            // registrations.
            SetUpdating(root, false);
            // The lines held while the map loaded.
            ChatWhispersSetReady();
            return true;
        case UI_MSG_GAME_LEAVING:
            // The mirror of the case above: whispers are held again and the per-frame work resumes
            // until the next world is ready.
            ChatWhispersSetNotReady();
            MissionCliOnLeave();
            SetUpdating(root, true);
            return true;
        case UI_MSG_OPEN_URL:
            UiRootRequestUrl(root, (const char*)msg, false);
            return true;
        case UI_MSG_OPEN_URL_ASK:
            UiRootRequestUrl(root, (const char*)msg, true);
            return true;
        case UI_MSG_CONFIRM:
            // A null payload counts as zero. Either one withdraws the pending value without
            // opening a box.
            s_pendingConfirm = msg ? *(const u32*)msg : 0;
            if (s_pendingConfirm)
                CreateBox(root, CONFIRM_BOX_STYLES, UI_ROOT_CHILD_CONFIRM_BOX, TEXT_CONFIRM);
            return true;
        case UI_MSG_CONFIRM_GET:
            // The answer travels back through out; a sender that passes none is simply
            // acknowledged.
            if (out)
                *(u32*)out = s_pendingConfirm;
            return true;
        case UI_MSG_STORED_SET:
            s_storedValue = msg ? *(const u32*)msg : 0;
            return true;
        case UI_MSG_STORED_GET:
            if (out)
                *(u32*)out = s_storedValue;
            return true;
        default:
            // Everything else is offered to the chat half. Its false travels back to UiRootProc,
            // which then lets FrameDefProc have the message.
            return UiRootChatMessage(root, msgId, msg);
    }
}

}  // namespace

// Holds the interval between 1 and 1000: 0 becomes 1, 250 stays, 5000 becomes 1000.
u32 UiRootFlushInterval(u32 tuningValue) {
    return std::clamp(tuningValue, FLUSH_MS_MIN, FLUSH_MS_MAX);
}

// Called from OnPlace with the device's current figures. Each mode writes to its own pair of size
// preferences, so going fullscreen does not lose the window's size.
void UiRootStoreWindowPrefs(u32 mode, u32 borderless, u32 width, u32 height) {
    PrefSetFlag(PREF_FLAG_WINDOWED, mode == GR_MODE_WINDOWED);
    PrefSetValue(PREF_VALUE_SCREEN_BORDERLESS, borderless);
    // With a zero dimension the last good size is kept, though the mode and borderless settings
    // above have already been saved.
    if (!width || !height)
        return;
    if (mode == GR_MODE_FULLSCREEN) {
        // Clamped to the range the preference allows, so what is stored may differ from the real
        // size.
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, PrefClampValue(PREF_VALUE_SCREEN_SIZE_X, width));
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, PrefClampValue(PREF_VALUE_SCREEN_SIZE_Y, height));
    } else {
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, PrefClampValue(PREF_VALUE_WINDOW_SIZE_X, width));
        PrefSetValue(PREF_VALUE_WINDOW_SIZE_Y, PrefClampValue(PREF_VALUE_WINDOW_SIZE_Y, height));
    }
}

// Used both for addresses that need no question and for those the player accepted. The address
// must be non-empty and stay valid until the closing broadcast returns.
void UiRootLaunchUrl(const char* url) {
    ASSERTMSG(url && url[0], "url && url[0]");
    // A fullscreen game would cover the browser, so it is minimised first. A window, borderless or
    // not, is left as it is.
    if (GrDeviceIsCreated() && GrDeviceGetMode(nullptr) == GR_MODE_FULLSCREEN) {
        if (void* window = GrDeviceGetWindow(nullptr))
            OsWindowMinimize((OsHwnd)window);
    }
    UrlOpenA(url);
    FrameBroadcastMessage(UI_MSG_URL_LAUNCHED, url, nullptr);
}

// Create, destroy and the UI messages taken by the root end here with 1. The other cases do their
// work and still pass the message on to FrameDefProc.
int UiRootProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId root = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            UiRootCreate(root, msg ? (const UiMockDevice*)((const FrameMsgCreate*)msg)->createParam : nullptr);
            // The user data keeps the mock device pointer for the screen-changed case, which
            // leaves the UI size alone when it is set. The root only borrows the pointer.
            if (msg)
                FrameSetUserData(root, (unsigned_ptr)((const FrameMsgCreate*)msg)->createParam);
            return 1;
        case FRAME_MSG_DESTROY:
            UiRootDestroy();
            return 1;
        case FRAME_MSG_KEY_ACTION:
            OnKeyAction(root, *(const FrameMsgKey*)msg);
            break;
        case FRAME_MSG_KEY_UP:
            // Modifiers are not checked, so the peek ends even if Shift or Ctrl changed while the
            // key was down.
            if (((const FrameMsgKey*)msg)->key == KEY_LANGUAGE_PEEK)
                UiLanguagePeekEnd();
            break;
        case FRAME_MSG_TIMER:
            // The root's two timers are told apart by code, and each tick function sets its own
            // timer again.
            if (((const FrameMsgTimer*)msg)->code == UI_ROOT_TIMER_RATING)
                UiRootRatingTick(root);
            else if (((const FrameMsgTimer*)msg)->code == UI_ROOT_TIMER_PLAY_TIME)
                UiRootPlayTimeTick(root);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(*(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_PLACE:
            OnPlace(root);
            break;
        case FRAME_MSG_UPDATE:
            OnUpdate(*(const FrameMsgUpdate*)msg);
            break;
        case FRAME_MSG_FRAME_END:
            UiScreenCapture();
            FrameUnregisterMessage(root, FRAME_MSG_FRAME_END);
            break;
        case FRAME_MSG_SCREEN_CHANGED:
            OnScreenChanged((const UiMockDevice*)FrameGetUserData(root));
            break;
        default:
            // Only ids above FRAME_MSG_EX are tried as UI messages, so the frame system's own
            // messages cannot be taken for one.
            if (hdr->msgId > FRAME_MSG_EX && OnUiMessage(root, hdr->msgId, msg, out))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
