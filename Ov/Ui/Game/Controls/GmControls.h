// The in-game windows' own controls: skill images with their overlays, badge rows, list-row highlights, the
// on-screen joystick, focus-dropping edits, and the memory of which skill-list
// groups a player opened. Everything runs on the game context's thread.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"

// ---------------------------------------------------------------------------
// Start menu items
// ---------------------------------------------------------------------------
// The start menu's fixed items, as the start-menu bar, its pop-up menu, the
// desktop icons and the game view's keys share them. Every call takes an item
// below START_MENU_ITEMS; another is a broken caller.
constexpr u32 START_MENU_ITEMS = 17;
// The party search, usable only while the player belongs to a party.
constexpr u32 START_MENU_ITEM_PARTY_SEARCH = 14;
// The preference that keeps the item's desktop icon; the items 10 and 11
// share one, and so do 13 and 14.
u32 StartMenuItemGetWindowPref(u32 item);
// The item's name (the skills item has a name of its own on the fifth
// campaign's maps).
CodedString StartMenuItemGetText(u32 item);
// Whether the pop-up menu lists the item here, whether it is enabled, and
// both (the game view runs only usable items).
bool StartMenuItemIsListed(u32 item);
bool StartMenuItemIsEnabled(u32 item);
bool StartMenuItemIsUsable(u32 item);
// The item's key action and the first OS key bound to it (KEYS, 117, for
// none); either out may be null.
void StartMenuItemGetKey(u32 item, u32* keyAction, u32* osKey);
// The next item, in table order, whose key action is keyAction; *index
// counts the matches taken and moves past the one returned. START_MENU_ITEMS
// when there is none.
u32 StartMenuItemFromKey(u32 keyAction, u32* index);
// Desktop icons are the game view's children at GM_WINDOW_START_MENU_ICON_FIRST
// + item, made with the procedure of that code's window row (nothing while
// it has none) and the item as create parameter. Shown unless the player
// removed it.
bool StartMenuIconIsShown(u32 item);
// Replaces the frame at childCode with the item's icon, placed as its
// preference says.
void StartMenuIconCreate(u32 item, FrameId parent, u32 childCode);
// The same at a drop point (from the parent's bottom-left), anchored to the
// nearest edges or centred, and stored in the preference.
void StartMenuIconMove(u32 item, FrameId parent, u32 childCode, FramePoint point);
// Destroys the icon and stores it as removed.
void StartMenuIconRemove(u32 item, FrameId parent, u32 childCode);

// ---------------------------------------------------------------------------
// Badge list
// ---------------------------------------------------------------------------
// GmCtlBadgeListProc: up to CHAR_BADGES mode icons in a row, 64 x 64 each and
// scaled down to the room given; the create parameter (in the pointer) is the
// badge mask, bit i showing badge i.
constexpr u32 CHAR_BADGES = 3;
enum : u32 {
    GM_CTL_BADGE_MSG_SET_MASK = 85,     // the mask in the pointer
    GM_CTL_BADGE_MSG_SET_TIP_FLAG = 86, // the value in the pointer, for badges without a text
    GM_CTL_BADGE_MSG_SET_TIP = 87,      // const GmCtlBadgeTip*
    GM_CTL_BADGE_MSG_SET_COMPACT = 88,  // the flag in the pointer: badges overlap more
};
struct GmCtlBadgeTip {
    u32 badgeIndex;
    const wchar* text;  // copied; null: none
};
constexpr float GM_CTL_BADGE_SIZE = 64;
int GmCtlBadgeListProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Selection highlight
// ---------------------------------------------------------------------------
// GmCtlSelectionProc: the hover and selected look behind a list row; it takes
// no mouse input of its own.
enum : u32 {
    GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED = 85,  // nonzero in the pointer: under the pointer
    GM_CTL_SELECTION_MSG_SET_SELECTED = 86,     // nonzero in the pointer: chosen
};
int GmCtlSelectionProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Virtual joystick
// ---------------------------------------------------------------------------
// GmCtlVirtualJoystickProc: a region that puts a stick (child
// GM_CTL_JOYSTICK_CHILD_STICK) under a press and reports its direction. The
// create parameter is an optional GmCtlJoystickResponse*. Notifications to
// the parent: GM_CTL_JOYSTICK_NOTIFY_STICK with 1 (stick shown) or 0 (gone)
// as its parameter, and FRAME_NOTIFY_EX with a GmCtlJoystickVector* as data.
enum : u32 {
    GM_CTL_JOYSTICK_MSG_ENABLE = 85,  // const int*: nonzero takes the mouse too
    GM_CTL_JOYSTICK_NOTIFY_STICK = 8,
    GM_CTL_JOYSTICK_CHILD_STICK = 1,
};
// Response mode 1 shapes the output as |v|^exponent; any other mode passes v on.
constexpr u32 GM_CTL_JOYSTICK_RESPONSE_CURVE = 1;
struct GmCtlJoystickResponse {
    u32 mode;
    float exponent;
};
// The stick's vector (length at most 1) and its shaped output.
struct GmCtlJoystickVector {
    float vx, vy;
    float ox, oy;
};
constexpr float GM_CTL_JOYSTICK_STICK_SIZE = 60;
constexpr float GM_CTL_JOYSTICK_KNOB_SIZE = 26;
int GmCtlVirtualJoystickProc(const FrameMsgHdr* hdr, const void* msg, void* out);
void GmCtlVirtualJoystickSetEnabled(FrameId frameId, int enabled);
// The stick; its create parameter is a GmCtlJoystickStickCreate*. Message
// GM_CTL_STICK_MSG_MOVE takes a FrameMouseEvent whose x and y are the motion.
enum : u32 { GM_CTL_STICK_MSG_MOVE = 85 };
struct GmCtlJoystickStickCreate {
    FramePoint centre;
    const GmCtlJoystickResponse* response;  // null: the defaults
};
int GmCtlVirtualJoystickStickProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Focus-releasing edit
// ---------------------------------------------------------------------------
// GmCtlEditReleaseFocusProc: a game edit that drops the key focus when it
// reports code 10, 11 or 12, unless its class flags keep it for that code.
enum : u32 {
    GM_CTL_EDIT_KEEP_FOCUS_10 = 0x1,
    GM_CTL_EDIT_KEEP_FOCUS_11 = 0x2,
    GM_CTL_EDIT_KEEP_FOCUS_12 = 0x4,
};
int GmCtlEditReleaseFocusProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Skill list context
// ---------------------------------------------------------------------------
// Which skill-list groups are open, remembered for the program's life for the
// controlled character (user 0) and each of the player's heroes (hero index
// + 1), by list preference type, sort method and group key.
class SkillListContext {
public:
    static constexpr u32 SKILL_LIST_USERS = 39;
};
constexpr u32 GM_CTL_SKILL_LIST_PREF_TYPES = 5;
// No memory: every group is open.
constexpr u32 GM_CTL_SKILL_LIST_PREF_NONE = GM_CTL_SKILL_LIST_PREF_TYPES;
// The deck builder's list, whose by-attribute groups follow the points spent.
constexpr u32 GM_CTL_SKILL_LIST_PREF_DECK = 1;
constexpr u32 SKILL_LIST_SORT_METHODS = 8;
constexpr u32 SKILL_LIST_SORT_BY_ATTRIBUTE = 0;
// Broadcast with a SkillListExpandedMsg when a group opens or closes.
constexpr u32 UI_MSG_SKILL_LIST_EXPANDED = 0x100001BB;
struct SkillListExpandedMsg {
    u32 agent;
    u32 prefType;
    u32 sortMethod;
    u32 groupKey;
    u32 expanded;
};
// The record of UI message PARTY_UI_HERO_ADD: a player now drives that agent.
struct SkillListPlayerAgent {
    u32 agent;
    u32 playerId;
};

