// The table of the game frame's screens, handed over with the game view's
// windows (MainWindows.h). A new screen adds its row here, in the order of
// the screen ids, and its library to OvMainScreens.
#include <iterator>

#include "Ov/Main/Main.h"
#include "Ov/Main/MainWindows.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Char/UiChar.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Loading/UiLoading.h"
#include "Ov/Ui/Pregame/UiPregame.h"
#include "Ov/Ui/Shell/UiScreens.h"
#include "Ov/Ui/Store/UiStore.h"

namespace {

const UiScreenRow* const s_screens[] = {
    &g_uiPregameScreenRow,          // UI_SCREEN_PREGAME
    &g_actCreateScreenRow,          // UI_SCREEN_ACCOUNT_CREATE
    &g_actEditScreenRow,            // UI_SCREEN_ACCOUNT_EDIT
    &g_actSkillTextOfferScreenRow,  // UI_SCREEN_SKILL_TEXT_OFFER
    &g_uiCharCreateScreenRow,       // UI_SCREEN_CHAR_CREATE
    &g_uiStoreScreenRow,            // UI_SCREEN_STORE
    &g_ldScreenRow,                 // UI_SCREEN_LOADING
    &g_gmViewScreenRow,             // UI_SCREEN_GAME_VIEW
    &g_actLoginScreenRow,           // UI_SCREEN_LOGIN
    &g_uiChSelectScreenRow,         // UI_SCREEN_CHAR_SELECT
};
static_assert(std::size(s_screens) == UI_SCREENS, "one row per screen");

}  // namespace

void MainScreensStaticInit() {
    static const UiScreenRegistry s_registry("Screen", UI_SCREEN_VERSION, s_screens);
    UiScreensSet(&s_registry);
    GmViewRegisterWindowRows(MainWindowRows());
    UiErrorSetAuthDialog(ActDlgAuthProc);
}
