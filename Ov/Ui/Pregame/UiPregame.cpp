// The pregame frame: the full screen behind the login, the character
// selection and the PvP/PvE choice. It owns the chapter scene, the
// characters standing in it and the camera that looks at them, and passes
// what its screens report on to the game frame.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Sound/Sound.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Frames/UiFrames.h"
#include "Ov/Ui/UiGameFrame.h"
#include "Ov/Ui/UiServices.h"
#include "PreEnvironment.h"
#include "UiPregameLocal.h"

namespace {

// Set by Create and cleared by Destroy. UiPregameProc also gets messages outside that span, which
// is why its cases test the pointer first.
UiPregame* s_scene = nullptr;

constexpr u32 SCREEN_STYLES = FRAME_STYLE_FILL_PARENT;
constexpr i32 LAYER_DNSTAT = 1;
// Runs on the same frame as PREGAME_TIMER_DEFERRED, which is 1; OnTimer tells the two apart by
// this code alone, so the values must differ.
constexpr i32 TIMER_MUSIC = 2;
constexpr float MUSIC_RETRY_SECONDS = 1.0f;
// The pregame's music: fetched at once, played when it is there; a chime starts at once.
constexpr u32 FILE_MUSIC = 134812;
constexpr u32 FILE_CHIME = 96693;
constexpr u32 DOWNLOAD_FLAGS_MUSIC = DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_HIGH_PRIORITY;
constexpr u32 SOUND_FLAGS_CHIME = 0x41;
constexpr u32 SOUND_FLAGS_MUSIC = 0x43;
// Keys 28 to 31, taken for the frame while the selection shows.
constexpr u32 SELECT_KEY_FIRST = 28;
constexpr u32 SELECT_KEY_TERM = 32;
constexpr u32 SELECT_KEY_FLAGS = 4;
constexpr u32 MOUSE_FLAGS = FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT | FRAME_MOUSE_WHEEL;
// Preferences a log-out from the selection resets.
constexpr PrefId PREF_FLAG_PLATFORM_AUTO_LOGIN = 104;
constexpr float LOGIN_FADE_SECONDS = 0.25f;

// UI states the pregame answers for its screens.
constexpr u32 STATE_LOGIN = UI_STATE_PREGAME_LOGIN;
constexpr u32 STATE_SELECT = UI_STATE_PREGAME_CHAR_SELECT;
constexpr u32 STATE_CHOICE = UI_STATE_PREGAME_CHAR_CREATE_PREPARE;
constexpr u32 STATE_NONE = UI_STATE_PREGAME;

void FileName(u32 fileId, wchar name[FILE_ID_PATH_CHARS]) {
    FileIdToPath(fileId, name);
}

// FrameGetChild can still return a child whose destruction has begun; here such a child counts as
// absent, so the reported state does not lag behind on a screen that is going away.
FrameId LiveChild(FrameId frame, u32 code) {
    const FrameId child = FrameGetChild(frame, code);
    return child && !FrameIsDestroying(child) ? child : 0;
}

// The order of the tests matters because screens overlap. StartCreation only hides the selection
// under the choice, and LoginDone opens the selection while the login still fades, so the later
// screen has to be asked for first.
u32 GetState(const UiPregame* p) {
    if (LiveChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE))
        return STATE_CHOICE;
    if (LiveChild(p->m_frameId, PREGAME_CHILD_SELECT))
        return STATE_SELECT;
    if (LiveChild(p->m_frameId, PREGAME_CHILD_LOGIN))
        return STATE_LOGIN;
    return STATE_NONE;
}

// Does nothing when the frame has no child of that code, so callers need not check first.
void DestroyChild(FrameId frame, u32 code) {
    if (const FrameId child = FrameGetChild(frame, code))
        FrameDestroy(child);
}

void RegisterSelectKeys(FrameId frame) {
    for (u32 key = SELECT_KEY_FIRST; key < SELECT_KEY_TERM; ++key)
        FrameRegisterKey(frame, key, SELECT_KEY_FLAGS);
}

// The camera of the selection: a free camera that frames the selected
// character; from the orbit it starts level and in front, and a scene with
// a camera of its own hands over at once.
void SelectCamera(UiPregame* p) {
    // The wide field of view is wanted from whatever state the camera is in; the rest of the
    // set-up below is for a camera that comes from the orbit.
    p->m_fov.target = PREGAME_FOV;
    if (p->m_cameraState != PREGAME_CAMERA_ORBIT)
        return;
    p->m_pitch.target = PREGAME_PITCH_VIEW;
    p->m_distance.target = PREGAME_DISTANCE;
    p->m_yaw.target = 0;
    Vec3 camera, lookAt;
    float fov = 0;
    // Only the yes or no of the answer is used. The camera, target and field of view are there to
    // receive what the scene writes and are then dropped.
    const bool sceneCamera = p->m_scene && p->m_scene->GetCamera(0, &camera, &lookAt, &fov);
    p->m_cameraState = PREGAME_CAMERA_FREE;
    UiPregameFrameModel(p, false);
    if (sceneCamera)
        UiPregameSnapCamera(p);
}