bool SkillListContextDefaultExpanded(u32 prefType, u32 sortMethod, u32 groupKey);
bool SkillListContextIsExpanded(u32 agent, u32 prefType, u32 sortMethod, u32 groupKey);
void SkillListContextToggle(u32 agent, u32 prefType, u32 sortMethod, u32 groupKey);
void SkillListContextRefreshAttribute(u32 agent, u32 attrib);
void SkillListContextRefreshPlayer(const SkillListPlayerAgent* msg);
void SkillListContextRefreshAll();
void SkillListContextReset();

// ---------------------------------------------------------------------------
// Skill image
// ---------------------------------------------------------------------------
// The square that shows one skill's icon in a frame that tells its kind, with
// overlay children for charging, recharging, durations, key bindings, marks,
// glows and requirements. Windows create it with FrameCreate and drive it by
// the messages below.
namespace Controls::SkillImage {
int FrameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
}  // namespace Controls::SkillImage

enum : u32 {
    GM_CTL_SKILL_IMAGE_STYLE_TYPED = 0x1000,  // frames and colours by skill type
    // Follow the agent, its target and its weapon; show failed requirements.
    GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS = 0x2000,
};

// Messages; a flag, an id or a value travels in the message pointer.
enum : u32 {
    GM_CTL_SKILL_IMAGE_MSG_CAPTURE = 85,
    GM_CTL_SKILL_IMAGE_MSG_GET_MODEL = 86,       // out GmCtlSkillImageModel
    GM_CTL_SKILL_IMAGE_MSG_AGENT = 87,
    GM_CTL_SKILL_IMAGE_MSG_CHARGE = 88,          // const GmCtlSkillImageCharge* or null
    GM_CTL_SKILL_IMAGE_MSG_CHARGE_TIMER = 89,    // const float* seconds
    GM_CTL_SKILL_IMAGE_MSG_MARK_0 = 90,
    GM_CTL_SKILL_IMAGE_MSG_DESATURATED = 91,
    GM_CTL_SKILL_IMAGE_MSG_DURATION = 92,        // const GmCtlSkillImageTime* or null
    GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED = 93,
    GM_CTL_SKILL_IMAGE_MSG_MARK_5 = 94,
    GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION = 95,      // key action id, 0 for none
    GM_CTL_SKILL_IMAGE_MSG_HOVER = 96,
    GM_CTL_SKILL_IMAGE_MSG_GLOW = 97,
    GM_CTL_SKILL_IMAGE_MSG_MARK_10 = 98,
    GM_CTL_SKILL_IMAGE_MSG_RECHARGE = 99,        // const GmCtlSkillImageTime* or null
    GM_CTL_SKILL_IMAGE_MSG_SELECTED = 100,
    GM_CTL_SKILL_IMAGE_MSG_READY = 101,
    GM_CTL_SKILL_IMAGE_MSG_SKILL = 102,          // skill id, 0 for the empty slot
};

struct GmCtlSkillImageCharge {
    u32 charge;
    u32 max;
};
struct GmCtlSkillImageTime {
    float remaining;
    float total;
};
struct GmCtlSkillImageModel {
    HGrModel model;  // a duplicate the caller closes
    float x0, y0, x1, y1;
};

// The overlay children's codes.
enum : u32 {
    GM_CTL_SKILL_CHILD_MARK_0 = 0,
    GM_CTL_SKILL_CHILD_CHARGE = 1,
    GM_CTL_SKILL_CHILD_CAPTURE = 2,
    GM_CTL_SKILL_CHILD_DURATION = 3,
    GM_CTL_SKILL_CHILD_NOT_ALLOWED = 4,
    GM_CTL_SKILL_CHILD_MARK_5 = 5,
    GM_CTL_SKILL_CHILD_KEY = 6,
    GM_CTL_SKILL_CHILD_DOWNLOAD = 7,
    GM_CTL_SKILL_CHILD_HOVER = 8,
    GM_CTL_SKILL_CHILD_GLOW = 9,
    GM_CTL_SKILL_CHILD_MARK_10 = 10,
    GM_CTL_SKILL_CHILD_READY = 11,
    GM_CTL_SKILL_CHILD_RECHARGE = 12,
    GM_CTL_SKILL_CHILD_REQUIREMENTS = 13,
    GM_CTL_SKILL_CHILD_SELECTED = 14,
    GM_CTL_SKILL_CHILDREN = 15,
};

// The art of the skill image and its effects, by archive file id.
enum : u32 {
    GM_CTL_ART_SKILL_FRAMES = 265556,          // 256 x 256, 56 x 56 cells, four to a row
    GM_CTL_ART_SKILL_EMPTY = 265559,           // the empty slot's icon
    GM_CTL_ART_SKILL_MARKS = 157942,           // 64 x 64, four 32 x 32: the shared check marks
    GM_CTL_ART_SKILL_MARK_5 = 265557,          // 64 x 64, one 56 x 56
    GM_CTL_ART_SKILL_HOVER = 144753,           // 64 x 64
    GM_CTL_ART_SKILL_READY = 143776,           // 64 x 64
    GM_CTL_ART_SKILL_SELECTED = 265562,        // 64 x 64, one 56 x 56
    GM_CTL_ART_SKILL_DOWNLOAD = 257172,        // 64 x 64, one 56 x 56
    GM_CTL_ART_SKILL_GLOW = 143774,            // 256 x 256, sixteen 64 x 64
    GM_CTL_ART_SKILL_CHARGE = 143772,          // 256 x 256, sixteen 64 x 64
    GM_CTL_ART_SKILL_COMBO_PROVIDED = 164476,  // 128 x 64, six 32 x 32
    GM_CTL_ART_SKILL_COMBO_REQUIRED = 164477,  // 128 x 64, six 32 x 32
    GM_CTL_ART_SKILL_WEAPONS = 158160,         // 128 x 128, nine 21 x 64
    GM_CTL_ART_SKILL_FAILED = 158162,          // 64 x 64, one 56 x 56
    GM_CTL_ART_SKILL_NOT_ALLOWED = 122685,     // 64 x 64, the cover's 56 x 56 picture
};

