// Inside character creation: the frame's children and the pieces that make
// them.
#pragma once

#include "Base/Os/OsInput.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Text/Text.h"

class CrContext;

// Children of the creation frame.
enum : u32 {
    CR_CHILD_APPEARANCE = 0,
    CR_CHILD_BODY_SCALE = 1,
    CR_CHILD_CAMERA_HELP = 2,
    CR_CHILD_CHAPTER = 3,
    CR_CHILD_DOLL = 4,
    CR_CHILD_ITEM_COLOR = 5,
    CR_CHILD_MODES = 6,
    CR_CHILD_NAME = 7,
    CR_CHILD_PROFESSION = 8,
    CR_CHILD_SEX = 9,
    CR_CHILD_STATE = 10,
    CR_CHILD_CANCEL = 11,
    CR_CHILD_CREATE = 12,
    CR_CHILD_NEXT = 13,
    CR_CHILD_PREV = 14,
    CR_CHILD_TITLE = 15,
    CR_CHILDREN = 16,
    CR_CHILD_WAIT = 17,
    CR_CHILD_NAME_ERROR = 18,
    CR_CHILD_SELECT_ERROR = 19,
};

// Messages of the name page: read the name (out wchar[20]), and the
// character was made with it.
enum : u32 {
    CR_NAME_MSG_GET = 85,
    CR_NAME_MSG_CREATED = 86,
};

// Sounds.
enum : u32 {
    CR_SOUND_CLICK = 175328,
};

// The state strip "State": a label per step, the current one with its text;
// a click on a label sets that step. It tells the pregame frame the camera of
// each step.
int CrStateProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The preview "Doll": the pregame's creation model dressed as the context
// says, each item once its files are in the archive. Its child "Download"
// lists the equip slots whose items wait for files; it is told with the
// equip slot as the value in the pointer.
enum : u32 {
    CR_DOLL_CHILD_DOWNLOAD = 0,
};
enum : u32 {
    CR_DOWNLOAD_MSG_ADD = 85,
    CR_DOWNLOAD_MSG_REMOVE = 86,
};
int CrDollProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrDownloadProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Whether a file is in the archive and read; the first ask for a file the
// preview has not seen requests its download. closeWhenReady lets go of
// the file once it is read.
bool CrDollIsFileReady(u32 fileId, bool closeWhenReady);
// Whether every file of an item's model is ready; never while the new
// character is being made current.
bool CrDollIsItemReady(u32 item);

// --- The look pages: the appearance group with its choice grids, the height
// slider and the item colours ---
enum : u32 {
    CR_SOUND_CHOICE = 175330,
    CR_SOUND_SLIDER = 175332,
};
constexpr u32 CR_TEXT_COLOR = 0xFFFFEAB8;
// A character name's buffer in characters, its ending zero included.
constexpr u32 CR_NAME_CHARS = 20;
// The dyes that creation offers: the first item colour slots.
constexpr u32 CR_DYE_COLORS = 8;
// The first chapter's id.
constexpr u32 CR_FIRST_CHAPTER = 1;
// A page's label in the pages' text look, without mouse; with banner it
// stands on the label banner.
FrameId CrCreateLabel(FrameId parent, u32 styles, u32 child, TextId text, const wchar* name, bool banner);

