// The UI shell as the platform layer uses it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Pref/Pref.h"

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

// The gamepad and touch tuning of the tuning profile (UiLoadTuning).
struct UiTuning {
    float autorunCancelCos;  // cosine of the pad's autorun cancel angle
    float cursorAccelerationTime;  // seconds
    float cursorMaxSnapArea;
    u32 cursorDiameter;
    u32 cursorOverlaySize;
    float cursorSpeeds[3];  // the second is the default
    float cursorDeadZone[2];  // x, y
    float flickThreshold;
    float flickTimeout;  // seconds
    float touchMouseDeltaScale;
    float tapHoldTime;  // seconds
    float tapDragDistance;
    float swipeZone[5];
};
const UiTuning* UiGetTuning();
// The tuning profile of the UI (archive file 382125).
constexpr u32 UI_TUNING_FILE_ID = 382125;
// The forms of the UI's windows (archive file 96337).
constexpr u32 UI_FORM_FILE_ID = 96337;
// Reads the profile (a path or an archive id name); a missing profile leaves
// the tuning zero, a bad or missing key its default, each with a log line.
void UiLoadTuning(const wchar* profileName);

// The cursor speed of preference value GamepadCursorSpeed (0: the default).
float UiCursorSpeedFromPref(u32 value);
u32 UiCursorSpeedToPref(float speed);
float UiGetDefaultCursorSpeed();

// The art files of the shell, drawn by Tools/UiData: ids and sizes in pixels.
enum : u32 {
    UI_ART_WINDOW_BUTTONS = 380930,  // 6 cells: exit, restore, minimise, each idle then lit
    UI_ART_WINDOW_BUTTONS_WIDTH = 128,
    UI_ART_WINDOW_BUTTONS_HEIGHT = 32,
    UI_ART_WINDOW_BUTTON_SIZE = 21,
    UI_ART_WINDOW_BUTTON_CELLS = 6,
    UI_ART_DIALOG_ICONS = 380931,  // information, question, warning
    UI_ART_DIALOG_ICONS_WIDTH = 256,
    UI_ART_DIALOG_ICONS_HEIGHT = 64,
    UI_ART_DIALOG_ICON_SIZE = 64,
    UI_ART_CURSOR_FIRST = 380932,  // the six system cursors
    UI_ART_CURSOR_SIZE = 32,
    UI_ART_GAMEPAD_CURSOR = 382127,
    UI_ART_GAMEPAD_CURSOR_SIZE = 64,
    // The gamepad's button glyphs: 4 x 8 cells, image b - 1 for button b (A,
    // B, X, Y, start, back, the shoulders, the triggers, the sticks, the
    // pad's down, left, up and right), the last cell for no button.
    UI_ART_PAD_GLYPHS = 382156,
    UI_ART_PAD_GLYPHS_WIDTH = 256,
    UI_ART_PAD_GLYPHS_HEIGHT = 512,
    UI_ART_PAD_GLYPH_SIZE = 64,
    UI_ART_PAD_GLYPH_CELLS = 32,
};
// Defines every row of the table with the frame system, once per process.
void UiDefineFonts();

// Image lists of the shell's art: blended, faded with the frame, clamped.
constexpr u32 UI_IMAGE_LIST_TEXOP = GR_TEXOP_BLEND;
constexpr u32 UI_IMAGE_LIST_FLAGS =
    GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;

// The hourly rating notice of the root.
enum : u32 {
    UI_ART_RATING_NOTICE = 380938,
    UI_ART_RATING_NOTICE_WIDTH = 256,
    UI_ART_RATING_NOTICE_HEIGHT = 128,
};

// ---------------------------------------------------------------------------
// Frame rate
// ---------------------------------------------------------------------------
// Highest frame rate without a cap of the UI's own, and the clamp of every rate.
constexpr u32 UI_FRAME_RATE_MAX = 400;
constexpr u32 UI_FRAME_RATE_MIN = 15;
// Sets the event frame rate from rate (0: no cap of the UI's own), the
// preference FpsLimit, the display's refresh and vertical sync, and the "fps"
// option; 0 leaves the pacing to the display.
void UiSetFrameRate(u32 rate);
// The rate UiSetFrameRate hands the event loop.
u32 UiComputeFrameRate(u32 rate);