// Opens a new selection screen, at the start without a login parameter or after a finished login.
// ShowSelect is the counterpart that brings back a selection which was merely hidden.
void OpenSelect(UiPregame* p) {
    FrameBroadcastMessage(UI_MSG_RATING_NOTICE_START, nullptr, nullptr);
    RegisterSelectKeys(p->m_frameId);
    UiScreenCreate(UI_SCREEN_CHAR_SELECT, p->m_frameId, PREGAME_CHILD_SELECT, SCREEN_STYLES, nullptr);
    SelectCamera(p);
    // Marks the end of the login road for whoever follows the log.
    LogMsgA(LOG_DEBUG, "Pregame: character selection opened");
}

// Returns from the choice to the selection that StartCreation hid. The screen kept its own idea of
// who is selected, so it is asked, and the scene and the camera are then set to match.
void ShowSelect(UiPregame* p) {
    DestroyChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE);
    RegisterSelectKeys(p->m_frameId);
    if (const FrameId select = FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT)) {
        // Starts at none, so a screen that leaves the answer untouched selects nobody.
        u32 selected = PREGAME_NONE;
        FrameSendMessage(select, CHAR_SELECT_MSG_GET_SELECTED, nullptr, &selected);
        // The index comes from the screen and is used on m_charSlots below, so it must be in
        // range: with 5 slots, 0 to 4 pass and 5 becomes none. PREGAME_NONE itself is a normal
        // answer and is not logged.
        if (selected != PREGAME_NONE && selected >= p->m_charSlots.size()) {
            LogMsgA(LOG_ERROR, "UiPregame: the selection names slot %u of %u; none is selected", selected,
                    (u32)p->m_charSlots.size());
            selected = PREGAME_NONE;
        }
        p->m_selected = selected;
        if (UiChModel* model = UiPregameSlotModel(p, selected))
            model->SetFocus();
        UiPregameFocusSlot(p, selected);
        // Create took the screen's character away for the one to be made;
        // back without a new one, the screen gets it again, so that Play
        // plays the character the scene shows.
        const wchar* name = selected == PREGAME_NONE ? nullptr : p->m_charSlots[selected].name;
        // A slot without a name, such as one whose character was removed, is passed as null, just
        // like no selection.
        FrameSendMessage(select, CHAR_SELECT_MSG_SELECTED, name && name[0] ? name : nullptr, nullptr);
        FrameShow(select, true);
        FrameEnable(select, true);
        SelectCamera(p);
    }
    // UiPregameApplyScene does nothing while the choice is there, so a scene preference changed in
    // that time is caught up with here.
    UiPregameApplyScene(p);
}

// Takes everything of the selection down and builds a new login screen; with flag set that screen
// starts hidden. The teardown runs from the users of the slots to the slots themselves.
void ReturnToLogin(UiPregame* p, bool flag) {
    const FrameId frame = p->m_frameId;
    // The deferred list holds slot indices. Timer and list go before the slots are released, so no
    // late tick dresses a slot that is gone.
    FrameKillTimer(frame, PREGAME_TIMER_DEFERRED);
    p->m_listDeferred.clear();
    FrameUnregisterAllKeys(frame);
    DestroyChild(frame, PREGAME_CHILD_SELECT);
    p->m_selected = PREGAME_NONE;
    // The scene keeps a plain pointer to the model it frames and does not own it, so the focus is
    // dropped before UiPregameReleaseSlots lets the models go.
    UiPregameFocusSlot(p, PREGAME_NONE);
    UiPregameFrameModel(p, false);
    p->m_charCreation = PREGAME_NONE;
    UiPregameReleaseSlots(p);
    ChatShutdown();
    NetGameClientLogout();
    const u32 loginStyles = flag ? SCREEN_STYLES | FRAME_STYLE_HIDDEN : SCREEN_STYLES;
    UiScreenCreate(UI_SCREEN_LOGIN, frame, PREGAME_CHILD_LOGIN, loginStyles, nullptr);
    // Leaves the camera in the orbit, which is also what makes the next SelectCamera do its full
    // set-up instead of returning early.
    UiPregameResetOrbit(p);
    FrameBroadcastMessage(UI_MSG_RATING_NOTICE_STOP, nullptr, nullptr);
}

// The index and the scene's focus are two records of the same choice and have to change together.
void ClearSelection(UiPregame* p) {
    p->m_selected = PREGAME_NONE;
    UiPregameFocusSlot(p, PREGAME_NONE);
}

// --- pregame messages ---

void CreateCancel(UiPregame* p) {
    if (const FrameId choice = FrameGetChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE)) {
        FrameShow(choice, true);
        FrameEnable(choice, true);
        if (p->m_charCreation != PREGAME_NONE) {
            // The release needs the index, so m_charCreation is reset only after it.
            UiPregameReleaseSlotModel(p, p->m_charCreation);
            p->m_charCreation = PREGAME_NONE;
        }
    } else {
        ShowSelect(p);
    }
    ClearSelection(p);
}