// A one-quad model over rect (z 0) showing texPos to texPos + texSize of the
// material's texture, the rect's bottom edge at the larger v, on the UI's
// render layer; the effect icons of the heads-up display use it.
HGrModel SkillImageBuildQuadModel(const FrameRect& rect, HGrMaterial material, FramePoint texPos, FramePoint texSize);

struct SkillData;

// ---------------------------------------------------------------------------
// Skill card, skill stats, skill progress and skill capture
// ---------------------------------------------------------------------------
// GmCtlSkStatProc: one small icon with a number for one property of a skill,
// and a tooltip naming it. Create record: a GmCtlSkStatCreate.
enum : u32 {
    GM_SK_STAT_PLAIN = 0,
    GM_SK_STAT_ADRENALINE = 1,
    GM_SK_STAT_FIVE = 2,
    GM_SK_STAT_ENERGY = 3,
    GM_SK_STAT_SACRIFICE = 4,
    GM_SK_STAT_ACTIVATION = 5,
    GM_SK_STAT_RECHARGE = 6,
    GM_SK_STAT_UPKEEP = 7,
    GM_SK_STAT_PLAIN_ALT = 8,
    GM_SK_STAT_EXTRA = 9,
    GM_SK_STAT_KINDS = 10,
    GM_SK_STAT_NONE = GM_SK_STAT_KINDS,
};
struct GmCtlSkStatCreate {
    u32 skillId;
    u32 kind;
};
enum : u32 {
    GM_SK_STAT_CHILD_IMAGE = 0,
    GM_SK_STAT_CHILD_TEXT = 1,
};
// The stat icons' art: 128 x 32, eleven 16 x 16 icons in rows of eight.
constexpr u32 GM_CTL_ART_SKILL_STATS = 9131;
int GmCtlSkStatProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The kind's icon in the art, its tooltip text and its value text for a skill.
u32 GmCtlSkStatImage(u32 kind);
TextId GmCtlSkStatTipText(u32 kind);
CodedString GmCtlSkStatValueText(u32 skillId, u32 kind);

// The properties the stats show, read from a skill's record.
struct GmSkillStats {
    u32 energy;      // from the energy table
    u32 adrenaline;  // 1/25 strikes
    float activation;
    u32 recharge;    // GM_SKILL_NO_RECHARGE for none
    bool upkeep;
    u32 sacrifice;   // percent
    u32 extra;       // the extra stat value
};
constexpr u32 GM_SKILL_NO_RECHARGE = 0x7FFFFFFF;
GmSkillStats GmSkillGetStats(const SkillData& skill);

// GmCtlSkCardProc: the skill list's description panel: the icon, name,
// optional tag, the stat icons and the scrolling description.
enum : u32 {
    GM_SK_CARD_CHILD_ICON = 0,
    GM_SK_CARD_CHILD_STAT_COST = 1,        // "SkillStat2": energy or adrenaline
    GM_SK_CARD_CHILD_STAT_ACTIVATION = 2,  // "SkillStat3"
    GM_SK_CARD_CHILD_STAT_RECHARGE = 3,    // "SkillStat4"
    GM_SK_CARD_CHILD_STAT_UPKEEP = 4,      // "SkillStat1": upkeep, sacrifice or the extra stat
    GM_SK_CARD_CHILD_DESC = 5,
    GM_SK_CARD_CHILD_TAG = 6,
    GM_SK_CARD_CHILD_NAME = 7,
    GM_SK_CARD_STATS = 4,
};
enum : u32 {
    GM_SK_CARD_MSG_SET_USER = 85,   // agent in the pointer
    GM_SK_CARD_MSG_SET_FLAGS = 86,  // a skill entry's flags (bits 0 to 2) in the pointer
    GM_SK_CARD_MSG_SET_SKILL = 87,  // skill id in the pointer, 0 for none
    GM_SK_CARD_NOTIFY_MAY_DRAG = FRAME_NOTIFY_EX + 1,  // out u32, preset 0
    GM_SK_CARD_NOTIFY_DRAG_SIZE = FRAME_NOTIFY_EX,     // out FramePoint, preset 56 x 56
};
// The drag of a skill off a card: kind and record.
constexpr u32 GM_SK_DRAG_SKILL = 8;
struct GmSkDragRecord {
    u32 skillId;
    u32 user;
    u32 kind;
};
int GmCtlSkCardProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The kinds of the card's four stat icons, GM_SK_STAT_NONE where none shows;
// false for table data that breaks the card's rules (both costs, or both
// upkeeps): neither of that pair shows.
bool GmCtlSkCardStatKinds(const SkillData& skill, u32 kinds[GM_SK_CARD_STATS]);

// GmCtlSkProgressProc: a skill icon with a bar that fills over the skill's
// activation, and short glowing overlays when it ends.
enum : u32 {
    GM_SK_PROGRESS_STYLE_NO_ICON = 0x1000,
    GM_SK_PROGRESS_CHILD_ICON = 0,
    GM_SK_PROGRESS_CHILD_PIECE_FIRST = 1,  // the three overlay pieces
    GM_SK_PROGRESS_PIECES = 3,
    GM_SK_PROGRESS_CHILD_BAR = 4,
};
enum : u32 {
    GM_SK_PROGRESS_MSG_INTERRUPT = 85,  // overlay 1, the bar's flash B
    GM_SK_PROGRESS_MSG_CANCEL = 86,     // as 85, and the bar full
    GM_SK_PROGRESS_MSG_DONE = 87,       // the bar stops; overlays 2 and 3, flash A
    GM_SK_PROGRESS_MSG_GET_SKILL = 88,  // out u32
    GM_SK_PROGRESS_MSG_SET_SKILL = 89,  // skill id in the pointer
    GM_SK_PROGRESS_MSG_START = 90,      // const float*: seconds to fill
};
// The art of the overlay pieces, 16 x 16 each.
enum : u32 {
    GM_CTL_ART_SKILL_PROGRESS_PIECE_1 = 155927,
    GM_CTL_ART_SKILL_PROGRESS_PIECE_2 = 155929,
    GM_CTL_ART_SKILL_PROGRESS_PIECE_3 = 155931,
};
int GmCtlSkProgressProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where the icon and the bar go in a w x h frame, in its own coordinates,
// for a bar of measured height barHeight.
struct GmSkProgressPlacement {
    FrameRect icon;
    FrameRect bar;
};
GmSkProgressPlacement GmCtlSkProgressPlace(float w, float h, float barHeight, bool noIcon, bool lowerHalf);

// GmCtlSkCaptureProc: three seconds of rotating, shrinking rings over a skill
// icon; the frame destroys itself at the end.
constexpr u32 GM_CTL_ART_SKILL_CAPTURE = 85012;
constexpr float GM_SK_CAPTURE_SECONDS = 3.0f;
int GmCtlSkCaptureProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The rings' opacity (0 to 1) at time t seconds.
float GmCtlSkCaptureAlpha(float t);

