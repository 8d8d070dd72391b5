// The login front frame: the logo, the bottom bar, the options button, the
// message of the day and one account dialog at a time. It decides the order
// of the dialogs after a login (validation of the address, saved credentials,
// the user agreement, the platform link) and reports the account when done.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Account/UiAccount.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Private/ActLocal.h"

namespace {

constexpr TextId TEXT_NO_TITLE = 100298;
constexpr TextId TEXT_OPTIONS = 1345;
constexpr TextId TEXT_CHANGED_EMAIL = 315;
constexpr TextId TEXT_MAIL_RESENT = 338;
constexpr TextId TEXT_RATING = 73187;
constexpr u32 OPTIONS_STYLES = 0x40000;
constexpr u32 RATING_TEXT_STYLES = 0x4000;
constexpr u32 RATING_TEXT_STYLE = 7;
constexpr u32 RATING_TEXT_FLAGS = 8;
constexpr u32 EMAIL_REJECTED = 2;
constexpr u32 EMAIL_RETURNED = 3;
constexpr u32 KOREA_TERRITORY = 1;
constexpr const wchar* HIDDEN_ACCOUNT = u"********";
// The dialog that child 7 would be; no dialog has it, yet its answer is kept.
constexpr u32 CHILD_SEVEN = 7;
constexpr u32 LOGO_SIZE[2] = {512, 256};
constexpr u32 RATING_ART_SIZE[2] = {256, 128};
constexpr u32 RATING_CELL[2] = {85, 128};
constexpr u32 RATING_CELLS = 3;
constexpr u32 RATING_CELL_SHOWN = 2;
constexpr u32 RATING_REASON_WIDTH = 167;
constexpr u32 RATING_TEXTURE_FLAGS = 48;
constexpr u32 RATING_LAYER_FLAGS = 146;
constexpr u32 RATING_MATERIAL_FLAGS = 0x20003E0;
constexpr u32 LOGO_TEXOP = GR_TEXOP_BLEND;
constexpr u32 LOGO_FLAGS = 18;
constexpr u32 LOGO_LAYER = 5;

struct DialogRow {
    FrameProc proc;
    const wchar* name;
    TextId title;
};
const DialogRow DIALOGS[ACT_DLGS] = {
    {ActDlgEulaProc, u"Eula", 292},
    {ActDlgLoginProc, u"Login", 173},
    {ActDlgMatrixCardProc, u"MatrixCard", 58760},
    {ActCtlChangeEmailProc, u"Rename", 311},
    {ActDlgValidationErrorProc, u"ValidationError", 333},
    {ActDlgChooseAcctProc, u"ChooseAccount", 1},
    {ActDlgOtpProc, nullptr, 1},
    {ActDlgPlatformLinkProc, u"PlatformAccountLink", 292},
};

// The frame's own record, in its class cell.
struct FrLogin {
    i32 serverTerritory = -1;
    i32 osTerritory = 0;
    NetLoginEvent login{};
    u32 emailStatus = 0;
    const void* platformLinkData = nullptr;
    ActLoginDone done{};  // what the validation dialog is opened with
    bool awaitingCredential = false;  // a store or delete of this login's credential is under way
    bool checkingDelete = false;      // a failed delete: is a saved credential still there?
    HFrameImageList ratingImages = nullptr;
};

FrameId GetDialog(FrameId frame, u32 dialog) {
    return FrameGetChild(frame, ACT_FR_LOGIN_DIALOG_CHILD + dialog);
}

i32 Territory(const FrLogin& fr) {
    return fr.serverTerritory != -1 ? fr.serverTerritory : fr.osTerritory;
}

bool PlatformNativeLogin() {
    return AccountFeatureIsEnabled(CLIENT_FEATURE_PLATFORM_NATIVE_LOGIN) && NetGameClientPlatformIsActive();
}

FrameId CreateDialog(FrameId frame, u32 code, u32 styles, FrameProc proc, void* createParam, const wchar* name,
                     TextId title) {
    ASSERTMSG(!FrameGetChild(frame, code), "!FrameGetChild(frame, code)");
    const FrameId dialog = FrameCreate(frame, styles, code, proc, createParam, name);
    FrameSubclass(dialog, UiCtlDlgProc, 0);
    if (title < TEXT_NO_TITLE)
        FrameSetTitle(dialog, TextFromId(title));
    FrameApplyForm(frame, u"ActFrLogin");
    return dialog;
}

FrameId OpenDialog(FrameId frame, u32 dialog, u32 styles, void* createParam) {
    ASSERTMSG(dialog < ACT_DLGS, "dialog < DIALOGS");
    const DialogRow& row = DIALOGS[dialog];
    FrameProc proc = row.proc;
    if (dialog == ACT_DLG_LOGIN && PlatformNativeLogin())
        proc = ActDlgLoginPlatformNativeProc;
    return CreateDialog(frame, ACT_FR_LOGIN_DIALOG_CHILD + dialog, styles, proc, createParam, row.name, row.title);
}

void ShowMotd(FrameId frame, bool shown) {
    FrameSetShown(FrameGetChild(frame, ACT_FR_LOGIN_CHILD_MOTD), shown);
}

void HideLogin(FrameId frame, bool motdToo) {
    const FrameId login = GetDialog(frame, ACT_DLG_LOGIN);
    ASSERTMSG(login, "GetDialog(frame, DLG_LOGIN)");
    FrameShow(login, false);
    if (motdToo)
        ShowMotd(frame, false);
}

void ShowLogin(FrameId frame) {
    const FrameId login = GetDialog(frame, ACT_DLG_LOGIN);
    if (!login)
        return;
    FrameShow(login, true);
    FrameEnable(login, true);
    FrameSendMessage(login, ACT_DLG_LOGIN_MSG_ACTIVATE, nullptr, nullptr);
    ShowMotd(frame, true);
}

void EnsureMotd(FrameId frame) {
    if (FrameGetChild(frame, ACT_FR_LOGIN_CHILD_MOTD))
        return;
    const FrameId motd = FrameCreate(frame, 0, ACT_FR_LOGIN_CHILD_MOTD, MotdProc, nullptr, u"Motd");
    FrameApplyForm(frame, u"ActFrLogin");
    if (GetDialog(frame, ACT_DLG_OTP))
        FrameShow(motd, false);
}

void DestroyChild(FrameId frame, u32 code) {
    ActDestroy(FrameGetChild(frame, code));
}

//----------------------------------------------------------------------------
// The rating notice of territory 1
//----------------------------------------------------------------------------
// The notice's left part, the reasons: the art's left 167 x 128 pixels.
void CreateRatingReason(FrameId frame) {
    const UiCtlArtName art(ACT_ART_RATING);
    HGrTexture texture = GrTextureCreateFromFile(art.name, RATING_TEXTURE_FLAGS);
    const u32 ops[1] = {GR_TEXOP_BLEND};
    const u32 flags[1] = {RATING_LAYER_FLAGS};
    HGrMaterial material = GrMaterialCreate(1, &texture, ops, flags, nullptr, nullptr, RATING_MATERIAL_FLAGS, 0);
    const CtlImgImage image{material,
                            {(float)RATING_REASON_WIDTH / RATING_ART_SIZE[0], 1},
                            {0, 0},
                            {(float)RATING_REASON_WIDTH, (float)RATING_ART_SIZE[1]}};
    FrameCreate(frame, 0, ACT_FR_LOGIN_CHILD_RATING_REASON, CtlImgProc, const_cast<CtlImgImage*>(&image),
                u"RatingKoreaReason");
    if (material)
        HandleClose(material);
    if (texture)
        HandleClose(texture);
}

void UpdateRating(FrameId frame, FrLogin* fr) {
    const i32 territory = Territory(*fr);
    const FrameId rating = FrameGetChild(frame, ACT_FR_LOGIN_CHILD_RATING);
    if (rating && (i32)FrameGetUserData(rating) == territory)
        return;
    DestroyChild(frame, ACT_FR_LOGIN_CHILD_RATING);
    DestroyChild(frame, ACT_FR_LOGIN_CHILD_RATING_REASON);
    DestroyChild(frame, ACT_FR_LOGIN_CHILD_RATING_TEXT);
    if (territory == KOREA_TERRITORY) {
        if (!fr->ratingImages) {
            const UiCtlArtName art(ACT_ART_RATING);
            fr->ratingImages = FrameImageListCreateFromArt(
                GR_FORMAT_ARGB8888, GR_TEXOP_BLEND, GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V, RATING_CELL,
                RATING_ART_SIZE, art.name, RATING_CELLS);
        }
        CreateRatingReason(frame);
        if (fr->ratingImages) {
            const CtlImageListImage shown{fr->ratingImages, RATING_CELL_SHOWN};
            const FrameId image = FrameCreate(frame, 0, ACT_FR_LOGIN_CHILD_RATING, CtlImageListProc,
                                              const_cast<CtlImageListImage*>(&shown), u"RatingKorea");
            FrameSetUserData(image, KOREA_TERRITORY);
        }
        const FrameId text =
            FrameCreate(frame, RATING_TEXT_STYLES, ACT_FR_LOGIN_CHILD_RATING_TEXT, UiCtlTextProc, nullptr,
                        u"RatingKoreaTxt");
        CtlTextSetCoded(text, TextFromId(TEXT_RATING));
        CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(text, RATING_TEXT_FLAGS);
        FrameSetTextStyle(text, RATING_TEXT_STYLE);
    }
    FrameApplyForm(frame, u"ActFrLogin");
}

//----------------------------------------------------------------------------
// After a login
//----------------------------------------------------------------------------
void Finish(FrameId frame, FrLogin* fr) {
    FrameEnable(frame, false);
    FrameNotifyParent(frame, ACT_FR_LOGIN_NOTIFY_DONE, 0, &fr->login);
}

void CheckPlatformLink(FrameId frame, FrLogin* fr) {
    if (!fr->platformLinkData && PlatformNativeLogin() && NetGameClientPlatformNeedsLink()) {
        HideLogin(frame, true);
        OpenDialog(frame, ACT_DLG_PLATFORM_ACCOUNT_LINK, 0, nullptr);
        return;
    }
    Finish(frame, fr);
}

// The user agreement of the account's territory, when the account has not
// taken its version; a territory the table does not hold has none.
void Continue(FrameId frame, FrLogin* fr) {
    const i32 territory = NetGameClientGetAccountTerritory();
    if (territory >= 0 && territory < (i32)CONST_EULA_TERRITORIES) {
        const ConstEula* eula = ConstEulaGet((u32)territory);
        // The login record's flag is the version the account accepted last.
        if (eula->version && eula->version != fr->login.flag) {
            HideLogin(frame, true);
            OpenDialog(frame, ACT_DLG_EULA, 0, (void*)(unsigned_ptr)territory);
            return;
        }
    } else if (territory != -1) {
        LogMsg(LOG_ERROR, u"Login screen: account territory %d has no user agreement", territory);
    }
    CheckPlatformLink(frame, fr);
}

void OnLoggedIn(FrameId frame, FrLogin* fr, const ActLoginDone& done) {
    ASSERT(done.login);
    std::memcpy(&fr->login, done.login, sizeof(fr->login));
    fr->emailStatus = done.emailStatus;
    fr->platformLinkData = nullptr;
    DestroyChild(frame, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_OTP);
    if (fr->emailStatus == EMAIL_REJECTED || fr->emailStatus == EMAIL_RETURNED) {
        HideLogin(frame, false);
        fr->done = {&fr->login, fr->emailStatus, 0};
        OpenDialog(frame, ACT_DLG_VALIDATION_ERROR, 0, &fr->done);
        return;
    }
    if (!PrefGetFlag(ACT_PREF_FLAG_SAVE_PASSWORD)) {
        fr->awaitingCredential = true;
        NetGameClientCredentialDelete();
        return;
    }
    ActLoginCredentials credentials{};
    FrameSendMessage(GetDialog(frame, ACT_DLG_LOGIN), ACT_DLG_LOGIN_MSG_GET_CREDENTIALS, nullptr, &credentials);
    const bool stored = credentials.password[0] != 0;
    if (stored) {
        HideLogin(frame, false);
        fr->awaitingCredential = true;
        NetGameClientCredentialWrite(credentials.account, credentials.password);
    }
    OsSecureZeroMemory(&credentials, sizeof(credentials));
    if (!stored)
        Continue(frame, fr);
}

// Only the answer this login waits for moves it on: another one (a second
// answer, or one to another screen's request) would finish a login twice or
// one that has not happened.
void OnCredentialResult(FrameId frame, FrLogin* fr, const FrameMsgNet& net, bool store) {
    if (!fr->awaitingCredential)
        return;
    fr->awaitingCredential = false;
    u32 result = 0;
    if (net.bytes < sizeof(result)) {
        ActLogRejected("a credential result", net.bytes);
        result = store ? NET_ERR_CREDENTIAL_WRITE : NET_ERR_CREDENTIAL_DELETE;
    } else {
        std::memcpy(&result, net.data, sizeof(result));
    }
    if (result && !store) {
        // With no password saved there is nothing to delete, and the delete
        // says it failed: only a saved credential that stays is a failure.
        fr->checkingDelete = true;
        NetGameClientCredentialRead();
        return;
    }
    if (result) {
        LogMsg(LOG_ERROR, u"Failed to store credentials, resetting save password flag");
        PrefSetFlag(ACT_PREF_FLAG_SAVE_PASSWORD, 0);
    }
    Continue(frame, fr);
}

void OnDeleteChecked(FrameId frame, FrLogin* fr, const FrameMsgNet& net) {
    if (!fr->checkingDelete)
        return;
    fr->checkingDelete = false;
    NetCredentialEvent event{};
    if (net.bytes >= sizeof(event)) {
        std::memcpy(&event, net.data, sizeof(event));
    } else {
        ActLogRejected("a saved credential", net.bytes);
        event.result = NET_ERR_CREDENTIAL_NONE;
    }
    const bool stays = event.result == NET_SUCCESS;
    OsSecureZeroMemory(&event, sizeof(event));
    if (stays)
        LogMsg(LOG_ERROR, u"Failed to store credentials, resetting save password flag");
    Continue(frame, fr);
}

// The old and the new address of a change of e-mail, after its result code.
void ShowChangedEmail(FrameId frame, const void* data) {
    if (!data)
        return;
    NetAccountChangeNameEvent change;
    std::memcpy(&change, data, sizeof(change));
    change.loginName[arrsize(change.loginName) - 1] = 0;
    change.newName[arrsize(change.newName) - 1] = 0;
    // A child code of its own: 0 is the bottom bar's.
    UiErrorCreateTextFrame(frame, ACT_FR_LOGIN_CHILD_EMAIL_CHANGED,
                           TextFormat(TEXT_CHANGED_EMAIL, TEXT_PARAM_STR1, change.loginName, TEXT_PARAM_STR2,
                                      change.newName, TEXT_PARAM_END),
                           true, false);
}

void LogOutToLogin(FrameId frame, FrameId dialog) {
    FrameDestroy(dialog);
    NetGameClientLogout();
    ShowLogin(frame);
}

void OnDialogNotify(FrameId frame, FrLogin* fr, const FrameMsgNotify& notify) {
    const u32 code = notify.code;
    const FrameId child = notify.frameId;
    switch (notify.controlId - ACT_FR_LOGIN_DIALOG_CHILD) {
        case ACT_DLG_EULA:
            if (code == ACT_DLG_NOTIFY_OK) {
                NetGameClientAcceptEula((u8)notify.notifyParam);
                FrameDestroy(child);
                CheckPlatformLink(frame, fr);
            } else if (code == ACT_DLG_NOTIFY_CANCEL) {
                LogOutToLogin(frame, child);
            }
            break;
        case ACT_DLG_LOGIN:
            if (code == ACT_DLG_NOTIFY_OK && notify.notifyData) {
                OnLoggedIn(frame, fr, *(const ActLoginDone*)notify.notifyData);
            } else if (code == ACT_DLG_NOTIFY_CANCEL) {
                i32 territory = Territory(*fr);
                FrameNotifyParent(frame, ACT_FR_LOGIN_NOTIFY_CREATE_ACCOUNT, 0, &territory);
            } else if (code == ACT_DLG_NOTIFY_OTHER) {
                FrameNotifyParent(frame, ACT_FR_LOGIN_NOTIFY_PASS_ON, notify.notifyParam, notify.notifyData);
            } else if (code == ACT_DLG_NOTIFY_RESENT) {
                HideLogin(frame, true);
                DestroyChild(frame, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_OTP);
                CreateDialog(frame, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_CHOOSE_ACCOUNT, 0, ActDlgChooseAcctProc, nullptr,
                             u"ChooseAccount", 1);
            } else if (code == ACT_DLG_NOTIFY_OTP) {
                HideLogin(frame, true);
                CreateDialog(frame, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_OTP, 0, ActDlgOtpProc,
                             (void*)(unsigned_ptr)notify.notifyParam, nullptr, 1);
            }
            break;
        case ACT_DLG_RENAME:
            if (code == ACT_DLG_NOTIFY_OK) {
                const void* data = notify.notifyData;
                LogOutToLogin(frame, child);
                FrameSendMessage(GetDialog(frame, ACT_DLG_LOGIN), ACT_DLG_LOGIN_MSG_CLEAR, nullptr, nullptr);
                ShowChangedEmail(frame, data);
            } else if (code == ACT_DLG_NOTIFY_CANCEL) {
                LogOutToLogin(frame, child);
            }
            break;
        case ACT_DLG_VALIDATION_ERROR:
            if (code == ACT_DLG_NOTIFY_OK) {
                FrameDestroy(child);
                HideLogin(frame, false);
                OpenDialog(frame, ACT_DLG_RENAME, 0, nullptr);
            } else if (code == ACT_DLG_NOTIFY_CANCEL) {
                LogOutToLogin(frame, child);
            } else if (code == ACT_DLG_NOTIFY_OTHER) {
                FrameDestroy(child);
                Continue(frame, fr);
            } else if (code == ACT_DLG_NOTIFY_RESENT) {
                FrameDestroy(child);
                ShowLogin(frame);
                const wchar* name = PrefGetFlag(PREF_FLAG_HIDE_ACCOUNT_NAME) ? HIDDEN_ACCOUNT : fr->login.loginName;
                UiErrorCreateTextFrame(frame, ACT_FR_LOGIN_CHILD_NOTICE,
                                       TextFormat(TEXT_MAIL_RESENT, TEXT_PARAM_STR1, name, TEXT_PARAM_END), true, false);
            }
            break;
        case ACT_DLG_CHOOSE_ACCOUNT:
            if (code == ACT_DLG_NOTIFY_OK && notify.notifyData) {
                NetGameClientPortalSelectAlias((const wchar*)notify.notifyData);
                FrameDestroy(child);
                ShowLogin(frame);
            } else if (code == ACT_DLG_NOTIFY_CANCEL) {
                FrameDestroy(child);
                NetGameClientCancel(ACT_TRANSACTION_LOGIN);
                ShowLogin(frame);
            }
            break;
        case ACT_DLG_OTP:
            if (code == ACT_DLG_NOTIFY_OK) {
                FrameDestroy(child);
                NetGameClientCancel(ACT_TRANSACTION_LOGIN);
                ShowLogin(frame);
            }
            break;
        case ACT_DLG_PLATFORM_ACCOUNT_LINK:
            if (code == ACT_DLG_NOTIFY_OK) {
                fr->platformLinkData = notify.notifyData;
                Finish(frame, fr);
            }
            break;
        default:
            break;
    }
}

void OnChildNotify(FrameId frame, FrLogin* fr, const FrameMsgNotify& notify) {
    switch (notify.controlId) {
        case ACT_FR_LOGIN_CHILD_HIDE_UI:
            if (notify.code == CTL_BTN_NOTIFY_CHECKED || notify.code == CTL_BTN_NOTIFY_UNCHECKED)
                PrefSetFlag(ACT_PREF_FLAG_AUTO_HIDE_UI, notify.code == CTL_BTN_NOTIFY_CHECKED);
            break;
        case ACT_FR_LOGIN_CHILD_OPTIONS:
            if (notify.code == CTL_BTN_NOTIFY_ACTIVATED)
                FrameBroadcastMessage(UI_MSG_OPTIONS, nullptr, nullptr);
            break;
        case ACT_FR_LOGIN_CHILD_NOTICE:
            if (notify.code == UI_ERROR_NOTIFY_CLOSED)
                Continue(frame, fr);
            break;
        case CHILD_SEVEN:
            if (notify.code == ACT_DLG_NOTIFY_OK) {
                FrameDestroy(notify.frameId);
                DestroyChild(frame, ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLG_MATRIX_CARD);
                NetGameClientLogout();
                ShowLogin(frame);
            }
            break;
        default:
            if (notify.controlId >= ACT_FR_LOGIN_DIALOG_CHILD && notify.controlId < ACT_FR_LOGIN_DIALOG_CHILD + ACT_DLGS)
                OnDialogNotify(frame, fr, notify);
            break;
    }
}

void OnNet(FrameId frame, FrLogin* fr, const FrameMsgNet& net) {
    switch (net.type) {
        // The ready message carries the server's status, not a territory:
        // the client is asked for the territory it knows.
        case NET_EVENT_AUTH_READY:
            fr->serverTerritory = NetGameClientGetServerTerritory();
            UpdateRating(frame, fr);
            break;
        case NET_EVENT_CHAT_FILTER:
            EnsureMotd(frame);
            break;
        case NET_EVENT_CREDENTIAL_WRITE:
            OnCredentialResult(frame, fr, net, true);
            break;
        case NET_EVENT_CREDENTIAL_DELETE:
            OnCredentialResult(frame, fr, net, false);
            break;
        case NET_EVENT_CREDENTIAL_READ:
            OnDeleteChecked(frame, fr, net);
            break;
        default:
            break;
    }
}

// The bottom bar: the art band across its rectangle; the pointer passes through.
int BarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW) {
        const FrameRect client = FrameGetClientRect(hdr->frameId);
        UiArtAddBar(hdr->frameId, {client.right - client.left, client.top - client.bottom}, 1);
    }
    return FrameDefProc(hdr, msg, out);
}