// Hides the screens and puts a bare model in a slot for the creation screen to dress.
// StartCreation must have named a slot before; without one the call does nothing.
void CreateBegin(UiPregame* p) {
    if (p->m_createSlot == PREGAME_NONE)
        return;
    for (u32 code : {PREGAME_CHILD_PVP_CHOICE, PREGAME_CHILD_SELECT}) {
        if (const FrameId child = FrameGetChild(p->m_frameId, code)) {
            FrameShow(child, false);
            FrameEnable(child, false);
        }
    }
    // A second begin while a character is being made keeps the model that is there and only hides
    // the screens again.
    if (p->m_charCreation == PREGAME_NONE) {
        u32 slot = p->m_createSlot;
        // The slot asked for is used if it has no model; otherwise the first slot without one is
        // taken. Asked for slot 1 with models in 0, 1 and 2 of 4 slots, the search ends at 3. If
        // all are taken, slot stays PREGAME_NONE and the assertion stops it.
        if (slot < p->m_charSlots.size() && p->m_charSlots[slot].model) {
            slot = PREGAME_NONE;
            for (u32 i = 0; i < p->m_charSlots.size(); ++i) {
                if (!p->m_charSlots[i].model) {
                    slot = i;
                    break;
                }
            }
        }
        ASSERTMSG(slot != PREGAME_NONE, "m_charCreation != (unsigned)-1");
        ASSERTMSG(slot < p->m_charSlots.size(), "m_charCreation < m_charSlots.Count()");
        p->m_charCreation = slot;
        auto* model = new UiChModel;
        model->SetFocus();
        // Without a scene the model stands at the origin and faces along +y, the same values a
        // scene's placement starts with.
        Vec3 position{0, 0, 0}, forward{0, 1, 0};
        if (p->m_scene)
            p->m_scene->GetPlacement(&position, &forward);
        model->SetPosition(position, forward);
        const u32 stance = UiCharStanceSequence('u');
        const u32 sequences[2] = {PREGAME_SEQUENCE_IDLE, stance};
        model->SetSequences(UiChModel::SEQUENCE_KIND_IDLE, 2, sequences);
        model->MarkRandomStart();
        PregameCharSlot& target = p->m_charSlots[slot];
        target.model = model;
        // The character has no name yet. The empty string also wipes the name of a character that
        // held the slot before.
        target.name[0] = 0;
    }
    ClearSelection(p);
}

// The model being made, or null when none is; the callers that change its look assert that there
// is one.
UiChModel* CreationModel(const UiPregame* p) {
    return p->m_charCreation == PREGAME_NONE ? nullptr : UiPregameSlotModel(p, p->m_charCreation);
}

// The answer is set to 0 before anything can return, so 0 tells the caller that there is no model
// or that it cannot be measured yet.
void GetCreateHeight(UiPregame* p, float* out) {
    ASSERT(out);
    *out = 0;
    UiChModel* model = CreationModel(p);
    if (!model)
        return;
    float heights[2], height;
    model->MeasureHeight(heights, &height);
    // Two zero bounds mean that nothing was measured. One bound other than zero is enough to
    // accept the height, since a body may start exactly at 0.
    if (heights[0] != 0 || heights[1] != 0)
        *out = height;
}

// Needs a model, so CreateBegin has to come first. The new look is taken in at once, not at the
// next render, so that the framing below follows it.
void SetCreateAppearance(UiPregame* p, u32 appearance) {
    UiChModel* model = CreationModel(p);
    ASSERTMSG(model, "model");
    model->SetAppearance(appearance);
    CompositePollPending();
    // No time passes in this update and no list is given, so nothing is gathered for lighting;
    // Prepare does that for every render.
    model->Update(0, nullptr);
    // In the turning and the close state the camera is left where it is; in the others it is
    // fitted to the changed body.
    if (p->m_cameraState != PREGAME_CAMERA_TURN && p->m_cameraState != PREGAME_CAMERA_CLOSE)
        UiPregameFrameModel(p, true);
}

void SetCreateEquipment(UiPregame* p, const u32* itemAndSlot) {
    ASSERT(itemAndSlot);
    UiChModel* model = CreationModel(p);
    ASSERTMSG(model, "m_charSlots[m_charCreation].model");
    // The message carries a pair: the item at 0 and its slot at 1. Slots run from 0 to SLOT_ITEMS
    // - 1, and anything above is logged and dropped before it reaches the model.
    if (itemAndSlot[1] >= UiChModel::SLOT_ITEMS) {
        LogMsgA(LOG_ERROR, "UiPregame: equipment slot %u dropped", itemAndSlot[1]);
        return;
    }
    model->SetSlotItem(itemAndSlot[0], itemAndSlot[1]);
}

