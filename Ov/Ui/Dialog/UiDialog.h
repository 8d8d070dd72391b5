// The UI shell's shared boxes: the error boxes that turn a failed server
// transaction into a localised message, and the net-wait box a screen shows
// while a request runs.
#pragma once

#include "Engine/Frame/FrameDraw.h"
#include "Engine/Text/Text.h"

// A failed transaction's record as the network client reports it; the fields
// read besides the code depend on the kind of the operation.
struct UiErrorRecord {
    u32 code = 0;
    const wchar* name = nullptr;
    const wchar* secondName = nullptr;
    const wchar* accountName = nullptr;
    u8 address[24] = {};  // an ExeAddress in its first bytes; present when any byte is nonzero
    i32 territory = 0;
    u32 banMinutes = 0;
    u32 banType = 0;
    u32 flag = 0;
    i16 diag0 = 0;  // with kind 14: shown in brackets when diag0 is not 0
    u16 diag1 = 0;
    u16 diag2 = 0;
    i16 diag3 = 0;
    u32 subCode = 0;  // portal kinds 55 and 59
};

enum : u32 {
    UI_ERROR_CODE_ADDRESS = 7,  // a connection failed: the server's address helps
    UI_ERROR_CODE_RESTART = 58,
    UI_ERROR_CODE_YES_NO = 104,
    UI_ERROR_CODE_REAUTH = 14,  // the portal wants the password again: the re-authentication box
};

// The box's notifications to its parent.
enum : u32 {
    UI_ERROR_NOTIFY_CLOSED = 7,  // closed, or No; the screen enables itself again
    UI_ERROR_NOTIFY_YES = 8,     // Yes, or logged in again
};

// The text of a failed operation of that kind; *codeOut gets the code to
// show (a portal error's gains its sub-code).
CodedString UiErrorGetText(u32 kind, const UiErrorRecord& record, u32* codeOut);
CodedString UiErrorGetCodeText(u32 code);
CodedString UiErrorBanText(u32 minutes, u32 banType);
// current: the server the mission client talks to now, or null.
CodedString UiErrorAppendAddress(u32 code, const u8* address, const u8* current, CodedString text);

FrameId UiErrorCreateFrame(FrameId parent, u32 childCode, u32 kind, const UiErrorRecord& record);
FrameId UiErrorCreateCodeFrame(FrameId parent, u32 childCode, CodedString text, u32 code);
FrameId UiErrorCreateCodeTextFrame(FrameId parent, u32 childCode, u32 code);
FrameId UiErrorCreateNameFrame(FrameId parent, u32 childCode, u32 code, const wchar* name);
// A box with a ready text; long and second pick the wider and stacked looks.
FrameId UiErrorCreateTextFrame(FrameId parent, u32 childCode, CodedString text, bool longText, bool second);

int UiErrorTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiErrorYesNoProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiErrorRestartProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The re-authentication box: the account's re-authentication dialog
// "ActDlgAuth" (child 0); its login notifies UI_ERROR_NOTIFY_YES, its cancel
// UI_ERROR_NOTIFY_CLOSED, and the box closes. The dialog is a screen's: the
// program hands its class down at start-up (none: the box stays empty).
enum : u32 {
    UI_AUTH_NOTIFY_OK = 7,      // the dialog's login went through
    UI_AUTH_NOTIFY_CANCEL = 8,
};
void UiErrorSetAuthDialog(FrameProc proc);
int UiErrorAuthProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId UiErrorCreateAuthFrame(FrameId parent, u32 childCode);

// The net-wait box: hidden for its first 3 seconds, then a cancel button that
// notifies the parent with UI_NET_WAIT_NOTIFY_CANCEL.
constexpr float UI_NET_WAIT_DELAY_SECONDS = 3.0f;
constexpr u32 UI_NET_WAIT_NOTIFY_CANCEL = 8;
int DlgNetCancelProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A screen's child notification: when it is the wait box's cancel, the
// pending transaction of that type is cancelled and the box destroyed; true
// then, and the screen enables itself again.
bool UiNetWaitOnNotify(const FrameMsgNotify& notify, u32 waitChildCode, u32 transactionType);

