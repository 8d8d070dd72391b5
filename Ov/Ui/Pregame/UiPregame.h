// The pregame frame: the login and character selection screens, the PvP/PvE
// choice and the scene behind them, as the game frame drives it.
#pragma once

#include "Ov/Ui/CharModel/UiCardSelect.h"
#include "Ov/Ui/CharModel/UiCharModel.h"
#include "Ov/Ui/CharModel/UiCharScreens.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The pregame frame; its create parameter is the account name (the login
// screen opens) or null (the character selection opens).
int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The pregame's row in the game frame's table.
extern const UiScreenRow g_uiPregameScreenRow;

// The login of a start record when there is no game window and so no
// pregame frame: the same login as PREGAME_MSG_LOGIN_FORWARD.
void UiPregameLoginStart(const PregameLoginForward& forward);
void UiPregameLoginStop();

// ---------------------------------------------------------------------------
// The pregame frame's camera, children and PvP/PvE choice
// ---------------------------------------------------------------------------
// Camera states: 0 orbits by itself (login, the PvP/PvE choice, the first
// creation steps), 1 turns only (creation: height and colours), 2 close up
// (creation: appearance), 3 free (selection, creation's name step).
enum : u32 {
    PREGAME_CAMERA_ORBIT = 0,
    PREGAME_CAMERA_TURN = 1,
    PREGAME_CAMERA_CLOSE = 2,
    PREGAME_CAMERA_FREE = 3,
    PREGAME_CAMERA_STATES = 4,
};

// The pregame's children by child code.
enum : u32 {
    PREGAME_CHILD_LOGIN = 0,
    PREGAME_CHILD_SELECT = 1,
    PREGAME_CHILD_PVP_CHOICE = 2,
    PREGAME_CHILD_DNSTAT = 3,
};

// The PvP/PvE choice "CharCreate-PvpPvm" (child 2): notification 7 back, 8
// the chosen card in the parameter (0 PvE, 1 PvP, -1 none).
enum : u32 {
    PVP_CHOICE_NOTIFY_BACK = 7,
    PVP_CHOICE_NOTIFY_CHOSEN = 8,
};
int UiPvpChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out);