// ---------------------------------------------------------------------------
// Skill list, its groups and entries
// ---------------------------------------------------------------------------
// What an owner adds to a skill list: a skill and how to show it.
struct GmSkListEntry {
    u32 skillId;
    u32 flags;
};
enum : u32 {
    GM_SK_ENTRY_FLAG_DESATURATED = 0x1,  // the images' message 91; with a tag, a tag line
    GM_SK_ENTRY_FLAG_TAG_A = 0x2,        // text 903
    GM_SK_ENTRY_FLAG_TAG_B = 0x4,        // text 904
    GM_SK_ENTRY_FLAG_CARD = 0x7,         // what the card is told
};
// Skill ids that owners pass on from the servers lie below this.
constexpr u32 GM_SK_LIST_SKILL_IDS = 3436;
constexpr u32 SKILL_LIST_VIEW_MODES = 3;
enum : u32 {
    SKILL_LIST_VIEW_LARGE = 0,
    SKILL_LIST_VIEW_SMALL = 1,
    SKILL_LIST_VIEW_ROWS = 2,
    SKILL_LIST_VIEW_NONE = SKILL_LIST_VIEW_MODES,
    SKILL_LIST_SORT_NONE = SKILL_LIST_SORT_METHODS,
};
// The preference values that every skill list follows.
constexpr u32 PREF_VALUE_SKILL_LIST_SORT = 17;
constexpr u32 PREF_VALUE_SKILL_LIST_VIEW = 18;

// The group a skill falls in under a sort method (0 to 7) for a user: its
// key, its place among the groups and its coded label (a scratch text).
struct GmSkListGroupInfo {
    u32 key;
    u32 sortCode;
    CodedString label;
};
GmSkListGroupInfo GmCtlSkListGroupOf(u32 sortMethod, const SkillData& skill, u32 user);
// An entry's key in its group: the copy index above the skill id.
inline u32 GmCtlSkListEntryKey(u32 skillId, u32 copyIndex) {
    return (copyIndex << 16) + skillId;
}

// GmCtlSkListProc: a scrolling column of collapsible groups of skills with
// menus for the grouping and the view, a skill card and a line of text.
enum : u32 {
    GM_SK_LIST_STYLE_NO_CARD = 0x1000,
    GM_SK_LIST_CHILD_GROUPS = 0,
    GM_SK_LIST_CHILD_MENU_SEALED = 1,
    GM_SK_LIST_CHILD_MENU_SORT = 2,
    GM_SK_LIST_CHILD_MENU_VIEW = 3,
    GM_SK_LIST_CHILD_CARD = 4,
    GM_SK_LIST_CHILD_TEXT = 5,
};
enum : u32 {
    GM_SK_LIST_MSG_CLEAR = 85,
    GM_SK_LIST_MSG_ADD = 86,         // const GmSkListEntry*
    GM_SK_LIST_MSG_REMOVE = 87,      // skill id in the pointer
    GM_SK_LIST_MSG_IS_EMPTY = 88,    // out u32
    GM_SK_LIST_MSG_GET_SELECTION = 89,  // out GmSkListEntry
    GM_SK_LIST_MSG_COPIES = 90,      // skill id in the pointer, out u32
    GM_SK_LIST_MSG_SELECT = 91,      // skill id in the pointer
    GM_SK_LIST_MSG_SET_USER = 92,    // agent in the pointer
    GM_SK_LIST_MSG_SET_OPTION = 93,  // option word in the pointer
    GM_SK_LIST_MSG_SET_PREF_TYPE = 94,  // 0 to GM_CTL_SKILL_LIST_PREF_TYPES - 1 in the pointer
    GM_SK_LIST_MSG_SET_TEXT = 95,    // coded text
    GM_SK_LIST_NOTIFY_DRAG_SIZE = FRAME_NOTIFY_EX,      // out FramePoint, preset 56 x 56
    GM_SK_LIST_NOTIFY_MAY_DRAG = FRAME_NOTIFY_EX + 1,   // out u32, preset 0
    GM_SK_LIST_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 2,   // const GmSkListEntry*
};
// The record of UI message UI_MSG_SEALED_DECK_CHOICE: the sealed-deck choice.
constexpr u32 UI_MSG_SEALED_DECK_CHOICE = 0x10000196;
struct GmSkListSealedChoice {
    u32 seed;
    u32 count;
    u32 classes[5];
    u32 choice;
};
int GmCtlSkListProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The menu buttons above the list: messages 85 to 89 pick the mode and value
// (rarity, on/off, sort method, view mode, sealed-deck choice); a chosen
// value is told to the parent with 7 to 10.
enum : u32 {
    GM_SK_MENU_MSG_RARITY = 85,
    GM_SK_MENU_MSG_ON_OFF = 86,
    GM_SK_MENU_MSG_SORT = 87,
    GM_SK_MENU_MSG_VIEW = 88,
    GM_SK_MENU_MSG_SEALED = 89,
    GM_SK_MENU_NOTIFY_RARITY = FRAME_NOTIFY_EX,
    GM_SK_MENU_NOTIFY_ON_OFF = FRAME_NOTIFY_EX + 1,
    GM_SK_MENU_NOTIFY_SORT = FRAME_NOTIFY_EX + 2,
    GM_SK_MENU_NOTIFY_VIEW = FRAME_NOTIFY_EX + 3,
};
int GmCtlSkListMenuProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// GmCtlSkListGroupProc: a collapsible group (header child 0, entry list
// child 1). Create record: a GmSkListGroupCreate.
using GmSkListEntryOrder = int (*)(FrameId a, FrameId b);  // nonzero: a goes after b
struct GmSkListGroupCreate {
    u32 sortCode;
    CodedString label;  // null or empty: no header
    GmSkListEntryOrder entryOrder;
};
enum : u32 {
    GM_SK_GROUP_CHILD_HEADER = 0,
    GM_SK_GROUP_CHILD_ENTRIES = 1,
    GM_SK_GROUP_MSG_CLEAR_SELECTION = 85,
    GM_SK_GROUP_MSG_SELECT_FIRST = 86,
    GM_SK_GROUP_MSG_ADD = 87,         // const GmSkListEntry*
    GM_SK_GROUP_MSG_REMOVE = 88,      // skill id in the pointer
    GM_SK_GROUP_MSG_IS_EMPTY = 89,    // out u32
    GM_SK_GROUP_MSG_GET_LABEL = 90,   // out TGrowArray<wchar>
    GM_SK_GROUP_MSG_GET_SELECTION = 91,  // out GmSkListEntry
    GM_SK_GROUP_MSG_COPIES = 92,      // skill id in the pointer, out u32
    GM_SK_GROUP_MSG_COLLECT = 93,     // TGrowArray<GmSkListEntry>*: appends the entries
    GM_SK_GROUP_MSG_GET_SORT_CODE = 94,  // out u32
    GM_SK_GROUP_MSG_SELECT = 95,      // skill id in the pointer
    GM_SK_GROUP_MSG_SET_USER = 96,    // agent in the pointer
    GM_SK_GROUP_MSG_SET_VIEW = 97,    // view mode in the pointer
    GM_SK_GROUP_MSG_SET_EXPANDED = 98,  // flag in the pointer
    GM_SK_GROUP_NOTIFY_SELECTING = FRAME_NOTIFY_EX + 1,
    GM_SK_GROUP_NOTIFY_CLEARED = FRAME_NOTIFY_EX + 2,
    GM_SK_GROUP_NOTIFY_DRAG_SIZE = FRAME_NOTIFY_EX + 3,
    GM_SK_GROUP_NOTIFY_MAY_DRAG = FRAME_NOTIFY_EX + 4,
    GM_SK_GROUP_NOTIFY_TOGGLE = FRAME_NOTIFY_EX + 5,
    GM_SK_GROUP_NOTIFY_RESORT = FRAME_NOTIFY_EX + 6,
    GM_SK_GROUP_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 7,  // const GmSkListEntry*
};
int GmCtlSkListGroupProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Orders entries by their decoded names.
int GmCtlSkListEntryOrder(FrameId a, FrameId b);