// ---------------------------------------------------------------------------
// Services of many windows
// ---------------------------------------------------------------------------
// UI messages of the shell.
enum : u32 {
    UI_MSG_WORLD_READY = 0x10000013,          // the game view runs
    UI_MSG_GAME_SESSION = 0x10000050,         // {a, b}: a session starts (either nonzero) or ends
    UI_MSG_WORLD_READY_2 = 0x10000070,
    UI_MSG_CHAT_APPEND = 0x1000007F,          // {channel, text}
    UI_MSG_GAME_LEAVING = 0x1000009D,         // the game is being left
    UI_MSG_RATING_NOTICE_START = 0x10000147,
    UI_MSG_RATING_NOTICE_STOP = 0x10000148,
    UI_MSG_GET_STATE = 0x10000175,            // out: the UI state, preset UI_STATE_NONE
    UI_MSG_ICON_RELEASED = 0x10000177,        // {u32 item id}: its icon was dropped, fetch it again
    UI_MSG_OPEN_URL = 0x10000180,             // {narrow URL}
    UI_MSG_URL_DECLINED = 0x10000181,         // {narrow URL}
    UI_MSG_URL_LAUNCHED = 0x10000182,         // {narrow URL}
    UI_MSG_CONFIRM = 0x10000183,              // {value}: ask the player when nonzero
    UI_MSG_CONFIRM_GET = 0x10000185,          // out: the pending value
    UI_MSG_STORED_SET = 0x10000186,           // {value}
    UI_MSG_STORED_GET = 0x10000187,           // out: the stored value
    // {narrow URL}: as UI_MSG_OPEN_URL, but the player is asked every time,
    // whatever the preference: the address came from a downloaded file.
    UI_MSG_OPEN_URL_ASK = 0x1000FF01,
};
// The UI states a game frame answers to UI_MSG_GET_STATE; UiGetState gives
// UI_STATE_NONE when no game frame answers.
enum : i32 {
    UI_STATE_ACCOUNT_EDIT = 0,
    UI_STATE_PREGAME_LOGIN = 1,
    UI_STATE_PREGAME_CHAR_SELECT = 2,
    UI_STATE_PREGAME_CHAR_CREATE_PREPARE = 3,
    UI_STATE_CHAR_CREATE = 4,
    UI_STATE_PREGAME = 5,
    UI_STATE_STORE = 6,
    UI_STATE_LOADING = 7,
    UI_STATE_GAME = 8,
    UI_STATE_GAME_LEAVING = 9,
    UI_STATE_NONE = 10,
};
i32 UiGetState();

// Lines for the chat log of a game session (the root adds them): a coded
// text (UI_MSG_CHAT_APPEND: the first two fields); text 1643 with a value;
// the same with a name; a player's line.
enum : u32 {
    UI_MSG_CHAT_APPEND_VALUE = 0x10000080,   // UiMsgChatAppend
    UI_MSG_CHAT_APPEND_NAMED = 0x10000081,   // UiMsgChatAppend
    UI_MSG_CHAT_APPEND_PLAYER = 0x10000082,  // UiMsgChatAppendPlayer
};
struct UiMsgChatAppend {
    u32 channel;
    const wchar* codedText;
    const wchar* value;  // coded; plain when NAMED has a name
    const wchar* name;   // NAMED only; may be empty
};
struct UiMsgChatAppendPlayer {
    u32 channel;
    const wchar* codedText;
    u32 playerId;
};
// Plays an interface sound of an archive file; always also while the game
// is not in front.
void UiPlaySound(u32 soundFileId, bool always);

// Opens the web page of a URL id (1 .. URL_IDS - 1) through the root frame,
// which may ask the player first.
void UiOpenUrl(u32 urlId);
void UiOpenUrlStringA(const char* url);
void UiOpenUrlString(const wchar* url);
// An address from downloaded data: only an http or https address is offered,
// always with the root's question first; false (with a log line) for another.
bool UiOpenUrlStringAsk(const wchar* url);
// Whether the address starts with http:// or https:// (either case).
bool UiIsWebUrl(const wchar* url);
bool UiIsWikiUrl(const char* url);
// The name text of a territory; CONST_TEXT_ID_NONE for one without.
u32 UiGetTerritoryTextId(i32 territory);
// The art file of a skill's icon: its alternate for an account of home
// territory 5 or 6; with allowHd, the account feature HdUi and the preference
// flag HdUi, its high-definition icon. Each only where the record has one; 0
// (no icon) for an id outside the skill table.
u32 UiGetSkillIconFileId(u32 skillId, bool allowHd);

// Icon textures from small least-recently-used caches; each call hands out a
// new reference the caller closes (null where no icon could be made). Ids
// are nonzero.
HGrTexture UiIconGetItem(u32 itemId);
HGrTexture UiIconGetPvpItem(u32 pvpIndex, u32 second);
HGrTexture UiIconGetUnlock(u32 unlockIndex);
// An icon file's texture as icons load them; the caller closes it.
HGrTexture UiIconCreateFileTexture(u32 fileId);
// Drops an item's cached icon (its look changed); the notifying form tells
// the windows with UI_MSG_ICON_RELEASED.
void UiIconRelease(u32 itemId);
void UiIconReleaseAndNotify(u32 itemId);
// Frees every cached icon.
void UiIconShutdown();

