// Inside character creation: the frame's children and the pieces that make
// them.
#pragma once

#include "Engine/Frame/Frame.h"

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

// The pages until they are built: frames that hold the place of a step's
// page. Every page takes the context as its create argument.
int CrPageProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// The state strip "State": a label per step, the current one with its text;
// a click on a label sets that step. It tells the pregame frame the camera of
// each step.
int CrStateProc(const FrameMsgHdr* hdr, const void* msg, void* out);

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
// The UI message of a change of the account's rights.
constexpr u32 CR_UI_MSG_ACCOUNT_RIGHTS = 0x10000006;
constexpr float CR_CARD_WHOLE[4] = {0, 0, 1, 1};
// The card selector of a page, and its cards: a picture from an art file,
// greyed for a closed card; adding a card hands the material over.
FrameId CrCreateCards(FrameId page, const UiCardSelectParams& params);
HGrMaterial CrCardPicture(u32 fileId, bool grey);
void CrAddCard(FrameId cards, HGrMaterial material, bool enabled, const float (&uvRect)[4]);
void CrSetCardText(FrameId cards, u32 index, const wchar* codedText);
// Sounds of the name page.
constexpr u32 CR_SOUND_NAME = 175334;