// GmCtlSkListEntryProc: one skill in a group. Create record: a GmSkListEntry.
enum : u32 {
    GM_SK_ENTRY_CHILD_HIGHLIGHT = 0,
    GM_SK_ENTRY_CHILD_IMAGE = 1,
    GM_SK_ENTRY_CHILD_STAT_COST = 2,
    GM_SK_ENTRY_CHILD_STAT_ACTIVATION = 3,
    GM_SK_ENTRY_CHILD_STAT_RECHARGE = 4,
    GM_SK_ENTRY_CHILD_STAT_UPKEEP = 5,
    GM_SK_ENTRY_CHILD_NAME = 6,
    GM_SK_ENTRY_CHILD_TAG = 7,
    GM_SK_ENTRY_MSG_GET_NAME = 87,    // out TGrowArray<wchar>
    GM_SK_ENTRY_MSG_GET_ENTRY = 88,   // out GmSkListEntry
    GM_SK_ENTRY_MSG_SET_USER = 89,    // agent in the pointer
    GM_SK_ENTRY_MSG_SET_VIEW = 90,    // view mode in the pointer
    GM_SK_ENTRY_NOTIFY_DRAG_SIZE = FRAME_NOTIFY_EX + 2,
    GM_SK_ENTRY_NOTIFY_MAY_DRAG = FRAME_NOTIFY_EX + 3,
    GM_SK_ENTRY_NOTIFY_NAMED = FRAME_NOTIFY_EX + 4,
};
int GmCtlSkListEntryProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// An entry's size in a view mode, for an offered width.
FramePoint GmCtlSkListEntrySize(u32 viewMode, float width);
// The skill list menus' art: 64 x 64 with three 24 x 24 button faces; 256 x
// 128 with 36 24 x 24 icons (lit and plain); one 32 x 32 hover glow.
enum : u32 {
    GM_CTL_ART_SKILL_MENU_FACES = 293022,
    GM_CTL_ART_SKILL_MENU_ICONS = 277156,
    GM_CTL_ART_SKILL_MENU_HOVER = 152636,
};

// ---------------------------------------------------------------------------
// Colour picker
// ---------------------------------------------------------------------------
// GmCtlColorPickProc: a grid of colour swatches, each a button whose picture
// is the swatch mask recoloured; a click tells the parent
// GM_CTL_COLOR_PICK_NOTIFY_PICKED with the swatch's index. Create record: a
// GmCtlColorPickCreate.
struct GmCtlColorPickCreate {
    const u32* colors;  // m_colorCount values
    bool guildColors;   // packed guild colours (id x 16 + brightness), else packed dye colours
    bool firstIsNone;   // the first swatch shows only its frame
    u32 m_colorCount;
    u32 rows;
    i32 selected;       // -1: none
};
// The data of GM_CTL_COLOR_PICK_MSG_SET_COLORS: m_colorCount new colours.
struct GmCtlColorPickColors {
    const u32* colors;
    i32 selected;
};
enum : u32 {
    GM_CTL_COLOR_PICK_MSG_GET_SELECTED = 85,  // out i32
    GM_CTL_COLOR_PICK_MSG_SELECT = 86,        // index in the pointer
    GM_CTL_COLOR_PICK_MSG_SET_COLORS = 87,    // const GmCtlColorPickColors*
    GM_CTL_COLOR_PICK_NOTIFY_PICKED = FRAME_NOTIFY_EX,  // the index as the parameter
};
int GmCtlColorPickProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// A swatch: a button over GmCtlColorSwatchBaseProc that draws its frame and
// colour itself, raised and lit while hovered, focused, checked or pressed.
struct GmCtlColorSwatchImages {
    HFrameImageList classImageList;  // the swatch art
    HFrameImageList colorImageList;  // the picker's colours
    u32 noColor;
};
enum : u32 {
    GM_CTL_COLOR_SWATCH_MSG_SET_IMAGES = 96,  // const GmCtlColorSwatchImages*
    GM_CTL_COLOR_SWATCH_CHILD_SELECTION = 0,
};
int GmCtlColorSwatchProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int GmCtlColorSwatchBaseProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where swatch i of count goes in a width x height picker of rows rows
// (bottom-left corner and side); false when nothing can be placed.
bool GmCtlColorPickCell(u32 i, u32 count, u32 rows, float width, float height, FramePoint* pos, float* side);
// The swatch art: 128 x 32, four 32 x 32 pictures.
enum : u32 {
    GM_CTL_ART_COLOR_SWATCH = 175123,
    GM_CTL_COLOR_SWATCH_IMAGE_FRAME = 0,
    GM_CTL_COLOR_SWATCH_IMAGE_RAISED = 2,
    GM_CTL_COLOR_SWATCH_IMAGE_MASK = 3,
};