// Skill icons in image lists of 56 x 56 cells: the icon in the first layer,
// the overlays of UI_ART_SKILL_OVERLAYS (frame, empty slot, elite border and
// two marks) in the second.
enum : u32 {
    UI_ART_SKILL_OVERLAYS = 104946,  // 256 x 128: five 56 x 56 overlays
    UI_ICON_SIZE = 56,
    UI_ICON_OVERLAYS = 5,
};
enum : u32 {
    UI_ICON_OVERLAY_FRAME = 0,
    UI_ICON_OVERLAY_EMPTY = 1,
    UI_ICON_OVERLAY_ELITE = 2,
    UI_ICON_OVERLAY_MARK_A = 3,
    UI_ICON_OVERLAY_MARK_B = 4,
};
// UiIconSetSkill's flags.
enum : u32 {
    UI_ICON_SKILL_DISABLED = 0x1,  // drained of colour
    UI_ICON_SKILL_UNKNOWN = 0x4,   // the unknown skill's icon in place of the skill's
    UI_ICON_SKILL_MARK_A = 0x8,
    UI_ICON_SKILL_MARK_B = 0x10,
};
// Makes the overlays' list; once, before the first icon is set.
void UiIconInitialize();
// A list for icons; small lists keep their first layer compressed. count is
// how many icons the caller expects: cells are made as they are written.
HFrameImageList UiIconCreateImageList(u32 count, bool small);
// Fills the image at index with a skill's icon (skill 0: an empty slot) and
// the overlays the flags ask for.
void UiIconSetSkill(HFrameImageList imageList, u32 index, u32 skillId, u32 flags);
// Fills the image at index with the icon of an archive file, framed.
void UiIconSetFile(HFrameImageList imageList, u32 index, const wchar* fileName);

// ---------------------------------------------------------------------------
// Languages
// ---------------------------------------------------------------------------
constexpr u32 LANGUAGES = 18;
// Uses of a language: the text and the audio.
enum : u32 {
    LANGUAGE_USE_TEXT = 0,
    LANGUAGE_USE_AUDIO = 1,
    LANGUAGE_USES = 2,
};
// Strings in each string file, and string files of each text language.
constexpr u32 UI_LANGUAGE_STRINGS_PER_FILE = 1024;
constexpr u32 UI_LANGUAGE_TEXT_FILES = 99;

// The language that marks the territories 5 and 6: never a text language,
// and elsewhere refused.
constexpr u32 LANGUAGE_RESTRICTED = 7;
// Why a language is refused for a use.
enum : u32 {
    UI_LANGUAGE_REFUSED_AT_LOGIN = 0,     // the install territory allows only its own language
    UI_LANGUAGE_REFUSED_RESTRICTED = 1,   // the restricted language outside its territories
    UI_LANGUAGE_REFUSED_INVALID = 2,      // not a language of the use
    UI_LANGUAGE_REFUSED_IN_STORE = 3,
    UI_LANGUAGE_REFUSED_HOME_TERRITORY = 4,  // the account's territory allows only its own language
};

// Gives the text engine its download function and registers the string files
// of every text language. Once, on the UI's context, before any decoding.
void UiLanguageInitText();
// The language in effect for a use: a temporary override, else the chosen one.
u32 UiLanguageGet(u32 use);
u32 UiLanguageGetChosen(u32 use);
bool UiLanguageIsRestricted(u32 language);
// Whether the language may be chosen for the use now, from the UI state and
// the install and account territories; reason (may be null) says why not.
bool UiLanguageIsAllowed(u32 language, u32 use, u32* reason);
// Sets the language when it is allowed; false with the reason when not.
bool UiLanguageTrySet(u32 language, u32 use, u32* reason);
// A change is stored in the preferences and told to the text engine, the
// network client, the URLs, the mission client and every frame (text), or to
// the mission client (audio); it ends an override of the use.
void UiLanguageSet(u32 language, u32 use);
// The OS language when it is allowed as text language, else the lowest of 0
// to 10 that is, else the OS language.
u32 UiLanguageGetDefault();
// Text language the default, audio language the text language when it can be
// one, else the OS language when that can, else 0.
void UiLanguageApplyDefault();
// While the key is held the interface shows language 0 (or, when it already
// does, the default language).
void UiLanguagePeekStart();
void UiLanguagePeekEnd();
// Overrides the use's language with primary, or alternate when primary is in
// effect already, when the rules allow it.
void UiLanguageSetOverride(u32 primary, u32 alternate, u32 use);
void UiLanguageResetOverride();