void OnCreate(FrameId frame, FrLogin* fr, void* createParam) {
    const FrameId hideUi = FrameCreate(frame, 0, ACT_FR_LOGIN_CHILD_HIDE_UI, UiCtlHideUiProc, nullptr, u"HideUi");
    FrameSetLayer(hideUi, 1);
    if (PrefGetFlag(ACT_PREF_FLAG_AUTO_HIDE_UI))
        FrameSendMessage(hideUi, UI_HIDE_UI_MSG_SET_ACTIVE, (const void*)1, nullptr);
    OpenDialog(frame, ACT_DLG_LOGIN, 0, createParam);
    const FrameId options =
        FrameCreate(frame, OPTIONS_STYLES, ACT_FR_LOGIN_CHILD_OPTIONS, UiCtlBtnProc, nullptr, u"OptionsBtn");
    FrameSendMessage(options, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_OPTIONS), nullptr);
    FrameSetLayer(options, 1);
    const FrameId bar = FrameCreate(frame, 0, ACT_FR_LOGIN_CHILD_BOTTOM_BAR, BarProc, nullptr, u"BottomBar");
    FrameSetLayer(bar, -1);
    fr->serverTerritory = -1;
    const int country = OsGetDefaultCountry();
    fr->osTerritory = country < 0 ? 0 : country;
    FrameRegisterMessage(frame, FRAME_MSG_NET);
    const i32 server = NetGameClientGetServerTerritory();
    if (server != -1)
        fr->serverTerritory = server;
    UpdateRating(frame, fr);
    fr->emailStatus = 0;
    fr->platformLinkData = nullptr;
    ShowLogin(frame);
    EnsureMotd(frame);
    FrameApplyForm(frame, u"ActFrLogin");
    FrameRegisterMessage(frame, FRAME_MSG_LANGUAGE);
    FrameSetGamepadFocus(frame);
}