// Selects the character being made like any other slot. With none in the making m_charCreation is
// PREGAME_NONE, so asking for focus then clears it.
void FocusCreate(UiPregame* p, bool focus) {
    p->m_selected = focus ? p->m_charCreation : PREGAME_NONE;
    UiPregameFocusSlot(p, p->m_selected);
}

void LoginForward(UiPregame* p, const PregameLoginForward* forward) {
    ASSERTMSG(!FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT), "IsStateLogin()");
    ASSERT(forward && forward->accountName && forward->password);
    const FrameId login = FrameGetChild(p->m_frameId, PREGAME_CHILD_LOGIN);
    // A first child shows that the login screen has built its dialog; an empty login frame has
    // nothing to take the password and falls through to the direct login.
    if (login && FrameEnumChild(login, FRAME_ENUM_FIRST_CHILD, 0)) {
        // The login screen's dialog takes the password; the start record's copy goes.
        UiScreenNotify(UI_SCREEN_LOGIN, login, UI_LOGIN_MSG_SUBMIT, forward->password, nullptr);
        // Comes after the notify, which still reads the buffer. passwordChars counts characters,
        // hence the factor for the size in bytes.
        OsSecureZeroMemory(forward->password, forward->passwordChars * sizeof(wchar));
        return;
    }
    // No login dialog to take it: the login runs without one.
    UiPregameLoginStart(*forward);
}

void LoginDone(UiPregame* p) {
    // OpenSelect creates its screen under this same child code, so an earlier selection has to go
    // first.
    DestroyChild(p->m_frameId, PREGAME_CHILD_SELECT);
    if (const FrameId login = FrameGetChild(p->m_frameId, PREGAME_CHILD_LOGIN)) {
        // The login stops taking input at once, while it fades for a quarter of a second with the
        // selection already open beside it.
        FrameEnable(login, false);
        FrameAnimateOpacity(login, 1, 0, LOGIN_FADE_SECONDS, FRAME_FADE_FREE);
    }
    OpenSelect(p);
}

// Shows or hides whichever screen is up, as GetState judges it. Only the selection has more to it:
// its character loses the scene's focus while hidden.
void Show(UiPregame* p, bool show) {
    switch (GetState(p)) {
        case STATE_LOGIN:
            FrameShow(FrameGetChild(p->m_frameId, PREGAME_CHILD_LOGIN), show);
            break;
        case STATE_SELECT:
            FrameShow(FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT), show);
            if (!show) {
                // ClearSelection overwrites m_selected, so it is saved first; showing the screen
                // again takes it from m_savedSelected and focuses the same slot.
                p->m_savedSelected = p->m_selected;
                ClearSelection(p);
            } else {
                p->m_selected = p->m_savedSelected;
                UiPregameFocusSlot(p, p->m_selected);
            }
            break;
        case STATE_CHOICE:
            FrameShow(FrameGetChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE), show);
            break;
        default:
            break;
    }
}

// True means handled, and UiPregameProc then returns 1; false hands the message to FrameDefProc.
// Some messages use the msg pointer itself as the value: a number for the appearance and the
// camera state, null or not null as a switch for focus and show.
bool OnPregameMessage(UiPregame* p, u32 msgId, const void* msg, void* out) {
    switch (msgId) {
        case PREGAME_MSG_CREATE_CANCEL: CreateCancel(p); return true;
        case PREGAME_MSG_CREATE_BEGIN: CreateBegin(p); return true;
        case PREGAME_MSG_GET_CREATE_HEIGHT: GetCreateHeight(p, (float*)out); return true;
        case PREGAME_MSG_GET_CREATE_SCREEN_RANGE:
            ASSERT(out);
            UiPregameGetScreenRange(p, (float*)out);
            return true;
        case PREGAME_MSG_SET_CREATE_APPEARANCE: SetCreateAppearance(p, (u32)(unsigned_ptr)msg); return true;
        case PREGAME_MSG_SET_CREATE_EQUIPMENT: SetCreateEquipment(p, (const u32*)msg); return true;
        case PREGAME_MSG_FOCUS_CREATE: FocusCreate(p, msg != nullptr); return true;
        case PREGAME_MSG_GET_CREATE_SLOT:
            ASSERT(out);
            *(u32*)out = p->m_charCreation;
            return true;
        case PREGAME_MSG_GET_STATE:
            ASSERT(out);
            *(i32*)out = (i32)GetState(p);
            return true;
        case PREGAME_MSG_LOGIN_FORWARD: LoginForward(p, (const PregameLoginForward*)msg); return true;
        case PREGAME_MSG_LOGIN_DONE: LoginDone(p); return true;
        case PREGAME_MSG_SET_CAMERA: {
            const u32 state = (u32)(unsigned_ptr)msg;
            ASSERTMSG(state < PREGAME_CAMERA_STATES, "state < CAMERA_STATES");
            UiPregameSetCameraState(p, state);
            return true;
        }
        case PREGAME_MSG_SELECT_REFRESH:
            if (const FrameId select = FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT))
                FrameSendMessage(select, CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
            return true;
        case PREGAME_MSG_SHOW: Show(p, msg != nullptr); return true;
        default: return false;
    }
}