// ---------------------------------------------------------------------------
// Account features and district counts
// ---------------------------------------------------------------------------
// Kinds of unlock the interface counts; UI_UNLOCK_TYPE_NONE for another feature.
enum : u32 {
    UI_UNLOCK_TYPES = 5,
    UI_UNLOCK_TYPE_NONE = 5,
};
TextId UiAccountFeatureGetNameTextId(u32 unlockType);
// The uses left of the type's features.
u32 UiAccountFeatureGetCount(u32 unlockType);
u32 UiAccountFeatureGetUnlockType(u32 feature);

// The players of each district language (0 to 10) of a map and territory, as
// the server last reported them, asked again at most every 31 s.
// UI message 0x10000173 {map key, district key}: new counts arrived, or the
// query failed (the counts are then gone, and the next request asks again).
constexpr u32 UI_MSG_DISTRICT_COUNTS = 0x10000173;
struct UiMsgDistrictCounts {
    u32 mapKey;
    u32 districtKey;
};
enum : u32 {
    UI_DISTRICT_COUNTS_NONE = 0,   // no record
    UI_DISTRICT_COUNTS_FRESH = 1,  // asked and not answered yet, or answered less than 31 s ago
    UI_DISTRICT_COUNTS_STALE = 2,
};
// With the UI context: the cache and its net event handler.
void UiDistrictCountsCreate();
void UiDistrictCountsDestroy();
// Asks the server unless a query is out or the counts are fresh.
void UiDistrictCountsRequest(u32 mapKey, u32 districtKey);
u32 UiDistrictCountsGetStatus(u32 mapKey, u32 districtKey);
// Of a record that exists; 0 for a language without a count.
u32 UiDistrictCountsGet(u32 mapKey, u32 districtKey, u32 language);
// Frees every record; Purge frees those not answered in the last 301 s.
void UiDistrictCountsClear();
void UiDistrictCountsPurge();

// ---------------------------------------------------------------------------
// Shared math and array helpers
// ---------------------------------------------------------------------------
// A value eased toward its target by a critically damped spring; smoothTime
// in seconds. The target is the caller's: the step never moves it.
struct SmoothValue {
    float smoothTime;
    float value;
    float target;
    float velocity;
};
struct SmoothValue2 {
    float smoothTime;
    float value[2];
    float target[2];
    float velocity[2];
};
struct SmoothValue3 {
    float smoothTime;
    float value[3];
    float target[3];
    float velocity[3];
};
// One step of dt seconds; dt 0 changes nothing.
void MathSmoothDamp(SmoothValue* s, float dt);
void MathSmoothDamp2(SmoothValue2* s, float dt);
void MathSmoothDamp3(SmoothValue3* s, float dt);

// Lower bound in an ascending array: *index is the position of the first
// element >= key (the count when none); the element when it equals key.
const u32* SortedArrayFind(const TArray<u32>& a, u32 key, u32* index);

// out = v scaled by the table approximation of 1 / |v| (a zero vector stays zero).
Vec3* MathVec3Normalize(Vec3* out, const Vec3& v);

// The allocation becomes exactly capacity and the count exactly count
// (count <= capacity); the kept elements move with the storage.
template <class T>
void ArraySetCapacity4(TArray<T>* a, u32 capacity, u32 count) {
    static_assert(sizeof(T) == 4);
    if (count < a->Count())
        a->Shrink(count);
    a->SetAlloc(capacity, count);
}
// Grows by the array's policy while the allocation is below need, then sets
// the count, which must fit what is allocated.
template <class T>
void ArrayGrow16(TGrowArray<T>* a, u32 need, u32 count) {
    static_assert(sizeof(T) == 16);
    if (count < a->Count())
        a->Shrink(count);
    if (a->Alloc() < need)
        a->Grow(need, a->Count());
    ASSERTMSG(count <= a->Alloc(), "count <= capacity");
    a->SetCount(count);
}

// Seconds of a countdown display.
struct SecondsCounter {
    float seconds;
};
// Adds dt; *crossed is 1 when a whole second was passed (the floor changed).
void SecondsCounterAdvance(SecondsCounter* counter, float dt, u32* crossed);
// The coded text 1130 with minutes and seconds (two digits each) of the
// magnitude of the floor: -75.5 s shows 01 and 16.
CodedString SecondsCounterFormat(const SecondsCounter& counter);
i32 SecondsCounterGet(const SecondsCounter& counter);
void SecondsCounterSet(SecondsCounter* counter, i32 seconds);

