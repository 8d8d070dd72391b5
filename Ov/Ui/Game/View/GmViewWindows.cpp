// The game view's window table: one row for every child code the view
// gives a meaning. Its HUD rows stand in the order the view builds them:
// the observer's own first, then the player's, then both.
#include <iterator>
#include <span>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/UiClock.h"
#include "Ov/Ui/UiPlace.h"

namespace {

// An in-game window with no behaviour of its own: the input guide is
// embedded by the windows that show it.
int GmViewNothingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Hands every message on to the default procedure. The InputGuide row still has to name a
    // procedure, because GmViewMakeWindow makes nothing for a row whose proc is null.
    return FrameDefProc(hdr, msg, out);
}

// The frame queues' create parameters: {priority, a list of its own}.
constexpr UiFrameQueueCreate QUEUE_NPC_DIALOGUE = {3, 0};
// The only one of the three with its second value set. The rows take these constants by address,
// so they must stay objects that live as long as the table; a temporary would leave a dangling
// pointer in the row.
constexpr UiFrameQueueCreate QUEUE_HINT = {2, 1};
// Two HUD rows, Blurb and NotifyText, point at this one object, so a change here reaches both
// queues.
constexpr UiFrameQueueCreate QUEUE_SHARED = {0, 0};

// GmViewMakeWindow tests the title for zero and then skips FrameSetTitle, so text id 0 can't be
// used as a real title.
constexpr u32 NO_TITLE = 0;
// Zero means that FrameSetLayer is not called at all. Negative layers are real values and are
// applied, such as -4 for ObservedPartiesHud.
constexpr i32 NO_LAYER = 0;
// One past the highest window preference the dialog rows use, 104. The key action and start-menu
// markers follow the same pattern: 298 comes after 297, and 17 after 16. Zero would not do for the
// start-menu item, since InvAggregate uses item 0.
constexpr u32 DIALOG_NO_PREF = 105;

// The code and its name, once.
#define CODE(c) c, #c

// The table's HUD rows, in its short form.
constexpr GmWindowRow Hud(u32 code, const char* codeName, const wchar* name, u32 style, FrameProc proc, u32 title,
                          i32 layer, u32 when, const void* param = nullptr) {
    // HUD rows are the only ones whose caller picks the style and the conditions in `when`. Most
    // pass a null procedure and so make no window until a registered row of the same code brings
    // one.
    return GmWindowHudRow(code, codeName, name, style, proc, title, layer, when, param);
}

// A row for a window made on demand: it has no title, and passes 0 where a Dialog row passes
// GM_WINDOW_ALWAYS. With the default null procedure it only reserves the code, and
// GmViewOpenWindow returns 0 for it until a registered row supplies the procedure.
constexpr GmWindowRow Popup(u32 code, const char* codeName, const wchar* name, FrameProc proc = nullptr,
                            i32 layer = NO_LAYER) {
    // The values are matched to the fields of GmWindowRow by position. A field added or moved
    // there has to be followed here and in Dialog and Entry, or values of compatible types land in
    // the wrong field without an error.
    return {GM_WINDOW_ROW_VERSION, code, codeName, name, GM_WINDOW_KIND_POPUP, proc, nullptr, NO_TITLE, layer, 0, 0,
            nullptr, {}, nullptr, 0, 0};
}

// A floating dialog: title 0, key action 298, start-menu item 17 and window
// preference 105 mean none.
constexpr GmWindowRow Dialog(u32 number, const char* codeName, const wchar* name, u32 dialogStyle, u32 createStyle,
                             u32 flags, u32 title, u32 keyAction, u32 startMenuItem, u32 windowPref) {
    // The code comes from GM_WINDOW_DIALOG_CODES by number, while codeName is typed by hand, so
    // the two must be kept in step: Dialog(8, "DLG_ATTRIBUTES", ...) gets code
    // GM_WINDOW_DIALOG_CODES[8]. The number must be a valid index of that array. The procedure is
    // null in each dialog row, so a dialog can't open before a registered row replaces it.
    return {GM_WINDOW_ROW_VERSION,
            GM_WINDOW_DIALOG_CODES[number],
            codeName,
            name,
            GM_WINDOW_KIND_DIALOG,
            nullptr,
            u"GmView-Dialog",
            title,
            NO_LAYER,
            GM_WINDOW_ALWAYS,
            createStyle,
            nullptr,
            {number, dialogStyle, flags, keyAction, startMenuItem, windowPref},
            nullptr,
            0,
            0};
}