// ---------------------------------------------------------------------------
// Item image
// ---------------------------------------------------------------------------
// GmCtlItemImageProc: one item slot with its background, frame, icon, mark,
// hot key hint, stack count and tooltip; a placeholder covers it while the
// icon file is missing. Create record: a GmCtlItemImageCreate, or null.
enum : u32 {
    GM_CTL_ITEM_TYPE_ITEM = 0,        // an item of the item client
    GM_CTL_ITEM_TYPE_PVP_ITEM = 1,    // an index of the PvP item table
    GM_CTL_ITEM_TYPE_PVP_UNLOCK = 2,  // an index of the PvP unlock table
    GM_CTL_ITEM_TYPES = 3,
    GM_CTL_ITEM_TYPE_NONE = GM_CTL_ITEM_TYPES,
};
enum : u32 {
    GM_CTL_ITEM_FLAG_NO_BACKGROUND_A = 0x1,
    GM_CTL_ITEM_FLAG_NO_BACKGROUND_B = 0x2,
    GM_CTL_ITEM_FLAG_CELL_3 = 0x4,       // background and frame cell 3
    GM_CTL_ITEM_FLAG_FADED = 0x8,        // frame cell 2, icon at alpha 192, no tooltip
    GM_CTL_ITEM_FLAG_STACK_COUNT = 0x20,
    GM_CTL_ITEM_FLAG_MARK_4 = 0x40,
    GM_CTL_ITEM_FLAG_MARK_5 = 0x80,      // before MARK_4
    GM_CTL_ITEM_FLAG_TIP_BESIDE = 0x100, // tooltip placement 10/5 instead of 12/3
    GM_CTL_ITEM_FLAG_REPLACED = 0x200,   // the icon is the replacement art
    GM_CTL_ITEM_FLAG_NO_TIP = 0x400,
    GM_CTL_ITEM_FLAG_FRAME_1 = 0x800,
    GM_CTL_ITEM_FLAG_BACKGROUND_2 = 0x1000,
};
struct GmCtlItemImageCreate {
    u32 flags;
    u32 pvpParam;
    u32 m_itemId;
    u32 m_type;
};
struct GmCtlItemImageItem {
    u32 pvpParam;
    u32 m_itemId;
    u32 m_type;
};
constexpr u32 ITEM_STACK_SIZE_MAX = 250;
constexpr u32 GM_CTL_ITEM_STACK_ITEM = 0xFFFFFFFF;  // the count override for "the item's quantity"
enum : u32 {
    GM_CTL_ITEM_MSG_GET_ITEM = 85,         // out u32
    GM_CTL_ITEM_MSG_GET_STACK_COUNT = 86,  // out u32
    GM_CTL_ITEM_MSG_SET_STACK_COUNT = 87,  // count <= ITEM_STACK_SIZE_MAX or GM_CTL_ITEM_STACK_ITEM in the pointer
    GM_CTL_ITEM_MSG_SET_FLAGS = 88,        // flags in the pointer
    GM_CTL_ITEM_MSG_SET_HOTKEY = 89,       // key code in the pointer, 0 none
    GM_CTL_ITEM_MSG_SET_ITEM = 90,         // const GmCtlItemImageItem*
    GM_CTL_ITEM_MSG_SET_DEFAULT_SIZE = 91, // const FramePoint*
    GM_CTL_ITEM_CHILD_PENDING = 0,
    GM_CTL_ITEM_PENDING_NOTIFY_DONE = FRAME_NOTIFY_EX,
};
int GmCtlItemImageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The placeholder child; its create record is {item id, kind}.
struct GmCtlItemImagePending {
    u32 m_itemId;
    u32 m_type;
};
int GmCtlItemImagePendingProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Whether the item's icon file is in the archive.
bool GmCtlItemImageIsIconReady(u32 itemId, u32 type);
// The hot key hint's glyph of a key code; GM_CTL_ITEM_NO_GLYPH for none.
constexpr u32 GM_CTL_ITEM_NO_GLYPH = 0xFFFFFFFF;
u32 GmCtlItemImageKeyGlyph(u32 keyCode);
// The digits a stack of n shows, most significant first; the count of them.
u32 GmCtlItemImageDigits(u32 n, u32 digits[4]);
// The background's tint for an item's flags with the rarity colours on.
u32 GmCtlItemImageRarityColor(u32 itemFlags);
// The item slot's art: background and frame (128 x 128, 52 x 64 cells), the
// key glyphs (128 x 128, 24 x 24 cells), digits and marks (128 x 64, 20 x 20
// cells, six to a row: digits in 0 to 9, mark 4 in 11), mark 5 (32 x 32), the
// replacement icon (64 x 64) and the placeholder (the skill images').
enum : u32 {
    GM_CTL_ART_ITEM_BACKGROUND = 108152,
    GM_CTL_ART_ITEM_FRAME = 108154,
    GM_CTL_ART_ITEM_KEYS = 143031,
    GM_CTL_ART_ITEM_MARKS = 107278,
    GM_CTL_ART_ITEM_MARK_5 = 337391,
    GM_CTL_ART_ITEM_REPLACED = 197730,
    GM_CTL_ART_ITEM_PENDING = GM_CTL_ART_SKILL_DOWNLOAD,
    GM_CTL_ITEM_MARK_4_CELL = 11,
    GM_CTL_ITEM_KEY_GLYPHS = 22,
};