// ---------------------------------------------------------------------------
// Input glyphs of key actions
// ---------------------------------------------------------------------------
// Families of gamepad glyph sheets (OS_GAMEPAD_FAMILY_*); none without an
// active pad.
enum : u32 {
    GAMEPAD_FAMILY_NONE = 0,
    GAMEPAD_FAMILY_COUNT = 3,
};

// ---------------------------------------------------------------------------
// The game frame: screens, map connection and UI state
// ---------------------------------------------------------------------------
// UI messages the client modules send the game frame, and the requests any
// frame may send it.
enum : u32 {
    UI_MSG_LOADING_FINISH = 0x10000076,      // a map entry without loading screen is done
    UI_MSG_MISSION_NOTIFY = 0x1000008F,
    UI_MSG_CHAR_CREATE_READY = 0x10000095,   // character creation may begin
    UI_MSG_MAP_PREPARE = 0x10000098,         // UiMsgMapPrepare
    UI_MSG_UPLOAD_SUMMARY = 0x1000009B,      // {value, ignored, map id}
    UI_MSG_INFO = 0x100000AA,                // {coded text}
    UI_MSG_GAME_LEFT = 0x10000110,           // {reason}
    UI_MSG_MAP_LOAD_START = 0x10000111,      // LdFrameCreateParam's three words
    UI_MSG_CONNECT_RESULT = 0x10000112,      // {code, seven words}
    UI_MSG_GAME_API = 0x10000113,            // UiMsgSkillIcons
    UI_MSG_RETRY_QUESTION = 0x1000013E,      // {value, coded text}
    UI_MSG_CONNECT_CANCELLED = 0x10000176,
    UI_MSG_EXIT_MENU = 0x10000171,
    UI_MSG_OPTIONS = 0x10000172,
    UI_MSG_CONNECT_CURRENT = 0x10000174,     // sent to the game frame: enter with the current character
    UI_MSG_CONNECT_MAP_549 = 0x1000017B,
    UI_MSG_CONNECT_KEY = 0x1000017C,         // {server key}
    UI_MSG_CONNECT_OBSERVED = 0x1000017D,
    UI_MSG_CONNECT_OBSERVE = 0x1000017E,
    UI_MSG_CONNECT_DISTRICT = 0x1000017F,    // {map, territory, language, district}
};
// The map preparation of the mission client: the game frame loads the map
// and writes whether it did to *result.
struct UiMsgMapPrepare {
    const wchar* mapFileName;
    const void* camera;
    u32 musicFlag;
    u32 connectFlags;  // bit 0: no loading screen
    u32* result;
};

// The skill icons a map's files named, loaded ahead of the windows that show
// them.
struct UiMsgSkillIcons {
    u32 count;
    const u32* fileIds;
};

// The mission client's question whether to try the connection again.
struct UiMsgRetryQuestion {
    u32 value;
    CodedString text;
};


// ---------------------------------------------------------------------------
// Connection status icon and clock
// ---------------------------------------------------------------------------
// "DnStat": the connection's quality by colour, a download icon while data
// files come in, and a tip with the figures; 16 x 16.
int UiDnStatProc(const FrameMsgHdr* hdr, const void* msg, void* out);
enum : u32 {
    UI_ART_DNSTAT_ICONS = 277147,  // three 16 x 16 lights: good, medium, bad
    UI_ART_DNSTAT_ICONS_WIDTH = 64,
    UI_ART_DNSTAT_DOWNLOAD = 8976,  // 16 x 16: the download arrow
};
// Whether the icon may show the download icon; the game frame disallows it
// while a map loads. Switching it off ends the icon's download tracking.
void UiDnStatEnable(bool enable);
bool UiDnStatIsEnabled();
// The state a ping gives: 0 good (below 250 ms), 1 medium (below 750 ms), 2 bad,
// 3 unknown (no ping).
u32 UiDnStatStateFromPing(u32 lastPing, u32 averagePing);
// Whether the download icon shows: while enabled, a rate that changed, a
// change less than 3 s ago, or downloads pending.
bool UiDnStatDownloadShown(bool enabled, bool rateChanged, float idleSeconds, bool pending);
// The tip: the frame rate; the last and average ping when a ping is known;
// the server's address (null: none); the download rate (0: none).
void UiDnStatBuildTip(u32 perf, u32 lastPing, u32 averagePing, const wchar* address, u32 rate,
                      TGrowArray<wchar>* tip);