void OnDraw(FrameId frame) {
    const u32 text = TextGetLanguage();
    const u32 os = OsGetDefaultLanguage();
    u32 art = ACT_ART_LOGO;
    float offset = 0;
    if (text == OS_LANGUAGE_CHINESE_TRADITIONAL || os == OS_LANGUAGE_CHINESE_TRADITIONAL) {
        art = ACT_ART_LOGO_CHINESE_TRADITIONAL;
        offset = 26;
    } else if (text == OS_LANGUAGE_CHINESE_SIMPLIFIED || os == OS_LANGUAGE_CHINESE_SIMPLIFIED) {
        art = ACT_ART_LOGO_CHINESE_SIMPLIFIED;
        offset = 33;
    }
    const FrameRect client = FrameGetClientRect(frame);
    const float width = client.right - client.left;
    const float height = client.top - client.bottom;
    const FrameRect rect{width / 2 - LOGO_SIZE[0] / 2.0f, height - LOGO_SIZE[1] + offset, width / 2 + LOGO_SIZE[0] / 2.0f,
                         height + offset};
    const UiCtlArtName name(art);
    const u32 origin[2] = {0, 0};
    FrameContentAddArt(frame, rect, name.name, LOGO_SIZE, origin, LOGO_SIZE, LOGO_TEXOP, LOGO_FLAGS, LOGO_LAYER,
                       nullptr);
}

