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
// page. The name page holds an edit for the name, whose validity goes to the
// context. Every page takes the context as its create argument.
int CrPageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
int CrNamePageProc(const FrameMsgHdr* hdr, const void* msg, void* out);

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