// The clock: the time of day as preference ClockMode asks (1 local, 2 the
// server's, else nothing), refreshed every second.
int UiClockProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The time in the locale's form: the TIME_FORMAT_* flags of Base/Os/OsSys.h,
// and UI_CLOCK_SERVER_TIME for the server's time.
constexpr u32 UI_CLOCK_SERVER_TIME = 8;
constexpr u32 UI_CLOCK_CHARS = 16;
struct OsTimeDesc;
void UiClockFormat(const OsTimeDesc& time, u32 flags, wchar* out, u32 chars);
// The family of the active gamepad, GAMEPAD_FAMILY_NONE when none is active.
u32 UiGetGamepadFamily();

// Where the glyph of a key action comes from.
enum : u32 {
    UI_INPUT_SOURCE_NONE = 0,
    UI_INPUT_SOURCE_KEY = 1,
    UI_INPUT_SOURCE_GAMEPAD = 2,
};
// The glyph that shows how to trigger action: with a gamepad active, the
// button bound to it; else the first OS key mapped to it, which has a glyph
// when it is a digit, a keypad digit or F1 to F12. osKey, binding and source
// may be null; *osKey keeps a key without a glyph (a letter) so that callers
// can name it. False, with no image list and index 0, when there is no glyph.
bool UiInputGetActionSlot(u32 action, HFrameImageList* imageList, u32* index, u32* osKey,
                          FrameGamepadBindingDesc* binding, u32* source);
// The glyph of a gamepad button (below GAMEPAD_BUTTON_COUNT) for the active
// pad's family, the first family without one.
void UiInputGetButtonGlyph(u32 button, HFrameImageList* imageList, u32* index);
// Releases the glyph image lists; the next request makes them again.
void UiInputRelease();

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------
// The screenshot key's first step: hides the cursor and, without keepUi, the
// interface and the agent views; raises the detail settings so that the next
// rendered frame shows the scene at its best. Nothing while a shot waits.
void UiScreenPrepare(bool keepUi);
// After that frame is rendered: writes the back buffer to the next numbered
// file of the user's "Screens" folder (JPEG, or BMP with the option "bmp" or
// when the JPEG cannot be written), says so in the chat, and restores what
// UiScreenPrepare changed. A shot must wait.
void UiScreenCapture();
// The next file name: "ov%03u.jpg" numbered one past the highest "ov???.???"
// of the folder, or the first free number from 1 when that passes 999; false
// when the folder cannot be made or every number is taken.
bool UiScreenMakePath(u32 chars, wchar* path);

// ---------------------------------------------------------------------------
// Page flow of wizards
// ---------------------------------------------------------------------------
// The current page of a multi-page window and, per page, the page "next" and
// the page "back" lead to, so that a wizard can branch and still return the
// way it came. UI_STATE_LINK_NONE is no page; using it as one is a
// programming error.
constexpr u32 UI_STATE_LINK_NONE = ~0u;
class UiInterfaceState {
public:
    explicit UiInterfaceState(u32 count);
    UiInterfaceState(u32 count, u32 initial);

    u32 GetState() const { return m_current; }
    u32 GetNextState() const;
    u32 GetBackState() const;
    void SetNextState(u32 toState);
    // The current page leads nowhere "next" again.
    void ClearNextState();
    void SetNextStateOf(u32 fromState, u32 toState);
    void SetBackStateOf(u32 fromState, u32 toState);
    // Moves without touching a link.
    void SetState(u32 newState);
    // The page takes the current page's place in the chain: the page before
    // the current one leads to it and it leads back there. False, with no
    // change, when it is the current page.
    bool GoToState(u32 newState);
    // To the current page's next, which then leads back here.
    u32 GoNext();
    u32 GoBack();
    bool ValidateState(u32 state) const { return state < m_count; }

private:
    struct Links {
        u32 next = UI_STATE_LINK_NONE;
        u32 back = UI_STATE_LINK_NONE;
    };
    u32 m_current = UI_STATE_LINK_NONE;
    u32 m_count;
    TArray<Links> m_links;
};

// ---------------------------------------------------------------------------
// Tip frames
// ---------------------------------------------------------------------------
// UiTipTextProc: a tip frame (UiCtlTipProc chrome) showing the coded text it
// is created with. Frame styles cap its width; without either it is 400.
enum : u32 {
    UI_TIP_STYLE_NARROW = 0x1000,  // at most 200 wide
    UI_TIP_STYLE_WIDE = 0x2000,    // at most 600 wide
};
int UiTipTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The width a text tip with the styles takes of the width offered.
float UiTipWidth(u32 styles, float offered);