// ---------------------------------------------------------------------------
// Skill bar and skill slot
// ---------------------------------------------------------------------------
// GmSkBarProc: the eight hot keys of one agent's skill bar, a GmSkSlotProc
// child each (child code = hot key), laid out in the grid that suits the
// bar's shape, with a background art that follows the screen edge the bar
// sits on and whether the map lets the bar change (an outpost). The view's
// own bar is child GM_WINDOW_SKILL_BAR; commanders and the deck builder make
// more.
constexpr u32 GM_SKILL_BAR_HOTKEYS = 8;
enum : u32 {
    SKILL_SLOT_STYLE_ALWAYS_TIP = 0x1000,           // the tooltip even when the preference hides it
    SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON = 0x2000,  // a click opens the deck builder
    SKILL_SLOT_STYLE_USABLE = 0x4000,               // a click uses the skill; its key shows
    SKILL_SLOT_STYLE_NO_KEY_LABEL = 0x8000,
    SKILL_BAR_STYLE_BACKGROUND = 0x8000,  // the bar's own art behind the slots
    SKILL_BAR_STYLE_SINGLE_ROW = 0x10000,
    SKILL_BAR_SLOT_STYLES = SKILL_SLOT_STYLE_ALWAYS_TIP | SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON | SKILL_SLOT_STYLE_USABLE,
};
enum : u32 {
    SKILL_BAR_MSG_GET_ICON_DIMS = 85,  // out FramePoint: slot 0's size
    SKILL_BAR_MSG_SET_AGENT = 86,      // agent in the pointer
    SKILL_SLOT_MSG_SET_AGENT = 85,     // agent in the pointer
    SKILL_SLOT_MSG_SET_MODE = 86,      // const GmSkBarModeMsg*
};
enum : u32 {
    SKILL_BAR_CHILD_HINT_1 = 9,   // the gamepad modifier hints, over slot 0
    SKILL_BAR_CHILD_HINT_2 = 10,  // and slot 4, while gamepad input is active
    SKILL_SLOT_CHILD_DARKENER = 0,
    SKILL_SLOT_CHILD_IMAGE = 2,
};
// Modes: whether the bar may change (an outpost) by the edge it docks at.
enum : u32 {
    SKILL_BAR_MODE_LOCKED = 0,
    SKILL_BAR_MODE_UNLOCKED = 1,
    SKILL_BAR_MODE_TYPES = 2,
    SKILL_BAR_MODE_EDGE_TOP = 0,
    SKILL_BAR_MODE_EDGE_LEFT = 1,
    SKILL_BAR_MODE_EDGE_RIGHT = 2,
    SKILL_BAR_MODE_EDGE_BOTTOM = 3,
    SKILL_BAR_MODE_EDGES = 4,
};
struct GmSkBarModeMsg {
    u32 modeEdge;
    u32 modeType;
};
struct GmSkBarMode {
    u32 artFileId;
    FramePoint artDims;
    float insets[4];  // grown on x0, y0, x1, y1
    u32 tipFlags;
    u32 tipAnchor;
    FramePoint tipOffset;
    u32 mirror;  // bit 0 left-right, bit 1 top-bottom
};
enum : u32 {
    GM_CTL_ART_SKILL_BAR_LOCKED_HORZ = 143021,
    GM_CTL_ART_SKILL_BAR_LOCKED_VERT = 143022,
    GM_CTL_ART_SKILL_BAR_UNLOCKED_HORZ = 143023,
    GM_CTL_ART_SKILL_BAR_UNLOCKED_VERT = 143024,
    GM_CTL_ART_SKILL_BAR_PAD_HINT = 382148,
    GM_CTL_ART_CURSOR_DRAG_REFUSED = 8957,  // its picture replaced by 89820
    GM_CTL_ART_CURSOR_DRAG_ACCEPTED = 9075,
    GM_CTL_ART_CURSOR_DRAG_REFUSED_PICTURE = 89820,
    GM_CTL_ART_CURSOR_DRAG_SKILL = 134684,
};
const GmSkBarMode& SkillBarGetMode(u32 modeType, u32 modeEdge);
// The grid of a bar w x h: columns, rows and the slots' size; the gap splits
// the bar in two groups of four while gamepad input is active.
constexpr float SKILL_BAR_PAD_GAP = 6;
struct GmSkBarLayout {
    u32 columns;
    u32 rows;
    float size;
};
GmSkBarLayout SkillBarComputeLayout(float w, float h, bool singleRow, bool gamepad);
// The edge a bar docks at from its rectangle in its parent.
u32 SkillBarComputeEdge(const FrameMsgRectChanged& rect);
int GmSkBarProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The player's own bar as the game view's window row (GmWindow.h): style
// 0xC000, 0xE000 in outposts, and the controlled character once made.
struct GmWindowRow;
extern const GmWindowRow g_gmSkBarWindowRow;
int GmSkSlotProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The drag of a skill out of a slot carries a GmSkDragRecord whose kind is
// the hot key it left (a skill list's is GM_SK_DRAG_SKILL, which is also
// "no hot key"). A drop target answers one of these.
enum : i32 {
    GM_SK_DROP_REFUSED = 0,
    GM_SK_DROP_SLOT = 3,
    GM_SK_DROP_REMOVE = 5,  // the deck builder takes the skill off the bar
};
// UI messages the slots hear and send.
constexpr u32 UI_MSG_DECK_BUILDER_AGENT = 0x10000192;     // {agent} the deck builder shows
constexpr u32 UI_MSG_DECK_BUILDER_QUERY = 0x10000193;     // out u32: the agent it shows
constexpr u32 UI_MSG_DECK_BUILDER_OPEN = 0x10000194;      // {agent}
constexpr u32 UI_MSG_HINT_ELEMENT = 0x100001A1;           // element code; a bar slot is hot key + 6
constexpr u32 UI_MSG_HERO_SKILL_TOGGLE_HELD = 0x100001A2;  // out u32: the toggle key is held
// The key action of hot key 0's label; the others follow.
constexpr u32 GM_KEY_SKILL_FIRST = 164;
// The preference flag that hides the bar's tooltips.
constexpr u32 PREF_FLAG_HIDE_SKILL_BAR_TIPS = 52;
// Skill 3068 goes onto a bar as skill 411.
constexpr u32 GM_SKILL_BAR_REPLACED = 3068;
constexpr u32 GM_SKILL_BAR_REPLACEMENT = 411;
// The chat line that names a skill a new one pushed off the bar.
constexpr TextId GM_SKILL_BAR_TEXT_CONFLICT = 72196;
constexpr u32 GM_SKILL_BAR_CONFLICT_CHANNEL = 10;

// ---------------------------------------------------------------------------
// Gold and items
// ---------------------------------------------------------------------------
// Money is whole gold units; the windows show the thousands as platinum.
constexpr u32 GM_GOLD_PER_PLATINUM = 1000;
constexpr u32 GM_GOLD_CARRIED_MAX = 100000;
constexpr u32 GM_GOLD_STORAGE_MAX = 1000000;
// 64 x 32: the platinum coin (image 0) and the gold coin (image 1), 32 x 32 each.
constexpr u32 GM_CTL_ART_GOLD_ICONS = 122674;
enum : u32 { GM_GOLD_IMAGE_PLATINUM = 0, GM_GOLD_IMAGE_GOLD = 1 };
// The coins' tips, and the label of the one-number form.
constexpr TextId GM_GOLD_TEXT_GOLD = 765;
constexpr TextId GM_GOLD_TEXT_PLATINUM = 766;
constexpr TextId GM_GOLD_TEXT_LABEL = 31685;

// GmGoldProc: an amount as platinum and gold, each with its coin. A price
// the player cannot afford turns red; the coins of carried or storage gold
// are drag sources (drag types GM_GOLD_DRAG_CARRIED, GM_GOLD_DRAG_STORAGE).
enum : u32 {
    GM_GOLD_STYLE_LEFT = 0x1000,             // laid out from the left edge, else from the right
    GM_GOLD_STYLE_PLATINUM = 0x2000,         // the platinum part even when it is 0
    GM_GOLD_STYLE_NO_DRAG = 0x4000,          // the coins are no drag sources
    GM_GOLD_STYLE_CARRIED = 0x8000,          // shows and follows the carried gold
    GM_GOLD_STYLE_STORAGE = 0x10000,         // shows and follows the storage gold
    GM_GOLD_STYLE_AFFORD = 0x20000,          // red above the carried gold
    GM_GOLD_STYLE_AFFORD_ACCOUNT = 0x40000,  // red above carried and storage gold together
    GM_GOLD_STYLE_LABEL = 0x80000,           // one gold number and the label, no platinum
    GM_GOLD_MSG_SET = 85,                    // the amount in the pointer
    GM_GOLD_NOTIFY_DRAG_END = FRAME_NOTIFY_EX,  // data: the coin's FrameDragEvent
    GM_GOLD_CHILD_GOLD_ICON = 0,
    GM_GOLD_CHILD_PLATINUM_ICON = 1,
    GM_GOLD_CHILD_GOLD = 2,
    GM_GOLD_CHILD_PLATINUM = 3,
    GM_GOLD_CHILD_LABEL = 4,
    GM_GOLD_DRAG_CARRIED = 3,
    GM_GOLD_DRAG_STORAGE = 4,
};
constexpr u32 GM_GOLD_COLOR = 0xFFFFEAB8;
constexpr u32 GM_GOLD_COLOR_SHORT = 0xFFFC423B;
int GmGoldProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The most gold that may go into storage, and out of it, with these amounts.
u32 GmGoldMaxDeposit(u32 carried, u32 storage);
u32 GmGoldMaxWithdraw(u32 carried, u32 storage);
// The same of the player's gold now.
u32 GmGoldEditGetMaxDeposit();
u32 GmGoldEditGetMaxWithdraw();
// A typed number: decimal digits up to the first other character, the
// largest u32 for more than it holds; 0 for none.
u32 GmGoldParseNumber(const wchar* text);