// The reconnect dialog "DlgReconnect": an icon, a message and Yes and No,
// Yes held back for the first seconds when it counts down. It notifies its
// parent with UI_RECONNECT_NOTIFY_YES or UI_RECONNECT_NOTIFY_NO.
struct UiReconnectParam {
    u32 countdown;       // nonzero: Yes waits UI_RECONNECT_COUNTDOWN_SECONDS
    CodedString message;
};
constexpr i32 UI_RECONNECT_COUNTDOWN_SECONDS = 3;
enum : u32 {
    UI_RECONNECT_NOTIFY_YES = 7,
    UI_RECONNECT_NOTIFY_NO = 8,
};
// Its children.
enum : u32 {
    UI_RECONNECT_CHILD_ICON = 0,
    UI_RECONNECT_CHILD_MESSAGE = 1,
    UI_RECONNECT_CHILD_TIMER = 2,
    UI_RECONNECT_CHILD_YES = 3,
    UI_RECONNECT_CHILD_NO = 4,
};
// The dialog icons (information, question, warning), 64 x 64 each.
constexpr u32 UI_ART_RECONNECT_ICONS = 144535;
int UiReconnectProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The interface customisation page (a page of the options dialog). On
// opening it asks the movable windows with UI_MSG_CUSTOMIZE_COLLECT; each
// adds itself with UiCustomizeAddWindow. Its list shows a shown/hidden box
// for each window; its buttons reset every window's placement or undo the
// changes made since it opened.
constexpr u32 UI_MSG_CUSTOMIZE_COLLECT = 0x1000016E;  // UiCustomizeCollect*
// {index}: the chat filter of the general options page changed.
constexpr u32 UI_MSG_CHAT_FILTER = 0x1000013F;
enum : u32 {
    UI_CUSTOMIZE_NO_BOX = 0x1,     // no shown/hidden box
    UI_CUSTOMIZE_NO_HANDLE = 0x2,  // no placement handle (nor reset or undo)
};
constexpr u32 UI_CUSTOMIZE_MAX_WINDOWS = 105;  // the window preferences
struct UiCustomizeWindow {
    u32 childCode;  // the window among the collection frame's children
    u32 flags;      // UI_CUSTOMIZE_*
    u32 pref;       // its window preference
};
struct UiCustomizeCollect {
    FrameId frame;  // the windows' parent
    u32 count;
    UiCustomizeWindow windows[UI_CUSTOMIZE_MAX_WINDOWS];
};
// False when the record is full or pref is no window preference.
bool UiCustomizeAddWindow(UiCustomizeCollect* collect, FrameId frame, u32 childCode, u32 flags, u32 pref);
enum : u32 {
    DLG_CUSTOMIZE_CHILD_RESET = 0,
    DLG_CUSTOMIZE_CHILD_UNDO = 1,
    DLG_CUSTOMIZE_CHILD_HEADER = 4,
    DLG_CUSTOMIZE_CHILD_LIST = 5,  // a scroll view; its page is the list
};
int DlgCustomizeProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The list's boxes carry their window preference as child code.
int DlgCustomizeListProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Developer windows of the game view. The text style viewer: a sample line in
// each text style with its description, and the mark-up's named colours, in a
// scroll view (its child DLG_DEV_TEXT_CHILD_VIEW) whose size it takes.
constexpr u32 DLG_DEV_TEXT_CHILD_VIEW = 0;
int DlgDevTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The 3-D sound tuning window: rows of label, slider and value (children 3 r
// to 3 r + 2) for the roll-off (hundredths) and the minimum, maximum and
// default distances (percent, percent, feet), each change handed to the
// sound device; the distances they make; then a level row for each sound
// category. One window at a time.
constexpr u32 DLG_DEV_SOUND_TUNING_ROWS = 4;
constexpr u32 DLG_DEV_SOUND_CATEGORIES = 23;
enum : u32 {
    DLG_DEV_SOUND_CHILD_MIN_TEXT = 12,
    DLG_DEV_SOUND_CHILD_MAX_TEXT = 13,
    DLG_DEV_SOUND_CHILD_CATEGORIES = 14,  // category k: 14 + 3 k to 16 + 3 k
};
int DlgDevSoundProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The level the window set for category index (0 on opening).
i32 DlgDevSoundGetCategoryLevel(u32 index);

// The options dialog: one tab per page; the caller gives it its frame
// styles (0x1000 the pregame variant, 0x2000 opened on the customisation page).
int DlgOptionsProc(const FrameMsgHdr* hdr, const void* msg, void* out);
enum : u32 {
    DLG_OPTIONS_STYLE_PREGAME = 0x1000,    // no key or customisation pages
    DLG_OPTIONS_STYLE_CUSTOMIZE = 0x2000,  // opens on the customisation page
};
// Its children, and the page codes of the page control.
enum : u32 {
    DLG_OPTIONS_CHILD_BUILD = 0,  // the build line
    DLG_OPTIONS_CHILD_PAGES = 1,
};
enum : u32 {
    DLG_OPTIONS_PAGE_GENERAL = 0,
    DLG_OPTIONS_PAGE_GRAPHICS = 1,
    DLG_OPTIONS_PAGE_SOUND = 2,
    DLG_OPTIONS_PAGE_KEYS = 3,
    DLG_OPTIONS_PAGE_CUSTOMIZE = 4,
    DLG_OPTIONS_PAGE_GAMEPAD = 5,  // only with the account feature
    DLG_OPTIONS_PAGES = 6,
};
// Window preferences of its place: in the game, and the pregame variant.
constexpr u32 DLG_OPTIONS_WINDOW_GAME = 72;
constexpr u32 DLG_OPTIONS_WINDOW_PREGAME = 73;
// The page frame that holds a page's procedure: the only item of its scroll
// view's list, or the page itself; 0 when the dialog has no such page.
FrameId DlgOptionsGetPage(FrameId dialog, u32 pageCode);
// Its pages.
int DlgOptGeneralProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its children that others name; the check boxes are 7 to 30 but 12, which
// shows only to accounts of territory 1.
enum : u32 {
    DLG_OPT_GENERAL_CHILD_CLOCK = 4,
    DLG_OPT_GENERAL_CHILD_PREGAME_SCENE = 6,
    DLG_OPT_GENERAL_CHILD_MOUSE_DISABLE_WALK = 10,
    DLG_OPT_GENERAL_CHILD_KOREAN_RATINGS = 12,
    DLG_OPT_GENERAL_CHILD_HEADER = 34,
    DLG_OPT_GENERAL_CHILD_TEXT_LANGUAGE = 35,
    DLG_OPT_GENERAL_CHILD_AUDIO_LANGUAGE = 36,
    DLG_OPT_GENERAL_CHILD_FILTER = 37,
    DLG_OPT_GENERAL_CHILD_FLOATER_SCALE = 38,
    DLG_OPT_GENERAL_CHILD_CAMERA_FOV = 39,
    DLG_OPT_GENERAL_CHILD_CAMERA_ROTATE = 40,
};
int DlgOptGrProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int DlgOptGrAdvancedProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int DlgOptSoundProc(const FrameMsgHdr* hdr, const void* msg, void* out);
enum : u32 {
    DLG_OPT_SOUND_CHILD_HEADER = 0,
    DLG_OPT_SOUND_CHILD_MASTER_TEXT = 1,
    DLG_OPT_SOUND_CHILD_MASTER = 2,
    // A volume's label; its slider is the next child.
    DLG_OPT_SOUND_CHILD_MUSIC_TEXT = 3,
    DLG_OPT_SOUND_CHILD_BACKGROUND_TEXT = 5,
    DLG_OPT_SOUND_CHILD_EFFECT_TEXT = 7,
    DLG_OPT_SOUND_CHILD_DIALOG_TEXT = 9,
    DLG_OPT_SOUND_CHILD_UI_TEXT = 11,
    DLG_OPT_SOUND_CHILD_FOCUS = 13,  // checked: silent without the focus
    DLG_OPT_SOUND_CHILD_OUTPUT_TEXT = 14,
    DLG_OPT_SOUND_CHILD_QUALITY_HEADER = 15,
    DLG_OPT_SOUND_CHILD_QUALITY_TEXT = 16,
    DLG_OPT_SOUND_CHILD_QUALITY = 17,
    DLG_OPT_SOUND_CHILD_OPTIMIZE_STEREO = 18,
    DLG_OPT_SOUND_CHILD_SPEAKERS = 19,
    DLG_OPT_SOUND_CHILD_SOFTWARE_3D = 20,
    DLG_OPT_SOUND_CHILD_DEFAULTS = 21,
    DLG_OPT_SOUND_CHILD_PLUGIN = 22,
};
// "TunecraftStatus": the adaptive-music plug-in's state as an icon with a
// tooltip; nothing, and no size, without the plug-in. Its art: four 64 x 64
// icons in 128 x 128.
int DlgOptSoundPluginProc(const FrameMsgHdr* hdr, const void* msg, void* out);
constexpr u32 UI_ART_TUNECRAFT_STATUS = 153578;
int DlgOptGamepadProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The gamepad page's children.
enum : u32 {
    DLG_GAMEPAD_CHILD_HEADER = 0,
    DLG_GAMEPAD_CHILD_INPUT_LABEL = 1,
    DLG_GAMEPAD_CHILD_INPUT = 2,         // off, on
    DLG_GAMEPAD_CHILD_SPEED_LABEL = 3,
    DLG_GAMEPAD_CHILD_PRESET = 4,        // the tuning's three cursor speeds, then free
    DLG_GAMEPAD_CHILD_SLIDER = 5,        // the speed in its preference encoding
    DLG_GAMEPAD_CHILD_SPEED = 6,
    DLG_GAMEPAD_CHILD_DYNAMIC_MODE = 7,  // advanced targeting's dynamic mode
};
constexpr u32 DLG_GAMEPAD_SPEED_PRESETS = 3;
constexpr u32 DLG_GAMEPAD_SPEED_FREE = 3;
// The preset entry of a speed preference: the first tuning speed it equals
// exactly, else DLG_GAMEPAD_SPEED_FREE.
u32 DlgGamepadPresetOf(u32 value);
int DlgKeyProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The key binding page's children. One page at a time.
enum : u32 {
    DLG_KEY_CHILD_HEADER = 0,
    DLG_KEY_CHILD_ACTIONS_LABEL = 1,
    DLG_KEY_CHILD_ACTIONS = 2,      // a scroll view; its page is a selectable list of the actions
    DLG_KEY_CHILD_DESCRIPTION = 3,
    DLG_KEY_CHILD_KEYS_LABEL = 4,
    DLG_KEY_CHILD_KEYS = 5,         // a list of the chosen action's keys, each row's param its key
    DLG_KEY_CHILD_CAPTURE_LABEL = 6,
    DLG_KEY_CHILD_CAPTURED = 7,     // what the captured key does now
    DLG_KEY_CHILD_CAPTURE = 8,
    DLG_KEY_CHILD_BIND = 9,
    DLG_KEY_CHILD_UNBIND = 10,
    DLG_KEY_CHILD_RESTORE = 11,     // the default bindings
    DLG_KEY_CHILD_UNDO = 12,        // every change since the page opened
};
// The key capture box: an edit that shows the last key pressed in it and
// tells its parent with DLG_KEY_NOTIFY_CAPTURED (param: the key, or
// DLG_KEY_NONE when the box was emptied by Backspace).
constexpr u32 DLG_KEY_NOTIFY_CAPTURED = 13;
constexpr u32 DLG_KEY_NONE = 0xFFFFFFFF;
int DlgKeyCaptureProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The box that reverts a display mode unless it is confirmed in time.
int DlgTimeoutProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its create param is a DlgMsgCreate, whose text it shows with the seconds
// left; DlgTimeoutStart starts the count. It tells its parent
// DLG_TIMEOUT_NOTIFY_REVERT when the time is up or from its revert button
// (option B), DLG_TIMEOUT_NOTIFY_KEEP from its keep button (option A).
enum : u32 {
    DLG_TIMEOUT_NOTIFY_REVERT = 10,
    DLG_TIMEOUT_NOTIFY_KEEP = 12,
};
void DlgTimeoutStart(FrameId frameId, u32 seconds);

// The graphics page's children, and how long a new display mode waits for
// the player's word.
enum : u32 {
    DLG_OPT_GR_CHILD_ADVANCED = 0,
    DLG_OPT_GR_CHILD_CONFIRM = 8,  // the timeout box, while open
    DLG_OPT_GR_CHILD_FAILED = 9,   // the failure box, while open
    DLG_OPT_GR_CHILD_RESOLUTION = 11,
    DLG_OPT_GR_CHILD_REFRESH = 12,
    DLG_OPT_GR_CHILD_MULTISAMPLE = 13,
    DLG_OPT_GR_CHILD_QUALITY = 14,
    DLG_OPT_GR_CHILD_SCALE = 15,
    DLG_OPT_GR_CHILD_DPI_SCALING = 16,
};
constexpr u32 DLG_OPT_GR_CONFIRM_SECONDS = 15;
// The quality slider's steps, low to high.
constexpr u32 DLG_OPT_GR_QUALITY_LEVELS = 4;
// The page's multisample entries (each list entry's param).
enum : u32 {
    DLG_OPT_GR_MULTISAMPLE_OFF = 0,
    DLG_OPT_GR_MULTISAMPLE_FXAA = 1,  // post-processing's antialiasing
    DLG_OPT_GR_MULTISAMPLE_2X = 2,    // to 5: device levels 1 to 4
    DLG_OPT_GR_MULTISAMPLES = 6,
};

// The advanced graphics panel's children. Its message
// DLG_OPT_GR_ADV_MSG_RELOAD makes it show the current settings again; after
// each change it applies it notifies the page DLG_OPT_GR_ADV_NOTIFY_APPLIED.
enum : u32 {
    DLG_OPT_GR_ADV_CHILD_FORCE_FILTERING = 8,
    DLG_OPT_GR_ADV_CHILD_HD_UI = 9,
    DLG_OPT_GR_ADV_CHILD_POST_PROCESS = 10,
    DLG_OPT_GR_ADV_CHILD_BLOOM_HD = 11,
    DLG_OPT_GR_ADV_CHILD_SSAO = 12,
    DLG_OPT_GR_ADV_CHILD_VSYNC = 13,
    DLG_OPT_GR_ADV_CHILD_PLAYER_RESOLUTION = 14,
    DLG_OPT_GR_ADV_CHILD_NO_LOD = 15,
    DLG_OPT_GR_ADV_CHILD_INTERFACE = 16,
    DLG_OPT_GR_ADV_CHILD_AUTO_DETECT = 17,
    DLG_OPT_GR_ADV_CHILD_TERRAIN = 18,
    DLG_OPT_GR_ADV_CHILD_REFLECTIONS = 19,
    DLG_OPT_GR_ADV_CHILD_TEXTURE = 20,
    DLG_OPT_GR_ADV_CHILD_SHADOWS = 21,
    DLG_OPT_GR_ADV_CHILD_SHADER = 22,
    DLG_OPT_GR_ADV_CHILD_FPS_LIMIT = 23,
    DLG_OPT_GR_ADV_CHILD_GAMMA = 24,
};
constexpr u32 DLG_OPT_GR_ADV_MSG_RELOAD = 85;
constexpr u32 DLG_OPT_GR_ADV_NOTIFY_APPLIED = 7;
// The gamma slider's range, and where it stands for a gamma.
constexpr i32 DLG_OPT_GR_GAMMA_STEPS = 1000;
i32 DlgOptGrGammaSlider(u32 gamma16);  // gamma x 65536, 0 for none set
u32 DlgOptGrGammaValue(i32 slider);    // gamma x 65536

// The name creator: a name mode list (hidden when the account's territory
// offers one mode), an edit box for the name and one line per rule of the
// mode, each with its pass or fail mark. Every change of the mode or the
// name is checked at once, the rejected characters marked in the edit box,
// and the parent told with UI_NAME_CREATOR_NOTIFY_CHANGED. The create
// parameter is the creator type in the pointer's place.
enum : u32 {
    UI_NAME_CREATOR_CHARACTER = 0,
    UI_NAME_CREATOR_GUILD = 1,
    UI_NAME_CREATOR_GUILD_TAG = 2,
    UI_NAME_CREATOR_TYPES = 3,
};
enum : u32 {
    UI_NAME_CREATOR_MSG_GET_NAME = 85,    // u32 max characters (terminator included), out wchar buffer
    UI_NAME_CREATOR_MSG_GET_LENGTH = 86,  // out u32
    UI_NAME_CREATOR_MSG_IS_VALID = 87,    // out u32
    UI_NAME_CREATOR_MSG_DROP_FOCUS = 88,  // the edit box gives the key focus up
    UI_NAME_CREATOR_NOTIFY_CHANGED = 7,
};
// Its children; the rule line of check c is UI_NAME_CHILD_RULE_FIRST + c.
enum : u32 {
    UI_NAME_CHILD_MODES = 0,
    UI_NAME_CHILD_EDIT = 1,
    UI_NAME_CHILD_MODE_TEXT = 2,
    UI_NAME_CHILD_MODE_LABEL = 3,
    UI_NAME_CHILD_RESULT = 4,
    UI_NAME_CHILD_RULE_FIRST = 5,
};
// The rule checks, each a line.
enum : u32 {
    UI_NAME_CHECK_MAX_LENGTH = 0,
    UI_NAME_CHECK_MIN_LENGTH = 1,
    UI_NAME_CHECK_CHARS = 2,      // no foreign characters, no digits
    UI_NAME_CHECK_NATIVE = 3,     // at least one character of the mode's script
    UI_NAME_CHECK_TWO_WORDS = 4,
    UI_NAME_CHECK_NO_SPACES = 5,
    UI_NAME_CHECKS = 6,
};
int UiNameCreatorProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// A rule line: its icon and its text.
struct UiNameRuleCreate {
    u32 check;
    u32 creatorType;
};
enum : u32 {
    UI_NAME_RULE_MSG_SET_MODE = 85,    // value: the name mode, NAME_MODES for none
    UI_NAME_RULE_MSG_SET_PASSED = 86,  // value
    UI_NAME_RULE_CHILD_ICON = 0,
    UI_NAME_RULE_CHILD_TEXT = 1,
};
int UiNameRuleProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The marks of a condition that holds or not: a 64 x 64 art cut into four
// 32 x 32 images, a check in image 1 and a cross in image 3.
enum : u32 {
    UI_NAME_ART_MARKS = 157942,
    UI_NAME_MARKS_SIZE = 64,
    UI_NAME_MARK_CELL = 32,
    UI_NAME_MARK_CELLS = 4,
    UI_NAME_IMAGE_PASSED = 1,
    UI_NAME_IMAGE_FAILED = 3,
};
// A new image list of the marks; the caller closes it.
HFrameImageList UiNameMarksCreate();
// A frame class's marks: made on FRAME_MSG_CLASS_INIT, closed on
// FRAME_MSG_CLASS_TERM; false for any other message.
bool UiNameMarksClassMessage(u32 msgId, HFrameImageList* list);