FrLogin* StateOf(const FrameMsgHdr* hdr) {
    return hdr->param ? (FrLogin*)*hdr->param : nullptr;
}

}  // namespace

int ActFrLoginProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frame = hdr->frameId;
    FrLogin* fr = StateOf(hdr);
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefDlgProc;
            return 1;
        case FRAME_MSG_CREATE:
            ASSERTMSG(!fr, "!obj");
            fr = new FrLogin;
            *hdr->param = fr;
            OnCreate(frame, fr, msg ? ((const FrameMsgCreate*)msg)->createParam : nullptr);
            break;
        case FRAME_MSG_DESTROY: {
            ASSERTMSG(fr, "obj");
            const int result = FrameDefProc(hdr, msg, out);
            if (fr->ratingImages)
                HandleClose(fr->ratingImages);
            OsSecureZeroMemory(&fr->login, sizeof(fr->login));
            delete fr;
            *hdr->param = nullptr;
            return result;
        }
        case FRAME_MSG_DRAW:
            OnDraw(frame);
            break;
        case FRAME_MSG_LANGUAGE:
            FrameInvalidate(frame);
            break;
        case FRAME_MSG_SHOW:
            if (CtlMsgValue(msg))
                ShowLogin(frame);
            break;
        case FRAME_MSG_NET:
            OnNet(frame, fr, *(const FrameMsgNet*)msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            OnChildNotify(frame, fr, *(const FrameMsgNotify*)msg);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

void ActFrLoginSubmit(FrameId frame, const wchar* password) {
    if (const FrameId login = GetDialog(frame, ACT_DLG_LOGIN))
        FrameSendMessage(login, ACT_DLG_LOGIN_MSG_SUBMIT, password, nullptr);
}

namespace {
constexpr wchar LOGIN_FRAME_NAME[] = u"ActFrLogin";

int NotifyLoginScreen(FrameId frame, u32 msgId, const void* msg, void* out) {
    if (msgId != UI_LOGIN_MSG_SUBMIT)
        return FrameSendMessage(frame, msgId, msg, out);
    ActFrLoginSubmit(frame, (const wchar*)msg);
    return 1;
}
}  // namespace

const UiScreenRow g_actLoginScreenRow = {UI_SCREEN_VERSION, "Login",
                                         UiScreenCreateFrame<ActFrLoginProc, LOGIN_FRAME_NAME>, nullptr, nullptr,
                                         NotifyLoginScreen};

// The login method is the one mapped value preference of this screen; its
// table is the preferences' own.
void ActFrLoginPrefRange(u32 pref, const PrefMapping** table, u32* count) {
    ASSERT(table && count);
    *table = nullptr;
    *count = 0;
    if (pref == PREF_VALUE_LAST_LOGIN_METHOD)
        PrefGetValueMapping(pref, table, count);
}