// --- what the screens report ---

void StartCreation(UiPregame* p, u32 slot) {
    if (const FrameId select = FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT)) {
        // Hidden and disabled but not destroyed, because ShowSelect asks this same screen for its
        // selection on the way back.
        FrameShow(select, false);
        FrameEnable(select, false);
    }
    ASSERTMSG(slot < p->m_charSlots.size(), "slot < m_charSlots.Count()");
    p->m_createSlot = slot;
    FrameCreate(p->m_frameId, SCREEN_STYLES, PREGAME_CHILD_PVP_CHOICE, UiPvpChoiceProc, nullptr,
                u"CharCreate-PvpPvm");
    // Back in the orbit behind the choice, so that SelectCamera later starts its view from the
    // beginning.
    UiPregameResetOrbit(p);
    ClearSelection(p);
}

// Only the name changes; the model and the index of the slot stay. A name that no slot has is
// ignored.
void RenameSlot(UiPregame* p, const PregameRename* rename) {
    if (!rename)
        return;
    // The name looked for is held to PREGAME_NAME_CHARS, the same size in which the slots store
    // theirs.
    wchar oldName[PREGAME_NAME_CHARS];
    StrCopy(oldName, rename->oldName, arrsize(oldName));
    const u32 slot = UiPregameFindSlot(p, oldName);
    if (slot != PREGAME_NONE)
        StrCopy(p->m_charSlots[slot].name, rename->newName, PREGAME_NAME_CHARS);
}

// The slot stays in the list without model or name, so the indices of the others, among them
// m_selected and m_charCreation, keep their meaning. CreateBegin can fill the gap again.
void RemoveNamed(UiPregame* p, const wchar* name) {
    const u32 slot = UiPregameFindSlot(p, name);
    if (slot == PREGAME_NONE)
        return;
    UiPregameReleaseSlotModel(p, slot);
    p->m_charSlots[slot].name[0] = 0;
    if (p->m_selected == slot)
        ClearSelection(p);
}

// Splits the selection's reports in two: what concerns the characters in the scene is done here,
// while play, store and account matters go up to the parent under the pregame's own codes.
void OnSelectNotify(UiPregame* p, const FrameMsgNotify& notify) {
    const FrameId frame = p->m_frameId;
    switch (notify.code) {
        case PREGAME_SELECT_NOTIFY_PLAY: FrameNotifyParent(frame, PREGAME_NOTIFY_ACCOUNT_EDIT, 0, nullptr); break;
        case PREGAME_SELECT_NOTIFY_ADD_SLOT: UiPregameAddSlot(p, (const PregameSlotAdd*)notify.notifyData); break;
        case PREGAME_SELECT_NOTIFY_CREATE: StartCreation(p, notify.notifyParam); break;
        case PREGAME_SELECT_NOTIFY_CLEAR_SLOTS: UiPregameReleaseSlots(p); break;
        case PREGAME_SELECT_NOTIFY_REMOVE: RemoveNamed(p, (const wchar*)notify.notifyData); break;
        case PREGAME_SELECT_NOTIFY_LOGOUT:
            // Both preferences are reset before ReturnToLogin creates the login screen, so that
            // the new screen already starts with them reset.
            PrefSetValue(PREF_VALUE_LAST_LOGIN_METHOD, 0);
            PrefSetFlag(PREF_FLAG_PLATFORM_AUTO_LOGIN, 0);
            ReturnToLogin(p, false);
            break;
        case PREGAME_SELECT_NOTIFY_STORE:
            FrameNotifyParent(frame, PREGAME_NOTIFY_STORE, notify.notifyParam, notify.notifyData);
            break;
        case PREGAME_SELECT_NOTIFY_RENAME: RenameSlot(p, (const PregameRename*)notify.notifyData); break;
        case PREGAME_SELECT_NOTIFY_PLAY_CHARACTER:
            FrameNotifyParent(frame, PREGAME_NOTIFY_PLAY, notify.notifyParam, notify.notifyData);
            break;
        case PREGAME_SELECT_NOTIFY_SELECT: {
            const wchar* name = (const wchar*)notify.notifyData;
            const u32 slot = name ? UiPregameFindSlot(p, name) : PREGAME_NONE;
            // A missing or unknown name leaves the present selection as it is; it does not clear
            // it.
            if (slot != PREGAME_NONE)
                UiPregameSelectSlot(p, slot, false);
            break;
        }
        case PREGAME_SELECT_NOTIFY_ACCOUNT_NAME:
            FrameNotifyParent(frame, PREGAME_NOTIFY_ACCOUNT_NAME, notify.notifyParam, notify.notifyData);
            break;
        default: break;
    }
}