// A choice grid: four cells a row, 73 apart; the cells' corner from the
// grid's left and from its top row's top.
constexpr u32 CR_PICK_CELLS = 16;
constexpr u32 CR_PICK_COLUMNS = 4;
constexpr float CR_PICK_STEP = 73, CR_PICK_CELL_SIZE = 68;
constexpr float CR_PICK_LEFT = 8, CR_PICK_BOTTOM = 23, CR_PICK_TOP = 27, CR_PICK_WIDTH = 308;
enum : u32 {
    CR_PICK_KEY_DOWN = OS_KEY_DOWN,
    CR_PICK_KEY_LEFT = OS_KEY_LEFT,
    CR_PICK_KEY_RIGHT = OS_KEY_RIGHT,
    CR_PICK_KEY_UP = OS_KEY_UP,
};
enum : u32 {
    CR_PICK_MSG_EXPAND = 85,       // in the pointer: CR_PICK_OPEN, CR_PICK_FAINT or 0, which collapses
    CR_PICK_MSG_IS_EXPANDED = 86,  // out u32
    CR_PICK_CELL_MSG_SELECT = 99,  // 1 in the pointer: the current choice's cell
    CR_PICK_CELL_MSG_FADE = 100,   // const CrPickFade*
};
enum : u32 {
    CR_PICK_OPEN = 1,
    CR_PICK_FAINT = 2,  // not open, but its choices show dimmed and take a click
};
struct CrPickFade {
    float from, to, seconds;
};
// The create argument of a choice grid.
struct CrPickParam {
    CrContext* context;
    u32 slot;
    u32 view;
};
// The choice a key moves to from current among count (count > 0).
u32 CrPickKeyWalk(u32 key, u32 current, u32 count);
// A grid's size for count choices.
FramePoint CrPickMeasure(u32 count);
int CrAppearancePickProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The appearance group's grids by child id.
enum : u32 {
    CR_APPEARANCE_HAIR_STYLE = 0,
    CR_APPEARANCE_HAIR_COLOR = 1,
    CR_APPEARANCE_FACE = 2,
    CR_APPEARANCE_SKIN_COLOR = 3,
    CR_APPEARANCE_GRIDS = 4,
};
int CrAppearanceProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The height slider page.
enum : u32 {
    CR_BODY_CHILD_LABEL = 0,
    CR_BODY_CHILD_SLIDER = 1,
    CR_BODY_CHILD_MARKER = 2,
};
int CrBodyScaleProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The item colours: slot frames 0 to 4 and their labels 5 to 9; in a slot
// frame the head's check, the icon and the picker.
enum : u32 {
    CR_ITEM_COLOR_SLOTS = 5,
    CR_ITEM_COLOR_FIRST_LABEL = 5,
    CR_ITEM_SLOT_CHILD_SHOW_HEAD = 0,
    CR_ITEM_SLOT_CHILD_ICON = 1,
    CR_ITEM_SLOT_CHILD_COLORS = 2,
};
enum : u32 {
    CR_ITEM_SLOT_MSG_COLOR = 85,   // the colour in the pointer
    CR_ITEM_SLOT_MSG_ITEM = 86,    // the item in the pointer
    CR_ITEM_SLOT_MSG_REDRAW = 87,
    CR_ITEM_SLOT_NOTIFY_SHOW_HEAD = FRAME_NOTIFY_EX,  // param 1 ticked, 0 not
    CR_ITEM_SLOT_NOTIFY_COLOR = FRAME_NOTIFY_EX + 1,  // param: the colour's index
};
int CrItemColorProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// --- The card pages (chapter, profession, sex), the name page, the camera
// help and the mode options ---
#include "Engine/Gr/Gr.h"
struct UiCardSelectParams;
int CrChapterProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrProfessionProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrSexProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrNameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrCameraHelpProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrModesProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The advertisement of a closed campaign; the card index in the pointer.
int CrAdvertisementProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// Every card page holds its card selector as child 0; a confirmed card asks
// the creation frame for the next step.
enum : u32 {
    CR_CARDS_CHILD = 0,
    CR_CARDS_TEXT_STYLE = 9,
    CR_CHAPTER_CHILD_AD = 1,
    CR_PAGE_NOTIFY_NEXT = 7,
};
constexpr float CR_CARD_WHOLE[4] = {0, 0, 1, 1};
// The card selector of a page, and its cards: a picture from an art file,
// greyed for a closed card; adding a card hands the material over.
FrameId CrCreateCards(FrameId page, const UiCardSelectParams& params);
HGrMaterial CrCardPicture(u32 fileId, bool grey);
void CrAddCard(FrameId cards, HGrMaterial material, bool enabled, const float (&uvRect)[4]);
void CrSetCardText(FrameId cards, u32 index, const wchar* codedText);
// Sounds of the name page.
constexpr u32 CR_SOUND_NAME = 175334;