// The text of a content tip, which may follow UI messages. The tip deletes it.
class UiTipContent {
public:
    virtual ~UiTipContent() = default;
    virtual CodedString GetText() = 0;
    // Any message the tip frame gets (its UI messages too); true when the
    // text must be read again.
    virtual bool OnMessage(const FrameMsgHdr* hdr, const void* msg, void* out) = 0;
    // The UI messages the tip frame must receive.
    virtual void GetMessages(TGrowArray<u32>* messages) = 0;
};
// The create parameter of UiTipContentProc: makes a new content object.
struct UiTipFactory {
    UiTipContent* (*create)(const UiTipFactory* factory);
};
int UiTipContentProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Wizard buttons and store decorations
// ---------------------------------------------------------------------------
// Classes that layout tables name: game buttons with the shared captions and
// style bits, and the store window's pieces.
enum : u32 {
    UI_WIZARD_TEXT_CANCEL = 24,
    UI_WIZARD_TEXT_PREV = 27,
    UI_WIZARD_TEXT_NEXT = 28,
    UI_STORE_TEXT_CHECKOUT_NEXT = 37736,
    UI_STORE_TEXT_WARNING = 40542,
    UI_STORE_TEXT_LOGO = 33141,
};
enum : u32 {
    UI_STORE_ART_TOP_BAR = 200563,  // 256 x 8
    UI_STORE_ART_LOGO = 134737,     // 512 x 128
};
// Broadcast by the store's logo as it draws, with an empty record.
constexpr u32 UI_STORE_MSG_LOGO_DRAWN = 0x20000004;
int UiCancelButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int UiPrevButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreCheckoutNextButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreWarningTextProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int StoreTopBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Clicking it notifies the parent FRAME_NOTIFY_EX.
int StoreLogoProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Placement container, frame queue, re-authentication panel, map image
// ---------------------------------------------------------------------------
// Placement flags: the edge (or the centre) of the parent a frame keeps its
// children against. Neither LEFT nor RIGHT centres horizontally, neither Y0
// nor Y1 vertically. Y0 is the parent's y = 0 edge. They are the frame
// system's anchor flags.
enum : u32 {
    UI_PLACE_LEFT = FRAME_ANCHOR_LEFT,
    UI_PLACE_Y0 = FRAME_ANCHOR_BOTTOM,
    UI_PLACE_RIGHT = FRAME_ANCHOR_RIGHT,
    UI_PLACE_Y1 = FRAME_ANCHOR_TOP,
};
// The edges a rectangle at position with size lies nearest to in a parent of
// parentSize; with noCentre false the centre wins where it is nearer still.
u32 UiRectClassifyEdges(FramePoint position, FramePoint size, FramePoint parentSize, bool noCentre);

// UiPlacementContainerProc: lets the mouse through and keeps every child
// against the parent's edge that the container lies nearest to, so that
// pop-ups grow away from the screen edge.
enum : u32 {
    UI_PLACE_MSG_ADD = 85,     // const UiPlaceItem*, out FrameId
    UI_PLACE_MSG_REMOVE = 86,  // child code in the msg pointer
    UI_PLACE_MSG_GET = 87,     // child code in the msg pointer, out FrameId
};
// Items are made with these styles added to their own.
constexpr u32 UI_PLACE_ITEM_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
struct UiPlaceItem {
    u32 styles;
    u32 childCode;
    FrameProc proc;
    void* createParam;
};
int UiPlacementContainerProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId UiPlacementContainerAdd(FrameId container, u32 styles, u32 childCode, FrameProc proc, void* param);
FrameId UiPlacementContainerGet(FrameId container, u32 childCode);

// UiFrameQueueProc: a placement container that shows one of its items at a
// time, by priority and then in order of arrival, across every queue frame
// that shares its list. An item's user data holds its arrival number while
// it waits; UI_FRAME_QUEUE_NOT_QUEUED (which an item's class may set on
// creation) keeps it out of the queue.
struct UiFrameQueueCreate {
    u32 priority;
    u32 ownList;  // nonzero: a list of its own, else the shared list
};
constexpr u32 UI_FRAME_QUEUE_NOT_QUEUED = 0xFFFFFFFF;
// Destroys the queue frame once its last item goes.
constexpr u32 UI_FRAME_QUEUE_STYLE_TRANSIENT = 0x1000;
enum : u32 {
    UI_FRAME_QUEUE_MSG_CLEAR = 88,
    UI_FRAME_QUEUE_MSG_REMOVE = 89,  // child code in the msg pointer
    UI_FRAME_QUEUE_MSG_ADD = 90,     // const UiPlaceItem*, out FrameId
    UI_FRAME_QUEUE_MSG_GET = 92,     // child code in the msg pointer, out FrameId
};
// What the queue sends its items.
enum : u32 {
    UI_FRAME_QUEUE_ITEM_ACTIVATED = 85,
    UI_FRAME_QUEUE_ITEM_SHOULD_HIDE = 86,  // out u32, preset 1
    UI_FRAME_QUEUE_ITEM_WAITING = 87,      // a newer item waits behind the active one
};
// What the items tell their queue frame (child notifications).
enum : u32 {
    UI_FRAME_QUEUE_NOTIFY_DONE = 7,           // leave the queue and hide
    UI_FRAME_QUEUE_NOTIFY_DEQUEUE = 8,        // leave the queue, stay shown
    UI_FRAME_QUEUE_NOTIFY_HIDE = 9,
    UI_FRAME_QUEUE_NOTIFY_REQUEUE = 10,
    UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE = 11,     // data: out u32
    UI_FRAME_QUEUE_NOTIFY_LATER_QUEUED = 12,  // data: out u32
};
// Broadcast {u32 shown} when a queue shows (1) or hides (0) an item.
constexpr u32 UI_MSG_FRAME_QUEUE_ITEM = 0x1000009C;
int UiFrameQueueProc(const FrameMsgHdr* hdr, const void* msg, void* out);
struct UiFrameQueueList;
// Shows the oldest waiting item of the highest priority that has one.
void UiFrameQueueActivateNext(UiFrameQueueList* list);