// The control id is the child code the screen was created with. Going back from the choice is
// settled here, whereas a choice made goes to the parent, which is told the chosen value in
// notifyParam.
void OnChildNotify(UiPregame* p, const FrameMsgNotify& notify) {
    const FrameId frame = p->m_frameId;
    switch (notify.controlId) {
        case PREGAME_CHILD_LOGIN:
            if (notify.code == ACT_FR_LOGIN_NOTIFY_DONE)
                FrameNotifyParent(frame, PREGAME_NOTIFY_LOGIN_DONE, notify.notifyParam, notify.notifyData);
            else if (notify.code == ACT_FR_LOGIN_NOTIFY_CREATE_ACCOUNT)
                FrameNotifyParent(frame, PREGAME_NOTIFY_ACCOUNT_CREATE, notify.notifyParam, notify.notifyData);
            else if (notify.code == ACT_FR_LOGIN_NOTIFY_PASS_ON)
                FrameNotifyParent(frame, PREGAME_NOTIFY_ACCOUNT_EDIT_ALT, 0, nullptr);
            break;
        case PREGAME_CHILD_SELECT: OnSelectNotify(p, notify); break;
        case PREGAME_CHILD_PVP_CHOICE:
            if (notify.code == PVP_CHOICE_NOTIFY_BACK)
                ShowSelect(p);
            else if (notify.code == PVP_CHOICE_NOTIFY_CHOSEN)
                FrameNotifyParent(frame, PREGAME_NOTIFY_CHAR_CREATE, notify.notifyParam, nullptr);
            break;
        default: break;
    }
}

// --- life and time ---

void Create(FrameId frame, const FrameMsgCreate* create) {
    ASSERTMSG(!s_scene, "!s_scene");
    s_scene = new UiPregame;
    UiPregame* p = s_scene;
    // Has to be set before UiPregameApplyScene, which looks up children through it.
    p->m_frameId = frame;
    FrameSetHideable(frame, false);
    FrameRegisterMessage(frame, FRAME_MSG_PREPARE);
    FrameSetMouseFlags(frame, MOUSE_FLAGS, 0);
    // Loads the first scene: m_sceneIndex starts at 4, so a preference from 0 to 3 counts as a
    // change. It comes before the screens because OpenSelect asks the scene for its camera.
    UiPregameApplyScene(p);
    void* param = create ? create->createParam : nullptr;
    // A create parameter means that a login is wanted and is passed to its screen; without one the
    // frame opens straight at the character selection.
    if (param)
        UiScreenCreate(UI_SCREEN_LOGIN, frame, PREGAME_CHILD_LOGIN, SCREEN_STYLES, param);
    else
        OpenSelect(p);
    const FrameId dnstat = FrameCreate(frame, 0, PREGAME_CHILD_DNSTAT, UiDnStatProc, nullptr, u"DnStat");
    FrameSetLayer(dnstat, LAYER_DNSTAT);
    FrameApplyForm(frame, u"UiPregame");
    const u32 music = FILE_MUSIC;
    DownloadRequest(1, &music, DOWNLOAD_FLAGS_MUSIC);
    wchar name[FILE_ID_PATH_CHARS];
    FileName(FILE_CHIME, name);
    SndPlay(name, SOUND_FLAGS_CHIME);
    // The first look for the music file comes without a wait; OnTimer sets the longer interval if
    // the file is not there yet.
    FrameSetTimer(frame, TIMER_MUSIC, 0);
    FrameRegisterMessage(frame, UI_MSG_CONNECT_CANCELLED);
    FrameRegisterMessage(frame, UI_MSG_GAME_LEAVING);
    FrameRegisterMessage(frame, PREF_UI_MSG_VALUE);
}

// Does nothing without an instance. The models go before the scene they stand in, and s_scene is
// cleared last, so later messages find no pregame.
void Destroy() {
    UiPregame* p = s_scene;
    if (!p)
        return;
    UiPregameLoginStop();
    UiPregameReleaseSlots(p);
    // Released only if HoldCreateLights still holds them, so that each acquire is matched by one
    // release.
    if (p->m_createLights)
        UiCharLightsRelease();
    p->m_createLights = false;
    if (p->m_scene)
        p->m_scene->Release();
    delete p;
    s_scene = nullptr;
}

void OnTimer(UiPregame* p, const FrameMsgTimer& timer) {
    if (timer.code == PREGAME_TIMER_DEFERRED) {
        UiPregameOnDeferredTimer(p);
        return;
    }
    if (timer.code != TIMER_MUSIC)
        return;
    if (!FileIdExists(nullptr, FILE_MUSIC, 0)) {
        // The timer is set again only while the file is missing, once a second. When the file is
        // there the music starts and no further tick is asked for.
        FrameSetTimer(p->m_frameId, TIMER_MUSIC, MUSIC_RETRY_SECONDS);
        return;
    }
    wchar name[FILE_ID_PATH_CHARS];
    FileName(FILE_MUSIC, name);
    SndPlay(name, SOUND_FLAGS_MUSIC);
}

