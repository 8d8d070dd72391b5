// Scripted pregame frame (Ov/Ui/Pregame/UiPregame.h): it answers the UI state
// of its login screen (a child "Login" that the test may destroy) while that
// screen lives, else the scripted state; the messages the game frame sends it
// and the logins it is handed are recorded in FakeCalls() ("pregame ...").
#pragma once

#include <vector>

#include "Ov/Ui/Pregame/UiPregame.h"

struct FakeUiPregame {
    i32 state = 2;                 // the answer without a live login screen
    FrameProc loginProc = nullptr; // the login screen's procedure; null: a plain frame
    // The card selection scene keeps its cards' faces and its selection;
    // cards at hiddenCards' bits answer that they are off the path.
    std::vector<HGrMaterial> cardFaces;
    i32 cardSelected = -1;
    u32 hiddenCards = 0;
};
// The script every pregame reads; reset it with FakeUiPregameGet() = {}.
FakeUiPregame& FakeUiPregameGet();
// The login screen's child code.
constexpr u32 FAKE_PREGAME_CHILD_LOGIN = 0;
// The character models' equipment rule and stances are recorded ("pregame
// equipment <slot> <item> <flags>", "pregame stance <item>"); the lights only
// count their users; the PvP/PvE choice is a plain frame. The card selection
// scene records its messages ("pregame cardsel add <enabled>", "cardsel
// clear", "cardsel select <index>", "cardsel face <index>", "cardsel reveal")
// and its create record ("pregame cardsel create <visible cards>").