// GmGoldEditProc: an amount typed as platinum and gold with spin buttons,
// kept between a minimum and a maximum; the style may make the maximum
// follow the player's money. Messages 88 to 91 notify nothing.
enum : u32 {
    GM_GOLD_EDIT_STYLE_DEPOSIT = 0x1000,   // the maximum: what may go into storage
    GM_GOLD_EDIT_STYLE_WITHDRAW = 0x2000,  // what may come out of storage
    GM_GOLD_EDIT_STYLE_CARRIED = 0x4000,   // all carried gold
    GM_GOLD_EDIT_MSG_LISTEN = 85,          // nonzero in the pointer: follow the money, 0: stop
    GM_GOLD_EDIT_MSG_GET_VALUE = 86,       // out u32
    GM_GOLD_EDIT_MSG_GET_MAX = 87,         // out u32
    GM_GOLD_EDIT_MSG_SET_VALUE = 88,       // the amount in the pointer, kept within the bounds
    GM_GOLD_EDIT_MSG_SET_TO_MAX = 89,
    GM_GOLD_EDIT_MSG_SET_MAX = 90,         // the amount in the pointer
    GM_GOLD_EDIT_MSG_SET_MIN = 91,         // the amount in the pointer
    GM_GOLD_EDIT_NOTIFY_VALUE = FRAME_NOTIFY_EX,          // param: the new value
    GM_GOLD_EDIT_NOTIFY_MAX = FRAME_NOTIFY_EX + 1,        // param: the new maximum
    GM_GOLD_EDIT_NOTIFY_BELOW_MIN = FRAME_NOTIFY_EX + 2,  // the maximum fell below the minimum
    GM_GOLD_EDIT_CHILD_GOLD = 0,           // "EditGold"
    GM_GOLD_EDIT_CHILD_PLATINUM = 1,       // "EditPlat"
    GM_GOLD_EDIT_CHILD_GOLD_ICON = 2,      // "IconGold"
    GM_GOLD_EDIT_CHILD_PLATINUM_ICON = 3,  // "IconPlat"
    GM_GOLD_EDIT_CHILD_SPIN_GOLD = 4,      // "SpinGold"
    GM_GOLD_EDIT_CHILD_SPIN_PLATINUM = 5,  // "SpinPlat"
};
int GmGoldEditProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// GmGoldSplitProc: the gold amount dialog, a prompt over a gold edit with
// Max, OK and Cancel; OK notifies the owner with the amount and closes it.
// Its owner subclasses it with UiCtlDlgProc.
struct GmGoldSplitCreate {
    const wchar* prompt;  // coded
    const wchar* okText;  // coded
};
enum : u32 {
    GM_GOLD_SPLIT_STYLE_DEPOSIT = 0x1000,
    GM_GOLD_SPLIT_STYLE_WITHDRAW = 0x2000,  // neither: carried gold
    GM_GOLD_SPLIT_NOTIFY_AMOUNT = FRAME_NOTIFY_EX,  // param and data (const u32*): the amount
    GM_GOLD_SPLIT_CHILD_PROMPT = 0,         // "TxtPrompt"
    GM_GOLD_SPLIT_CHILD_EDIT = 1,           // "GoldEdit"
    GM_GOLD_SPLIT_CHILD_MAX = 2,            // "BtnMax"
    GM_GOLD_SPLIT_CHILD_OK = 3,             // "BtnOk"
    GM_GOLD_SPLIT_CHILD_CANCEL = 4,         // "BtnCancel"
};
constexpr TextId GM_GOLD_TEXT_MAX = 963;  // "Max (gold)"
int GmGoldSplitProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The gold amount dialog over carried gold in its dialog chrome, made as the
// parent's child at code, with the title and the prompt.
void GmGoldDlgOpen(FrameId parent, u32 code, TextId title, TextId prompt);

// GmItemSplitProc: how many of a stack, 1 up to the stack's quantity, which
// it follows; OK notifies the owner with a GmItemSplitResult and closes it,
// as does the item leaving its slot (without a notification).
struct GmItemSplitCreate {
    u32 item;
    const wchar* okText;  // coded
    const wchar* prompt;  // coded
};
struct GmItemSplitResult {
    u32 item;
    u32 count;
};
enum : u32 {
    GM_ITEM_SPLIT_MSG_GET_SLOT = 85,  // out u32[2]: the pair the owner stored
    GM_ITEM_SPLIT_MSG_SET_SLOT = 86,  // const u32[2]
    GM_ITEM_SPLIT_NOTIFY_OK = FRAME_NOTIFY_EX,  // data: const GmItemSplitResult*
    GM_ITEM_SPLIT_CHILD_PROMPT = 0,   // "TxtPrompt"
    GM_ITEM_SPLIT_CHILD_EDIT = 1,     // "EditValue"
    GM_ITEM_SPLIT_CHILD_SPIN = 2,     // "Spinner"
    GM_ITEM_SPLIT_CHILD_OK = 3,       // "BtnOk"
    GM_ITEM_SPLIT_CHILD_MAX = 4,      // "BtnMax"
    GM_ITEM_SPLIT_CHILD_CANCEL = 5,   // "BtnCancel"
};
constexpr TextId GM_ITEM_SPLIT_TEXT_MAX = 962;  // "Max (count)"
int GmItemSplitProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The split dialog of the item in its dialog chrome, made as the parent's
// child at code; a stack of one or an unknown item opens none (a log line).
void GmSplitDlgOpen(FrameId parent, u32 code, TextId title, TextId prompt, u32 item);

// Equip masks: bits 0 and 1 the weapon slots, 2 to 8 the armour. A mask
// with other bits (outside input) is neither, with a log line.
constexpr u32 GM_ITEM_EQUIP_MASK_ALL = 0x1FF;
bool GmItemEquipMaskIsArmor(u32 equipMask);
bool GmItemEquipMaskIsWeapon(u32 equipMask);
// The agent owning an inventory (the controlled agent or a hero); 0 for none.
u32 GmItemGetInventoryAgent(u32 inventory);
// Equips the item on the controlled agent or one of the heroes.
void GmItemEquip(u32 item, u32 agent);
// Moves quantity of the item into a bag slot (bag below 21); an equipped
// item is taken off into it. A vanished item, part of an equipped stack, an
// unknown owner or a bag in use does nothing (a log line).
void GmItemMove(u32 item, u32 quantity, u32 bag, u32 slot);
// Takes off what the agent wears in the equip slot into a bag slot.
void GmItemUnequip(u32 agent, u32 equipSlot, u32 bag, u32 slot);
// The UI sounds of equipping and taking off.
constexpr u32 GM_ITEM_SOUND_EQUIP = 91608;
constexpr u32 GM_ITEM_SOUND_UNEQUIP = 91625;