// The character being made wears the colours its grid cells show: it stands
// in the character lights the cells are lit with, not in a scene's own light
// zone, whose night tints every skin, hair and dye.
void HoldCreateLights(UiPregame* p) {
    // Acts only on a change. When m_charCreation goes from PREGAME_NONE to 2 the lights are
    // acquired once; the following renders find both flags true and return; back at PREGAME_NONE
    // they are released once.
    const bool creating = p->m_charCreation != PREGAME_NONE;
    if (creating == p->m_createLights)
        return;
    p->m_createLights = creating;
    if (creating)
        UiCharLightsAcquire();
    else
        UiCharLightsRelease();
}

// The work before each render, in a fixed order: fit the camera to the body, step it, update the
// models while gathering their parts, then light what was gathered.
void Prepare(UiPregame* p, float seconds) {
    // The selected character decides the framing; the one being made does so only while nobody is
    // selected.
    const u32 focused = p->m_selected != PREGAME_NONE ? p->m_selected : p->m_charCreation;
    if (UiChModel* model = UiPregameSlotModel(p, focused)) {
        float heights[2], height;
        model->MeasureHeight(heights, &height);
        // A body between two gatherings of its parts measures nothing: that
        // is no new height, and framing it at the fallback would make the
        // camera swing between the two on every frame.
        if (height > 0 && std::fabs(height - p->m_modelHeight) > 1) {
            if (p->m_selected != PREGAME_NONE)
                UiPregameFocusSlot(p, p->m_selected);
            UiPregameFrameModel(p, true);
        }
    }
    // Steps after the framing above, so new targets already count for this render.
    UiPregameStepCamera(p, seconds);
    CompositePollPending();
    ModelFrameUpdate(seconds);
    HoldCreateLights(p);
    for (u32 i = 0; i < p->m_charSlots.size(); ++i) {
        UiChModel* slotModel = p->m_charSlots[i].model;
        if (!slotModel)
            continue;
        slotModel->ApplyHighlight();
        // The character being made goes into a list of its own, because the two lists are lit in
        // different ways below.
        slotModel->Update(seconds, i == p->m_charCreation ? &p->m_createModels : &p->m_lightModels);
    }
    if (const u32 count = p->m_lightModels.Count()) {
        // A scene with a light zone lights its characters itself. Without one the shared character
        // lights are used, provided somebody holds them.
        if (HGrLightZone zone = p->m_scene ? p->m_scene->GetLightZone() : nullptr)
            GrModelSetLightZone(count, p->m_lightModels.Ptr(), zone);
        else if (UiCharLightsGetUsers())
            UiCharLightsApply(count, p->m_lightModels.Ptr());
    }
    if (const u32 count = p->m_createModels.Count())
        UiCharLightsApply(count, p->m_createModels.Ptr());
    // Emptied after each render, or the parts gathered now would be lit again next time, when
    // their models may be gone.
    p->m_lightModels.SetCount(0);
    p->m_createModels.SetCount(0);
}

// The first word of the message tells whether to go back to the login. The broadcast for a
// cancelled connection sends {0, 0} and therefore changes nothing here.
void OnGameLeaving(UiPregame* p, const void* msg) {
    if (!msg || !*(const u32*)msg)
        return;
    if (FrameGetChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE)) {
        DestroyChild(p->m_frameId, PREGAME_CHILD_SELECT);
        // Used here to close the choice and to let a scene change that waited for it take effect
        // before the login is built.
        ShowSelect(p);
    }
    ReturnToLogin(p, false);
}

}  // namespace

// Null before Create and after Destroy.
UiPregame* UiPregameGet() {
    return s_scene;
}