// A placeholder without name, procedure or title. It is needed all the same: Table::Build walks
// only the table's own rows, so a registered entry whose code had no row here would be dropped and
// its procedure never found.
constexpr GmWindowRow Entry(u32 code, const char* codeName) {
    return {GM_WINDOW_ROW_VERSION, code, codeName, nullptr, GM_WINDOW_KIND_ENTRY, nullptr, nullptr, NO_TITLE, NO_LAYER,
            0, 0, nullptr, {}, nullptr, 0, 0};
}

// The codes run on from GM_WINDOW_START_MENU_ICON_FIRST, so item 3 has the code FIRST + 3. The
// table holds items 0 to 16, and GM_DIALOG_NO_START_ITEM, 17, is the first number without an icon.
constexpr GmWindowRow StartMenuIcon(u32 item, const char* codeName) {
    return Popup(GM_WINDOW_START_MENU_ICON_FIRST + item, codeName, nullptr);
}

// A row's position here is its position in what GmViewGetWindowRows hands out, whatever is
// registered later, so moving a HUD row moves it in the build order. The array's length also sizes
// Table::rows. Each code should stand here once: of two rows with one code, a lookup by code finds
// the first, while walks over the table meet both.
const GmWindowRow s_rows[] = {
    // ---- The HUD, in the order it is built.
    Hud(CODE(GM_WINDOW_OBSERVE_AUTO), u"ObserveAuto", 0, nullptr, 743, NO_LAYER, GM_WINDOW_OBSERVING),
    Hud(CODE(GM_WINDOW_OBSERVED_PARTIES_HUD), u"ObservedPartiesHud", 0, nullptr, 744, -4, GM_WINDOW_OBSERVING),
    Hud(CODE(GM_WINDOW_NPC_DIALOGUE_1), u"NpcDialogue1", 0, UiFrameQueueProc, 731, NO_LAYER, GM_WINDOW_PLAYING,
        &QUEUE_NPC_DIALOGUE),
    Hud(CODE(GM_WINDOW_NPC_DIALOGUE_2), u"NpcDialogue2", 0, UiFrameQueueProc, 732, NO_LAYER, GM_WINDOW_PLAYING,
        &QUEUE_NPC_DIALOGUE),
    Hud(CODE(GM_WINDOW_BUNDLE), u"Bundle", 0, nullptr, 734, 2, GM_WINDOW_PLAYING),
    Hud(CODE(GM_WINDOW_JOYSTICK_REGION), u"JoystickRegion", 0, nullptr, NO_TITLE, -1,
        GM_WINDOW_PLAYING | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_CAMERA_SWIPE_ZONE), u"CameraSwipeZone", 0, nullptr, NO_TITLE, -1,
        GM_WINDOW_PLAYING | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_MOBILE_ACTION_CLUSTER), u"MobileActionCluster", 0, nullptr, NO_TITLE, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_MOBILE_WEAPON_CLUSTER), u"MobileWeaponCluster", 0, nullptr, NO_TITLE, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_COMPASS), u"Compass", 0, nullptr, 735, -1, GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_EFFECTS), u"Effects", 0x1000, nullptr, 737, -3,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_HINT), u"Hint", 0, UiFrameQueueProc, 741, NO_LAYER, GM_WINDOW_PLAYING, &QUEUE_HINT),
    Hud(CODE(GM_WINDOW_LEVEL_PROGRESS), u"LevelProgress", 0, nullptr, 739, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_MISSION_PROGRESS), u"MissionProgress", 0, nullptr, 742, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_SKILL_BAR), u"SkillBar", 0xC000, nullptr, 745, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_NOT_MOBILE),
    Hud(CODE(GM_WINDOW_SKILL_WARMUP), u"SkillWarmup", 0, nullptr, 747, 1, GM_WINDOW_PLAYING),
    Hud(CODE(GM_WINDOW_SKILL_UPKEEP), u"SkillUpkeep", 0x3000, nullptr, 748, NO_LAYER,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_STAT_ENERGY), u"StatEnergy", 0x92000, nullptr, 738, 1,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_STAT_HEALTH), u"StatHealth", 0xA2000, nullptr, 740, 1,
        GM_WINDOW_PLAYING | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_BTN_TRADE), u"BtnTrade", 0x40000, nullptr, 39368, NO_LAYER, GM_WINDOW_PLAYING),
    Hud(CODE(GM_WINDOW_WEAPON_BAR), u"WeaponBar", 0, nullptr, 752, NO_LAYER, GM_WINDOW_PLAYING | GM_WINDOW_NOT_MOBILE),
    Hud(CODE(GM_WINDOW_TASK_TRACKER), u"TaskTracker", 0, nullptr, 79570, -1, GM_WINDOW_PLAYING),
    Hud(CODE(GM_WINDOW_INPUT_GUIDE), u"InputGuide", 0, GmViewNothingProc, 79568, NO_LAYER, GM_WINDOW_PLAYING),
    Hud(CODE(GM_WINDOW_BLURB), u"Blurb", 0, UiFrameQueueProc, 733, NO_LAYER, GM_WINDOW_ALWAYS, &QUEUE_SHARED),
    Hud(CODE(GM_WINDOW_CHAT), u"Chat", 0, nullptr, 845, NO_LAYER, GM_WINDOW_ALWAYS | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_DAMAGE_MONITOR), u"DamageMonitor", 0, nullptr, 51742, 1, GM_WINDOW_ALWAYS),
    Hud(CODE(GM_WINDOW_DISTRICT), u"District", 0x2000, nullptr, 736, NO_LAYER,
        GM_WINDOW_ALWAYS | GM_WINDOW_NOT_MOBILE),
    Hud(CODE(GM_WINDOW_DNSTAT), u"DnStat", 0, UiDnStatProc, 57883, NO_LAYER, GM_WINDOW_ALWAYS),
    Hud(CODE(GM_WINDOW_CLOCK), u"StClock", 0x800, UiClockProc, 78872, 10, GM_WINDOW_ALWAYS),
    Hud(CODE(GM_WINDOW_MISSION_STATUS), u"MissionStatus", 0, nullptr, 59866, 4, GM_WINDOW_ALWAYS),
    Hud(CODE(GM_WINDOW_NOTIFY_TEXT), u"NotifyText", 0, UiFrameQueueProc, 51771, NO_LAYER, GM_WINDOW_ALWAYS,
        &QUEUE_SHARED),
    Hud(CODE(GM_WINDOW_PERF), u"Perf", 0, nullptr, NO_TITLE, 9, GM_WINDOW_ALWAYS | GM_WINDOW_PERF_ONLY),
    Hud(CODE(GM_WINDOW_SKILL_MONITOR), u"SkillMonitor", 0, nullptr, 746, 1,
        GM_WINDOW_ALWAYS | GM_WINDOW_UNNAMED_IN_MOBILE),
    Hud(CODE(GM_WINDOW_TOUCH_STRIP), nullptr, 0, nullptr, NO_TITLE, 8, GM_WINDOW_ALWAYS | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_MOBILE_MENU_BUTTON), nullptr, 0, GmViewMobileMenuButtonProc, NO_TITLE, 8,
        GM_WINDOW_ALWAYS | GM_WINDOW_MOBILE_ONLY),
    Hud(CODE(GM_WINDOW_START_MENU_BAR), u"StartMenuBar", 0x20, nullptr, 749, 8,
        GM_WINDOW_ALWAYS | GM_WINDOW_NOT_MOBILE),
    Hud(CODE(GM_WINDOW_TARGET), u"Target", 0, nullptr, 750, NO_LAYER, GM_WINDOW_ALWAYS | GM_WINDOW_UNNAMED_IN_MOBILE),

    // ---- The floating dialogs, in dialog order.
    Dialog(0, "AGENT_COMMANDER_0", u"AgentCommander0", 0x163, 32, 1, NO_TITLE, 220, GM_DIALOG_NO_START_ITEM, 54),
    Dialog(1, "AGENT_COMMANDER_1", u"AgentCommander1", 0x163, 32, 1, NO_TITLE, 221, GM_DIALOG_NO_START_ITEM, 55),
    Dialog(2, "AGENT_COMMANDER_2", u"AgentCommander2", 0x163, 32, 1, NO_TITLE, 222, GM_DIALOG_NO_START_ITEM, 56),
    Dialog(3, "AGENT_COMMANDER_3", u"AgentCommander3", 0x163, 32, 1, NO_TITLE, 294, GM_DIALOG_NO_START_ITEM, 97),
    Dialog(4, "AGENT_COMMANDER_4", u"AgentCommander4", 0x163, 32, 1, NO_TITLE, 295, GM_DIALOG_NO_START_ITEM, 98),
    Dialog(5, "AGENT_COMMANDER_5", u"AgentCommander5", 0x163, 32, 1, NO_TITLE, 296, GM_DIALOG_NO_START_ITEM, 99),
    Dialog(6, "AGENT_COMMANDER_6", u"AgentCommander6", 0x163, 32, 1, NO_TITLE, 297, GM_DIALOG_NO_START_ITEM, 100),
    Dialog(7, "ANNOUNCEMENT", u"Announcement", 0x159, 32, 0, 823, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(8, "DLG_ATTRIBUTES", u"Attributes", 0x159, 32, 1, 706, 138, 1, 57),
    Dialog(9, "AUTO_TOURN", u"AutoTourn", 0x159, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 58),
    Dialog(10, "DLG_DECK_BUILDER", u"DeckBuilder", 0x159, 32, 1, NO_TITLE, 143, 2, 59),
    Dialog(11, "DYE", u"Dye", 0x159, 32, 0, 56399, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 60),
    Dialog(12, "FEAT_BOARD", u"FeatBoard", 0x159, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(13, "DLG_FRIENDS", u"Friends", 0x159, 32, 1, 1343, 185, 4, 61),
    Dialog(14, "DLG_GUILD", u"Guild", 0x159, 32, 1, 1344, 186, 5, 62),
    Dialog(15, "HAIR_STYLE", u"HairStyle", 0x141, 32, 0, 84433, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 63),
    Dialog(16, "DLG_HELP_GUIDE", u"HelpGuide", 0x159, 32, 1, 69097, 228, 6, 64),
    Dialog(17, "DLG_INVENTORY", u"Inventory", 0x141, 32, 1, NO_TITLE, 139, 7, 65),
    Dialog(18, "INV_ACCOUNT", u"InvAccount", 0x141, 32, 0, 795, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 66),
    Dialog(19, "DLG_INV_AGGREGATE", u"InvAggregate", 0x159, 32, 1, 843, 184, 0, 67),
    Dialog(20, "INV_AUXILIARY", u"InvAuxiliary", 0x141, 0, 32, 802, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 68),
    Dialog(21, "DLG_INV_EQUIP_SET", u"InvEquipSet", 0x141, 32, 0, 1161, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(22, "INV_UPGRADE", u"InvUpgrade", 0x141, 48, 0, 39909, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 94),
    Dialog(23, "DLG_MAP_WINDOW", u"MapWindow", 0x159, 32, 1, NO_TITLE, 182, 9, 69),
    Dialog(24, "MERCENARY_ROSTER", u"MercenaryRoster", 0x141, 32, 0, 93655, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(25, "NPC_INTERACT", u"NPCInteract", 0x1, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(26, "DLG_OBSERVE_SELECT", u"ObserveSelect", 0x159, 32, 1, 827, 194, 10, 71),
    Dialog(27, "PARTY_BATTLE", u"PartyBattle", 0x159, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 74),
    Dialog(28, "DLG_PARTY_CONTEXT_MENU", u"PartyContextMenu", 0x0, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY,
           GM_DIALOG_NO_START_ITEM, DIALOG_NO_PREF),
    Dialog(29, "DLG_PARTY_MINIONS", u"PartyMinions", 0x159, 32, 7, 88052, 253, GM_DIALOG_NO_START_ITEM, 96),
    Dialog(30, "DLG_PARTY_SEARCH", u"PartySearch", 0x159, 32, 1, 52266, 191, 14, 76),
    Dialog(31, "PET_COMMANDER_PLAYER", u"PetCommanderPlayer", 0x163, 32, 0, NO_TITLE, 223, GM_DIALOG_NO_START_ITEM, 77),
    Dialog(32, "PET_COMMANDER_HERO_0", u"PetCommanderHero0", 0x163, 32, 0, NO_TITLE, 224, GM_DIALOG_NO_START_ITEM, 78),
    Dialog(33, "PET_COMMANDER_HERO_1", u"PetCommanderHero1", 0x163, 32, 0, NO_TITLE, 225, GM_DIALOG_NO_START_ITEM, 79),
    Dialog(34, "PET_COMMANDER_HERO_2", u"PetCommanderHero2", 0x163, 32, 0, NO_TITLE, 226, GM_DIALOG_NO_START_ITEM, 80),
    Dialog(35, "PET_COMMANDER_HERO_3", u"PetCommanderHero3", 0x163, 32, 0, NO_TITLE, 254, GM_DIALOG_NO_START_ITEM, 101),
    Dialog(36, "PET_COMMANDER_HERO_4", u"PetCommanderHero4", 0x163, 32, 0, NO_TITLE, 255, GM_DIALOG_NO_START_ITEM, 102),
    Dialog(37, "PET_COMMANDER_HERO_5", u"PetCommanderHero5", 0x163, 32, 0, NO_TITLE, 256, GM_DIALOG_NO_START_ITEM, 103),
    Dialog(38, "PET_COMMANDER_HERO_6", u"PetCommanderHero6", 0x163, 32, 0, NO_TITLE, 257, GM_DIALOG_NO_START_ITEM, 104),
    Dialog(39, "DLG_PVP_ITEM_CREATE", u"PvpItemCreate", 0x159, 32, 0, 50515, 218, GM_DIALOG_NO_START_ITEM, 81),
    Dialog(40, "DLG_QUEST", u"Quest", 0x159, 32, 1, 1116, 142, 15, 82),
    Dialog(41, "DLG_SALVAGE", u"Salvage", 0x141, 48, 0, 38526, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 83),
    Dialog(42, "DLG_SCORE_CHART", u"ScoreChart", 0x159, 32, 1, 1151, 189, 16, 84),
    Dialog(43, "DLG_SELECT_MISSION", u"SelectMission", 0x159, 32, 0, 836, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           86),
    Dialog(44, "SKILL_CAPTURE", u"DlgSkillCapture", 0x159, 32, 0, 860, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(45, "SKILL_PLACE", u"DlgSkillPlace", 0x1, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(46, "SKILL_TOME", u"SkillTome", 0x159, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 87),
    Dialog(47, "TEMPLATE_CODE_EQUIP", u"TempltCodeEquip", 0x141, 32, 0, 50525, 209, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(48, "TEMPLATE_CODE_SKILL", u"TempltCodeSkill", 0x141, 32, 0, 50526, 210, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(49, "TEMPLATE_LOAD_EQUIP", u"TempltLoadEquip", 0x159, 32, 0, 50525, 209, GM_DIALOG_NO_START_ITEM, 88),
    Dialog(50, "TEMPLATE_LOAD_SKILL", u"TempltLoadSkill", 0x159, 32, 0, 50526, 210, GM_DIALOG_NO_START_ITEM, 88),
    Dialog(51, "DLG_TEMPLATES_MANAGE", u"TempltManage", 0x159, 32, 0, 54203, 211, GM_DIALOG_NO_START_ITEM, 90),
    Dialog(52, "TEMPLATE_SAVE_EQUIP", u"TempltSaveEquip", 0x159, 32, 0, 50530, 212, GM_DIALOG_NO_START_ITEM, 91),
    Dialog(53, "TEMPLATE_SAVE_SKILL", u"TempltSaveSkill", 0x159, 32, 0, 50531, 213, GM_DIALOG_NO_START_ITEM, 92),
    Dialog(54, "DLG_TRADE", u"DlgTrade", 0x141, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, 93),
    Dialog(55, "VENDOR", u"Vendor", 0x159, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, DIALOG_NO_PREF),
    Dialog(56, "VENDOR_INTERACT", u"NPCInteract", 0x141, 32, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM,
           DIALOG_NO_PREF),
    Dialog(57, "VOTE", u"Vote", 0x0, 48, 0, NO_TITLE, GM_DIALOG_NO_KEY, GM_DIALOG_NO_START_ITEM, DIALOG_NO_PREF),

    // ---- What the view's own code makes when it asks or tells something.
    Popup(CODE(GM_WINDOW_TITLE_LABEL), nullptr),
    Popup(CODE(GM_WINDOW_CINEMATIC_FX), nullptr, nullptr, 5),
    Popup(CODE(GM_WINDOW_CREDITS), nullptr),
    Popup(CODE(GM_WINDOW_CREDITS_DIALOG), nullptr),
    Popup(CODE(GM_WINDOW_ERROR_TEXT), u"TxtError"),
    Popup(CODE(GM_WINDOW_QUEST_COMPLETE), nullptr),
    Popup(CODE(GM_WINDOW_SCREEN_OVERLAY), nullptr),
    Popup(CODE(GM_WINDOW_BOOK), nullptr),
    Popup(CODE(GM_WINDOW_DEV_SOUND), nullptr),
    Popup(CODE(GM_WINDOW_DEV_TEXT), nullptr),
    Popup(CODE(GM_WINDOW_GAMEPAD_PROMPT_TARGET), nullptr, AtImageProc),
    Popup(CODE(GM_WINDOW_GAMEPAD_PROMPT_PROXIMITY), nullptr, AtImageProc),
    Popup(CODE(GM_WINDOW_MOBILE_MENU), u"MobileMenu", nullptr, 7),
    Popup(CODE(GM_WINDOW_EXIT_PROMPT), nullptr),
    Popup(CODE(GM_WINDOW_PARTY_MAIN), u"Party"),
    Popup(CODE(GM_WINDOW_REDIRECT), u"DlgRedirect"),
    Popup(CODE(GM_WINDOW_ITEM_CONFIRM), nullptr, UiCtlMsgBoxProc),
    Popup(CODE(GM_WINDOW_PROXIMITY), u"ProximityInteractions"),
    Popup(CODE(GM_WINDOW_UNLOCK_BLURB), u"UnlockBlurb"),
    Popup(CODE(GM_WINDOW_KIT_CONFIRM), nullptr, UiCtlMsgBoxProc),
    Popup(CODE(GM_WINDOW_SALVAGE_CONFIRM), nullptr, UiCtlMsgBoxProc),
    Popup(CODE(GM_WINDOW_SCORE_SUMMARY), nullptr),
    Popup(CODE(GM_WINDOW_GOLD_DROP), nullptr),
    Popup(CODE(GM_WINDOW_SPLIT), nullptr),
    Popup(CODE(GM_WINDOW_SPLIT_TO_SLOT), nullptr),
    StartMenuIcon(0, "START_MENU_ICON_0"),
    StartMenuIcon(1, "START_MENU_ICON_1"),
    StartMenuIcon(2, "START_MENU_ICON_2"),
    StartMenuIcon(3, "START_MENU_ICON_3"),
    StartMenuIcon(4, "START_MENU_ICON_4"),
    StartMenuIcon(5, "START_MENU_ICON_5"),
    StartMenuIcon(6, "START_MENU_ICON_6"),
    StartMenuIcon(7, "START_MENU_ICON_7"),
    StartMenuIcon(8, "START_MENU_ICON_8"),
    StartMenuIcon(9, "START_MENU_ICON_9"),
    StartMenuIcon(10, "START_MENU_ICON_10"),
    StartMenuIcon(11, "START_MENU_ICON_11"),
    StartMenuIcon(12, "START_MENU_ICON_12"),
    StartMenuIcon(13, "START_MENU_ICON_13"),
    StartMenuIcon(14, "START_MENU_ICON_14"),
    StartMenuIcon(15, "START_MENU_ICON_15"),
    StartMenuIcon(16, "START_MENU_ICON_16"),
    Popup(CODE(GM_WINDOW_WORLD_MAP), nullptr),
    Popup(CODE(GM_WINDOW_OBSERVED_PARTY), nullptr),

    // ---- The queues' entries: their windows' modules give the procedures.
    Entry(CODE(GM_WINDOW_ENTRY_DIALOGUE_LINE)),
    Entry(CODE(GM_WINDOW_ENTRY_HINT)),
    Entry(CODE(GM_WINDOW_ENTRY_NOTIFY)),
    Entry(CODE(GM_WINDOW_ENTRY_UNLOCK)),
};

#undef CODE

// The rows in table order, each registered row in place of the table's row
// of its code; a refused row leaves the table's row where it was.
struct Table {
    // One slot for each row of s_rows. Build adds exactly one pointer per own row, so count can't
    // run past the end however many rows are registered.
    const GmWindowRow* rows[std::size(s_rows)] = {};
    // Indexed by the window code itself, and null where no row has that code. A row whose code is
    // GM_WINDOW_ROW_CODE_END or above would be reachable through rows only.
    const GmWindowRow* byCode[GM_WINDOW_ROW_CODE_END] = {};
    // The next free slot while Build runs; afterwards the number of rows in s_rows.
    u32 count = 0;

    // Starts from an empty table each time, so nothing of an earlier registration survives. Only
    // pointers are kept: the registered rows must outlive the table's use of them, while the span
    // may go once the call returns.
    void Build(std::span<const GmWindowRow* const> registered) {
        *this = {};
        // The outer loop runs over the own rows, which keeps their order whatever the order of
        // registration. With own rows A, B, C and registered C', A', the result is A', B, C'.
        for (const GmWindowRow& own : s_rows) {
            const GmWindowRow* row = &own;
            for (const GmWindowRow* module : registered) {
                // The search doesn't stop at a match, so of two registered rows with the same code
                // and the right version the last one wins. A registered row whose code no own row
                // has matches nothing and is ignored.
                if (module->code == own.code && module->version == GM_WINDOW_ROW_VERSION)
                    row = module;
            }
            // The replacement is whole: no field of the own row is merged in, so a module's row
            // must carry its own title, layer, style and name too.
            rows[count++] = row;
            // The bounds test keeps a code beyond the array from writing outside it, and the null
            // test lets the first row of a code keep its place in the lookup.
            if (row->code < std::size(byCode) && !byCode[row->code])
                byCode[row->code] = row;
        }
    }
};

// The single table behind all the functions below. It is built on first use from the own rows
// alone, so lookups already work before anything is registered; they then find mostly rows without
// a procedure.
Table& Windows() {
    static Table s_table = [] {
        Table table;
        table.Build({});
        // Returning the table by value is harmless to its pointers, because they point at rows in
        // s_rows and not into the table itself.
        return table;
    }();
    // The same object is returned each time and rebuilt in place, so a pointer to its rows array
    // stays valid across a registration while the entries in it may change.
    return s_table;
}

}  // namespace

// Puts the modules' rows in place of the own rows of the same codes. Each call replaces the whole
// previous set, so all modules' rows must come in one call: registering X and later only Y brings
// the own row back for X.
void GmViewRegisterWindowRows(std::span<const GmWindowRow* const> rows) {
    // This pass only reports. Build makes the same version test itself and passes over the refused
    // rows, which is why the full span can be handed to it below.
    for (const GmWindowRow* row : rows) {
        if (row->version != GM_WINDOW_ROW_VERSION)
            LogMsgA(LOG_ERROR, "Window '%s' was built for row version %u, not %u: not used", row->codeName,
                    row->version, GM_WINDOW_ROW_VERSION);
    }
    Windows().Build(rows);
}

// Gives out the table's own array, not a copy, with the HUD rows first. A later
// GmViewRegisterWindowRows changes its entries under the caller, so the pointer should be fetched
// again rather than single rows remembered.
u32 GmViewGetWindowRows(const GmWindowRow* const** rows) {
    *rows = Windows().rows;
    return Windows().count;
}

// Null both for a code past the lookup array and for one inside it that has no row. A row that is
// found may still lack a procedure, so callers that want a window have to check proc as well.
const GmWindowRow* GmViewFindWindow(u32 code) {
    return code < std::size(Windows().byCode) ? Windows().byCode[code] : nullptr;
}

// Dialogs have no index of their own: the number is turned into a window code and looked up like
// any other, so null comes back under the same conditions.
const GmWindowRow* GmViewFindDialog(u32 dialog) {
    return GmViewFindWindow(GmWindowDialogCode(dialog));
}

// The common last step of making a window. It uses the style it is given and doesn't read
// row.style, so a caller that wants the row's style must pass it in, as GmViewMakeRowWindow does.
// A row without a procedure gives 0 and creates nothing.
FrameId GmViewMakeWindow(FrameId view, const GmWindowRow& row, u32 style, void* createParam, bool named) {
    if (!row.proc)
        return 0;
    // The row's code becomes the child code under the view. FrameGetChild(view, code) relies on
    // that later, both to find an open window and to deliver the agent message.
    const FrameId frame = FrameCreate(view, style, row.code, row.proc, createParam, named ? row.name : nullptr);
    if (row.title)
        FrameSetTitle(frame, TextFromId(row.title));
    if (row.layer)
        FrameSetLayer(frame, row.layer);
    return frame;
}

// Makes the window with the row's own style and tells it the controlled character at once.
// GmViewTellWindowsTheirAgent stays silent while the character is unchanged, so a window made
// after that call would otherwise know no agent until the next change.
FrameId GmViewMakeRowWindow(FrameId view, const GmWindowRow& row, void* createParam, bool named) {
    // Outpost bits can only be added, not taken away: a style of 0x1000 with an outpostStyle of
    // 0x20 gives 0x1020 in an outpost and 0x1000 on other maps.
    const u32 style = row.style | (MissionCliGetMapKind() == MISSION_MAP_OUTPOST ? row.outpostStyle : 0);
    const FrameId frame = GmViewMakeWindow(view, row, style, createParam, named);
    // The agent id travels in the pointer argument itself, so the receiver must convert it back to
    // a number and not dereference it. toldAgent is left alone here, so the window can hear the
    // same agent a second time from GmViewTellWindowsTheirAgent.
    if (frame && row.agentMessage)
        FrameSendMessage(frame, row.agentMessage, (const void*)(unsigned_ptr)CharCliAgentGetControlled(), nullptr);
    return frame;
}

// Sends the controlled character to the open windows that ask for it, once per change. With
// toldAgent at 0 and agent 57, the first call sends 57 and the next returns early; while the agent
// is still 0 at the start nothing is sent.
void GmViewTellWindowsTheirAgent(FrameId view) {
    const u32 agent = CharCliAgentGetControlled();
    // Without a view the function returns before toldAgent is written, so the change is not lost
    // and goes out on the next call that has one.
    if (!view || agent == GmViewGetState().toldAgent)
        return;
    // Stored before the messages go out, so a window that leads back into this function while
    // handling its message finds the agent already told and the loop doesn't start again.
    GmViewGetState().toldAgent = agent;
    // This walks the whole array and not just the first count entries, hence the null test on each
    // row.
    for (const GmWindowRow* row : Windows().rows) {
        if (!row || !row->agentMessage)
            continue;
        // A window that isn't open is passed over; it learns its agent in GmViewMakeRowWindow when
        // it is made.
        if (const FrameId frame = FrameGetChild(view, row->code))
            FrameSendMessage(frame, row->agentMessage, (const void*)(unsigned_ptr)agent, nullptr);
    }
}

// Opens the window of a code, at most one per view. The result is 0 when the code has no row or
// its row has no procedure, so callers must expect that before the module has registered.
FrameId GmViewOpenWindow(FrameId view, u32 code, void* createParam) {
    const GmWindowRow* row = GmViewFindWindow(code);
    if (!row || !row->proc)
        return 0;
    // An open window is returned as it is: the new createParam is ignored, and the form is not
    // applied again.
    if (const FrameId open = FrameGetChild(view, code))
        return open;
    // The caller's parameter wins, and the row's is the fallback, so passing null can't suppress a
    // parameter the row has. The cast drops the const of the row's pointer only to fit the
    // argument type; that object may be a shared constant and must not be written through it.
    const FrameId frame = GmViewMakeRowWindow(view, *row, createParam ? createParam : (void*)row->createParam, true);
    // The form is applied to the view, not to the new frame, and after the creation so that the
    // new child is already there when the view is laid out.
    if (row->form)
        FrameApplyForm(view, row->form);
    return frame;
}

// Runs the clear hook of each row that has one, in table order. The hooks get no frame and run
// whether or not their window is open. The table itself is untouched, so registered rows stay in
// place.
void GmViewClearWindows() {
    const Table& table = Windows();
    // Bounded by count, below which Build leaves no null pointer, so the rows need no null test
    // here.
    for (u32 index = 0; index < table.count; ++index) {
        if (table.rows[index]->clear)
            table.rows[index]->clear();
    }
}