// UiMapImageProc: the picture of a map (create parameter: the map id in the
// pointer), square, under a caption.
enum : u32 {
    UI_MAP_IMAGE_STYLE_NO_CHROME = 0x1000,
    UI_MAP_IMAGE_STYLE_NO_CAPTION = 0x2000,
};
enum : u32 { UI_MAP_IMAGE_MSG_SET_MAP = 85 };  // map id in the msg pointer
enum : u32 {
    UI_MAP_IMAGE_CHILD_IMAGE = 0,
    UI_MAP_IMAGE_CHILD_CAPTION = 1,
};
// The picture of map 0, which its record does not name.
constexpr u32 UI_MAP_IMAGE_FILE_MAP0 = 164483;
// A map without a picture shows this colour.
constexpr u32 UI_MAP_IMAGE_MISSING_COLOR = 0xFFFF00FF;
int UiMapImageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The picture file of a map (0: none), and the material of a picture file;
// the caller closes it.
u32 UiMapImageFileId(u32 mapId);
HGrMaterial UiMapImageCreateMaterial(u32 fileId);

// ---------------------------------------------------------------------------
// Tabards
// ---------------------------------------------------------------------------
// UiTabardProc: a guild's cape, drawn 1:2 in the frame. Create parameter: a
// UiTabardCape or null; with UI_TABARD_STYLE_OWN_GUILD the own guild's cape
// instead, followed as it changes.
enum : u32 {
    UI_TABARD_STYLE_OWN_GUILD = 0x1000,
    UI_TABARD_STYLE_LOW_RES = 0x2000,
    UI_TABARD_STYLE_OVERLAY = 0x4000,
};
enum : u32 { UI_TABARD_MSG_SET_CAPE = 85 };  // const UiTabardCape*
// The own guild's cape changed.
constexpr u32 UI_MSG_GUILD_CAPE_CHANGED = 0x100000E0;
// The overlay drawn over capes with UI_TABARD_STYLE_OVERLAY.
constexpr u32 UI_TABARD_OVERLAY_FILE = 107270;
struct GuildCape;
struct UiTabardCape {
    u32 firstWord;          // handed to the cape renderer; 0 for the own guild
    const GuildCape* cape;  // null: the default cape
};
int UiTabardProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The key of a shared cape: compared word by word.
enum : u32 {
    UI_TABARD_KEY_NO_CAPE = 0x1,
    UI_TABARD_KEY_LOW_RES = 0x2,
    UI_TABARD_KEY_OVERLAY = 0x4,
};
struct UiTabardKey {
    u32 firstWord;
    u32 flags;
    u32 cape[7];
};
static_assert(sizeof(UiTabardKey) == 36);
u32 HashKey36(const UiTabardKey& key);
// Ids count the controls that show a cape; 0 is never handed out.
u32 UiTabardAcquire(const UiTabardKey& key);
void UiTabardRelease(u32 tabardId);
// A new handle on the cape's material, made on first use; the caller closes it.
HGrMaterial UiTabardGetMaterial(u32 tabardId);
// The references an id holds (0 for a free id) and the records alive.
u32 UiTabardGetRefCount(u32 tabardId);
u32 UiTabardCount();
// The empty cache; the first acquire makes it, the program's exit frees it.
void UiTabardCacheInit();
// The picture's rectangle in a frame of dims: 1:2, as large as fits, centred.
FrameRect UiTabardPictureRect(FramePoint dims);
// The size the control asks for within the space offered.
FramePoint UiTabardMeasure(FramePoint offered);