// Brings the scene in line with the preference. While the choice is open it returns without
// storing the new index, so the call from ShowSelect still sees the difference later.
void UiPregameApplyScene(UiPregame* p) {
    if (FrameGetChild(p->m_frameId, PREGAME_CHILD_PVP_CHOICE))
        return;
    const u32 index = PrefGetValue(PREF_VALUE_PREGAME_SCENE);
    if (index == p->m_sceneIndex)
        return;
    if (p->m_scene)
        p->m_scene->Release();
    p->m_sceneIndex = index;
    switch (index) {
        case 0: p->m_scene = PreChapter1Create(); break;
        case 1: p->m_scene = PreChapter2Create(); break;
        case 2: p->m_scene = PreChapter3Create(); break;
        default: p->m_scene = PreChapter4Create(); break;
    }
    bool reopenSelect = false;
    // The old models and the screen go first, then the quality changes, then the models are made
    // again. With models in slots 0 and 2, remade holds 0 and 2, and empty slots stay empty. The
    // character being made is left alone.
    if (p->m_scene->GetTextureQuality() != ModelGetTextureQuality()) {
        // The characters' textures are loaded at one quality: they are made anew.
        std::vector<u32> remade;
        for (u32 slot = 0; slot < p->m_charSlots.size(); ++slot) {
            if (p->m_charSlots[slot].model && slot != p->m_charCreation) {
                UiPregameReleaseSlotModel(p, slot);
                remade.push_back(slot);
            }
        }
        if (FrameGetChild(p->m_frameId, PREGAME_CHILD_SELECT)) {
            DestroyChild(p->m_frameId, PREGAME_CHILD_SELECT);
            reopenSelect = true;
        }
        ModelSetTextureQuality(p->m_scene->GetTextureQuality());
        for (u32 slot : remade) {
            p->m_charSlots[slot].model = new UiChModel;
            UiPregameDressSlot(p, slot);
        }
    }
    // Load has to precede Apply, which asserts that the scene is loaded.
    p->m_scene->Load();
    p->m_scene->Apply();
    // The new scene has a placement of its own, so the characters are placed again, including
    // those just remade.
    for (u32 slot = 0; slot < p->m_charSlots.size(); ++slot) {
        if (UiChModel* model = p->m_charSlots[slot].model; model && slot != p->m_charCreation)
            UiPregamePlaceModel(p, model);
    }
    if (UiChModel* model = UiPregameSlotModel(p, p->m_selected))
        model->SetFocus();
    // A new scene starts with no focus model, so it has to be told of the selected one even though
    // the selection did not change.
    UiPregameFocusSlot(p, p->m_selected);
    if (reopenSelect) {
        // The screen is made again only now, with the new scene loaded and the slots filled.
        RegisterSelectKeys(p->m_frameId);
        UiScreenCreate(UI_SCREEN_CHAR_SELECT, p->m_frameId, PREGAME_CHILD_SELECT, SCREEN_STYLES, nullptr);
    }
    if (p->m_scene->HasSceneCamera()) {
        p->m_yaw.value = p->m_yaw.target = 0;
        const u32 previous = p->m_cameraState;
        // Put at the orbit first, so that the setter enters the earlier state from there: a free
        // camera goes from orbit to free again under the new scene, instead of from free to free.
        p->m_cameraState = PREGAME_CAMERA_ORBIT;
        UiPregameSetCameraState(p, previous);
    }
}

int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Read once, before the switch: it is still null while Create runs and stale after Destroy, so
    // neither case may use it afterwards.
    UiPregame* p = s_scene;
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE: {
            const auto* create = (const FrameMsgClassCreate*)msg;
            *create->styles |= FRAME_STYLE_CLIP_CHILDREN;
            break;
        }
        case FRAME_MSG_CREATE:
            Create(hdr->frameId, (const FrameMsgCreate*)msg);
            return 1;
        case FRAME_MSG_DESTROY:
            Destroy();
            break;
        case FRAME_MSG_ENABLE: {
            const bool enabled = msg != nullptr;
            // Enabling or disabling the frame is passed on to each direct child; the walk takes
            // the next child from the current one, and 0 ends it.
            for (FrameId child = FrameEnumChild(hdr->frameId, FRAME_ENUM_FIRST_CHILD, 0); child;
                 child = FrameEnumChild(hdr->frameId, FRAME_ENUM_NEXT_CHILD, child))
                FrameEnable(child, enabled);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (p)
                UiPregameOnMouseDown(p, *(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_MOUSE_DELTA:
            if (p)
                UiPregameOnMouseDelta(p, *(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_WHEEL:
            if (p)
                UiPregameOnWheel(p, *(const FrameMouseEvent*)msg);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            if (p)
                OnChildNotify(p, *(const FrameMsgNotify*)msg);
            return 1;
        case FRAME_MSG_RENDER_3D:
            if (p)
                UiPregameRender(p, *(const FrameMsgRender3d*)msg);
            return 1;
        case FRAME_MSG_PLACE:
            if (p)
                UiPregameFrameModel(p, false);
            break;
        case FRAME_MSG_TIMER:
            if (p)
                OnTimer(p, *(const FrameMsgTimer*)msg);
            return 1;
        case FRAME_MSG_PREPARE:
            if (p)
                Prepare(p, ((const FrameMsgPrepare*)msg)->renderElapsed);
            return 1;
        case UI_MSG_GAME_LEAVING:
            if (p)
                OnGameLeaving(p, msg);
            return 1;
        case PREF_UI_MSG_VALUE:
            // The message reports changes of other preferences too; only the scene's concerns the
            // pregame.
            if (p && msg && ((const PrefUiMsg*)msg)->pref == PREF_VALUE_PREGAME_SCENE)
                UiPregameApplyScene(p);
            return 1;
        case UI_MSG_CONNECT_CANCELLED: {
            // The zero in the first word makes OnGameLeaving return early, so this broadcast does
            // not send the pregame back to its login.
            const u32 words[2] = {0, 0};
            FrameBroadcastMessage(UI_MSG_GAME_LEAVING, words, nullptr);
            return 1;
        }
        default:
            if (p && OnPregameMessage(p, hdr->msgId, msg, out))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
